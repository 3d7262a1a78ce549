// What owner-drawn controls build on: faces composed on the backing image,
// non-client frames of bordered controls, the insertion check of edits, the
// keys a control keeps from its dialog, parent colours and fonts, combo box
// drop-downs and list box scrolling.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/testing/input/driver.h"
#include "platform/testing/input/widget_input.h"
#include "platform/vcl/controls/tests/vcl_test_support.h"
#include "platform/vcl/vcl.h"

namespace {

namespace drive = platform::testing;

constexpr int kPumpMs = 2000;
// The colour that PaintFace leaves behind; the tests use other colours for their controls, so
// finding it proves that the hook has drawn.
constexpr COLORREF kMarker = RGB(255, 0, 0);

void FillWith(HDC dc, const RECT& r, COLORREF color) {
  HBRUSH brush = CreateSolidBrush(color);
  FillRect(dc, &r, brush);
  DeleteObject(brush);
}

// A control whose face hook is chosen by the test; its own drawing is a red
// square at the top-left corner.
template <typename Base>
class Hooked : public Base {
 public:
  Hooked(TComponent* owner, TFaceHook hook) : Base(owner) { this->SetFaceHook(hook); }
  // Lets a test wait for a new composition by comparing against an earlier count.
  int paints = 0;

 protected:
  void PaintFace(HDC dc) override {
    ++paints;
    FillWith(dc, RECT{0, 0, 6, 6}, kMarker);
  }
};

// A bordered edit with a frame of its own colour.
class FramedEdit : public TEdit {
 public:
  using TEdit::TEdit;
  // The inherited handling comes first, so that this frame is drawn over whatever the base paints
  // for WM_NCPAINT.
  void WndProc(TMessage& message) override {
    TEdit::WndProc(message);
    if (message.Msg != WM_NCPAINT) return;
    // A window DC covers the frame as well as the client area, with its origin at the window's
    // corner, so the rectangle is the full width and height. It has to be given back with
    // ReleaseDC.
    HDC dc = GetWindowDC(Handle());
    RECT r{0, 0, Width(), Height()};
    HBRUSH brush = CreateSolidBrush(RGB(127, 157, 185));
    FrameRect(dc, &r, brush);
    DeleteObject(brush);
    ReleaseDC(Handle(), dc);
  }

 protected:
  // The static edge reserves one pixel on each side, the room that the frame above is drawn in.
  void CreateParams(DWORD* style, DWORD* exStyle) override {
    TEdit::CreateParams(style, exStyle);
    *exStyle |= WS_EX_STATICEDGE;
  }
};

// Digits only, checked on the text an insertion would make.
class DigitEdit : public TEdit {
 public:
  using TEdit::TEdit;
  // The resulting text of each question in the order asked, refused ones included.
  std::vector<std::string> asked;

 protected:
  bool CanInsert(const AnsiString&, const AnsiString& resulting) override {
    asked.push_back(resulting.c_str());
    // An empty result passes, since the loop finds nothing to refuse.
    for (char c : resulting.str())
      if (c < '0' || c > '9') return false;
    return true;
  }
};

// Keeps the arrow keys (WM_GETDLGCODE) and records them.
class ArrowKeeper : public TCustomControl {
 public:
  using TCustomControl::TCustomControl;
  std::vector<WORD> keys;
  // The answer is set after the inherited handling, which could otherwise overwrite it.
  void WndProc(TMessage& message) override {
    TCustomControl::WndProc(message);
    if (message.Msg == WM_GETDLGCODE) message.Result = DLGC_WANTARROWS;
  }

