/*
 * Shows the text of a message file in a stay-on-top window and keeps track of the current one.
 * ShowSysMsgWindow frees the former window before it makes the next; the constructor builds the
 * controls, loads the file that the mode selects and shows the form. A link taken from the system
 * messages is kept in link_, which decides both whether XPButton2 is seen and what its click
 * opens. Links inside the text go another way, as notifications caught in WndProc.
 */
#include "views/info/sys_msg_dlg.h"

#include "foundation/windows/place_control.h"
#include "shell/entry/web_link.h"
#include "views/info/message_file.h"
#include "views/info/text_kit.h"

namespace {

TSysMsgDlg* gSysMsgDlg = nullptr;

}  // namespace

TSysMsgDlg::TSysMsgDlg(TComponent* owner, char mode) : TForm(owner), mode_(mode) {
  SetBorderStyle(bsDialog);
  SetBorderIcons(biSystemMenu);
  SetFormStyle(fsStayOnTop);
  Position = poDesktopCenter;
  SetClientWidth(512);
  SetClientHeight(356);
  XPRichEdit1 = PlaceControl<TXPRichEdit>(this, this, 8, 9, 496, 312);
  XPRichEdit1->SetReadOnly(true);
  XPRichEdit1->SetScrollBars(ssVertical);
  XPRichEdit1->Font()->SetName("宋体");
  Button1 = PlaceControl<TXPButton>(this, this, 429, 326, 75, 25);
  Button1->SetCaption("关闭");
  Button1->SetDefault(true);
  Button1->Cancel = true;
  Button1->ModalResult = 1;
  Button1->OnClick = [this](TObject*) { Button1Click(); };
  XPButton2 = PlaceControl<TXPButton>(this, this, 346, 326, 75, 25);
  XPButton2->SetCaption("查看");
  XPButton2->SetVisible(false);
  XPButton2->OnClick = [this](TObject*) { XPButton2Click(); };
  TurnOnLinks(XPRichEdit1);
  std::string bytes;
  // The disclaimer never fills link_, so XPButton2 stays hidden below. The title bar loses its
  // icons and Esc no longer presses Button1, which leaves that button to dismiss the window.
  if (mode_ == 'c') {
    if (ReadMessageFile(kDisclaimerFile, bytes)) XPRichEdit1->Lines()->LoadFromBytes(AnsiString(bytes.data(), static_cast<int>(bytes.size())));
    SetBorderIcons(0);
    Button1->Cancel = false;
    Button1->SetCaption("确定");
  } else {
    link_ = LoadLinkedMessage(XPRichEdit1, kSystemMessagesFile);
  }
  XPButton2->SetVisible(!link_.empty());
  OnCloseQuery = [](TObject*, bool& canClose) { canClose = true; };
  Created();
  Show();
}

TSysMsgDlg::~TSysMsgDlg() {
  // The window also goes with its owner; the pointer must not outlive it.
  if (gSysMsgDlg == this) gSysMsgDlg = nullptr;
}

void TSysMsgDlg::Button1Click() { Close(); }

void TSysMsgDlg::XPButton2Click() {
  if (!link_.empty()) OpenInBrowser(link_.c_str());
}

void TSysMsgDlg::WndProc(TMessage& message) {
  if (message.Msg == WM_NOTIFY && OpenRichEditLink(XPRichEdit1, message.LParam)) {
    message.Result = 1;
    return;
  }
  TForm::WndProc(message);
}

void ShowSysMsgWindow(TComponent* owner, char mode, const char* caption) {
  // Pointers got earlier from CurrentSysMsgWindow dangle from here on. gSysMsgDlg stays null until
  // the constructor has returned, although the constructor already shows the new window.
  delete gSysMsgDlg;
  gSysMsgDlg = nullptr;
  auto* window = new TSysMsgDlg(owner, mode);
  gSysMsgDlg = window;
  window->SetCaption(caption);
  window->Show();
  window->BringToFront();
}

TSysMsgDlg* CurrentSysMsgWindow() { return gSysMsgDlg; }
