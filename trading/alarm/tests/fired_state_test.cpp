#include <gtest/gtest.h>

#include <string>

#include "foundation/files/file_io.h"
#include "marketdata/custom_messages.h"
#include "trading/alarm/fired_file.h"
#include "trading/alarm/tests/alarm_fixture.h"

namespace kxtest {
namespace {

const STKPTR kCopper(1, 0, 7);
const STKPTR kZinc(1, 0, 8);

// The program closed after copper's alarm rang and started again: on the
// same trading day the alarm stays quiet, on the next one it rings again,
// and zinc's, which had not rung, is armed either way.
TEST_F(AlarmEngineTest, ARungAlarmStaysQuietThroughARestartOnItsTradingDay) {
  struct Case {
    const char* what;
    PACKTIME dayAtRestart;
    bool copperRingsAgain;
  };
  const PACKTIME wednesday = MakePackTime(2026, 12, 9);
  const Case cases[] = {
      {"the same trading day", wednesday, false},
      {"the next trading day", MakePackTime(2026, 12, 10), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PACKTIME day = wednesday;
    AlarmServices services = Services();
    services.tradingDayOf = [&day](STKPTR) { return day; };
    engine = std::make_unique<TAlarmEngine>(services);
    engine->Alarms.RemoveAll();
    for (STKPTR instrument : {kCopper, kZinc}) {
      AlarmData alarm = EmptyAlarm(instrument);
      alarm.priceUpper = 40;
      ASSERT_GE(engine->AddAlarm(alarm), 0);
    }
    engine->Check(kCopper, Quote(5000));
    ASSERT_EQ(engine->Alarms.GetData()[0].triggerBits, kTriggerAbove);
    engine.reset();  // the program closes

    day = c.dayAtRestart;
    engine = std::make_unique<TAlarmEngine>(services);
    ASSERT_EQ(engine->Alarms.GetCount(), 2);
    posted.clear();
    engine->Check(kCopper, Quote(5000));
    EXPECT_EQ(!posted.empty(), c.copperRingsAgain) << "copper";
    posted.clear();
    engine->Check(kZinc, Quote(5000));
    EXPECT_FALSE(posted.empty()) << "zinc";
    engine.reset();
  }
}

// A fired file cut anywhere gives its whole entries back and nothing else.
TEST(FiredFileTest, ATornFileGivesItsWholeEntries) {
  std::vector<FiredAlarm> fired(2);
  for (size_t i = 0; i < fired.size(); ++i) {
    fired[i].record.assign(kAlarmRecordSize, static_cast<BYTE>('a' + i));
    fired[i].triggerBits = kTriggerAbove;
    fired[i].triggerTime = SYSTEMTIME{2026, 12, 3, 9, 21, 3, 0, 0};
    fired[i].day = MakePackTime(2026, 12, 9);
  }
  const std::vector<BYTE> bytes = BuildFiredFile(fired);
  const size_t entry = bytes.size() / 2;
  for (size_t cut : {size_t{0}, size_t{1}, entry - 1, entry, entry + 7, bytes.size()}) {
    const std::vector<FiredAlarm> read = ParseFiredFile({bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(cut)});
    ASSERT_EQ(read.size(), cut / entry) << cut;
    for (size_t i = 0; i < read.size(); ++i) {
      EXPECT_EQ(read[i].record, fired[i].record);
      EXPECT_EQ(read[i].day, fired[i].day);
      EXPECT_EQ(read[i].triggerTime.wMinute, 3);
    }
  }
}

}  // namespace
}  // namespace kxtest
