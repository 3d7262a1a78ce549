/*
 * Runs one print job at a time and points a canvas at it. The chosen printer, file and orientation
 * are kept in job_->target; BeginDoc starts a PrintJob from them, NewPage moves it on, and EndDoc
 * or Abort ends it and detaches the canvas. Outside a job, Handle builds a page DC on demand for
 * size questions and keeps it until the choice or orientation is set again.
 */
#include "platform/vcl/graphics/printer.h"

#include <QImage>
#include <cstring>

#include "platform/win/gdi/gdi_internal.h"
#include "platform/win/gdi/gdi_object.h"
#include "platform/win/files/paths.h"
#include "platform/win/shell/print_job.h"
#include "platform/win/shell/save_folders.h"
#include "platform/win/files/program_location.h"

namespace {

constexpr DWORD kPathBytes = 1024;
// The literal's own terminator supplies the second zero that ends the filter list.
constexpr char kPdfFilter[] = "PDF 文件 (*.pdf)\0*.pdf\0";
constexpr char kPdfExtension[] = "pdf";
constexpr char kPrintToFileTitle[] = "打印到文件";

// A page DC over a 1 x 1 raster, for questions about the page outside a job.
struct InformationDc {
  QImage raster{1, 1, QImage::Format_RGB32};
  HDC dc = nullptr;
  // Runs before the members are destroyed, so the DC is released while the raster it was created
  // over still exists.
  ~InformationDc() {
    if (dc) platform::ReleaseImageDC(dc);
  }
};

}  // namespace

struct TPrinter::Job {
  platform::PrintTarget target;  // the dialog's choice; empty: the default printer
  // Non-null exactly while a job runs; Printing() tests nothing else.
  std::unique_ptr<platform::PrintJob> running;
  std::unique_ptr<InformationDc> information;
};

TPrinter::TPrinter() : canvas_(std::make_unique<TCanvas>()), job_(std::make_unique<Job>()) {
  canvas_->Font()->PixelsPerInch = platform::kPrinterDotsPerInch;
}

TPrinter::~TPrinter() {
  // job_ is declared after canvas_ and so is destroyed first; the canvas must let go of the job's
  // DC before that.
  canvas_->SetHandle(nullptr);
}

TPrinter* Printer() {
  // Created on first use and never deleted, so its destructor does not run at program exit.
  static auto* printer = new TPrinter;
  return printer;
}

TStrings* TPrinter::Printers() {
  printers_.Clear();
  for (const std::string& name : platform::SystemPrinters()) printers_.Add(AnsiString(name));
  return &printers_;
}

void TPrinter::SetPrinterIndex(int index) {
  std::vector<std::string> names = platform::SystemPrinters();
  // With three printers, -1 to 2 are accepted.
  if (index < -1 || index >= static_cast<int>(names.size())) throw EPrinter("打印机选择无效。");
  printerIndex_ = index;
  // The empty file name also clears a file picked earlier.
  Choose(index < 0 ? std::string() : names[static_cast<size_t>(index)], std::string());
}

void TPrinter::Choose(const std::string& printer, const std::string& file) {
  job_->target.printer = printer;
  job_->target.file = file;
  job_->information.reset();
}

TPrinterOrientation TPrinter::Orientation() const {
  return job_->target.landscape ? poLandscape : poPortrait;
}

void TPrinter::SetOrientation(TPrinterOrientation orientation) {
  if (Printing()) throw EPrinter("正在打印。");
  job_->target.landscape = orientation == poLandscape;
  job_->information.reset();
}

std::string TPrinter::ChosenPrinter() const { return job_->target.printer; }

std::string TPrinter::ChosenFile() const { return job_->target.file; }

bool TPrinter::Printing() const { return job_->running != nullptr; }

