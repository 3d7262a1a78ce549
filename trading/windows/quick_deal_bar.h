// EQuickDeal: the quick-order bar, a strip of six order cells (a button, a
// lots edit and an up/down spinner each) and the fixed box "委托需确认". A
// click on a button posts the frame message with the cell and the lots.
#pragma once

#include "foundation/windows/ewnd.h"
#include "shell/frame/window/messages.h"
#include "shell/frame/window/service_standins.h"

// The cells the frame's quick-order message numbers.
constexpr int kQuickDealBarCells = static_cast<int>(kQuickDealCells);
constexpr int kQuickDealMaxLots = 10000;

class EQuickDeal : public EWnd, public QuickDealBar {
 public:
  // The pictures (width x height) are drawn in code; `images` is unused.
  EQuickDeal(UINT message, HANDLE images, int imageWidth, int imageHeight);
  ~EQuickDeal() override;

  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
  void Resize(int width, int height) override;
  void OnSize(int height);

  // cell * 3 + part (0 button, 1 spinner's upper half, 2 its lower half), or -1.
  int HitTest(int x, int y) const;
  HWND LotsEdit(int cell) const { return edits_[cell]; }
  const RECT& Button(int cell) const { return buttons_[cell]; }
  const RECT& Spinner(int cell) const { return spinners_[cell]; }
  // The click at the hot part; a double click only steps the spinner.
  void OnLButtonDown(bool doubleClick);
  void OnMouseMove(int x, int y);

 private:
  void OnPaint(HDC dc);
  void DrawPicture(HDC dc, int cell, const RECT& button);
  void InvalidatePart(int part);

  UINT message_;
  int imageWidth_;
  int imageHeight_;
  HFONT font_ = nullptr;
  COLORREF ctrlBorder_, hotBackground_, background_, border_, buttonFace_;
  int tracking_ = 0;
  int hot_ = -1;
  HWND edits_[kQuickDealBarCells] = {};
  RECT buttons_[kQuickDealBarCells];
  RECT frames_[kQuickDealBarCells];
  RECT spinners_[kQuickDealBarCells];
};
