// The big-order dialog keeps its number within 0..32767; the date dialog
// opens on today and fits its calendar.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "charts/dialogs/big_amount.h"
#include "charts/dialogs/date_picker_dlg.h"
#include "controls/xp/xp_button.h"
#include "controls/xp/xp_edits.h"
#include "controls/xp/xp_up_down.h"
#include "platform/win/shell/dialogs.h"

namespace {

// Types each text, clicks OK and compares three results: the number read, the form's modal result
// and the boxes shown. The responder answers the boxes in place of a user and records their text.
TEST(ChartDialogsTest, TheBigOrderNumberIsKeptWithinTheUpDownsRangeOrRefused) {
  std::vector<std::string> boxes;
  platform::SetMessageBoxResponder([&](const char* text, const char*, UINT) {
    boxes.push_back(text);
    return IDOK;
  });
  TBigAmount dialog(nullptr);
  EXPECT_EQ(std::string(dialog.Caption().c_str()), "大单提取");
  EXPECT_EQ(std::string(dialog.Edit1->Text().c_str()), "0");
  EXPECT_EQ(dialog.UpDown1->Max(), 32767);
  struct Case {
    const char* typed;
    int stored;  // -1: refused
  };
  // Numbers beyond the range, even one too long for an int, go to the nearer end, while digits
  // followed by letters or a fraction are refused, not cut to their leading part.
  for (const Case& c : {Case{"10", 10}, Case{"40000", 32767}, Case{"-5", 0}, Case{"", 0}, Case{"1,000", 1000},
                        Case{"99999999999999999999", 32767}, Case{"abc", -1}, Case{"12abc", -1}, Case{"l00", -1},
                        Case{"1.5", -1}}) {
    boxes.clear();
    dialog.Edit1->SetText(c.typed);
    // Cleared so that an mrOk found below comes from this click and not from the case before.
    dialog.ModalResult = mrNone;
    dialog.Button1->Click();
    int stored = -1;
    const bool read = ReadBigAmount(dialog, stored);
    EXPECT_EQ(read ? stored : -1, c.stored) << "typed \"" << c.typed << "\"";
    EXPECT_EQ(dialog.ModalResult, read ? mrOk : mrNone) << "typed \"" << c.typed << "\"";
    EXPECT_EQ(boxes, read ? std::vector<std::string>{}
                          : std::vector<std::string>{"“" + std::string(c.typed) + "”不是有效的数值。  "})
        << "typed \"" << c.typed << "\"";
  }
  // The responder holds a reference to the local boxes, so it has to be taken out before the test
  // returns.
  platform::SetMessageBoxResponder({});
}

TEST(ChartDialogsTest, TheDateDialogOpensOnTodayBesideItsButtons) {
  TDatePickerDlg dialog(nullptr);
  EXPECT_EQ(std::string(dialog.Caption().c_str()), "选择日期");
  // A date value carries the time of day as its fraction; the casts drop it, so only the days are
  // compared.
  EXPECT_EQ(static_cast<int>(dialog.MonthCalendar1->Date()), static_cast<int>(Date()));
  EXPECT_EQ(dialog.Button1->Top(), dialog.MonthCalendar1->Height() + 7);
  EXPECT_EQ(dialog.Button2->Left(), dialog.Width() - dialog.Button2->Width() - 12);
  EXPECT_EQ(dialog.Button1->Left(), dialog.Width() - dialog.Button2->Width() - dialog.Button1->Width() - 17);
  EXPECT_EQ(dialog.Button2->ModalResult, mrCancel);
}

}  // namespace
