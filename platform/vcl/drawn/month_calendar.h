// TMonthCalendar: one month as a grid of days under a title with buttons for
// the month before and after, and today's date at the bottom. The user
// picks a day with a click, moves the date with the arrow keys (a day, a
// week), Page Up/Down and the mouse wheel (a month), Home/End (the month's
// first and last day); a click on the bottom line picks today. The shown
// month is always the month of Date. A click runs OnClick after the date
// changed.
#pragma once

#include "platform/vcl/core/date_time.h"
#include "platform/vcl/controls/wincontrol.h"

class TMonthCalendar : public TCustomControl {
 public:
  explicit TMonthCalendar(TComponent* owner);

  // The date only; its time of day is dropped.
  TDateTime Date() const { return date_; }
  void SetDate(TDateTime date);

  // Where the parts are, in client coordinates.
  TRect PrevButton();
  TRect NextButton();
  TRect TodayLine();
  // The cell of `day` when the grid shows it, else an empty rectangle.
  TRect DayRect(TDateTime day);

 protected:
  void Paint() override;
  void Dispatch(TMessage& message) override;
  void DefaultHandler(TMessage& message) override;
  bool WantsKey(WORD key) const override;

 private:
  struct Layout {
    int header, weekdays, cellWidth, cellHeight, gridTop, todayTop;
  };
  Layout Measure();
  // The first day in the grid: the Sunday on or before the 1st of the month.
  double GridStart() const;
  void MoveMonths(int months);
  double date_ = 0;
};
