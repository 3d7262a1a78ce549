// Print jobs over QPrinter.
#include "platform/win/shell/print_job.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QLineEdit>
#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTimer>
#include <cmath>

#include "platform/win/gdi/gdi_internal.h"
#include "platform/win/gdi/gdi_object.h"
#include "platform/win/files/paths.h"
#include "platform/win/files/program_location.h"
#include "platform/win/shell/qt_translations.h"
#include "platform/win/shell/save_folders.h"
#include "platform/win/text/text.h"
#include "platform/win/window/window_system.h"
#include "platform/win/window/window_widget.h"

namespace platform {
namespace {

// Very large paper is not reduced below this resolution.
constexpr int kLowestDotsPerInch = 72;
// The page raster stays below this many dots, whatever the paper.
constexpr double kMostDots = 40e6;
constexpr uint32_t kWhite = 0xFFFFFFFF;
// Leaves out the top byte, which is no part of the colour in the raster's format.
constexpr uint32_t kRgbMask = 0x00FFFFFF;
constexpr char kProposedPdfName[] = "print.pdf";

QString Unicode(const std::string& gbk) { return QString::fromStdU16String(GbkToUtf16(gbk)); }
std::string Gbk(const QString& text) { return Utf16ToGbk(text.toStdU16String()); }

// A file name takes precedence over the printer name and makes the job a PDF on A4. Start and
// DescribePage both go through here, so that the page a program is told about matches the one it
// draws on.
void Configure(QPrinter& printer, const PrintTarget& target) {
  if (!target.file.empty()) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QFile::decodeName(target.file.c_str()));
    printer.setPageSize(QPageSize(QPageSize::A4));
  } else {
    printer.setOutputFormat(QPrinter::NativeFormat);
    printer.setPrinterName(Unicode(target.printer));
  }
  printer.setPageOrientation(target.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
  QSizeF inches = printer.pageLayout().paintRect(QPageLayout::Inch).size();
  double area = inches.width() * inches.height();
  int dpi = kPrinterDotsPerInch;
  // Lowers the resolution so that area times dpi squared fits the limit: a printable area of 80
  // square inches allows the root of 500000, cut to 707, which makes 39,987,920 dots.
  if (area * dpi * dpi > kMostDots) dpi = std::max(kLowestDotsPerInch, static_cast<int>(std::sqrt(kMostDots / area)));
  printer.setResolution(dpi);
}

// The dialog's own proposal for printing to a file is print.pdf in the
// current or the home folder; the person's documents go to the documents
// folder, or where the last printout of this run went.
void ProposePdfFile(QPrintDialog& dialog) {
  char folder[MAX_PATH];
  if (!GetSaveFolderA(kSaveDocuments, folder)) return;
  const std::string host = HostPath(folder);
  // Without an absolute host path the dialog keeps its own proposal.
  if (host.empty() || host[0] != '/') return;
  // The field of the file name, as the dialog's form names it.
  if (auto* field = dialog.findChild<QLineEdit*>(QStringLiteral("filename"))) {
    field->setText(QFile::decodeName(((host.back() == '/' ? host : host + '/') + kProposedPdfName).c_str()));
  }
}

// Measures the printable area, not the sheet. The dots depend on the resolution, so Configure has
// to run first.
PageMetrics MetricsOf(QPrinter& printer) {
  PageMetrics metrics;
  metrics.dotsPerInch = printer.resolution();
  QRect dots = printer.pageLayout().paintRectPixels(metrics.dotsPerInch);
  metrics.width = dots.width();
  metrics.height = dots.height();
  QSizeF mm = printer.pageLayout().paintRect(QPageLayout::Millimeter).size();
  metrics.widthMm = mm.width();
  metrics.heightMm = mm.height();
  return metrics;
}

// The part of the raster that holds anything but white.
QRect InkedBox(const QImage& raster) {
  // top stays -1 until a row with ink is found, and so tells a blank page at the end.
  int top = -1, bottom = -1, left = raster.width(), right = -1;
  for (int y = 0; y < raster.height(); ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(raster.constScanLine(y));
    int first = 0;
    while (first < raster.width() && (row[first] & kRgbMask) == kRgbMask) ++first;
    // Blank rows leave here, so the backward scan below is sure to meet a pixel that isn't white
    // before the row's start.
    if (first == raster.width()) continue;
    int last = raster.width() - 1;
    while ((row[last] & kRgbMask) == kRgbMask) --last;
    if (top < 0) top = y;
    bottom = y;
    left = std::min(left, first);
    right = std::max(right, last);
  }
  // Both corners are inside the box: ink in columns 3 to 9 and rows 2 to 5 gives 7 by 4 dots. A
  // blank page gives a null rectangle, which SendPage doesn't draw.
  return top < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

bool NonEmptyFile(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0;
}

}  // namespace

struct PrintJob::State {
  PrintTarget target;
  QPrinter printer{QPrinter::HighResolution};
  // Declared after the printer so that it is destroyed before the device it paints on.
  QPainter painter;
  // The page DC is created on this image's address, so the image has to stay in place while the DC
  // exists.
  QImage raster;
  std::shared_ptr<gdi::PageDevice> device = std::make_shared<gdi::PageDevice>();
  PageMetrics metrics;
  HDC dc = nullptr;
  // True from a successful Start until Finish or Abort. NewPage, Finish and Abort do nothing
  // without it.
  bool open = false;

