// TMVCmdBox: the strip of small command buttons in a view's top-right corner
// (maximise or restore, split, close, previous and next instrument). A click
// activates the view and posts the command's page message.
#pragma once

#include "foundation/windows/ewnd.h"

class TMultiViewChild;

constexpr int kCmdClose = 0;
constexpr int kCmdMaximize = 1;
constexpr int kCmdRestore = 2;
constexpr int kCmdSplitH = 3;
constexpr int kCmdSplitV = 4;
constexpr int kCmdPrevItem = 5;
constexpr int kCmdNextItem = 6;

constexpr int kMaxCmdButtons = 4;
constexpr int kCmdButtonWidth = 16;
constexpr int kCmdButtonPitch = 17;
constexpr int kCmdBoxHeight = 14;
constexpr COLORREF kCmdNormalColor = 16760703;  // red 127, green 191, blue 255
constexpr COLORREF kCmdHotColor = 4167423;      // red 255, green 150, blue 63

class TMVCmdBox : public EWnd {
 public:
  // At most 4 commands; the window is a visible child of the owner, in its
  // top-right corner.
  TMVCmdBox(TMultiViewChild* owner, const int* commands, int count);
  ~TMVCmdBox() override;

  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

  // At (x, y) of the owner's client area, count x 17 - 1 by 14, on top of its siblings.
  void MoveTo(int x, int y);
  void Refresh();
  void Redraw();
  void DrawGlyph(HDC dc, int button, int command);
  void Paint(HDC dc);
  void PostCommand(int button);

  int Width() const { return count_ * kCmdButtonPitch - 1; }
  int Count() const { return count_; }
  int Command(int button) const { return button >= 0 && button < count_ ? commands_[button] : -1; }
  void SetCommand(int button, int command);
  int HotButton() const { return hot_; }
  COLORREF background = 0;
  // The glyphs and frames of the buttons; a view on a light background
  // takes darker ones before refreshing.
  COLORREF normalColor = kCmdNormalColor;
  COLORREF hotColor = kCmdHotColor;

 private:
  TMultiViewChild* owner_;
  int hot_ = -1;
  int commands_[kMaxCmdButtons] = {};
  int count_ = 0;
  bool tracking_ = false;
  HDC bufferDc_ = nullptr;
  HBITMAP buffer_ = nullptr;
  HGDIOBJ oldBitmap_ = nullptr;
};

// The page message of a command, 0 for an unknown command.
UINT CommandMessage(int command);
