// TZTPageTab: a one-row strip of slanted tabs with a scroll button at each
// end, drawn wholly by the control. One title is active; clicking a tab makes
// it active and runs OnTitleChange after the strip is repainted, while
// SetActiveTabItem runs it before. The buttons and the Left and Right keys
// scroll the strip by one tab without changing the active one. AddTitle
// keeps at most 128 titles; SetTitles takes every line it is given.
#pragma once

#include <functional>
#include <memory>

#include "controls/custom/tab_strip_layout.h"
#include "platform/vcl/vcl.h"
#include "platform/win/input/input_flags.h"

using TTitleChangeEvent = std::function<void(TObject* Sender, int TabIndex)>;

class TZTPageTab : public TCustomControl {
 public:
  static constexpr int kMaxAddedTitles = 128;

  explicit TZTPageTab(TComponent* owner);
  ~TZTPageTab() override;

  // Ignored for a null text or once 128 titles exist.
  void AddTitle(const char* text);
  void ClearTitle();
  // Copies the lines of titles (null is ignored); the first is active.
  void SetTitles(TStrings* titles);
  TStrings* Titles() { return titles_.get(); }
  // Ignored when index is the active tab or out of range.
  void SetActiveTabItem(int index);
  int ActiveTab() const { return layout_.active; }
  int FirstVisible() const { return layout_.firstVisible; }
  int VisibleEnd() const { return layout_.visibleEnd; }
  // Tab i's rectangle of the last layout.
  TRect TabRect(int i) const;

  void SetFontColor(TColor color);
  void SetFont(TFont* font);
  TColor ActiveFontColor() const { return activeFontColor_; }
  void SetActiveFontColor(TColor color);
  TColor BorderColor() const { return borderColor_; }
  void SetBorderColor(TColor color);
  TColor ArrowColor() const { return arrowColor_; }
  void SetArrowColor(TColor color);
  TColor ButtonColor() const { return buttonColor_; }
  void SetButtonColor(TColor color);
  TColor ActiveButtonColor() const { return activeButtonColor_; }
  void SetActiveButtonColor(TColor color);
  int Slope() const { return layout_.slope; }
  // The new slope shows at once on the titles as laid out, and shapes the
  // layout from the next one on.
  void SetSlope(int slope);

  TTitleChangeEvent OnTitleChange;

  void WndProc(TMessage& message) override;

 protected:
  void Paint() override;
  void ColorChanged() override;
  void FontChanged() override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void KeyDown(WORD& key, TShiftState shift) override;
  void KeyUp(WORD& key, TShiftState shift) override;

 private:
  // The scroll buttons are as wide as the font is high.
  int LeftButtonRight() { return -Font()->Height(); }
  int RightButtonLeft() { return Width() + Font()->Height(); }
  void CalculateTitlesWidth();
  void CalculateTabRects();
  void PaintSpinButtons();
  void PaintTitles();
  void PaintActiveTitle();
  void PaintTab(int i, TColor pen, TColor brush);
  void DrawTitle(int i, int x, TColor colour);
  void Scroll(int delta);
  bool ActiveShown() const;

  std::unique_ptr<TStringList> titles_;
  TabStripLayout layout_;
  int pressedArrow_ = -1;  // 0 the left button is held, 1 the right one
  // Let go where the strip did not hear it, the arrow is raised all the same.
  platform::InputFlag arrowHeld_{"page tab arrow press", [this] { return pressedArrow_ != -1; }, [this] {
    pressedArrow_ = -1;
    if (HandleAllocated()) PaintSpinButtons();
  }};
  TColor activeFontColor_ = clBlue;
  TColor borderColor_ = clGray;
  TColor arrowColor_ = clBlack;
  TColor buttonColor_ = clSilver;
  TColor activeButtonColor_ = clBlack;
};

// c moved towards white by percent (clamped to 0 ... 100).
TColor LightenColor(TColor c, int percent);
