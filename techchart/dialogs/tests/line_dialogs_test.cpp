// The text dialog's defaults, its cancel on an empty text and its measure;
// the property dialog's one- and two-anchor forms and what OK reads back.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "controls/xp/tests/control_census.h"
#include "controls/xp/xp_button.h"
#include "marketdata/theme.h"
#include "platform/testing/input/driver.h"
#include "platform/testing/input/longest_names.h"
#include "platform/win/shell/dialogs.h"
#include "techchart/dialogs/line_property_dlg.h"
#include "techchart/dialogs/text_line_dlg.h"

namespace {

// Owns the memory the dialog writes through, so each test declares it before the dialog. The
// starting colour, style, height and face differ from the dialog's defaults, which lets a test see
// that the constructor replaced them.
struct TextFields {
  char text[kTextDialogTextSize] = "old";
  char face[kTextDialogFaceSize] = "Old";
  COLORREF colour = 0x123456;
  int style = 7;
  int height = -30;
  SIZE size{};
  TextLineTarget Target() { return {text, face, &colour, &style, &height, &size}; }
};

TEST(LineDialogsTest, TheTextStandsOutOnTheChartBackground) {
  // The colour table is shared by the whole process, so its background entry is put back at the
  // end.
  const COLORREF saved = gColorTable[0];
  const struct {
    COLORREF background;
    COLORREF text;
  } cases[] = {{RGB(0, 0, 0), 0xFFFFFF}, {RGB(255, 255, 255), 0}, {RGB(128, 128, 128), 0}, {RGB(127, 127, 127), 0xFFFFFF}};
  for (const auto& c : cases) {
    gColorTable[0] = c.background;
    TextFields fields;
    TTextLineDlg dialog(nullptr, fields.Target());
    EXPECT_EQ(fields.colour, c.text) << std::hex << c.background;
    EXPECT_EQ(fields.height, 15);
    EXPECT_EQ(fields.style, 0);
    EXPECT_STREQ(fields.face, "Tahoma");
    EXPECT_EQ(std::string(dialog.Caption().c_str()), "请输入文字");
    EXPECT_TRUE(dialog.Edit1->Text().IsEmpty());
  }
  gColorTable[0] = saved;
}

TEST(LineDialogsTest, AnEmptyTextCancelsAndALongOneIsCut) {
  TextFields fields;
  TTextLineDlg dialog(nullptr, fields.Target());
  // The handler is called directly, without a modal loop, so ModalResult can be read straight
  // afterwards. The old text is overwritten with an empty one even though the dialog cancels.
  dialog.Button1Click();
  EXPECT_EQ(dialog.ModalResult, mrCancel);
  EXPECT_STREQ(fields.text, "");

  dialog.ModalResult = mrNone;
  // 300 single-byte characters against a 256-byte buffer leave 255 and the terminator.
  dialog.Edit1->SetText(std::string(300, 'x').c_str());
  dialog.Button1Click();
  EXPECT_EQ(dialog.ModalResult, mrOk);
  EXPECT_EQ(std::strlen(fields.text), 255u);
  EXPECT_GT(fields.size.cx, 0);
  EXPECT_GT(fields.size.cy, 0);
}

// The longest texts the box takes, typed: the character past its bytes is
// refused whole, and OK takes the whole text and measures it.
TEST(LineDialogsTest, TheLongestTextsAreKeptWhole) {
  for (const auto& name : platform::testing::LongestNames(kTextDialogTextSize - 1)) {
    TextFields fields;
    TTextLineDlg dialog(nullptr, fields.Target());
    dialog.Show();
    dialog.Edit1->SetFocus();
    platform::testing::TypeText(dialog.Edit1->Handle(), name.typed.c_str());
    // The typed keys have to be processed before the edit's text is compared.
    EXPECT_TRUE(platform::testing::PumpUntilIdle());
    EXPECT_EQ(std::string(dialog.Edit1->Text().c_str()), name.kept);
    dialog.Button1Click();
    EXPECT_EQ(dialog.ModalResult, mrOk);
    EXPECT_EQ(std::string(fields.text), name.kept);
    EXPECT_GT(fields.size.cx, 0);
  }
}

// A face name longer than its field keeps whole characters: a cut inside a
// double-byte character would name no font at all.
TEST(LineDialogsTest, APickedFaceTooLongForItsFieldKeepsWholeCharacters) {
  std::string face;
  for (int i = 0; i < 16; ++i) face += "宋";  // 32 bytes: byte 31 is a lead byte
  // The responder answers the font dialog in the user's place. It captures `face` by reference, so
  // it is removed again before the test returns.
  platform::SetFontDialogResponder([&](platform::FontChoice* font) {
    font->name = face;
    font->height = -16;
    font->style = fsBold;
    return true;
  });
  TextFields fields;
  TTextLineDlg dialog(nullptr, fields.Target());
  dialog.Button3->Click();
  platform::SetFontDialogResponder({});
  // Fifteen two-byte characters make 30 bytes; the one byte still free cannot hold half of the
  // sixteenth.
  EXPECT_EQ(std::string(fields.face), face.substr(0, 30));
  EXPECT_EQ(fields.height, -16);
  EXPECT_EQ(fields.style, 1);
}

TEST(LineDialogsTest, AnItalicTextIsMeasuredHalfItsHeightWider) {
  TextFields plain, italic;
  TTextLineDlg plainDialog(nullptr, plain.Target());
  TTextLineDlg italicDialog(nullptr, italic.Target());
  // Set after both dialogs exist, because their constructors overwrite height and style with the
  // defaults. The handlers read the fields again when they measure.
  plain.height = italic.height = -20;
  italic.style = 2;
  plainDialog.Edit1->SetText("趋势 Trend");
  italicDialog.Edit1->SetText("趋势 Trend");
  plainDialog.Button1Click();
  italicDialog.Button1Click();
  // The italic face of the same size advances as the upright one.
  EXPECT_EQ(italic.size.cx, plain.size.cx + 10);
}

TEST(LineDialogsTest, OneAnchorShowsOneGroupInAShorterDialog) {
  LineProperty line;
  line.toolCode = 16;
  line.time[0] = MakePackTime(2026, 3, 18, 10, 30);
  line.value[0] = 3012.5f;
  line.colour = 0x00FF00;
  TLinePropertyDlg one(nullptr, line, 1);
  EXPECT_EQ(std::string(one.Caption().c_str()), "自画线属性");
  // The outer height is compared, since that is what the constructor sets for one anchor.
  EXPECT_EQ(one.Height(), kOneAnchorDialogHeight);
  EXPECT_FALSE(one.Panel2->Visible());
  EXPECT_EQ(one.XPButton2->Top(), 92);
  EXPECT_EQ(std::string(one.Edit1->Text().c_str()), "3012.5000000");

  // The first dialog holds its own copy, so the same `line` can be changed and used for the
  // second.
  line.toolCode = 1;
  line.time[1] = MakePackTime(2026, 4, 1, 14, 5);
  line.value[1] = 2999.25f;
  TLinePropertyDlg two(nullptr, line, 2);
  EXPECT_TRUE(two.Panel2->Visible());
  EXPECT_EQ(two.XPButton2->Top(), 168);
  EXPECT_GT(two.Height(), kOneAnchorDialogHeight);
  // `line.anchorCount` is still 1 here; the 2 comes from the constructor's third argument.
  EXPECT_EQ(two.Result().anchorCount, 2);
}

TEST(LineDialogsTest, OkReadsTheTypedValuesAndPickedTimes) {
  std::vector<std::string> boxes;
  // Collects the texts instead of opening real message boxes, which would wait for a user. The
  // lambda refers to `boxes`, so it is cleared at the end of the test.
  platform::SetMessageBoxResponder([&](const char* text, const char*, UINT) {
    boxes.push_back(text);
    return IDOK;
  });
  LineProperty line;
  line.time[0] = MakePackTime(2026, 3, 18, 10, 30);
  line.time[1] = MakePackTime(2026, 4, 1, 14, 5);
  line.value[0] = 1.0f;
  line.value[1] = 2.0f;
  TLinePropertyDlg dialog(nullptr, line, 2);
  EXPECT_EQ(dialog.Result().time[0], line.time[0]);
  // The first anchor gets good new entries before the refusals begin. Each refusal of the second
  // then also shows that the first, already read, is rolled back to 1.0 and its old time.
  dialog.Edit1->SetText("3012.123456789");
  dialog.DateTimePicker1->SetDate(EncodeDate(2026, 5, 20));
  dialog.DateTimePicker2->SetTime(EncodeTime(9, 45, 0, 0));
  // Text that is no number keeps the dialog open and the line as it was.
  for (const char* refused : {"abc", "l00", "12abc", "1e3"}) {
    boxes.clear();
    dialog.Edit2->SetText(refused);
    // Put on the form by hand, as a real click on OK would do before the handler runs; the handler
    // must turn it into mrNone.
    dialog.ModalResult = mrOk;
    dialog.XPButton2Click();
    EXPECT_EQ(dialog.ModalResult, mrNone) << refused;
    EXPECT_EQ(boxes, std::vector<std::string>{"“" + std::string(refused) + "”不是有效的数值。  "}) << refused;
    EXPECT_EQ(dialog.Result().value[0], 1.0f) << refused;
    EXPECT_EQ(dialog.Result().time[0], line.time[0]) << refused;
  }
  // More decimals than shown are kept; thousands commas are read.
  boxes.clear();
  dialog.Edit2->SetText("2,500.5");
  dialog.ModalResult = mrOk;
  dialog.XPButton2Click();
  EXPECT_EQ(dialog.ModalResult, mrOk);
  EXPECT_TRUE(boxes.empty());
  // The text has more digits than a float holds, so the expectation is the nearest float, not the
  // typed decimal.
  EXPECT_FLOAT_EQ(dialog.Result().value[0], 3012.123456789f);
  EXPECT_EQ(dialog.Result().value[1], 2500.5f);
  EXPECT_EQ(dialog.Result().time[0], MakePackTime(2026, 5, 20, 9, 45));
  // The second pair of pickers was not touched, so this checks that a time survives the trip into
  // the controls and back.
  EXPECT_EQ(dialog.Result().time[1], line.time[1]);
  platform::SetMessageBoxResponder({});
}

TEST(LineDialogsTest, TheEditsAndButtonsAreStyled) {
  TextFields fields;
  TTextLineDlg text(nullptr, fields.Target());
  // The counts follow the constructors: a styled edit or button added to either dialog has to be
  // counted here too.
  EXPECT_EQ(styled_test::CountControls(&text), (styled_test::ControlCensus{{"TXPButton", 3}, {"TXPEdit", 1}}));
  LineProperty line;
  line.anchorCount = 2;
  TLinePropertyDlg property(nullptr, line, 2);
  EXPECT_EQ(styled_test::CountControls(&property), (styled_test::ControlCensus{{"TXPButton", 3}, {"TXPEdit", 2}}));
}

}  // namespace
