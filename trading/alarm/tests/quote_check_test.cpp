/*
 * Sends quotes through the engine's Check and looks at what they set off: trigger bits on alarms,
 * states of orders, posted messages and queued sounds. Quotes carry prices as whole ticks and
 * limits are floats, so the tests set the divisor that joins them; at 100, a last of 5000 meets a
 * limit of 50. A spread takes the leg being checked from the quote passed in and the other from
 * the quotes the test has set. Further tests cover reloading, the list of instruments to subscribe
 * to, and the default clock.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "marketdata/custom_messages.h"
#include "marketdata/program_clock.h"
#include "shell/frame/window/messages.h"
#include "trading/alarm/tests/alarm_fixture.h"

namespace kxtest {
namespace {

const STKPTR kCopper(1, 0, 7);
const STKPTR kZinc(1, 0, 8);

AlarmData AlarmOn(STKPTR s) { return EmptyAlarm(s); }

// Each condition is tried at its limit and, but for one, one step beside it. A lots limit of 0 is
// a limit like any other and is met by 0 lots; a condition is switched off by the unset marker,
// not by 0.
TEST_F(AlarmEngineTest, EachConditionFiresAtItsLimitAndNotBeside) {
  struct Case {
    const char* name;
    // A pointer to the member under test, so one loop can set a different limit in each case and
    // leave the other four unset.
    float AlarmData::*field;
    DWORD last;
    float volume, amount, lots;
    float limit;
    DWORD bits;
  } cases[] = {
      {"upper at", &AlarmData::priceUpper, 5000, 0, 0, 0, 50.0f, kTriggerAbove},
      {"upper below", &AlarmData::priceUpper, 4999, 0, 0, 0, 50.0f, 0},
      {"lower at", &AlarmData::priceLower, 5000, 0, 0, 0, 50.0f, kTriggerBelow},
      {"lower above", &AlarmData::priceLower, 5001, 0, 0, 0, 50.0f, 0},
      {"lots at", &AlarmData::curLotsLimit, 1, 0, 0, 20, 20, kTriggerCurLots},
      {"lots below", &AlarmData::curLotsLimit, 1, 0, 0, 19, 20, 0},
      {"lots limit 0", &AlarmData::curLotsLimit, 1, 0, 0, 0, 0, kTriggerCurLots},
      {"volume at", &AlarmData::volumeLimit, 1, 300, 0, 0, 300, kTriggerVolume},
      {"volume below", &AlarmData::volumeLimit, 1, 299, 0, 0, 300, 0},
      {"amount at", &AlarmData::amountLimit, 1, 0, 7e5f, 0, 7e5f, kTriggerAmount},
      {"amount below", &AlarmData::amountLimit, 1, 0, 6.9e5f, 0, 7e5f, 0},
  };
  for (const Case& c : cases) {
    engine->Alarms.RemoveAll();
    AlarmData alarm = AlarmOn(kCopper);
    alarm.*c.field = c.limit;
    ASSERT_EQ(engine->AddAlarm(alarm), 0) << c.name;
    STKREAL quote = Quote(c.last);
    quote.volume = c.volume;
    quote.amount = c.amount;
    quote.currentVolume = c.lots;
    // The result is 1 in the cases where nothing fires too, so it does not tell how many alarms
    // fired. The trigger bits do.
    EXPECT_EQ(engine->Check(kCopper, quote), 1) << c.name;
    EXPECT_EQ(engine->Alarms.GetData()[0].triggerBits, c.bits) << c.name;
  }
}

TEST_F(AlarmEngineTest, NoLastPriceChecksNothingAndAnotherInstrumentIsNotConcerned) {
  AlarmData alarm = AlarmOn(kCopper);
  alarm.volumeLimit = 1;
  engine->AddAlarm(alarm);
  // The volume of 100 is well over the limit of 1, so the missing last price alone must hold the
  // check back.
  STKREAL quote = Quote(0);
  quote.volume = 100;
  EXPECT_EQ(engine->Check(kCopper, quote), 0);
  quote.last = 10;
  engine->Check(kZinc, quote);
  EXPECT_EQ(engine->Alarms.GetData()[0].triggerBits, 0u);
  EXPECT_TRUE(posted.empty());
}

// The check finds a quoted instrument's alarms through an index by
// instrument: interleaved in the list, across markets, and after a removal.
TEST_F(AlarmEngineTest, AQuoteFiresExactlyItsInstrumentsAlarms) {
  // Has the same index as copper in another market. A lookup that went by the index alone would
  // mix the two up.
  const STKPTR kSoy(2, 0, 7);
  const STKPTR order[] = {kCopper, kZinc, kCopper, kSoy, kZinc, kCopper};
  for (const STKPTR& s : order) {
    AlarmData alarm = AlarmOn(s);
    alarm.volumeLimit = 1;
    engine->AddAlarm(alarm);
  }
  STKREAL quote = Quote(10);
  quote.volume = 5;
  const auto fired = [&] {
    std::vector<int> at;
    for (int i = 0; i < engine->Alarms.GetCount(); ++i)
      if (engine->Alarms.GetData()[i].triggerBits) at.push_back(i);
    return at;
  };
  engine->Check(kZinc, quote);
  EXPECT_EQ(fired(), (std::vector<int>{1, 4}));
  // The first has no alarm but lies in a market that has some; the second is in a market that no
  // alarm uses.
  engine->Check(STKPTR(1, 0, 9), quote);
  engine->Check(STKPTR(3, 0, 7), quote);
  EXPECT_EQ(fired(), (std::vector<int>{1, 4})) << "instruments without alarms";
  engine->Check(kSoy, quote);
  EXPECT_EQ(fired(), (std::vector<int>{1, 3, 4}));
  ASSERT_TRUE(engine->RemoveItem(0, 0));  // copper's first; the rest move up
  engine->Check(kCopper, quote);
  // After the removal copper's alarms stand at 1 and 4, zinc's at 0 and 3 and soy's at 2. Those of
  // zinc and soy had fired before, so the full list shows that copper's were found at their new
  // places.
  EXPECT_EQ(fired(), (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST_F(AlarmEngineTest, InvertedLimitsFireTogetherOnceAndRearmFiresAgain) {
  AlarmData alarm = AlarmOn(kCopper);
  alarm.priceUpper = 40;
  alarm.priceLower = 60;
  engine->AddAlarm(alarm);
  engine->Check(kCopper, Quote(5000));
  const AlarmData& fired = engine->Alarms.GetData()[0];
  // At 50.00 the price is above the upper limit of 40 and below the lower limit of 60, so both
  // bits are set in a single firing.
  EXPECT_EQ(fired.triggerBits, kTriggerAbove | kTriggerBelow);
  EXPECT_EQ(fired.triggerTime.wHour, 10);
  // Two conditions were met, yet each message is posted once, as the alarm fires as a whole.
  EXPECT_EQ(posted, (std::vector<UINT>{WM_SHOW_ALARMS, WM_REBUILD_SUBSCRIPTION}));
  posted.clear();
  engine->Check(kCopper, Quote(5000));
  EXPECT_TRUE(posted.empty()) << "a fired alarm is not checked again";
  engine->RearmAll();
  engine->Check(kCopper, Quote(5000));
  EXPECT_EQ(posted.size(), 2u);
}

// A new login reloads the lists with the new name tables: what fired stays
// fired, what had not stays armed.
TEST_F(AlarmEngineTest, AReloadKeepsFiredAlarmsFired) {
  for (STKPTR instrument : {kCopper, kZinc, kCopper}) {
    AlarmData alarm = AlarmOn(instrument);
    alarm.priceUpper = 40;
    engine->AddAlarm(alarm);
  }
  // Alarms 0 and 2 are now on the same instrument and differ in their limit. At 50.00 the first
  // fires and this one does not, so a reload that matched fired alarms by instrument alone would
  // mark both.
  engine->Alarms.GetData()[2].priceUpper = 70;  // the same instrument, not reached
  engine->Check(kCopper, Quote(5000));
  // Copied out of the list, because the load below builds the list anew.
  const SYSTEMTIME firedAt = engine->Alarms.GetData()[0].triggerTime;
  engine->Save();
  engine->Load();
  ASSERT_EQ(engine->Alarms.GetCount(), 3);
  const AlarmData* alarms = engine->Alarms.GetData();
  EXPECT_EQ(alarms[0].triggerBits, kTriggerAbove);
  EXPECT_EQ(std::memcmp(&alarms[0].triggerTime, &firedAt, sizeof firedAt), 0) << "the time it fired stays";
  EXPECT_EQ(alarms[1].triggerBits, 0u);
  EXPECT_EQ(alarms[2].triggerBits, 0u);
  posted.clear();
  engine->Check(kCopper, Quote(5000));
  EXPECT_TRUE(posted.empty()) << "a fired alarm fired again after the reload";
  engine->Check(kZinc, Quote(5000));
  EXPECT_EQ(engine->Alarms.GetData()[1].triggerBits, kTriggerAbove);
}

TEST_F(AlarmEngineTest, AMissingDivisorChecksNoPrice) {
  divisor = 0;
  AlarmData alarm = AlarmOn(kCopper);
  // An upper limit of 0 is met by any price that can be worked out. If it stays quiet, the price
  // was not looked at, and nothing was divided by 0.
  alarm.priceUpper = 0;
  engine->AddAlarm(alarm);
  engine->Check(kCopper, Quote(5000));
  EXPECT_EQ(engine->Alarms.GetData()[0].triggerBits, 0u);
}

TEST_F(AlarmEngineTest, TheHundredAndFirstAlarmIsRefused) {
  AlarmData alarm = AlarmOn(kCopper);
  // AddAlarm returns the place of the new alarm, 0 to 99 here, and -1 once the list is full.
  for (int i = 0; i < kMaxAlarms; ++i) ASSERT_EQ(engine->AddAlarm(alarm), i);
  EXPECT_EQ(engine->AddAlarm(alarm), -1);
  // Both refusals come from bad arguments: place 100 is one past the last alarm, and 2 is not a
  // list the engine knows.
  EXPECT_FALSE(engine->RemoveItem(100, 0));
  EXPECT_FALSE(engine->RemoveItem(0, 2));
  EXPECT_TRUE(engine->RemoveItem(99, 0));
}

// Four alarms fire at once. The two whose wave exists queue it; the one with a missing wave and
// the one with no path share a single default sound, after a single beep.
TEST_F(AlarmEngineTest, SoundsQueueOwnWavesThenOneBeepAndOneDefault) {
  waves = {"a.wav", "b.wav"};
  const char* paths[] = {"a.wav", "gone.wav", "b.wav", ""};
  for (const char* path : paths) {
    AlarmData alarm = AlarmOn(kCopper);
    alarm.priceUpper = 1;
    std::snprintf(alarm.soundPath, sizeof alarm.soundPath, "%s", path);
    engine->AddAlarm(alarm);
  }
  engine->Check(kCopper, Quote(5000));
  const std::vector<std::string> pass = {"a.wav", "b.wav", "BEP", ".\\alarm.wav"};
  std::vector<std::string> expected;
  // The whole pass is queued three times over, 12 entries in all, and not each sound three times
  // in a row.
  for (int i = 0; i < 3; ++i) expected.insert(expected.end(), pass.begin(), pass.end());
  EXPECT_EQ(Queued(), expected);

  engine->soundOn = 0;
  // The fired alarms would not be checked again without this. The queue is already empty, since
  // Queued took everything out above.
  engine->RearmAll();
  engine->Check(kCopper, Quote(5000));
  EXPECT_EQ(Queued(), (std::vector<std::string>{"BEP", "BEP", "BEP"})) << "the beep whatever the switch";
}

// Source 0 watches the last price, 1 the bid and 2 the ask. Compare 0 fires at or above the value,
// 1 at or below it. The state is left at zero, which is armed.
DealData PriceOrder(STKPTR s, int source, int compare, float value) {
  DealData deal{};
  deal.kind = kDealPrice;
  deal.instrument1 = s;
  deal.instrument2 = STKPTR(0, 0, 0);
  deal.lots1 = 5;
  deal.priceSource = static_cast<SHORT>(source);
  deal.compare = static_cast<SHORT>(compare);
  deal.triggerValue = value;
  return deal;
}

// The price watched is the first leg less the second. Compare stays at 0, at or above the value. A
// leg with 0 lots still counts for the price but gets no entry of its own when the order fires.
DealData SpreadOrder(STKPTR a, STKPTR b, int lots1, int lots2, float value) {
  DealData deal{};
  deal.kind = kDealSpread;
  deal.instrument1 = a;
  deal.instrument2 = b;
  deal.lots1 = static_cast<WORD>(lots1);
  deal.lots2 = static_cast<WORD>(lots2);
  deal.side2 = 1;
  deal.triggerValue = value;
  return deal;
}

// The last price is put on the wrong side in the bid and ask cases, so an order that watched the
// wrong source would be caught. With no ask, the 0 would pass as being under 50 and must be
// skipped.
TEST_F(AlarmEngineTest, PriceOrdersWatchTheirSourceAndSkipMissingPrices) {
  struct Case {
    const char* name;
    int source, compare;
    STKREAL quote;
    SHORT state;
  } cases[] = {
      {"last at", 0, 0, Quote(5000), kDealFired},
      {"last below", 0, 0, Quote(4999), kDealArmed},
      {"bid at or under", 1, 1, Quote(9000, 5000, 5100), kDealFired},
      {"ask moved, last not", 2, 0, Quote(4000, 3900, 5000), kDealFired},
      {"no ask", 2, 1, Quote(4000, 3900, 0), kDealArmed},
      {"unknown compare", 0, 7, Quote(9000), kDealArmed},
  };
  for (const Case& c : cases) {
    engine->Deals.RemoveAll();
    engine->Deals.Add(PriceOrder(kCopper, c.source, c.compare, 50));
    engine->Check(kCopper, c.quote);
    EXPECT_EQ(engine->Deals.GetData()[0].state, c.state) << c.name;
  }
  engine->Deals.RemoveAll();
  engine->Deals.Add(PriceOrder(kZinc, 0, 0, 50));
  // The price of 90 would be enough to fire the order, but it belongs to another instrument.
  engine->Check(kCopper, Quote(9000));
  EXPECT_EQ(engine->Deals.GetData()[0].state, kDealArmed);
}

// Limits and triggers are kept as floats, most of which cannot hold the
// price typed (450.04 is kept as 450.0400085, 3.86 as 3.8599999): they meet
// the price they name and not one unit beside; one finer than the ticks
// keeps its place between them.
TEST_F(AlarmEngineTest, DecimalLimitsAndTriggersMeetThePriceTheyName) {
  struct Case {
    const char* name;
    DWORD divisor;
    bool order;  // a price order, else an alarm
    int side;    // alarm: 0 upper, 1 lower; order: its compare
    float limit;
    DWORD last;
    bool fires;
  } cases[] = {
      {"upper 450.04 at", 100, false, 0, 450.04f, 45004, true},
      {"upper 450.04 a unit under", 100, false, 0, 450.04f, 45003, false},
      {"lower 3.86 at", 100, false, 1, 3.86f, 386, true},
      {"lower 3.86 a unit over", 100, false, 1, 3.86f, 387, false},
      {"lower 2.3 at", 100, false, 1, 2.3f, 230, true},
      {"upper 1.0851 at, four decimals", 10000, false, 0, 1.0851f, 10851, true},
      {"upper 1.0851 a unit under", 10000, false, 0, 1.0851f, 10850, false},
      {"order <= 3.86 at", 100, true, 1, 3.86f, 386, true},
      {"order <= 3.86 a unit over", 100, true, 1, 3.86f, 387, false},
      {">= 450.04 at", 100, true, 0, 450.04f, 45004, true},
      {"order <= 0.7 at, one decimal", 10, true, 1, 0.7f, 7, true},
      // A limit finer than the ticks stays between them.
      {"upper 49.995 a tick under", 100, false, 0, 49.995f, 4999, false},
      {"upper 49.995 a tick over", 100, false, 0, 49.995f, 5000, true},
      {"lower 450.045 a tick over", 100, false, 1, 450.045f, 45005, false},
      {"order <= 3.865 at 3.87", 100, true, 1, 3.865f, 387, false},
      {"order >= 3.865 at 3.87", 100, true, 0, 3.865f, 387, true},
  };
  for (const Case& c : cases) {
    // The engine asks the fixture for the divisor, so changing the member here takes effect at the
    // next check.
    divisor = c.divisor;
    engine->Alarms.RemoveAll();
    engine->Deals.RemoveAll();
    if (c.order) {
      engine->Deals.Add(PriceOrder(kCopper, 0, c.side, c.limit));
    } else {
      AlarmData alarm = AlarmOn(kCopper);
      (c.side == 0 ? alarm.priceUpper : alarm.priceLower) = c.limit;
      ASSERT_EQ(engine->AddAlarm(alarm), 0) << c.name;
    }
    engine->Check(kCopper, Quote(c.last));
    const bool fired = c.order ? engine->Deals.GetData()[0].state == kDealFired
                               : engine->Alarms.GetData()[0].triggerBits != 0;
    EXPECT_EQ(fired, c.fires) << c.name;
  }
  // A spread of 0.07 typed as a threshold meets 3.86 - 3.79.
  divisor = 100;
  engine->Deals.RemoveAll();
  SetQuote(kZinc, Quote(379));
  // The legs are 386 - 379 = 7 ticks apart, exactly 0.07. The two prices have no exact binary
  // form, so their difference may come out slightly under a threshold it should meet.
  DealData spread = SpreadOrder(kCopper, kZinc, 1, 0, 0.07f);
  spread.compare = 0;
  engine->Deals.Add(spread);
  engine->Check(kCopper, Quote(386));
  EXPECT_EQ(engine->Deals.GetData()[0].state, kDealFired) << "spread 0.07";
}

// However large the price for its decimals, a limit is met at its own price
// and past it, never a tick short: on either side of an alarm and either
// compare of an order, and by a spread as by a price.
TEST_F(AlarmEngineTest, LimitsAreMetNotATickEarlyAtAnyPrice) {
  // The limits include some where a float is about as coarse as a tick or coarser. Near 1234.5679
  // floats lie about 0.00012 apart while a tick is 0.0001, so a fixed allowance for rounding would
  // let a neighbouring price through.
  struct Row {
    int decimals;
    const char* limit;  // as typed
  } rows[] = {
      {0, "68500"},      {0, "999999"},       {1, "0.5"},         {1, "9876.5"},     {1, "999998.7"},
      {2, "450.04"},     {2, "83999.99"},     {2, "123456.49"},   {2, "99999.99"},   {3, "8.123"},
      {3, "9000.001"},   {3, "12345.678"},    {3, "16383.999"},   {4, "0.5001"},     {4, "1.0851"},
      {4, "839.9999"},   {4, "1234.5679"},
  };
  for (const Row& row : rows) {
    divisor = 1;
    for (int d = 0; d < row.decimals; ++d) divisor *= 10;
    // The engine gets the limit as a float, with its rounding. The tick it names is worked out on
    // the next line from the text as a double, so the expected result does not share that error:
    // "450.04" at 100 gives 45004.
    const float limit = std::strtof(row.limit, nullptr);
    const DWORD at = static_cast<DWORD>(std::llround(std::strtod(row.limit, nullptr) * divisor));
    // upward: an upper limit and ">="; downward: a lower limit and "<=".
    for (int side = 0; side < 2; ++side) {
      // One tick on the side where the limit is not yet met: 45003 for an upper limit of 450.04,
      // 45005 for a lower one.
      const DWORD shortOf = side == 0 ? at - 1 : at + 1;
      const DWORD past = side == 0 ? at + 1 : at - 1;
      for (const auto& [last, fires] : {std::pair{shortOf, false}, {at, true}, {past, true}}) {
        const std::string name = std::string(side == 0 ? "upper " : "lower ") + row.limit + " at " +
                                 std::to_string(last) + "/" + std::to_string(divisor);
        engine->Alarms.RemoveAll();
        engine->Deals.RemoveAll();
        AlarmData alarm = AlarmOn(kCopper);
        (side == 0 ? alarm.priceUpper : alarm.priceLower) = limit;
        ASSERT_EQ(engine->AddAlarm(alarm), 0) << name;
        engine->Deals.Add(PriceOrder(kCopper, 0, side, limit));
        // The same distance as a spread over a second leg at 0.5.
        const DWORD half = divisor / 2;
        SetQuote(kZinc, Quote(half == 0 ? 1 : half));
        DealData spread = SpreadOrder(kCopper, kZinc, 1, 0, 0);
        spread.compare = static_cast<SHORT>(side);
        // Moves the threshold by the second leg, so the spread meets it at the same tick as the
        // alarm and the price order. For 450.04 it is (45004 - 50) / 100 = 449.54.
        spread.triggerValue = static_cast<float>((static_cast<double>(at) - (half == 0 ? 1 : half)) / divisor);
        engine->Deals.Add(spread);
        engine->Check(kCopper, Quote(last));
        EXPECT_EQ(engine->Alarms.GetData()[0].triggerBits != 0, fires) << name;
        EXPECT_EQ(engine->Deals.GetData()[0].state == kDealFired, fires) << "order " << name;
        EXPECT_EQ(engine->Deals.GetData()[1].state == kDealFired, fires) << "spread " << name;
      }
    }
  }
}

// The legs are 50.00 and 30.00, so both spreads meet their threshold of 20 exactly. The first has
// lots on both legs and becomes two entries, the second leg right behind the first; the other has
// one leg with lots and stays whole, moved on to place 2.
TEST_F(AlarmEngineTest, AFiredSpreadSplitsIntoOneEntryPerLeg) {
  SetQuote(kZinc, Quote(3000));
  engine->Deals.Add(SpreadOrder(kCopper, kZinc, 2, 3, 20));
  engine->Deals.Add(SpreadOrder(kCopper, kZinc, 4, 0, 20));
  engine->Check(kCopper, Quote(5000));
  ASSERT_EQ(engine->Deals.GetCount(), 3);
  // Taken after the check, because the split adds an entry and the list may move its storage.
  const DealData* d = engine->Deals.GetData();
  EXPECT_EQ(d[0].state, kDealFired);
  EXPECT_EQ(d[0].lots1, 2);
  EXPECT_EQ(d[0].lots2, 0);
  EXPECT_EQ(d[1].state, kDealFired);
  EXPECT_EQ(d[1].lots1, 0);
  EXPECT_EQ(d[1].lots2, 3);
  EXPECT_EQ(d[2].lots1, 4);
  EXPECT_EQ(d[2].state, kDealFired);
}

TEST_F(AlarmEngineTest, SpreadsFireFromTheSecondLegAndNotWithoutAPrice) {
  engine->Deals.Add(SpreadOrder(kCopper, kZinc, 1, 0, 20));
  // Zinc's own price comes with the call, but copper has not been quoted, so there is no
  // difference to compare.
  engine->Check(kZinc, Quote(3000));
  EXPECT_EQ(engine->Deals.GetData()[0].state, kDealArmed) << "copper has no price yet";
  SetQuote(kCopper, Quote(5000));
  engine->Check(kZinc, Quote(3000));
  EXPECT_EQ(engine->Deals.GetData()[0].state, kDealFired);

  DealData ratio = SpreadOrder(kCopper, kZinc, 1, 1, 0);
  ratio.kind = kDealRatio;
  engine->Deals.Add(ratio);
  engine->Check(kCopper, Quote(5000));
  EXPECT_EQ(engine->Deals.GetData()[1].state, kDealArmed) << "ratio orders are never evaluated";
}

TEST_F(AlarmEngineTest, ArmedItemsLeadThePushListWithRightsPerLeg) {
  // No limit is set on this alarm. It is subscribed to all the same, since what counts is that it
  // has not fired.
  AlarmData alarm = AlarmOn(kCopper);
  engine->AddAlarm(alarm);
  engine->AddAlarm(alarm);
  AlarmData fired = AlarmOn(STKPTR(1, 0, 30));
  engine->AddAlarm(fired);
  engine->Alarms.GetData()[2].triggerBits = kTriggerAbove;
  engine->Deals.Add(SpreadOrder(kZinc, STKPTR(2, 0, 1), 1, 1, 0));  // second leg not granted
  engine->Deals.Add(SpreadOrder(kZinc, STKPTR(1, 0, 9), 1, 1, 0));
  KeyList push(16);
  // Grants market 1 alone. The first spread then brings in zinc without its second leg, so a
  // refused leg does not hold back the other.
  engine->CollectSubscriptions(push, [](const STKPTR& s) { return s.market == 1; });
  // Copper has two alarms and zinc two orders, yet each is listed once. The fired alarm on index
  // 30 is left out.
  ASSERT_EQ(push.GetCount(), 3);
  EXPECT_EQ(push.GetData()[0], KeyOf(kCopper));
  EXPECT_EQ(push.GetData()[1], KeyOf(kZinc));
  EXPECT_EQ(push.GetData()[2], KeyOf(STKPTR(1, 0, 9)));
}

// A fired alarm is stamped in home time from the program clock, as the status
// bar and the charts show it, whatever the host's time zone.
TEST(AlarmClock, TheDefaultStampIsTheProgramClockInHomeTime) {
  // The clock is shared by the whole program, so it is put back at the end. The loop uses EXPECT
  // and not ASSERT, because a failed ASSERT would return before that.
  const PACKTIME saved = gClock;
  const struct {
    PACKTIME clock;  // UTC
    WORD year, month, day, dayOfWeek, hour, minute;
  } cases[] = {
      {MakePackTime(2026, 12, 13, 21, 56), 2026, 12, 14, 1, 5, 56},
      {MakePackTime(2026, 12, 31, 16, 0), 2027, 1, 1, 5, 0, 0},
      {MakePackTime(2026, 12, 14, 3, 7), 2026, 12, 14, 1, 11, 7},
  };
  // Made once, before the clock is set, so the cases also show that localTime reads the clock at
  // each call.
  const AlarmServices services = DefaultAlarmServices();
  for (const auto& c : cases) {
    gClock = c.clock;
    SYSTEMTIME stamp{};
    // Home time is eight hours ahead of UTC. 21:56 on 13 December becomes 05:56 on the 14th, a
    // Monday, and 16:00 on 31 December becomes midnight on 1 January, so day, weekday, month and
    // year must all carry over.
    services.localTime(stamp);
    EXPECT_EQ(stamp.wYear, c.year) << c.clock;
    EXPECT_EQ(stamp.wMonth, c.month) << c.clock;
    EXPECT_EQ(stamp.wDay, c.day) << c.clock;
    EXPECT_EQ(stamp.wDayOfWeek, c.dayOfWeek) << c.clock;
    EXPECT_EQ(stamp.wHour, c.hour) << c.clock;
    EXPECT_EQ(stamp.wMinute, c.minute) << c.clock;
  }
  gClock = saved;
}

}  // namespace
}  // namespace kxtest