 protected:
  void KeyDown(WORD& key, TShiftState) override { keys.push_back(key); }
};

// The form is not shown by the constructor: a test places its controls first and then calls Show,
// or leaves it out when it needs no window.
class FaceHookForm : public ::testing::Test {
 protected:
  FaceHookForm() : form(nullptr) {
    form.SetClientWidth(400);
    form.SetClientHeight(300);
  }
  // Extra arguments go to the control's constructor after the owner, as the face hook does for
  // Hooked. The form is both owner and parent.
  template <typename Control, typename... Args>
  Control* Place(int left, int top, int width, int height, Args... args) {
    auto* c = new Control(&form, args...);
    c->SetParent(&form);
    c->SetBounds(left, top, width, height);
    return c;
  }
  void Show() {
    form.Show();
    EXPECT_TRUE(drive::PumpUntilIdle());
  }
  TForm form;
};

// Grabs the window anew on every call, which makes it usable as a condition to wait on.
bool Shows(HWND hwnd, int x, int y, COLORREF color) { return drive::GrabWindow(hwnd).Pixel(x, y) == color; }

// With fhInstead the widget's own drawing must be absent: apart from the marker, the button shows
// nothing but its white Color.
TEST_F(FaceHookForm, AFaceDrawnInsteadOfTheWidgetIsWhatTheWindowShows) {
  auto* button = Place<Hooked<TButton>>(10, 10, 75, 25, fhInstead);
  button->SetColor(clWhite);
  Show();
  HWND hwnd = button->Handle();
  ASSERT_TRUE(drive::PumpUntil([&] { return Shows(hwnd, 2, 2, kMarker); }, kPumpMs));
  // The rest is the control's Color: the push button's own face is not there.
  drive::WindowImage image = drive::GrabWindow(hwnd);
  // Sampling starts at x = 8, clear of the red square that ends at 6.
  for (int y = 0; y < 25; y += 3)
    for (int x = 8; x < 75; x += 5) ASSERT_EQ(image.Pixel(x, y), RGB(255, 255, 255)) << x << "," << y;
}

// With fhAfter the marker lies on top of what the edit itself renders. The blue Color and the text
// must therefore still be visible around it.
TEST_F(FaceHookForm, AFaceDrawnAfterTheWidgetLiesOnItsRenderedFace) {
  auto* edit = Place<Hooked<TEdit>>(10, 10, 120, 21, fhAfter);
  edit->SetColor(RGB(0, 0, 255));
  Show();
  HWND hwnd = edit->Handle();
  ASSERT_TRUE(drive::PumpUntil([&] { return Shows(hwnd, 2, 2, kMarker); }, kPumpMs));
  EXPECT_EQ(drive::GrabWindow(hwnd).Pixel(60, 10), RGB(0, 0, 255));  // the edit's own base
  // The widget's face changes with its text: the window composes again.
  int before = edit->paints;
  edit->SetText("WWWWWWWW");
  // No paint is requested by hand; the change of text alone has to lead to another PaintFace.
  ASSERT_TRUE(drive::PumpUntil([&] { return edit->paints > before; }, kPumpMs));
  drive::WindowImage image = drive::GrabWindow(hwnd);
  bool text = false;
  // Looks for a pixel that is neither background nor marker, starting to the right of the red
  // square and away from the top and bottom rows.
  for (int x = 6; x < 100 && !text; ++x)
    for (int y = 3; y < 18 && !text; ++y) text = image.Pixel(x, y) != RGB(0, 0, 255) && image.Pixel(x, y) != kMarker;
  EXPECT_TRUE(text);
  EXPECT_EQ(image.Pixel(2, 2), kMarker);
}

// With fhBefore the widget is drawn over the hook's face, and its background lets that face
// through.
TEST_F(FaceHookForm, AFaceDrawnBeforeTheWidgetShowsWhereTheWidgetLeavesItsBackground) {
  auto* box = Place<Hooked<TCheckBox>>(10, 10, 120, 17, fhBefore);
  box->SetColor(RGB(0, 128, 0));
  Show();
  HWND hwnd = box->Handle();
  ASSERT_TRUE(drive::PumpUntil([&] { return drive::GrabWindow(hwnd).Pixel(110, 8) == RGB(0, 128, 0); }, kPumpMs));
  // The check box's own indicator lies over the red square.
  drive::WindowImage image = drive::GrabWindow(hwnd);
  int red = 0;
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 6; ++x) red += image.Pixel(x, y) == kMarker;
  // The square has 6 x 6 = 36 pixels. Some must survive, which shows that the hook drew, and some
  // must be covered, which shows that the indicator came later.
  EXPECT_GT(red, 0);
  EXPECT_LT(red, 36);
}

// The frame is taken from the control's size: 120 by 21 outside leaves 118 by 19 inside, one pixel
// lost on each side.
TEST_F(FaceHookForm, ABorderedControlHasAOnePixelNonClientFrameAndItsWidgetNone) {
  auto* edit = Place<FramedEdit>(10, 10, 120, 21);
  Show();
  HWND hwnd = edit->Handle();
  EXPECT_EQ(edit->ClientWidth(), 118);
  EXPECT_EQ(edit->ClientHeight(), 19);
  ASSERT_TRUE(drive::PumpUntil(
      [&] { return drive::GrabWindowFrame(hwnd).Pixel(0, 0) == RGB(127, 157, 185); }, kPumpMs));
  drive::WindowImage frame = drive::GrabWindowFrame(hwnd);
  // One point on each edge and the bottom-right corner; the top-left corner was the condition
  // waited for.
  for (auto [x, y] : std::vector<std::pair<int, int>>{{60, 0}, {0, 10}, {119, 10}, {60, 20}, {119, 20}})
    EXPECT_EQ(frame.Pixel(x, y), RGB(127, 157, 185)) << x << "," << y;
  // The system call must agree with the control's own ClientWidth.
  RECT client{};
  GetClientRect(hwnd, &client);
  EXPECT_EQ(client.right, 118);
}

