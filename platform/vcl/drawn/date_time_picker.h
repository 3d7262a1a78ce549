// TDateTimePicker: a sunken field showing a date ("2004-1-15", dtkDate) or a
// time of day ("9:05:00", dtkTime) as separate fields. A click selects the
// field under it, Left/Right move between fields, Up/Down step the selected
// field (wrapping within its range; a day past the month's end is cut back),
// and typed digits replace it (a field is complete after its last possible
// digit, then the next one is selected). Each change by the user runs
// OnChange. DateTime keeps both parts; the field shows only its Kind's part.
#pragma once

#include <string>

#include "platform/vcl/core/date_time.h"
#include "platform/vcl/controls/wincontrol.h"

enum TDateTimeKind { dtkDate, dtkTime };

class TDateTimePicker : public TCustomControl {
 public:
  explicit TDateTimePicker(TComponent* owner);

  TDateTimeKind Kind() const { return kind_; }
  void SetKind(TDateTimeKind kind);
  TDateTime DateTime() const { return value_; }
  void SetDateTime(TDateTime value);
  // The date part; setting it keeps the time of day.
  TDateTime Date() const;
  void SetDate(TDateTime date);
  // The time part; setting it keeps the date.
  TDateTime Time() const;
  void SetTime(TDateTime time);
  // The text shown.
  AnsiString Text() const;
  // The selected field: 0 year/hour, 1 month/minute, 2 day/second.
  int SelectedField() const { return field_; }
  // Field `index` in client coordinates.
  TRect FieldRect(int index);

  TNotifyEvent OnChange;

 protected:
  void Paint() override;
  void Dispatch(TMessage& message) override;
  void DefaultHandler(TMessage& message) override;
  bool WantsKey(WORD key) const override;

 private:
  // The fields' values, lowest and highest allowed values.
  void Fields(int values[3]) const;
  int Lowest(int field) const;
  int Highest(int field, const int values[3]) const;
  // Sets field `field` to `v` (kept in range) and reports the change.
  void Store(int field, int v);
  void Select(int field);
  AnsiString FieldText(int field) const;
  TDateTimeKind kind_ = dtkDate;
  double value_ = 0;
  int field_ = 0;
  std::string typed_;  // digits typed into the selected field so far
};
