// The frame's tool bar: its buttons with their hints and pictures, drawn on
// the skin's background. Clicks are attached by the command code.
#include <string>

#include "shell/frame/main_frame.h"
#include "shell/menus/tool_bar_skin.h"

namespace {

// Both paths are relative to the current directory, and ToolBarBackground opens them only when it
// first prepares a background, so the directory in force at that moment decides whether the skin
// is found.
constexpr char kLeftSkin[] = ".\\skin\\default\\tbleft.bmp";
constexpr char kRightSkin[] = ".\\skin\\default\\tbright.bmp";
// BuildToolBar leaves ImageList1 at its default size, so the pictures drawn here have to match
// that size.
constexpr int kImageSize = 16;
constexpr int kButtonSize = 23;

struct ButtonDefinition {
  const char* hint;
  TToolButtonStyle style;
  bool visible;
  int tag;
};

// Position ties this table to kCommandButtonNames and to the three indexes below it: BuildToolBar
// gives name i to button i, so adding or moving an entry needs the same change in the names.
constexpr ButtonDefinition kCommandButtons[] = {
    {"后退 ESC", tbsButton, true, 0},         {"走势图", tbsButton, true, 0},
    {"K线图", tbsButton, true, 0},            {"起始页", tbsButton, true, 0},
    {"新闻 F9", tbsButton, false, 0},         {"背景资料 F10", tbsButton, false, 0},
    {"数据刷新", tbsButton, true, 0},         {"放大", tbsButton, true, 0},
    {"缩小", tbsButton, true, 0},             {"显示风格", tbsButton, true, 0},
    {"页面循环 Ctrl+S", tbsButton, true, 0},  {"信息窗口 Ctrl+L", tbsButton, true, 0},
    {"画线工具 Alt+F12", tbsCheck, true, 0},  {"预警设置", tbsButton, true, 0},
    {"连接", tbsButton, false, 0},            {"在线技术支持", tbsButton, true, 0},
    {"闪电手", tbsCheck, false, 0},           {"帮助", tbsButton, false, 0},
    {"全屏", tbsButton, false, 0},            {"报价排", tbsCheck, true, 0},
};
// The form's names of the command buttons, in order.
constexpr const char* kCommandButtonNames[] = {
    "ToolButton1",
    "ToolButton2",
    "ToolButton3",
    "ToolButton4",
    "ToolButton5",
    "ToolButton14",
    "ToolButton9",
    "ToolButton6",
    "ToolButton7",
    "ToolButton15",
    "ToolButton23",
    "ToolButton22",
    "LineBtn",
    "ToolButton19",
    "ToolButton13",
    "ToolButton18",
    "ToolButton17",
    "ToolButton11",
    "ToolButton8",
    "QuoteBoardButton",
};
// Zero-based positions in kCommandButtons, hidden entries counted too: 12 is 画线工具, 16 is 闪电手 and
// 19 is 报价排.
constexpr int kLineButton = 12;
constexpr int kQuickDealButton = 16;
constexpr int kQuoteBoardButton = 19;

// The period buttons: hint and period code.
constexpr ButtonDefinition kPeriodButtons[] = {
    {"日线", tbsCheck, true, 8},     {"周线", tbsCheck, true, 9},      {"月线", tbsCheck, true, 10},
    {"季线", tbsCheck, true, 11},    {"任意天", tbsCheck, true, 12},   {"1分钟", tbsCheck, true, 1},
    {"3分钟", tbsCheck, true, 2},    {"5分钟", tbsCheck, true, 4},     {"15分钟", tbsCheck, true, 5},
    {"30分钟", tbsCheck, true, 6},   {"60分钟", tbsCheck, true, 7},    {"120分钟", tbsCheck, true, 13},
    {"240分钟", tbsCheck, true, 14}, {"任意分钟", tbsCheck, true, 3},
};

// A picture of the hint's first character, for want of skin bitmaps.
int AddPicture(TImageList* images, const char* hint) {
  TBitmap picture;
  picture.SetSize(kImageSize, kImageSize);
  TCanvas* canvas = picture.Canvas();
  canvas->Brush()->SetColor(static_cast<TColor>(0xF0E0D0));
  canvas->FillRect(TRect{1, 1, kImageSize - 1, kImageSize - 1});
  canvas->Font()->SetHeight(-12);
  // With a clear brush the text leaves the fill behind it intact instead of painting its own box.
  canvas->Brush()->SetStyle(bsClear);
  // A first byte of 0x81 or more with another after it is taken as a two-byte character: 后退 gives
  // two bytes drawn from x = 2, while K线图 gives the single byte K drawn from x = 4.
  const bool wide = static_cast<unsigned char>(hint[0]) >= 0x81 && hint[1];
  canvas->TextOut(wide ? 2 : 4, 2, AnsiString(std::string(hint, wide ? 2 : 1).c_str()));
  return images->AddMasked(&picture, clWhite);
}

// The bar is both owner and parent, so it frees the button and callers must not delete it. Each
// call adds a separate picture to the image list, hidden buttons included, and the buttons line up
// in the order of the calls.
TToolButton* AddButton(TToolBar* bar, TImageList* images, const ButtonDefinition& definition) {
  auto* button = new TToolButton(bar);
  button->SetParent(bar);
  // The hint shows in the frame's own tooltip (TMFrame::ShowHint), not in one of the button's.
  button->Hint = definition.hint;
  button->ShowHint = false;
  button->SetStyle(definition.style);
  button->Tag = definition.tag;
  button->SetImageIndex(AddPicture(images, definition.hint));
  button->SetVisible(definition.visible);
  return button;
}

}  // namespace