  // Draws the page onto the printer and clears it.
  void SendPage() {
    // Text is kept apart from the raster and goes to the printer as text. It is drawn after the
    // picture, so it lies on top whatever order the program drew in.
    QRect inked = InkedBox(raster);
    if (!inked.isEmpty()) painter.drawImage(inked.topLeft(), raster, inked);
    for (const gdi::PageDevice::Text& text : device->texts) {
      painter.save();
      // An empty clip means that the text is not clipped. The surrounding save and restore keep
      // one text's clip from reaching the next.
      if (!text.clip.isEmpty()) painter.setClipRect(text.clip);
      painter.setFont(text.font);
      painter.setPen(QColor(GetRValue(text.color), GetGValue(text.color), GetBValue(text.color)));
      painter.drawText(text.baseline, text.text);
      painter.restore();
    }
    // The same DC and raster serve the next page, which has to start without this page's texts and
    // dots.
    device->texts.clear();
    raster.fill(kWhite);
  }

  void Close() {
    if (dc) ReleaseImageDC(dc);
    dc = nullptr;
    open = false;
  }
};

std::vector<std::string> SystemPrinters() {
  std::vector<std::string> names;
  for (const QString& name : QPrinterInfo::availablePrinterNames()) names.push_back(Gbk(name));
  return names;
}

std::string DefaultPrinter() { return Gbk(QPrinterInfo::defaultPrinterName()); }

PageMetrics DescribePage(const PrintTarget& target) {
  QPrinter printer(QPrinter::HighResolution);
  Configure(printer, target);
  return MetricsOf(printer);
}

PrintJob::PrintJob(std::unique_ptr<State> state) : state_(std::move(state)) {}

PrintJob::~PrintJob() {
  // A job dropped without Finish is cancelled, and its PDF file is removed.
  if (state_->open) Abort();
}

std::unique_ptr<PrintJob> PrintJob::Start(const PrintTarget& target, const std::string& title) {
  auto state = std::make_unique<State>();
  state->target = target;
  Configure(state->printer, target);
  state->printer.setDocName(Unicode(title));
  state->printer.setCreator(QStringLiteral("Kestrix"));
  state->metrics = MetricsOf(state->printer);
  if (state->metrics.width <= 0 || state->metrics.height <= 0) return nullptr;
  state->raster = QImage(state->metrics.width, state->metrics.height, QImage::Format_RGB32);
  if (state->raster.isNull()) return nullptr;
  state->raster.fill(kWhite);
  // Resolution, page and output file must be settled by now, as the printer takes them up when
  // painting begins.
  if (!state->painter.begin(&state->printer)) return nullptr;
  state->device->dotsPerInch = state->metrics.dotsPerInch;
  state->device->pixels = state->raster.size();
  state->device->millimetres = QSizeF(state->metrics.widthMm, state->metrics.heightMm);
  state->dc = CreatePageDC(&state->raster, state->device);
  // Nothing after this point can fail, and the earlier exits come before the DC exists, so they
  // have nothing to release.
  state->open = true;
  return std::unique_ptr<PrintJob>(new PrintJob(std::move(state)));
}

HDC PrintJob::dc() const { return state_->dc; }

const PageMetrics& PrintJob::page() const { return state_->metrics; }

// Ends the current page and begins another. Finish sends the last one, so a job of three pages
// takes two calls here and then Finish.
bool PrintJob::NewPage() {
  if (!state_->open) return false;
  state_->SendPage();
  return state_->printer.newPage();
}

bool PrintJob::Finish() {
  if (!state_->open) return false;
  state_->SendPage();
  bool ok = state_->painter.end();
  state_->Close();
  // The PDF is completed when the painter ends, so its size can be checked only now.
  if (!state_->target.file.empty()) ok = ok && NonEmptyFile(state_->target.file);
  return ok;
}

void PrintJob::Abort() {
  if (!state_->open) return;
  // The printer is aborted while the painter is still active, so that ending the painter does not
  // complete the job. After Finish this point isn't reached, and a finished PDF is kept.
  state_->printer.abort();
  if (state_->painter.isActive()) state_->painter.end();
  state_->Close();
  if (!state_->target.file.empty()) unlink(state_->target.file.c_str());
}

// The target is both the starting point and the result; a cancel leaves it unchanged.
bool ShowSystemPrintDialog(HWND owner, PrintTarget* target) {
  QPrinter printer(QPrinter::HighResolution);
  Configure(printer, *target);
  Window* ownerWindow = owner ? FindWindowRecord(owner) : nullptr;
  QWidget* parent = ownerWindow && ownerWindow->widget ? ownerWindow->widget->window() : nullptr;
  // Comes before the dialog is built, because its texts are translated as they are created.
  UseQtChineseTranslations();
  QPrintDialog dialog(&printer, parent);
  if (target->file.empty()) ProposePdfFile(dialog);
  // Printing into a file, the name has the focus with its text selected:
  // what the person types replaces it instead of going to the printer list.
  QTimer::singleShot(0, &dialog, [&dialog] {
    auto* field = dialog.findChild<QLineEdit*>(QStringLiteral("filename"));
    // With a real printer chosen, the field can't be typed into and the focus stays where the
    // dialog put it.
    if (!field || !field->isEnabled() || !field->isVisible()) return;
    field->setFocus();
    field->selectAll();
  });
  if (dialog.exec() != QDialog::Accepted) return false;
  target->landscape = printer.pageLayout().orientation() == QPageLayout::Landscape;
  if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
    // One of file and printer is filled and the other cleared, because Configure would prefer a
    // leftover file name to the printer just chosen.
    target->file = QFile::encodeName(printer.outputFileName()).toStdString();
    target->printer.clear();
    // The next dialog proposes its file in this folder, by way of ProposePdfFile.
    RememberSaveFolderA(kSaveDocuments, ProgramFormOf(target->file).c_str());
  } else {
    target->printer = Gbk(printer.printerName());
    target->file.clear();
  }
  return true;
}

}  // namespace platform
