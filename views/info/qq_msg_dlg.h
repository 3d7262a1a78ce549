// TQQMsgDlg: the borderless top-most pop-up in the main window's bottom-right
// corner with the latest instant message (".\rtmsg.txt") over a picture of
// our own: a close cross, a details link and, for slow-network notices
// (mode 3), a box for not being reminded again today ([PARAMETER]
// Networkblocked of %sSETTING.INI).
#pragma once

#include <string>

#include "controls/xp/xp_edits.h"
#include "platform/vcl/vcl.h"

constexpr char kRealtimeMessagesFile[] = ".\\rtmsg.txt";
constexpr int kPopupWidth = 391;
constexpr int kPopupHeight = 282;
constexpr DWORD kSlowNetworkMode = 3;

// Today's local date as yyyymmdd.
DWORD TodayNumber();

class TQQMsgDlg : public TForm {
 public:
  explicit TQQMsgDlg(TComponent* owner);
  ~TQQMsgDlg() override;

  void SetMode(DWORD mode);
  // A click on the picture at (x, y) of the pop-up's client area.
  void Image1Click(int x, int y);
  void WndProc(TMessage& message) override;

  DWORD Mode() const { return mode_; }
  bool BlockedToday() const { return blockedToday_; }
  const std::string& Link() const { return link_; }

  TImage* Image1;
  TXPRichEdit* XPRichEdit1;

 protected:
  // A notice never takes the keyboard: clicks and showing leave the active window as it was.
  void CreateParams(DWORD* style, DWORD* exStyle) override;

 private:
  void DrawTick(bool ticked);
  void FormClose();

  DWORD mode_ = 0;
  std::string link_;
  bool blockedToday_ = false;
  DWORD storedDate_ = 0;
};

// The frame's road for kind 204: the pop-up before freed, a new one set to
// `mode`, shown and brought to the front.
void ShowPopupMessage(TComponent* owner, DWORD mode);
TQQMsgDlg* CurrentPopupMessage();
