// TDateTime: days since 30 December 1899 with the time of day as the fraction
// (0.5 is noon), and the calendar helpers the forms use. Years run 1 to 9999;
// months and days count from 1.
#pragma once

#include "platform/win/types.h"

class TDateTime {
 public:
  TDateTime() = default;
  TDateTime(double value) : value_(value) {}  // NOLINT: as the class library converts
  operator double() const { return value_; }  // NOLINT
  double Val() const { return value_; }

 private:
  double value_ = 0;
};

// False for a date or time that does not exist (31 April, 24:00, ...).
bool TryEncodeDate(WORD year, WORD month, WORD day, TDateTime* result);
bool TryEncodeTime(WORD hour, WORD min, WORD sec, WORD msec, TDateTime* result);
// As above; throw EConvertError for a date or time that does not exist.
TDateTime EncodeDate(WORD year, WORD month, WORD day);
TDateTime EncodeTime(WORD hour, WORD min, WORD sec, WORD msec);
// The date part; a value outside years 1 to 9999 gives 0, 0, 0.
void DecodeDate(TDateTime value, WORD& year, WORD& month, WORD& day);
void DecodeTime(TDateTime value, WORD& hour, WORD& min, WORD& sec, WORD& msec);
// 1 for Sunday to 7 for Saturday.
int DayOfWeek(TDateTime value);
bool IsLeapYear(WORD year);
// 28 to 31; 0 for a month outside 1 to 12.
int DaysInAMonth(WORD year, WORD month);

// The local date and time (the platform clock, which tests can set).
TDateTime Date();
TDateTime Time();
TDateTime Now();
