// The common dialogs: choosing a file to open or to save, a colour, a font and
// a printer. Execute shows the dialog modally and answers whether the person
// confirmed it; the choice is then in the dialog's properties. Each dialog
// has a test responder, as message boxes do, so that no test waits for a person.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/vcl/core/component.h"
#include "platform/vcl/graphics/graphics.h"

// Options of the file dialogs: the OFN_ flags of the same names.
enum TOpenOption : unsigned {
  ofReadOnly = OFN_READONLY,
  ofOverwritePrompt = OFN_OVERWRITEPROMPT,
  ofHideReadOnly = OFN_HIDEREADONLY,
  ofNoChangeDir = OFN_NOCHANGEDIR,
  ofPathMustExist = OFN_PATHMUSTEXIST,
  ofFileMustExist = OFN_FILEMUSTEXIST,
  ofCreatePrompt = OFN_CREATEPROMPT,
  ofNoReadOnlyReturn = OFN_NOREADONLYRETURN,
  ofEnableSizing = OFN_ENABLESIZING,
};
using TOpenOptions = unsigned;

// Over GetOpenFileNameA (its responder answers in tests). Filter is
// "description|pattern|description|pattern..."; FilterIndex counts from 1 and
// holds the type chosen afterwards. DefaultExt (without the dot) is added to a
// name without an extension. FileName is the initial and the chosen path.
class TOpenDialog : public TComponent {
 public:
  explicit TOpenDialog(TComponent* owner) : TComponent(owner) {}
  virtual bool Execute();

  AnsiString FileName;
  AnsiString Filter;
  int FilterIndex = 1;
  AnsiString DefaultExt;
  AnsiString InitialDir;
  AnsiString Title;
  TOpenOptions Options = ofHideReadOnly | ofEnableSizing;

 protected:
  bool Run(bool save);
};

// The same over GetSaveFileNameA.
class TSaveDialog : public TOpenDialog {
 public:
  using TOpenDialog::TOpenDialog;
  bool Execute() override { return Run(true); }
};

class TColorDialog : public TComponent {
 public:
  explicit TColorDialog(TComponent* owner) : TComponent(owner) {}
  bool Execute();
  // The initial and the chosen colour.
  TColor Color = clBlack;
};

class TFontDialog : public TComponent {
 public:
  explicit TFontDialog(TComponent* owner);
  ~TFontDialog() override;
  bool Execute();
  // The initial and the chosen face, height, style and colour.
  TFont* Font() { return font_.get(); }

 private:
  std::unique_ptr<TFont> font_;
};

// Picks the printer that Printer() prints on next: a printer of the system
// or a PDF file, and the paper's orientation (the dialog starts with
// Printer()'s; a responder leaves it as it is).
class TPrintDialog : public TComponent {
 public:
  explicit TPrintDialog(TComponent* owner) : TComponent(owner) {}
  bool Execute();
};

namespace platform {

// While installed, the colour dialog shows nothing: the responder gets the
// initial colour, and returns false to cancel or true with *color chosen.
using ColorDialogResponder = std::function<bool(COLORREF* color)>;
void SetColorDialogResponder(ColorDialogResponder responder);

// A font as the font dialog shows it: face (GBK), height in pixels (negative:
// the character height), TFontStyles bits, colour.
struct FontChoice {
  std::string name;
  int height = 0;
  unsigned style = 0;
  COLORREF color = 0;
};
using FontDialogResponder = std::function<bool(FontChoice* font)>;
void SetFontDialogResponder(FontDialogResponder responder);

// The print dialog's answer: a printer of the system by name (GBK, one of
// `printers`) or a PDF file (host path).
struct PrintChoice {
  std::string printer;
  std::string file;
};
using PrintDialogResponder = std::function<bool(const std::vector<std::string>& printers, PrintChoice* choice)>;
void SetPrintDialogResponder(PrintDialogResponder responder);

}  // namespace platform
