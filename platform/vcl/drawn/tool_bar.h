// TToolBar and TToolButton: a row of buttons showing pictures of the bar's
// image list, laid out left to right in the order they joined the bar
// (hidden buttons take no room; buttons past the right edge stay there).
//
// The bar draws its buttons itself. Painting runs OnAdvancedCustomDraw
// (cdPrePaint) for the background, then for each button
// OnAdvancedCustomDrawButton (cdPrePaint, then cdPostPaint) with its state:
// cdsSelected while pressed, cdsChecked while Down, cdsHot under the mouse,
// cdsDisabled; clearing DefaultDraw skips the bar's own drawing of that
// part; then OnAdvancedCustomDraw (cdPostPaint). Handlers draw on the bar's
// Canvas in bar coordinates (the button's BoundsRect).
//
// A click on a tbsCheck button toggles Down before OnClick; Grouped check
// buttons next to each other keep at most one down (AllowAllUp lets the
// down one be raised again).
#pragma once

#include <functional>
#include <vector>

#include "platform/vcl/controls/button_press.h"
#include "platform/vcl/graphics/image_list.h"
#include "platform/vcl/controls/wincontrol.h"

class TToolBar;
class TToolButton;

enum TToolButtonStyle { tbsButton, tbsCheck, tbsSeparator, tbsDivider };
enum TCustomDrawStage { cdPrePaint, cdPostPaint, cdPreErase, cdPostErase };
enum TCustomDrawStateFlag : unsigned {
  cdsSelected = 1,
  cdsGrayed = 2,
  cdsDisabled = 4,
  cdsChecked = 8,
  cdsFocused = 16,
  cdsDefault = 32,
  cdsHot = 64,
  cdsMarked = 128,
  cdsIndeterminate = 256
};
using TCustomDrawState = unsigned;
enum TTBCustomDrawFlag : unsigned {
  tbNoEdges = 1,
  tbHiliteHotTrack = 2,
  tbNoOffset = 4,
  tbNoMark = 8,
  tbNoEtchedEffect = 16
};
using TTBCustomDrawFlags = unsigned;
using TTBAdvancedCustomDrawEvent =
    std::function<void(TToolBar* Sender, const TRect& ARect, TCustomDrawStage Stage, bool& DefaultDraw)>;
using TTBAdvancedCustomDrawBtnEvent =
    std::function<void(TToolBar* Sender, TToolButton* Button, TCustomDrawState State, TCustomDrawStage Stage,
                       TTBCustomDrawFlags& Flags, bool& DefaultDraw)>;

class TToolButton : public TGraphicControl {
 public:
  explicit TToolButton(TComponent* owner);
  ~TToolButton() override;
  void SetParent(TWinControl* parent) override;
  TToolBar* ToolBar() const { return toolBar_; }

  int ImageIndex() const { return imageIndex_; }
  void SetImageIndex(int index);
  TToolButtonStyle Style() const { return style_; }
  void SetStyle(TToolButtonStyle style);
  bool Down() const { return down_; }
  void SetDown(bool down);
  bool Grouped = false;
  bool AllowAllUp = false;
  // Pressed by the mouse and still under it.
  bool Pressed() const { return press_.Shown(); }

  void Click() override;

 protected:
  void Dispatch(TMessage& message) override;
  void VisibleChanged() override;

 private:
  friend class TToolBar;
  // The grouped check buttons around this one, itself included.
  std::vector<TToolButton*> Group() const;
  TToolBar* toolBar_ = nullptr;
  int imageIndex_ = -1;
  TToolButtonStyle style_ = tbsButton;
  bool down_ = false;
  ButtonPress press_;
};

class TToolBar : public TCustomControl {
 public:
  explicit TToolBar(TComponent* owner);
  ~TToolBar() override;

  TImageList* Images() const { return images_; }
  void SetImages(TImageList* images);
  int ButtonWidth() const { return buttonWidth_; }
  void SetButtonWidth(int width);
  int ButtonHeight() const { return buttonHeight_; }
  void SetButtonHeight(int height);
  int ButtonCount() const { return static_cast<int>(buttons_.size()); }
  // Null outside 0..ButtonCount()-1.
  TToolButton* Buttons(int index) const;
  // The button under the mouse, or null.
  TToolButton* HotButton() const { return hot_; }

  TTBAdvancedCustomDrawEvent OnAdvancedCustomDraw;
  TTBAdvancedCustomDrawBtnEvent OnAdvancedCustomDrawButton;

 protected:
  void Paint() override;
  void Dispatch(TMessage& message) override;

 private:
  friend class TToolButton;
  void AddButton(TToolButton* button);
  void RemoveButton(TToolButton* button);
  void LayoutButtons();
  void SetHot(TToolButton* button);
  void DrawButton(TToolButton* button, TCustomDrawState state, TTBCustomDrawFlags flags);
  TCustomDrawState StateOf(TToolButton* button) const;
  std::vector<TToolButton*> buttons_;
  TImageList* images_ = nullptr;
  int buttonWidth_ = 23;
  int buttonHeight_ = 22;
  TToolButton* hot_ = nullptr;
  bool tracking_ = false;
};