void TMFrame::BuildToolBar() {
  ImageList1 = new TImageList(this);
  ToolBar1 = new TToolBar(this);
  toolbarBackground_ = std::make_unique<ToolBarBackground>(kLeftSkin, kRightSkin);
  ToolBar1->OnAdvancedCustomDraw = [this](TToolBar*, const TRect& rect, TCustomDrawStage stage, bool&) {
    ToolBar1AdvancedCustomDraw(rect, stage);
  };
  ToolBar1->OnAdvancedCustomDrawButton = [this](TToolBar*, TToolButton* button, TCustomDrawState state,
                                                TCustomDrawStage stage, TTBCustomDrawFlags&, bool& defaultDraw) {
    ToolBar1AdvancedCustomDrawButton(button, state, stage, defaultDraw);
  };
  ToolBar1->SetParent(this);
  ToolBar1->SetAlign(alTop);
  ToolBar1->SetHeight(kButtonSize + 4);
  ToolBar1->SetButtonWidth(kButtonSize);
  ToolBar1->SetButtonHeight(kButtonSize);
  ToolBar1->SetImages(ImageList1);
  std::vector<TToolButton*> buttons;
  for (const ButtonDefinition& definition : kCommandButtons) buttons.push_back(AddButton(ToolBar1, ImageList1, definition));
  for (size_t i = 0; i < buttons.size(); ++i) named_[kCommandButtonNames[i]] = buttons[i];
  LineBtn = buttons[kLineButton];
  ToolButton17 = buttons[kQuickDealButton];
  QuoteBoardButton = buttons[kQuoteBoardButton];
  for (const ButtonDefinition& definition : kPeriodButtons) {
    TToolButton* button = AddButton(ToolBar1, ImageList1, definition);
    // Grouped check buttons standing side by side act as one radio group, so pressing one period
    // releases the others. QuoteBoardButton just before them is a check button too but is not
    // grouped, so it keeps its own state.
    button->Grouped = true;
    PeriodButtons.push_back(button);
  }
}

void TMFrame::ToolBar1AdvancedCustomDraw(const TRect& rect, TCustomDrawStage stage) {
  // Painted before the buttons, the skin lies beneath them; painted at a later stage it would
  // cover them.
  if (stage == cdPrePaint && toolbarBackground_) toolbarBackground_->PaintTo(ToolBar1->Canvas(), rect);
}

void TMFrame::ToolBar1AdvancedCustomDrawButton(TToolButton* button, TCustomDrawState state, TCustomDrawStage stage,
                                               bool& defaultDraw) {
  if (stage != cdPrePaint) return;
  // The bar's own drawing is switched off even when DrawSkinnedButton returns false, so a button
  // reaching past the bar's width stays wholly unpainted.
  defaultDraw = false;
  DrawSkinnedButton(ToolBar1, button, state, static_cast<TColor>(skinHotBackground_),
                    static_cast<TColor>(skinCtrlBorder_));
}