// Sends text in by typing, input method, clipboard and drag and drop. Each way must ask CanInsert
// with the complete text that would result, and a refusal must leave the old text untouched.
TEST_F(FaceHookForm, EveryInsertionIsCheckedOnTheTextItWouldMake) {
  auto* edit = Place<DigitEdit>(10, 10, 120, 21);
  Show();
  edit->SetFocus();
  ASSERT_TRUE(drive::PumpUntil([&] { return edit->Focused(); }, kPumpMs));
  drive::TypeText(edit->Handle(), "1a2");
  // The questions are "1", "1a" and "12": the refused letter is not carried over into the third.
  ASSERT_TRUE(drive::PumpUntil([&] { return edit->asked.size() == 3; }, kPumpMs));
  EXPECT_EQ(edit->Text(), "12");
  EXPECT_EQ(edit->asked[1], "1a");

  drive::TypeIntoFocusWidget("中");  // an input method's commit
  // One question for the whole character, although it is two bytes long.
  ASSERT_TRUE(drive::PumpUntil([&] { return edit->asked.size() == 4; }, kPumpMs));
  EXPECT_EQ(edit->Text(), "12");

  // Pasting is accepted or refused as a whole: "x9" would make "12x9" and leaves nothing behind,
  // not even its digit, while "34" gives "1234".
  for (const char* clip : {"x9", "34"}) {
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, 3);
    // Three bytes are the two characters and the closing zero that CF_TEXT requires.
    std::memcpy(GlobalLock(memory), clip, 3);
    GlobalUnlock(memory);
    // The system owns the memory once this succeeds, so it is not freed here.
    SetClipboardData(CF_TEXT, memory);
    CloseClipboard();
    drive::KeyPress(edit->Handle(), 'V', drive::kControl);
    EXPECT_TRUE(drive::PumpUntilIdle());
  }
  EXPECT_EQ(edit->Text(), "1234");

  // The whole text is selected on purpose: a drop goes in where it lands, here past the end of the
  // text, and does not replace the selection. "5" thus gives "12345" and not "5".
  edit->SelectAll();
  drive::DropText(edit->Handle(), 100, 10, "z");
  EXPECT_EQ(edit->Text(), "1234");
  drive::DropText(edit->Handle(), 100, 10, "5");
  EXPECT_EQ(edit->Text(), "12345");
  EXPECT_EQ(edit->asked.back(), "12345");
  edit->SetText("abc");  // setting Text is not an insertion
  EXPECT_EQ(edit->Text(), "abc");
}

// Asking for arrows covers the arrows alone. Right reaches KeyDown instead of moving the focus,
// whereas Tab still moves on to the edit and is not recorded.
TEST_F(FaceHookForm, AControlAnsweringWantArrowsKeepsTheArrowKeys) {
  auto* keeper = Place<ArrowKeeper>(10, 10, 50, 20);
  keeper->TabStop = true;
  auto* other = Place<TEdit>(10, 40, 50, 21);
  Show();
  keeper->SetFocus();
  ASSERT_TRUE(drive::PumpUntil([&] { return keeper->Focused(); }, kPumpMs));
  drive::KeyPress(keeper->Handle(), VK_RIGHT);
  drive::KeyPress(keeper->Handle(), VK_TAB);
  ASSERT_TRUE(drive::PumpUntil([&] { return other->Focused(); }, kPumpMs));
  EXPECT_EQ(keeper->keys, (std::vector<WORD>{VK_RIGHT}));
}

// Runs without showing the form, so inheriting colours and fonts does not depend on windows.
TEST_F(FaceHookForm, ParentColorAndParentFontFollowTheParentUntilSetThemselves) {
  auto* panel = Place<TPanel>(0, 0, 200, 100);
  auto* box = new TCheckBox(&form);
  box->SetParentColor(true);
  box->SetParentFont(true);
  box->SetParent(panel);
  // Changed after the box was attached, so the values have to be passed down and not just read
  // once in SetParent.
  panel->SetColor(RGB(1, 2, 3));
  panel->Font()->SetHeight(-20);
  EXPECT_EQ(box->Color(), RGB(1, 2, 3));
  EXPECT_EQ(box->Font()->Height(), -20);
  form.SetColor(RGB(9, 9, 9));
  // The panel takes the form's colour by this switch and must hand it on to the box.
  panel->SetParentColor(true);
  EXPECT_EQ(box->Color(), RGB(9, 9, 9));  // through the panel
  // Setting a value directly ends the inheritance: both flags turn false, and the panel's later
  // changes no longer reach the box.
  box->SetColor(clWhite);
  box->Font()->SetHeight(-11);
  EXPECT_FALSE(box->ParentColor());
  EXPECT_FALSE(box->ParentFont());
  panel->SetColor(RGB(4, 5, 6));
  panel->Font()->SetHeight(-30);
  EXPECT_EQ(box->Color(), clWhite);
  EXPECT_EQ(box->Font()->Height(), -11);
}

