/*
 * Shows the dialogs for files, colours, fonts and printers and copies a confirmed choice back into
 * the dialog object or the printer. Files go through the Windows file dialog functions, colours
 * and fonts through Qt, and printing through the platform's print dialog. The last three first ask
 * whether a responder is installed and, if so, let it answer instead. Each Execute works on a
 * local copy of the settings, so a cancelled dialog leaves the object's own values as they were.
 */
#include "platform/vcl/dialogs/common_dialogs.h"

#include <QColorDialog>
#include <QFontDialog>
#include <cstring>

#include "platform/vcl/graphics/printer.h"
#include "platform/vcl/core/qt_bridge.h"
#include "platform/vcl/controls/wincontrol.h"
#include "platform/win/shell/print_job.h"
#include "platform/win/shell/qt_translations.h"
#include "platform/win/window/window_system.h"
#include "platform/win/window/window_widget.h"

using platform::vcl::FromQt;
using platform::vcl::ToQt;

namespace {

constexpr DWORD kPathBytes = 1024;
constexpr int kScreenDotsPerInch = 96;
constexpr int kPointsPerInch = 72;

// Holds one function object per responder type, shared by the setter and the dialog's Execute. It
// starts empty, which means that the real dialog is shown. It is not deleted, so it stays usable
// while other static objects are destroyed at exit.
template <class Responder>
Responder& ResponderOf() {
  static auto* responder = new Responder;
  return *responder;
}

// The window the dialog stays above: the owner's top-level window, if it has one.
HWND OwnerWindow(TComponent* owner) {
  // Handle is called just for a control that already has a window; any other owner gives a dialog
  // without an owner window.
  auto* control = dynamic_cast<TWinControl*>(owner);
  return control && control->HandleAllocated() ? control->Handle() : nullptr;
}

// Qt needs a widget where Windows takes a handle, so this goes from the handle to the window's
// record and on to the top-level widget. A gap at any step gives null, and the dialog then has no
// parent.
QWidget* ParentWidget(TComponent* owner) {
  HWND hwnd = OwnerWindow(owner);
  platform::Window* window = hwnd ? platform::FindWindowRecord(hwnd) : nullptr;
  return window && window->widget ? window->widget->window() : nullptr;
}

// "Text|*.txt|All|*.*" as the file dialogs take it: "Text\0*.txt\0All\0*.*\0\0".
std::string FilterList(const AnsiString& filter) {
  std::string list = filter.str();
  for (char& c : list)
    if (c == '|') c = '\0';
  // The first zero ends the last pattern and the second ends the list. The result must be passed
  // as data with its buffer alive, since reading it as a plain C string would stop after the first
  // description.
  list += '\0';
  list += '\0';
  return list;
}

}  // namespace

bool TOpenDialog::Execute() { return Run(false); }

bool TOpenDialog::Run(bool save) {
  char path[kPathBytes] = "";
  // The buffer carries the initial name in and the chosen path out. A longer name is cut to 1023
  // bytes to leave room for the terminating zero.
  size_t length = std::min<size_t>(FileName.str().size(), sizeof path - 1);
  std::memcpy(path, FileName.c_str(), length);
  path[length] = '\0';
  std::string filter = FilterList(Filter);
  OPENFILENAMEA ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = OwnerWindow(Owner());
  // The test is on Filter, because the converted list holds two zeros even for an empty filter and
  // so is never empty.
  ofn.lpstrFilter = Filter.IsEmpty() ? nullptr : filter.data();
  // A negative index becomes 0; cast directly to DWORD, it would turn into a huge number.
  ofn.nFilterIndex = static_cast<DWORD>(std::max(FilterIndex, 0));
  ofn.lpstrFile = path;
  ofn.nMaxFile = sizeof path;
  ofn.lpstrInitialDir = InitialDir.IsEmpty() ? nullptr : InitialDir.c_str();
  ofn.lpstrTitle = Title.IsEmpty() ? nullptr : Title.c_str();
  ofn.lpstrDefExt = DefaultExt.IsEmpty() ? nullptr : DefaultExt.c_str();
  ofn.Flags = Options;
  if (!(save ? GetSaveFileNameA(&ofn) : GetOpenFileNameA(&ofn))) return false;
  FileName = AnsiString(path);
  FilterIndex = static_cast<int>(ofn.nFilterIndex);
  return true;
}

