/*
 * Builds a blank alarm for an instrument, ready for its limits to be filled in.
 */
#include "trading/alarm/alarm_records.h"

AlarmData EmptyAlarm(STKPTR instrument) {
  AlarmData alarm;
  std::memset(static_cast<void*>(&alarm), 0, sizeof alarm);
  alarm.instrument = instrument;
  // A zero upper or volume limit would be met at once, hence NaN.
  alarm.priceUpper = alarm.priceLower = alarm.curLotsLimit = alarm.volumeLimit = alarm.amountLimit = NotSetValue();
  return alarm;
}
