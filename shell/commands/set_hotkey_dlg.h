// TSetHotkeyDlg ("设置快捷键"): the editor of every command's hot key, one
// grid row per command; and Thotkeydlg ("快捷键说明"), the summary of the
// default keys with a button that opens the editor.
#pragma once

#include <functional>

#include "controls/xp/xp_button.h"
#include "controls/xp/xp_edits.h"
#include "controls/xp/xp_string_grid.h"
#include "controls/xp/xp_tab_controls.h"
#include "platform/vcl/vcl.h"

class TSetHotkeyDlg : public TForm {
 public:
  explicit TSetHotkeyDlg(TComponent* owner);

  void XPTabControl1Change();
  // Accepts the rows into the live table and saves it, or keeps the dialog
  // open (nothing changed) when the user chose to correct a row.
  void XPButton1Click();

  TXPTabControl* XPTabControl1;
  TXPStringGrid* XPStringGrid1;
  TXPMemo* XPMemo1;
  TXPButton* XPButton1;
  TXPButton* XPButton2;
};

// Shows the editor modally with gInModal set; true when the keys were
// changed and saved (the frame then refreshes its captions).
bool RunHotkeyEditor(TComponent* owner);

class Thotkeydlg : public TForm {
 public:
  // `openEditor` is the frame's "热键定义(&H)" handler.
  Thotkeydlg(TComponent* owner, std::function<void()> openEditor);

  void Button1Click() { Close(); }
  void XPButton1Click() {
    if (openEditor_) openEditor_();
  }

  TXPMemo* XPMemo1;
  TXPButton* Button1;
  TXPButton* XPButton1;

 private:
  std::function<void()> openEditor_;
};
