/*
 * Builds and runs the palette of drawing tools docked at the left of the main frame. One static
 * box holds plain pointers to a panel, a form and its buttons, which are made on the first showing
 * and cleared when the panel dies. A click sets the frame's current tool and drops half-placed
 * figures in the K-line views; ShowState goes the other way and sets the buttons from the frame
 * and the active chart. Methods that use the form test it first, since it is null before Make and
 * after Forget.
 */
#include "techchart/tools/line_tool_box.h"

#include <memory>

#include "marketdata/custom_messages.h"
#include "platform/vcl/vcl.h"
#include "shell/frame/main_frame.h"
#include "shell/menus/line_tool_menu.h"
#include "shell/page/multi_view_main.h"
#include "shell/page/view_attr.h"
#include "shell/view/command.h"
#include "techchart/kline/form/tech_form.h"
#include "techchart/tools/tool_glyphs.h"

namespace {

constexpr int kButtonSize = 25;
constexpr int kButtonPitch = 26;
// 28 buttons at a pitch of 26 take 728 pixels, so a single column is used only above that height.
// A change to the number of buttons laid out or to the pitch must change this too.
constexpr int kOneColumnAbove = 728;
constexpr int kToolGroup = 1;
constexpr int kCalendarGroup = 2;
constexpr COLORREF kGlyphKey = RGB(255, 0, 255);
// Both layouts place the buttons in this order; tool 29 is reached from the menu only.
constexpr int kLayoutOrder[] = {1,  2,  24, 25, 26, 27, 3,  4,  5,  6,  7,  8,  9,  10,
                                11, 12, 13, 14, 16, 22, 23, 17, 20, 21, 15, 18, 19, 28};

TLineToolBox gBox;

}  // namespace

// The frame owns the panel; with it go the palette's form and buttons.
class TLineToolBox::PalettePanel : public TPanel {
 public:
  PalettePanel(TLineToolBox& box, TComponent* owner) : TPanel(owner), box_(box) {}
  // This body runs before the base destructor frees the owned form, so the box holds no dangling
  // pointers while the children go, and a later Make can build a new palette.
  ~PalettePanel() override { box_.Forget(); }

 private:
  TLineToolBox& box_;
};

// A child window that never becomes the active window: activation goes to
// the frame and clicks do not activate.
class TLineToolBox::PaletteForm : public TForm {
 public:
  explicit PaletteForm(TComponent* owner) : TForm(owner) {}
  void WndProc(TMessage& message) override {
    if (message.Msg == WM_ACTIVATE && LOWORD(message.WParam) != WA_INACTIVE) {
      if (gMainFrameWnd) SetActiveWindow(gMainFrameWnd);
      message.Result = 0;
      return;
    }
    if (message.Msg == WM_MOUSEACTIVATE) {
      // MA_NOACTIVATE still delivers the click, so the buttons work while the keyboard stays with
      // the frame.
      message.Result = MA_NOACTIVATE;
      return;
    }
    TForm::WndProc(message);
  }

 protected:
  void CreateParams(DWORD* style, DWORD* exStyle) override {
    // The base fills in the styles first; WS_POPUP must then go, because Windows does not allow it
    // together with WS_CHILD.
    TForm::CreateParams(style, exStyle);
    *style = (*style & ~WS_POPUP) | WS_CHILD | WS_CLIPSIBLINGS;
  }
};

TLineToolBox* LineTools() { return &gBox; }

// Null when there is no frame, page or active view, or when that view is not a K-line chart;
// callers must test the result.
TTechForm* ActiveKLineChart() {
  TMultiViewMain* page = gMainFrame ? gMainFrame->Page() : nullptr;
  TMultiViewChild* active = page ? page->ActiveView() : nullptr;
  return active && active->Attr.kind == VIEW_KIND_KLINE ? dynamic_cast<TTechForm*>(active) : nullptr;
}

TLineToolBox::~TLineToolBox() {
  // The program's end: the frame, which owned the panel, is gone by now.
  panel_ = nullptr;
  form_ = nullptr;
}

int TLineToolBox::WidthForHeight(int height) { return height > kOneColumnAbove ? kButtonPitch : 2 * kButtonPitch; }

