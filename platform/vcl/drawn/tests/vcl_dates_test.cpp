// Date helpers, the month calendar and the date-time picker, driven by
// clicks, keys and the wheel on a set clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testing/input/driver.h"
#include "platform/vcl/controls/tests/vcl_test_support.h"
#include "platform/vcl/vcl.h"

namespace {

namespace drive = platform::testing;

// Checks date arithmetic on its own first, then sends clicks, keys and wheel turns to a month
// calendar and to a pair of pickers. After an input the tests pump messages until the expected
// date shows or kPumpMs runs out, because the controls answer while messages are handled. The
// steps of a table build on one another: a step starts from the date the one before it left, so
// reordering them changes the expected results.
constexpr int kPumpMs = 2000;

// Joins the parts without padding, so expected strings must read "2004-3-7" and not "2004-03-07".
std::string Ymd(TDateTime t) {
  WORD y, m, d;
  DecodeDate(t, y, m, d);
  return std::to_string(y) + "-" + std::to_string(m) + "-" + std::to_string(d);
}

TEST(VclDateTime, EncodeAndDecodeAgreeOverTheCalendar) {
  struct Case {
    WORD y, m, d;
    double value;
    int weekday;
  };
  // Values count days from 30 December 1899, so 1 January 1900 is 2 and earlier dates are
  // negative. Weekdays run from 1 for Sunday to 7 for Saturday. The first and last years accepted
  // are 1 and 9999.
  const Case cases[] = {
      {1899, 12, 30, 0, 7},    {1900, 1, 1, 2, 2},    {2000, 2, 29, 36585, 3},
      {2004, 1, 15, 38001, 5}, {1, 1, 1, -693593, 2}, {9999, 12, 31, 2958465, 6},
  };
  for (const Case& c : cases) {
    TDateTime t = EncodeDate(c.y, c.m, c.d);
    EXPECT_EQ(t.Val(), c.value) << c.y << "-" << c.m << "-" << c.d;
    EXPECT_EQ(Ymd(t), std::to_string(c.y) + "-" + std::to_string(c.m) + "-" + std::to_string(c.d));
    EXPECT_EQ(DayOfWeek(t), c.weekday) << c.y;
  }
  TDateTime unused;
  // 1900 divides by 100 but not by 400, so it has no 29 February. Years 0 and 10000 lie just
  // outside the range the cases above accept.
  for (auto bad : {std::vector<WORD>{1900, 2, 29}, {2023, 4, 31}, {2023, 13, 1}, {0, 1, 1}, {10000, 1, 1}})
    EXPECT_FALSE(TryEncodeDate(bad[0], bad[1], bad[2], &unused)) << bad[0] << "-" << bad[1] << "-" << bad[2];
  EXPECT_THROW(EncodeDate(2023, 2, 29), EConvertError);
  EXPECT_THROW(EncodeTime(24, 0, 0, 0), EConvertError);
  WORD h, mi, s, ms;
  // The whole part holds the day and the fraction the time: 13:45:30.250 is 49530.25 of 86400
  // seconds, so the sum is about 38001.57327. The milliseconds must survive that addition.
  DecodeTime(EncodeDate(2004, 1, 15).Val() + EncodeTime(13, 45, 30, 250).Val(), h, mi, s, ms);
  EXPECT_EQ(std::vector<WORD>({h, mi, s, ms}), std::vector<WORD>({13, 45, 30, 250}));
  WORD y, m, d;
  DecodeDate(1e12, y, m, d);  // outside the calendar: nothing, never a crash
  EXPECT_EQ(y, 0);
}

// Local time on the set clock: the test runs with the host's zone, so set
// the clock and read back what the platform reports as today.
class OnASetClock : public ::testing::Test {
 protected:
  // At noon UTC the local date is still 15 January in zones from UTC-12 to just short of UTC+12.
  // The tests compare with Date() so that they hold in the others too.
  OnASetClock() {
    SYSTEMTIME utc{};
    utc.wYear = 2004;
    utc.wMonth = 1;
    utc.wDay = 15;
    utc.wHour = 12;
    platform::SetClockOverride(&utc);
  }
  ~OnASetClock() override { platform::SetClockOverride(nullptr); }
};

class CalendarForm : public TForm {
 public:
  explicit CalendarForm(TComponent* owner) : TForm(owner) {
    SetClientWidth(270);
    SetClientHeight(194);
    MonthCalendar1 = new TMonthCalendar(this);
    MonthCalendar1->SetParent(this);
    MonthCalendar1->SetBounds(0, 0, 267, 154);
  }
  TMonthCalendar* MonthCalendar1;
};

TEST_F(OnASetClock, TheCalendarOpensOnTodayAndFollowsClicksKeysAndTheWheel) {
  CalendarForm form(nullptr);
  TMonthCalendar* cal = form.MonthCalendar1;
  EXPECT_EQ(cal->Date().Val(), Date().Val());
  // From here on the dates are fixed, whatever day the host's zone made of the set clock.
  cal->SetDate(EncodeDate(2004, 1, 15));
  form.Show();
  EXPECT_TRUE(drive::PumpUntilIdle());
  HWND hwnd = cal->Handle();
  int clicks = 0;
  cal->OnClick = [&](TObject*) { ++clicks; };
  auto clickOn = [&](const TRect& r) { drive::Click(hwnd, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2); };
  clickOn(cal->DayRect(EncodeDate(2004, 1, 20)));
  EXPECT_TRUE(drive::PumpUntil([&] { return clicks == 1; }, kPumpMs));
  EXPECT_EQ(Ymd(cal->Date()), "2004-1-20");
  // 1 January 2004 was a Thursday: the grid starts on Sunday 28 December.
  EXPECT_EQ(cal->DayRect(EncodeDate(2003, 12, 28)).Left, 0);
  // A day outside the grid has an empty rectangle. Right is tested because Left is 0 for the first
  // cell as well.
  EXPECT_EQ(cal->DayRect(EncodeDate(2003, 12, 27)).Right, 0);
  struct Step {
    int key;  // 0: the wheel
    int wheel;
    const char* after;
  };
  // Page Down keeps the day of the month, Home and End go to the month's first and last day, and
  // Left crosses from 1 March to 29 February, 2004 being a leap year. A wheel turn of -120 goes a
  // month forward, +120 a month back.
  const Step steps[] = {
      {VK_RIGHT, 0, "2004-1-21"}, {VK_DOWN, 0, "2004-1-28"}, {VK_NEXT, 0, "2004-2-28"}, {VK_END, 0, "2004-2-29"},
      {VK_NEXT, 0, "2004-3-29"},  {VK_HOME, 0, "2004-3-1"},  {VK_LEFT, 0, "2004-2-29"}, {0, -120, "2004-3-29"},
      {0, 120, "2004-2-29"},      {0, 120, "2004-1-29"},
  };
  for (const Step& s : steps) {
    if (s.key)
      drive::KeyPress(hwnd, s.key);
    else
      drive::Wheel(hwnd, 10, 10, s.wheel);
    EXPECT_TRUE(drive::PumpUntil([&] { return Ymd(cal->Date()) == s.after; }, kPumpMs))
        << s.key << " " << s.wheel << " gave " << Ymd(cal->Date());
  }
  clickOn(cal->NextButton());
  EXPECT_TRUE(drive::PumpUntil([&] { return Ymd(cal->Date()) == "2004-2-29"; }, kPumpMs));
  clickOn(cal->TodayLine());
  EXPECT_TRUE(drive::PumpUntil([&] { return cal->Date().Val() == Date().Val(); }, kPumpMs));
}

TEST_F(OnASetClock, TheSelectedDayIsHighlightedAndTodayFramed) {
  CalendarForm form(nullptr);
  TMonthCalendar* cal = form.MonthCalendar1;
  form.Show();
  EXPECT_TRUE(drive::PumpUntilIdle());
  cal->SetFocus();
  // Selecting a day other than today puts the highlight and the red frame in different cells, so
  // one cannot hide the other.
  cal->SetDate(Date().Val() + 3);
  drive::PumpUntil([&] { return cal->Focused(); }, kPumpMs);
  cal->Update();
  drive::WindowImage shot = drive::GrabWindow(cal->Handle());
  TRect selected = cal->DayRect(cal->Date()), today = cal->DayRect(Date());
  EXPECT_EQ(shot.Pixel(selected.Left + 1, selected.Top + 1), GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_EQ(shot.Pixel(today.Left, (today.Top + today.Bottom) / 2), RGB(255, 0, 0));
  EXPECT_EQ(shot.Pixel(today.Left + 1, today.Top + 1), GetSysColor(COLOR_WINDOW));
  // Other days' numbers stand on the window's colour: no box of the
  // highlight or of the arrows' colour behind them.
  for (double day : {Date().Val() - 1, Date().Val() + 4}) {
    // The two days checked stand next to today and next to the selected day, where a fill that
    // spilled over would show.
    const TRect cell = cal->DayRect(day);
    int highlight = 0, dark = 0;
    for (int y = cell.Top + 1; y < cell.Bottom - 1; ++y)
      for (int x = cell.Left + 1; x < cell.Right - 1; ++x) {
        highlight += shot.Pixel(x, y) == GetSysColor(COLOR_HIGHLIGHT);
        dark += shot.Pixel(x, y) == GetSysColor(COLOR_WINDOWTEXT);
      }
    EXPECT_EQ(highlight, 0) << day;
    // Digits may cover less than a tenth of the cell. In a cell of 38 x 16 = 608 pixels, 60 dark
    // ones pass (600 < 608) and 61 fail.
    EXPECT_LT(dark * 10, (cell.Right - cell.Left) * (cell.Bottom - cell.Top)) << day;
  }
}

class PickerForm : public TForm {
 public:
  explicit PickerForm(TComponent* owner) : TForm(owner) {
    SetClientWidth(300);
    SetClientHeight(60);
    DatePicker = new TDateTimePicker(this);
    DatePicker->SetParent(this);
    DatePicker->SetBounds(10, 10, 120, 21);
    TimePicker = new TDateTimePicker(this);
    TimePicker->SetParent(this);
    TimePicker->SetBounds(140, 10, 100, 21);
    TimePicker->SetKind(dtkTime);
  }
  TDateTimePicker* DatePicker;
  TDateTimePicker* TimePicker;
};

TEST(VclDateTimePicker, FieldsAreSteppedAndTypedByTheUser) {
  PickerForm form(nullptr);
  // The 31st is chosen to have no match in February, and 9:05 to show later whether editing the
  // date disturbs the time.
  form.DatePicker->SetDateTime(EncodeDate(2004, 1, 31).Val() + EncodeTime(9, 5, 0, 0).Val());
  form.TimePicker->SetDateTime(form.DatePicker->DateTime());
  EXPECT_EQ(form.DatePicker->Text(), "2004-1-31");
  EXPECT_EQ(form.TimePicker->Text(), "9:05:00");
  form.Show();
  EXPECT_TRUE(drive::PumpUntilIdle());
  int changes = 0;
  form.DatePicker->OnChange = [&](TObject*) { ++changes; };
  HWND date = form.DatePicker->Handle();
  TRect month = form.DatePicker->FieldRect(1);
  drive::Click(date, (month.Left + month.Right) / 2, 10);
  EXPECT_TRUE(
      drive::PumpUntil([&] { return form.DatePicker->SelectedField() == 1 && form.DatePicker->Focused(); }, kPumpMs));
  struct Step {
    int key;  // a virtual key, or 0 to type `typed`
    const char* typed;
    const char* after;
  };
  // The day cut back to 29 is not restored on returning to January. After "7" the day is still
  // selected, so two presses of Left pass the month and reach the year, where "1999" is typed.
  const Step steps[] = {
      {VK_UP, nullptr, "2004-2-29"},  // 31 February is cut back to the 29th
      {VK_DOWN, nullptr, "2004-1-29"},
      {VK_DOWN, nullptr, "2004-12-29"},  // wraps within the field
      {0, "3", "2004-3-29"},             // a month of 3 cannot take a second digit: on to the day
      {0, "7", "2004-3-7"},
      {VK_LEFT, nullptr, "2004-3-7"},
      {VK_LEFT, nullptr, "2004-3-7"},
      {0, "1999", "1999-3-7"},
  };
  for (const Step& s : steps) {
    if (s.key)
      drive::KeyPress(date, s.key);
    else
      drive::TypeText(date, s.typed);
    EXPECT_TRUE(drive::PumpUntil([&] { return form.DatePicker->Text() == s.after; }, kPumpMs))
        << (s.typed ? s.typed : "key") << " gave " << form.DatePicker->Text().c_str();
  }
  EXPECT_TRUE(drive::PumpUntilIdle());
  // Three arrow steps, "3", "7" and "1999" make six. Moving between fields changes nothing, and
  // the four digits of the year count once.
  EXPECT_EQ(changes, 6);
  // The time of day stays when the date changes, and the other way round.
  WORD h, m, sec, ms;
  DecodeTime(form.DatePicker->DateTime(), h, m, sec, ms);
  EXPECT_EQ(h, 9);
  HWND time = form.TimePicker->Handle();
  drive::Click(time, form.TimePicker->FieldRect(0).Left + 2, 10);
  drive::PumpUntil([&] { return form.TimePicker->Focused(); }, kPumpMs);
  // "23" fills the hour and moves on to the minutes, which take "45"; the seconds keep their 00.
  drive::TypeText(time, "2345");
  EXPECT_TRUE(drive::PumpUntil([&] { return form.TimePicker->Text() == "23:45:00"; }, kPumpMs))
      << form.TimePicker->Text().c_str();
  EXPECT_EQ(Ymd(form.TimePicker->Date()), "2004-1-31");
}

}  // namespace
