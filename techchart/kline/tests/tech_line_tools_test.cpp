// Every drawing tool as a user takes it: picked from the frame's menu and on
// the palette, drawn with the mouse on the chart's price pane (the text tool's
// dialog typed into and confirmed), seen on the plot, and found at its anchors
// by a chart opened again over the same user folder.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "feed/login/tests/login_test_support.h"
#include "platform/testing/input/longest_names.h"
#include "platform/vcl/vcl.h"
#include "techchart/dialogs/text_line_dlg.h"
#include "techchart/kline/tests/tech_lines_fixture.h"
#include "techchart/lines/line.h"
#include "techchart/tools/line_tool_box.h"

namespace kxtest {
namespace {

constexpr char kTyped[] = "支撑位";

// While armed, answers each text dialog that comes up: types `typed` and
// presses OK. A dialog still up after the watchdog is ended, so a broken
// test fails rather than hangs.
class TextDialogAnswer {
 public:
  explicit TextDialogAnswer(std::string typed = kTyped) : typed_(std::move(typed)) {
    Current() = this;
    start_ = GetTickCount();
    timer_ = SetTimer(nullptr, 0, logintest::kStepMs, Tick);
  }
  ~TextDialogAnswer() {
    KillTimer(nullptr, timer_);
    Current() = nullptr;
  }
  int dialogs = 0;

 private:
  static TextDialogAnswer*& Current() {
    static TextDialogAnswer* current = nullptr;
    return current;
  }
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    TextDialogAnswer* self = Current();
    auto* dialog = logintest::Top<TTextLineDlg>();
    if (!self || !dialog || self->busy_) return;
    if (GetTickCount() - self->start_ > logintest::kWatchdogMs) {
      dialog->ModalResult = mrAbort;
      return;
    }
    self->busy_ = true;
    ++self->dialogs;
    logintest::TypeInto(dialog->Edit1, self->typed_.c_str());
    logintest::ClickOn(dialog->Button1);
    self->busy_ = false;
  }
  std::string typed_;
  UINT_PTR timer_ = 0;
  DWORD start_ = 0;
  bool busy_ = false;
};

class TechLineToolsTest : public TechLinesFixture {
 protected:
  TMenuItem* MenuTool(int code) const {
    TMenuItem* menu = frame->MenuItem("MenuItem128");
    for (int i = 0; menu && i < menu->Count(); ++i)
      if (menu->Items(i)->Tag == code) return menu->Items(i);
    return nullptr;
  }
  // The palette's button of `code` clicked with the mouse.
  void ClickPalette(int code) {
    const TSpeedButton* button = LineTools()->Button(code);
    ASSERT_NE(button, nullptr);
    drive::Click(LineTools()->Form()->Handle(), button->Left() + 12, button->Top() + 12);
    EXPECT_TRUE(drive::PumpUntilIdle());
  }
  // The chart as painted now.
  drive::WindowImage Painted() {
    chart->Invalidate();
    EXPECT_TRUE(drive::PumpUntilPainted(chart->Handle()));
    return drive::GrabWindow(chart->Handle());
  }
  static int Differences(const drive::WindowImage& a, const drive::WindowImage& b, const RECT& r) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) n += a.Pixel(x, y) != b.Pixel(x, y);
    return n;
  }
};

