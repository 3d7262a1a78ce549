// TOwnerDrawPanel: a panel painted wholly by its OnDraw event (or filled
// with its Color when there is none; no bevel, no caption), whose raw mouse,
// cursor, hit-test and sizing messages go to events when they are assigned.
#pragma once

#include <functional>

#include "platform/vcl/vcl.h"

class TOwnerDrawPanel : public TPanel {
 public:
  explicit TOwnerDrawPanel(TComponent* owner);

  std::function<void(TObject* Sender, HDC hDC, RECT& pRect)> OnDraw;
  // Replaces the panel's handling of the left button at (x, y).
  std::function<void(TObject* Sender, int x, int y)> OnLButtonDown;
  std::function<void(TObject* Sender, int x, int y)> OnLButtonUp;
  // Setting pbHandled ends WM_SETCURSOR with TRUE.
  std::function<void(TObject* Sender, int iHitTest, bool& pbHandled)> OnSetCursor;
  // piResult starts at 0 and is the answer to WM_NCHITTEST (screen x, y).
  std::function<void(TObject* Sender, int x, int y, int& piResult)> OnNcHittest;
  std::function<void(TObject* Sender, MINMAXINFO& pmmi)> OnGetMinMaxInfo;

  void WndProc(TMessage& message) override;

 protected:
  // OnDraw with (0, 0, Width, Height), else a fill with Color; straight into dc.
  virtual void OnPaint(HDC dc);
};