bool TColorDialog::Execute() {
  COLORREF color = ColorToRGB(Color);
  if (auto& responder = ResponderOf<platform::ColorDialogResponder>()) {
    if (!responder(&color)) return false;
  } else {
    platform::UseQtChineseTranslations();
    QColor chosen = QColorDialog::getColor(QColor(GetRValue(color), GetGValue(color), GetBValue(color)),
                                           ParentWidget(Owner()));
    // Qt reports a cancelled colour dialog by returning an invalid colour.
    if (!chosen.isValid()) return false;
    color = RGB(chosen.red(), chosen.green(), chosen.blue());
  }
  Color = static_cast<TColor>(color & 0xFFFFFF);
  return true;
}

TFontDialog::TFontDialog(TComponent* owner) : TComponent(owner), font_(std::make_unique<TFont>()) {}

TFontDialog::~TFontDialog() = default;

bool TFontDialog::Execute() {
  platform::FontChoice font{font_->Name().str(), font_->Height(), font_->Style(), ColorToRGB(font_->Color())};
  if (auto& responder = ResponderOf<platform::FontDialogResponder>()) {
    if (!responder(&font)) return false;
  } else {
    QFont initial(ToQt(font_->Name()));
    // TFont heights may be negative, but Qt needs a pixel size above zero: -16 becomes 16, and 0
    // becomes 1.
    initial.setPixelSize(std::max(std::abs(font.height), 1));
    initial.setBold(font.style & fsBold);
    initial.setItalic(font.style & fsItalic);
    initial.setUnderline(font.style & fsUnderline);
    initial.setStrikeOut(font.style & fsStrikeOut);
    bool ok = false;
    platform::UseQtChineseTranslations();
    QFont chosen = QFontDialog::getFont(&ok, initial, ParentWidget(Owner()));
    if (!ok) return false;
    font.name = FromQt(chosen.family()).str();
    // Qt gives a pixel size of -1 for a font that is sized in points. Such a size is converted at
    // 96 dots per inch and rounded: 12 points give 16 pixels, and 10 points give 13.33, so 13.
    int pixels = chosen.pixelSize() > 0 ? chosen.pixelSize()
                                        : static_cast<int>(chosen.pointSizeF() * kScreenDotsPerInch / kPointsPerInch + 0.5);
    // The negative sign marks a character height, the form that FontChoice describes.
    font.height = -pixels;
    font.style = 0;
    if (chosen.bold()) font.style |= fsBold;
    if (chosen.italic()) font.style |= fsItalic;
    if (chosen.underline()) font.style |= fsUnderline;
    if (chosen.strikeOut()) font.style |= fsStrikeOut;
  }
  font_->SetName(AnsiString(font.name));
  font_->SetHeight(font.height);
  font_->SetStyle(font.style);
  // The Qt dialog returns no colour, so on that path this writes back the initial colour as
  // ColorToRGB resolved it.
  font_->SetColor(static_cast<TColor>(font.color & 0xFFFFFF));
  return true;
}

bool TPrintDialog::Execute() {
  TPrinter* printer = Printer();
  if (auto& responder = ResponderOf<platform::PrintDialogResponder>()) {
    platform::PrintChoice choice{printer->ChosenPrinter(), printer->ChosenFile()};
    if (!responder(platform::SystemPrinters(), &choice)) return false;
    printer->Choose(choice.printer, choice.file);
    return true;
  }
  // The dialog starts from the printer's current target and orientation. They are changed below
  // after a confirmation, so cancelling keeps the earlier choice.
  platform::PrintTarget target{printer->ChosenPrinter(), printer->ChosenFile(), printer->Orientation() == poLandscape};
  if (!platform::ShowSystemPrintDialog(OwnerWindow(Owner()), &target)) return false;
  printer->Choose(target.printer, target.file);
  printer->SetOrientation(target.landscape ? poLandscape : poPortrait);
  return true;
}

namespace platform {

// Passing an empty function removes the responder, as Execute tests the stored function before
// calling it.
void SetColorDialogResponder(ColorDialogResponder responder) {
  ResponderOf<ColorDialogResponder>() = std::move(responder);
}
void SetFontDialogResponder(FontDialogResponder responder) { ResponderOf<FontDialogResponder>() = std::move(responder); }
void SetPrintDialogResponder(PrintDialogResponder responder) {
  ResponderOf<PrintDialogResponder>() = std::move(responder);
}

}  // namespace platform