// Codes count from 1 and index buttons_ directly, so the array needs kLineToolCount + 1 entries.
// Codes out of range give null, as do all codes before Make.
TSpeedButton* TLineToolBox::Button(int code) const { return code >= 1 && code <= kLineToolCount ? buttons_[code] : nullptr; }

bool TLineToolBox::ToolDown(int code) const {
  const TSpeedButton* button = Button(code);
  return button && button->Down();
}

void TLineToolBox::Forget() {
  panel_ = nullptr;
  form_ = nullptr;
  for (TSpeedButton*& button : buttons_) button = nullptr;
}

void TLineToolBox::Make() {
  // form_ marks a palette already built, so repeated showings reuse it; without a frame there is
  // no owner and nothing is made.
  if (!gMainFrame || form_) return;
  panel_ = new PalettePanel(*this, gMainFrame);
  panel_->SetParent(gMainFrame);
  panel_->SetAlign(alLeft);
  panel_->SetBevelOuter(bvNone);
  panel_->SetCaption("");
  panel_->SetWidth(2 * kButtonPitch);
  panel_->SetVisible(false);

  form_ = new PaletteForm(panel_);
  form_->SetBorderStyle(bsNone);
  form_->SetBorderIcons(0);
  form_->SetCaption("画线");
  form_->Font()->SetName("Tahoma");
  form_->Font()->SetHeight(-11);
  form_->SetColor(static_cast<TColor>(GetPrivateProfileIntA("Color", "Background", 0xFFFFFF, ".\\skin\\default\\skin.ini")));
  form_->SetParent(panel_);
  form_->OnClose = [this](TObject*, TCloseAction& action) {
    // Closing only hides the form, so the pointers and buttons stay valid for the next showing.
    action = caHide;
    FormClose();
  };
  form_->OnResize = [this](TObject*) { FormResize(); };

  for (int code = 1; code <= kLineToolCount; ++code) {
    auto* button = new TSpeedButton(form_);
    button->SetParent(form_);
    button->SetFlat(true);
    button->Tag = code;
    button->Hint = DrawingToolCaption(code);
    button->ShowHint = true;
    if (code == kSpiralCalendarTool) {
      // A group of its own lets the calendar button stay down beside a drawing tool, as it
      // switches a chart display and not the frame's tool.
      button->SetGroupIndex(kCalendarGroup);
      button->AllowAllUp = true;
      button->OnClick = [this](TObject*) { B28Click(); };
    } else {
      // The delete button gets no group: it is a one-shot command that does not stay down, and
      // ShowState passes over it by its group index of 0.
      if (code != kDeleteAllLinesTool) {
        button->SetGroupIndex(kToolGroup);
        // With AllowAllUp a second click releases the tool, and ShowState can raise the last
        // button that is down.
        button->AllowAllUp = true;
      }
      button->OnClick = [this, button](TObject*) { BClick(button); };
    }
    TBitmap glyph;
    glyph.SetSize(kToolGlyphSize, kToolGlyphSize);
    TCanvas* canvas = glyph.Canvas();
    canvas->Brush()->SetColor(static_cast<TColor>(kGlyphKey));
    // Filled with the key colour first, so whatever the glyph leaves unpainted becomes
    // transparent.
    canvas->FillRect(TRect{0, 0, kToolGlyphSize, kToolGlyphSize});
    PaintToolGlyph(canvas->Handle(), code, 0, 0);
    // The bottom-left pixel is the picture's transparent colour.
    canvas->SetPixels(0, kToolGlyphSize - 1, static_cast<TColor>(kGlyphKey));
    button->SetGlyph(&glyph);
    // Tool 29 lies outside the palette's width.
    button->SetBounds(2 * kButtonPitch, 0, kButtonSize, kButtonSize);
    buttons_[code] = button;
  }
  panel_->OnResize = [this](TObject*) { FitToPanel(); };
  form_->Created();
}

void TLineToolBox::SetShown(bool shown) {
  if (shown) Make();
  if (!form_) return;
  panel_->SetVisible(shown);
  form_->SetVisible(shown);
  // The panel may have been resized while hidden, so the layout is worked out again at each
  // showing.
  if (shown) FitToPanel();
  ShowState();
}