// OnDropDown runs while the list is still closed, which gives a handler the chance to fill it
// first. Opening by a click and opening from code both report; closing does not.
TEST_F(FaceHookForm, AComboBoxTellsBeforeItsListDropsDownAndWhereItsButtonIs) {
  auto* combo = Place<TComboBox>(10, 10, 105, 22);
  combo->Items()->Add("one");
  int drops = 0;
  combo->OnDropDown = [&](TObject*) {
    ++drops;
    EXPECT_FALSE(combo->DroppedDown());
  };
  Show();
  TRect button = combo->DropButtonRect();
  EXPECT_GT(button.Left, 50);
  EXPECT_LE(button.Right, 105);
  EXPECT_GT(button.Width(), 5);
  // Aims at the middle of the reported rectangle, so the click also checks that DropButtonRect
  // matches the place that reacts.
  drive::Click(combo->Handle(), (button.Left + button.Right) / 2, 11);
  ASSERT_TRUE(drive::PumpUntil([&] { return combo->DroppedDown(); }, kPumpMs));
  EXPECT_EQ(drops, 1);
  combo->SetDroppedDown(false);
  combo->SetDroppedDown(true);
  EXPECT_EQ(drops, 2);
  combo->SetDroppedDown(false);
}

// Records scroll messages after the list box has handled them. The low word of WParam is the
// scroll request, such as a line or a page.
class ScrollWatcher : public TListBox {
 public:
  using TListBox::TListBox;
  std::vector<std::pair<UINT, WORD>> seen;
  void WndProc(TMessage& message) override {
    TListBox::WndProc(message);
    if (message.Msg == WM_VSCROLL || message.Msg == WM_HSCROLL) seen.emplace_back(message.Msg, LOWORD(message.WParam));
  }
};

TEST_F(FaceHookForm, MovingAListBoxScrollBarSendsItScrollMessages) {
  auto* list = Place<ScrollWatcher>(10, 10, 100, 60);
  // 40 items cannot fit in a height of 60, so the list needs its vertical scroll bar.
  for (int i = 0; i < 40; ++i) list->Items()->Add(AnsiString("item ") + AnsiString(i));
  Show();
  drive::Click(list->Handle(), 92, 52);  // low on the vertical scroll bar
  ASSERT_TRUE(drive::PumpUntil([&] { return !list->seen.empty(); }, kPumpMs));
  EXPECT_EQ(list->seen[0].first, static_cast<UINT>(WM_VSCROLL));
  // The message alone is not enough; the list must really have scrolled.
  EXPECT_GT(list->TopIndex(), 0);
}

// Overrides the mouse methods without calling the inherited ones, and writes down each call with
// its coordinates.
class MouseRecorder : public TCustomControl {
 public:
  using TCustomControl::TCustomControl;
  std::vector<std::string> seen;

 protected:
  void MouseDown(TMouseButton, TShiftState, int x, int y) override {
    seen.push_back("down " + Point(x, y));
    // Capture keeps moves and the release coming after the pointer has left the control; MouseUp
    // ends it.
    SetCapture(Handle());
  }
  void MouseMove(TShiftState, int x, int y) override { seen.push_back("move " + Point(x, y)); }
  void MouseUp(TMouseButton, TShiftState, int x, int y) override {
    seen.push_back("up " + Point(x, y));
    ReleaseCapture();
  }

 private:
  static std::string Point(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }
};

// The control is 50 by 50, so 60,-2 lies outside it. The negative value must arrive as -2 and not
// as a large unsigned number.
TEST_F(FaceHookForm, ControlsCanTakeOverTheMouseOperations) {
  auto* control = Place<MouseRecorder>(10, 10, 50, 50);
  int events = 0;
  control->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { ++events; };
  Show();
  drive::MouseMove(control->Handle(), 5, 6);
  drive::MouseDown(control->Handle(), 5, 6);
  // Waits for the capture, since without it the next two inputs would fall outside the control.
  ASSERT_TRUE(drive::PumpUntil([&] { return GetCapture() == control->Handle(); }, kPumpMs));
  drive::MouseMove(control->Handle(), 60, -2);  // captured: coordinates outside, signed
  drive::MouseUp(control->Handle(), 60, -2);
  ASSERT_TRUE(drive::PumpUntil([&] { return control->seen.size() >= 4; }, kPumpMs));
  EXPECT_EQ(control->seen,
            (std::vector<std::string>{"move 5,6", "down 5,6", "move 60,-2", "up 60,-2"}));
  EXPECT_EQ(events, 0);  // the overrides replaced the events
}

}  // namespace
