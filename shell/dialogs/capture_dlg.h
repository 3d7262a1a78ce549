// TCaptureDlg: the screen frozen under a borderless full-screen form, on
// which the user draws a frame, adjusts its edges and double-clicks to save
// the part inside the frame lines as a picture. Esc or the right button
// gives up.
#pragma once

#include "platform/vcl/vcl.h"

constexpr int kEdgeTolerance = 4;

class TCaptureDlg : public TForm {
 public:
  // Takes the frozen screen and covers the whole screen.
  explicit TCaptureDlg(TComponent* owner);
  ~TCaptureDlg() override;

  // The frame (x0, y0)-(x1, y1) in screen pixels; false while none exists.
  bool HasFrame() const { return frameState_ != 0; }
  RECT Frame() const { return RECT{x0_, y0_, x1_, y1_}; }
  // Where the info panel stands: 0 top-left, 1 bottom-right.
  int PanelCorner() const { return panelCorner_; }

  TPanel* statPanel;
  TLabel* pX;
  TLabel* pY;
  TButton* btnOK;
  TButton* btnCancel;

 protected:
  void Paint() override;
  void WndProc(TMessage& message) override;

 private:
  void FormMouseDown(TMouseButton button, int x, int y);
  void FormMouseMove(TShiftState shift, int x, int y);
  void FormMouseUp(int x, int y);
  void FormDblClick();
  void PlacePanel(int corner);
  // The edge within reach of (x, y), or -1; shows the matching cursor.
  int HitTestEdges(int x, int y);
  void Normalise();
  // The outline on the screen now: the frame, or the rubber band of the drag.
  RECT ShownOutline() const;
  void InvalidateOutline(const RECT& r);
  void Save();

  HDC frozenDc_ = nullptr;
  HBITMAP frozen_ = nullptr;
  HGDIOBJ frozenOld_ = nullptr;
  int screenWidth_ = 0, screenHeight_ = 0;
  int x0_ = 0, y0_ = 0, x1_ = 0, y1_ = 0;
  int dragX_ = 0, dragY_ = 0;
  bool pressed_ = false;
  int frameState_ = 0;
  int edge_ = -1;  // the edge a held press moves: 0 top, 1 bottom, 2 left, 3 right, -1 none
  int panelCorner_ = 0;
};

// The frame's "屏幕截图(&B)" (TMFrame::N71Click), after its pause and repaint:
// the capture, modally.
void RunScreenCapture();