void TLineToolBox::FitToPanel() {
  if (!panel_ || !form_) return;
  const int height = panel_->Height();
  const int width = WidthForHeight(height);
  // Setting the width can raise the panel's OnResize and come back here; the test ends that after
  // one round.
  if (panel_->Width() != width) panel_->SetWidth(width);
  form_->SetBounds(0, 0, width, height);
  FormResize();
}

void TLineToolBox::FormResize() {
  if (!form_) return;
  const bool oneColumn = form_->Height() > kOneColumnAbove;
  int i = 0;
  for (int code : kLayoutOrder) {
    // Tool 25 has index 3: in two columns it sits at (26, 26), in one column at (0, 78).
    const int x = oneColumn ? 0 : (i % 2) * kButtonPitch;
    const int y = oneColumn ? i * kButtonPitch : (i / 2) * kButtonPitch;
    if (TSpeedButton* button = buttons_[code]) button->SetBounds(x, y, kButtonSize, kButtonSize);
    ++i;
  }
}

void TLineToolBox::ShowState() {
  if (!form_) return;
  // -1 matches no code, so without a tool or a frame every drawing button comes up.
  const int tool = gMainFrame ? gMainFrame->LineTool() : -1;
  const TTechForm* chart = ActiveKLineChart();
  for (int code = 1; code <= kLineToolCount; ++code) {
    TSpeedButton* button = buttons_[code];
    if (!button || button->GroupIndex() == 0) continue;
    const bool down = code == kSpiralCalendarTool ? chart && chart->projectionShown : code == tool;
    if (button->Down() != down) button->SetDown(down);
  }
}

void TLineToolBox::DropUnfinishedFigures() {
  TMultiViewMain* page = gMainFrame ? gMainFrame->Page() : nullptr;
  if (!page) return;
  // Goes through all K-line views and not just the active one, since a figure may have been begun
  // in another view of the page.
  for (TMultiViewChild* view : page->Views())
    if (view && view->Attr.kind == VIEW_KIND_KLINE)
      if (auto* chart = dynamic_cast<TTechForm*>(view)) chart->DropUnfinishedLine();
}

void TLineToolBox::BClick(TSpeedButton* button) {
  if (!gMainFrame || !button) return;
  // The click put the button down or up; the frame's tool follows, and the
  // buttons show the frame's tool again.
  gMainFrame->SetLineTool(button->Down() ? button->Tag : -1);
  // A figure begun with the old tool is not finished by the new one.
  DropUnfinishedFigures();
  if (button->Tag != kDeleteAllLinesTool) return;
  TTechForm* chart = ActiveKLineChart();
  if (!chart) return;
  if (MessageBoxA(nullptr, "删除所有的自画线吗？  ", "确认", MB_YESNO | MB_ICONQUESTION | MB_TOPMOST) == IDYES)
    chart->DeleteAllLines();
}

void TLineToolBox::B28Click() {
  if (TTechForm* chart = ActiveKLineChart()) {
    chart->projectionShown = ToolDown(kSpiralCalendarTool);
    chart->Invalidate();
  }
  // With no active K-line chart nothing was switched, and this raises the button that the click
  // had put down.
  ShowState();
}

void TLineToolBox::FormClose() {
  if (form_) form_->SetVisible(false);
  if (panel_) panel_->SetVisible(false);
  if (!gMainFrame) return;
  // Hiding the palette also ends drawing: the tool is cleared, unfinished figures are dropped, the
  // frame's button is raised, and each K-line view is sent the command with 0.
  gMainFrame->SetLineTool(-1);
  DropUnfinishedFigures();
  gMainFrame->LineBtn->SetDown(false);
  if (TMultiViewMain* page = gMainFrame->Page())
    for (TMultiViewChild* view : page->Views())
      if (view && view->Attr.kind == VIEW_KIND_KLINE)
        if (auto* target = dynamic_cast<ViewCommandTarget*>(view)) target->RunViewCommand(kCmdDrawingToolsShown, 0);
}