TEST_F(TechLineToolsTest, EveryToolIsPickedDrawnSeenAndFoundAgainAfterReopening) {
  ASSERT_NE(OpenKLine(), nullptr);
  const int tools[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 20, 21, 22, 23, 24, 25, 26, 27, 29};
  for (const int code : tools) {
    SCOPED_TRACE(testing::Message() << "tool " << code);
    // From "画线工具": the palette comes up with the tool's button down and the item checked.
    TMenuItem* item = MenuTool(code);
    ASSERT_NE(item, nullptr);
    item->Click();
    EXPECT_TRUE(drive::PumpUntilIdle());
    ASSERT_TRUE(LineTools()->Made());
    EXPECT_TRUE(LineTools()->Panel()->Visible());
    EXPECT_EQ(frame->LineTool(), code);
    EXPECT_TRUE(LineTools()->ToolDown(code));
    frame->MenuItem("MenuItem128")->Click();
    EXPECT_TRUE(item->Checked());
    // On the palette (which leaves out "复杂百分比"): the button rises with a
    // click and the next takes the tool again.
    const TSpeedButton* button = LineTools()->Button(code);
    ASSERT_NE(button, nullptr);
    if (button->Left() < LineTools()->Form()->Width()) {
      ClickPalette(code);
      EXPECT_EQ(frame->LineTool(), -1);
      ClickPalette(code);
      EXPECT_EQ(frame->LineTool(), code);
    } else {
      EXPECT_EQ(code, 29);
    }

    const drive::WindowImage before = Painted();
    const RECT plot = Plot(0);
    const POINT a{plot.left + 80, plot.top + 60}, b{plot.left + 300, plot.top + 160};
    {
      TextDialogAnswer answer;
      if (LineToolAnchors(code) == 2) {
        drive::MouseDown(chart->Handle(), a.x, a.y);
        EXPECT_TRUE(drive::PumpUntilIdle());
        drive::MouseMove(chart->Handle(), (a.x + b.x) / 2, (a.y + b.y) / 2);
        drive::MouseMove(chart->Handle(), b.x, b.y);
        drive::MouseUp(chart->Handle(), b.x, b.y);
      } else {
        // A quick click: the release waits in the queue while the press opens the text dialog.
        drive::MouseDown(chart->Handle(), a.x, a.y);
        drive::MouseUp(chart->Handle(), a.x, a.y);
      }
      EXPECT_TRUE(drive::PumpUntilIdle());
      EXPECT_EQ(answer.dialogs, code == kToolText ? 1 : 0);
    }
    ASSERT_EQ(chart->lineCount, 1u);
    const TLine& drawn = *chart->lines[0];
    EXPECT_EQ(drawn.toolCode, code);
    EXPECT_EQ(drawn.state, 1);
    EXPECT_EQ(frame->LineTool(), -1) << "the tool is released after the figure";
    if (code == kToolText) EXPECT_STREQ(drawn.text, kTyped);
    EXPECT_GT(Differences(before, Painted(), plot), 0);
    const LINEPOINT placed[2] = {drawn.anchors[0], drawn.anchors[1]};

    ASSERT_NE(GetFileAttributesA("..\\cfg\\user\\linerec.dat"), INVALID_FILE_ATTRIBUTES);
    ASSERT_NE(OpenKLine(), nullptr);
    Painted();
    ASSERT_EQ(chart->lineCount, 1u);
    const TLine& found = *chart->lines[0];
    EXPECT_EQ(found.toolCode, code);
    EXPECT_EQ(found.context.pane, 0);
    if (code == kToolText) EXPECT_STREQ(found.text, kTyped);
    for (int i = 0; i < LineToolAnchors(code); ++i) {
      EXPECT_EQ(found.anchors[i].time, placed[i].time) << i;
      EXPECT_EQ(found.anchors[i].value, placed[i].value) << i;
      EXPECT_EQ(found.anchors[i].x, placed[i].x) << i;
      EXPECT_EQ(found.anchors[i].y, placed[i].y) << i;
    }
    EXPECT_NE(chart->lines[0]->HitTest(POINT{found.anchors[0].x, found.anchors[0].y}), -1);
    if (code == kToolText) Shot(chart->Handle(), "kline_text_tool.png");
    chart->DeleteAllLines();
  }
}

// The longest texts the text dialog takes, typed past its end: the text
// figure holds them whole, draws them on the plot, and a chart opened again
// over the same user folder draws them whole from its file.
TEST_F(TechLineToolsTest, TheLongestTextsTheDialogTakesAreDrawnWholeAndKept) {
  ASSERT_NE(OpenKLine(), nullptr);
  for (const auto& name : drive::LongestNames(kTextDialogTextSize - 1)) {
    TMenuItem* item = MenuTool(kToolText);
    ASSERT_NE(item, nullptr);
    item->Click();
    EXPECT_TRUE(drive::PumpUntilIdle());
    const drive::WindowImage before = Painted();
    const RECT plot = Plot(0);
    {
      TextDialogAnswer answer(name.typed);
      drive::MouseDown(chart->Handle(), plot.left + 20, plot.top + 40);
      drive::MouseUp(chart->Handle(), plot.left + 20, plot.top + 40);
      EXPECT_TRUE(drive::PumpUntilIdle());
      EXPECT_EQ(answer.dialogs, 1);
    }
    ASSERT_EQ(chart->lineCount, 1u);
    EXPECT_EQ(std::string(chart->lines[0]->text), name.kept);
    EXPECT_GT(Differences(before, Painted(), plot), 0);

    ASSERT_NE(OpenKLine(), nullptr);
    Painted();
    ASSERT_EQ(chart->lineCount, 1u);
    EXPECT_EQ(std::string(chart->lines[0]->text), name.kept);
    chart->DeleteAllLines();
  }
}

}  // namespace
}  // namespace kxtest
