// TSysMsgDlg: the system messages (mode 'a', ".\sysmsg.txt") or the
// disclaimer (mode 'c', ".\notice.txt") in a top-most window; a link line of
// the system messages becomes the "查看" button when it is a web or mail
// address.
#pragma once

#include <string>

#include "controls/xp/xp_button.h"
#include "controls/xp/xp_edits.h"
#include "platform/vcl/vcl.h"

constexpr char kSystemMessagesFile[] = ".\\sysmsg.txt";
constexpr char kDisclaimerFile[] = ".\\notice.txt";

class TSysMsgDlg : public TForm {
 public:
  TSysMsgDlg(TComponent* owner, char mode);
  ~TSysMsgDlg() override;

  void Button1Click();
  void XPButton2Click();
  void WndProc(TMessage& message) override;
  char Mode() const { return mode_; }
  const std::string& Link() const { return link_; }

  TXPRichEdit* XPRichEdit1;
  TXPButton* Button1;
  TXPButton* XPButton2;

 private:
  char mode_;
  std::string link_;
};

// The window of the frame's menu entries: a window opened before is freed, a
// new one made, captioned, shown and brought to the front.
void ShowSysMsgWindow(TComponent* owner, char mode, const char* caption);
// The current window, or null.
TSysMsgDlg* CurrentSysMsgWindow();