// Without a choice: the default printer, else a PDF file the person names.
bool TPrinter::ChooseTarget() {
  if (job_->target.Chosen()) return true;
  std::string printer = platform::DefaultPrinter();
  if (!printer.empty()) {
    job_->target.printer = printer;
    return true;
  }
  char path[kPathBytes] = "";
  // The documents folder, or where the last printout of this run went.
  char folder[MAX_PATH] = "";
  OPENFILENAMEA ofn{};
  if (GetSaveFolderA(kSaveDocuments, folder)) ofn.lpstrInitialDir = folder;
  ofn.lStructSize = sizeof ofn;
  ofn.lpstrFilter = kPdfFilter;
  ofn.lpstrFile = path;
  ofn.nMaxFile = sizeof path;
  ofn.lpstrTitle = kPrintToFileTitle;
  ofn.lpstrDefExt = kPdfExtension;
  ofn.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR | OFN_HIDEREADONLY;
  if (!GetSaveFileNameA(&ofn)) return false;
  RememberSaveFolderA(kSaveDocuments, path);
  std::string host = platform::HostPath(path);
  // A relative name is joined to the current folder, so "out.pdf" in "/home/docs" becomes
  // "/home/docs/out.pdf". An empty path stays empty and counts as no choice.
  job_->target.file = host.empty() || host[0] == '/' ? host : platform::CurrentFolder() + '/' + host;
  return !host.empty();
}

void TPrinter::BeginDoc() {
  if (Printing()) throw EPrinter("正在打印。");
  platform::PrintTarget chosen = job_->target;
  bool haveTarget = ChooseTarget();
  platform::PrintTarget target = job_->target;
  // A file named for this job only is asked for again next time.
  job_->target = chosen;
  // Thrown after the target is restored, so a cancelled dialog leaves the earlier settings in
  // place.
  if (!haveTarget) throw EPrinter("没有选择打印机。");
  job_->running = platform::PrintJob::Start(target, Title.str());
  if (!job_->running) throw EPrinter("无法打开打印机或文件。");
  aborted_ = false;
  pageNumber_ = 1;
  canvas_->SetHandle(job_->running->dc());
  TFont* font = canvas_->Font();
  // The point size is read before the resolution changes and set again afterwards, so it is
  // converted to the printer's dots: 9 points at 600 dots per inch are 9 * 600 / 72 = 75 dots.
  int points = font->Size();
  font->PixelsPerInch = job_->running->page().dotsPerInch;
  font->SetSize(points);
}

void TPrinter::EndJob() {
  // Detached first, because the DC belongs to the job destroyed on the next line.
  canvas_->SetHandle(nullptr);
  job_->running.reset();
}

void TPrinter::EndDoc() {
  if (!Printing()) throw EPrinter("没有在打印。");
  // The result is held back until EndJob has run, so even when this throws, Printing() is false
  // and a new job can begin.
  bool written = job_->running->Finish();
  EndJob();
  if (!written) throw EPrinter("打印文档未能完整写出。");
}

void TPrinter::NewPage() {
  if (!Printing()) throw EPrinter("没有在打印。");
  // On failure the job is still running and the page number unchanged; the caller has to end it
  // with EndDoc or Abort.
  if (!job_->running->NewPage()) throw EPrinter("无法开始新的一页。");
  ++pageNumber_;
}

void TPrinter::Abort() {
  if (!Printing()) return;
  job_->running->Abort();
  EndJob();
  aborted_ = true;
}

HDC TPrinter::Handle() {
  if (Printing()) return job_->running->dc();
  if (!job_->information) {
    auto information = std::make_unique<InformationDc>();
    // A local copy, so the fallbacks below do not become the stored choice.
    platform::PrintTarget target = job_->target;
    if (!target.Chosen()) target.printer = platform::DefaultPrinter();
    // With no printer at all, the page is the one a PDF file would have.
    if (!target.Chosen()) target.file = "/dev/null";
    platform::PageMetrics page = platform::DescribePage(target);
    auto device = std::make_shared<platform::gdi::PageDevice>();
    device->dotsPerInch = page.dotsPerInch;
    device->pixels = QSize(page.width, page.height);
    device->millimetres = QSizeF(page.widthMm, page.heightMm);
    information->dc = platform::CreatePageDC(&information->raster, device);
    job_->information = std::move(information);
  }
  return job_->information->dc;
}

int TPrinter::PageWidth() { return GetDeviceCaps(Handle(), HORZRES); }

int TPrinter::PageHeight() { return GetDeviceCaps(Handle(), VERTRES); }
