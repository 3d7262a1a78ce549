/*
 * Checks what incoming records do to the market tables, the clock, the quote ring, the news index
 * and the main frame. The mask test calls QuoteChangeBits and QuoteTradeBits directly on pairs of
 * quotes. The fixture tests build 128-byte records, pass them through Apply to
 * HandleRealtimeRecords, and then read the global tables and the messages the frame recorded.
 * Quote notices are read straight after the call, while clock and advice notices are waited for by
 * pumping the message queue.
 */
#include "feed/realtime/realtime_records.h"

#include <gtest/gtest.h>

#include <functional>

#include "feed/link/normal_clnt.h"
#include "feed/realtime/quote_change_mask.h"
#include "feed/realtime/tests/realtime_tree.h"
#include "platform/testing/input/driver.h"

namespace {

using kxtest::ClockRecord;
using kxtest::Join;
using kxtest::Put;
using kxtest::QuoteRecord;
using kxtest::Record;

// Builds a quote whose deeper levels lie one price step apart: bid 99 gives 98, 97 and so on, ask
// 105 gives 106, 107. The subtraction is unsigned, so a bid of 1 wraps from the third level down;
// tests that pass such a bid don't look at those levels.
STKREAL Book(DWORD last, float volume, DWORD bid, DWORD ask) {
  STKREAL q{};
  q.prevClose = 100;
  q.last = last;
  q.volume = volume;
  q.currentVolume = 2;
  q.bids[0] = {bid, 5};
  q.asks[0] = {ask, 6};
  for (int level = 1; level < kDepthLevels; ++level) {
    q.bids[level] = {bid - level, 7};
    q.asks[level] = {ask + level, 8};
  }
  return q;
}

// One row of the mask table: `change` edits either quote of an otherwise equal pair, and `mask` is
// the union of change bits and trade bits expected from it.
struct MaskCase {
  const char* what;
  std::function<void(STKREAL& old, STKREAL& fresh)> change;
  bool depthWatched;
  bool lastPriceTrades;
  DWORD mask;
};

TEST(QuoteChangeMaskTest, BitsAndTradeRule) {
  // The rows start from last 102, volume 10, bid 99 and ask 105. A last of 105 therefore trades at
  // the ask, 99 at the bid, and 102 at neither. Going from 10 to 10.5 lots sets no volume bit but
  // still counts as a trade.
  const MaskCase cases[] = {
      {"nothing changed", [](STKREAL&, STKREAL&) {}, true, true, 0},
      {"trade at the old ask", [](STKREAL&, STKREAL& f) { f.last = 105, f.volume = 11; }, true, false,
       kChangeLast | kChangeVolume | kChangeNewTrade | kChangeTradeAtAsk},
      {"trade at the old bid", [](STKREAL&, STKREAL& f) { f.last = 99, f.volume = 11; }, true, false,
       kChangeLast | kChangeVolume | kChangeNewTrade | kChangeTradeAtBid},
      {"trade between bid and ask", [](STKREAL&, STKREAL& f) { f.volume = 11; }, true, false,
       kChangeVolume | kChangeNewTrade},
      {"volume below one lot is no change", [](STKREAL&, STKREAL& f) { f.volume = 10.5f; }, true, false,
       kChangeNewTrade},
      {"first quote: no volume bits, still a trade",
       [](STKREAL& o, STKREAL& f) {
         // Clears the old quote, then copies back the prices, so only volumes differ. Going from
         // no volume to 10 must raise no volume bits here, only the new-trade bit.
         o = STKREAL{};
         o.bids[0].price = f.bids[0].price;
         o.asks[0].price = f.asks[0].price;
         for (int l = 1; l < kDepthLevels; ++l) o.bids[l].price = f.bids[l].price, o.asks[l].price = f.asks[l].price;
         o.prevClose = f.prevClose;
         o.last = f.last;
       },
       true, false, kChangeNewTrade},
      {"last price alone is no trade here", [](STKREAL&, STKREAL& f) { f.last = 103; }, true, false, kChangeLast},
      {"last price alone trades there", [](STKREAL&, STKREAL& f) { f.last = 103; }, true, true,
       kChangeLast | kChangeNewTrade},
      {"level-1 book", [](STKREAL&, STKREAL& f) { f.bids[0] = {98, 9}, f.asks[0] = {106, 1}; }, true, false,
       kChangeBid1Price | kChangeBid1Volume | kChangeAsk1Price | kChangeAsk1Volume},
      {"level-1 book unwatched", [](STKREAL&, STKREAL& f) { f.bids[0] = {98, 9}, f.asks[0] = {106, 1}; }, false,
       false, 0},
      {"deeper levels", [](STKREAL&, STKREAL& f) { f.bids[3].price = 1, f.asks[4].volume = 1, f.bids[2].volume = 3; },
       true, false, kChangeBidPrices | kChangeAskVolumes | kChangeBidVolumes},
      {"deeper ask price, unwatched", [](STKREAL&, STKREAL& f) { f.asks[1].price = 1; }, false, false, 0},
      {"previous close and trade volume", [](STKREAL&, STKREAL& f) { f.prevClose = 90, f.currentVolume = 4; }, false,
       false, kChangePrevClose | kChangeCurrentVolume},
      {"garbage volume", [](STKREAL&, STKREAL& f) { f.currentVolume = __builtin_nanf(""); }, false, false,
       kChangeCurrentVolume},
  };
  for (const auto& c : cases) {
    STKREAL old = Book(102, 10, 99, 105);
    // Starting from a copy means that a bit in the result can only come from the row's own change.
    STKREAL fresh = old;
    c.change(old, fresh);
    const DWORD bits = QuoteChangeBits(old, fresh, c.depthWatched);
    // The trade rule takes the change bits as input, so they have to be worked out first.
    EXPECT_EQ(bits | QuoteTradeBits(old, fresh, bits, c.lastPriceTrades), c.mask) << c.what;
  }
}

// Fixture with two markets on opposite sides of UTC: `futures` is market 0 at +8 hours, `west` is
// market 1 at -8. The numbers follow the order of the AddMarket calls, and the tests write them
// into their records.
class RealtimeRecordsTest : public kxtest::RealtimeTree {
 protected:
  void SetUp() override {
    // The base has to run first: it resets the clock, ring and tick state and creates the
    // recording frame.
    ASSERT_NO_FATAL_FAILURE(RealtimeTree::SetUp());
    futures = AddMarket(kxtest::MakeMarket(2, "SHFE", "shf", 8, 8, {{{{540, 900}}, 1000}, {{{540, 900}}, 1000}}),
                        {{"cu2601", "a", 0}, {"al2601", "b", 1}, {"zn2601", "c", 0}});
    futures->description.classes[1].flags = 1;
    west = AddMarket(kxtest::MakeMarket(3, "NYM", "nym", -8, 8, {{{{0, 1439}}, 1439}}), {{"CL", "d", 0}});
  }
  void Apply(const Record& body) { HandleRealtimeRecords(body.data(), static_cast<int>(body.size())); }
  std::vector<kxtest::FrameRecorder::Message> Quotes() const {
    std::vector<kxtest::FrameRecorder::Message> quotes;
    // The clock uses the same message id, so wParam is what tells the two kinds of notice apart.
    for (const auto& m : frame->Of(WM_QUOTE_UPDATE))
      if (m.wParam == kQuoteUpdateInstrument) quotes.push_back(m);
    return quotes;
  }

  TMarketData* futures = nullptr;
  TMarketData* west = nullptr;
};

// Sends the same quote twice in one body, to show both the full effect of a change and the effect
// of a repeat.
TEST_F(RealtimeRecordsTest, QuoteIsStoredRingedAndAnnounced) {
  futures->quotes[2] = Book(102, 10, 99, 105);
  futures->quotes[2].fastChange = 1.5f;
  // The recent prices of all instruments share one array, kRecentPriceSlots entries each, so
  // instrument 2 begins at twice that number.
  futures->recentPrices[2 * kRecentPriceSlots] = 101;
  STKREAL fresh = Book(105, 12, 104, 106);
  fresh.settlement = 777;
  // Any letter case finds the code; the 44 bytes after the two records are ignored.
  Record body = Join({QuoteRecord(0, "ZN2601", fresh), QuoteRecord(0, "ZN2601", fresh)});
  body.resize(300, 0xAB);
  Apply(body);

  const STKREAL& q = futures->quotes[2];
  EXPECT_EQ(q.last, 105u);
  EXPECT_EQ(q.asks[4].price, 110u);
  EXPECT_EQ(q.settlement, 777u);
  EXPECT_EQ(q.fastChange, 1.5f);  // not carried by the record
  // The replaced last price, 102, goes in front of 101. The repeated quote did not move the last
  // price, so it pushes nothing more.
  EXPECT_EQ(futures->recentPrices[2 * kRecentPriceSlots], 102u);
  EXPECT_EQ(futures->recentPrices[2 * kRecentPriceSlots + 1], 101u);

  const auto quotes = Quotes();
  ASSERT_EQ(quotes.size(), 2u);
  EXPECT_EQ(quotes[0].entry.kind, 0);
  EXPECT_EQ(quotes[0].entry.instrument.Packed(), STKPTR(0, 0, 2).Packed());
  // Last went from 102 to 105 and volume from 10 to 12, and every book price moved while the book
  // volumes stayed equal. The trade is at the ask because 105 meets the old ask of 105; the new
  // ask is already 106.
  EXPECT_EQ(quotes[0].entry.mask, kChangeLast | kChangeVolume | kChangeBid1Price | kChangeAsk1Price |
                                      kChangeBidPrices | kChangeAskPrices | kChangeNewTrade | kChangeTradeAtAsk);
  // The same quote again is still announced, with nothing changed.
  EXPECT_EQ(quotes[1].entry.mask, 0u);
  // Each notice points to its own ring entry, so the second one refers to slot 1.
  EXPECT_EQ(quotes[1].lParam, reinterpret_cast<LPARAM>(&gQuoteRing[1]));
  EXPECT_EQ(gQuoteRingNext, 2u);
}

TEST_F(RealtimeRecordsTest, UnknownAndUnterminatedCodesAreSkipped) {
  // A full 8-byte code is read as it stands, never past the record.
  Apply(Join({QuoteRecord(0, "cu2601XY", Book(1, 1, 1, 1)), QuoteRecord(0, "xx", Book(1, 1, 1, 1)),
              QuoteRecord(0, "al2601", Book(7, 1, 1, 1))}));
  // Eight characters fill the code field without a terminating zero. "cu2601XY" must not match
  // "cu2601" by its first six characters.
  EXPECT_EQ(futures->quotes[0].last, 0u);
  EXPECT_EQ(futures->quotes[1].last, 7u);
  EXPECT_EQ(Quotes().size(), 1u);
}

// Lots and amounts a server sends as no number never reach the tables: the
// quote list would show "nan" or "inf" and the alarms compare against them.
TEST_F(RealtimeRecordsTest, LotsAndAmountsThatAreNoNumberKeepTheirValues) {
  // Not-a-number and both infinities need separate trials, since a plain range comparison treats
  // them differently.
  const float odd[] = {__builtin_nanf(""), __builtin_inff(), -__builtin_inff()};
  for (float bad : odd) {
    futures->quotes[0] = Book(102, 10, 99, 105);
    futures->quotes[0].amount = 3000;
    STKREAL fresh = Book(103, bad, 100, 106);
    fresh.amount = bad;
    fresh.currentVolume = bad;
    fresh.bids[0].volume = bad;
    fresh.asks[4].volume = bad;
    Apply(QuoteRecord(0, "cu2601", fresh));
    const STKREAL& q = futures->quotes[0];
    // A bad amount doesn't reject the whole record: the last price and the bid price beside it are
    // still stored.
    EXPECT_EQ(q.last, 103u) << bad;
    EXPECT_EQ(q.volume, 10.0f) << bad;
    EXPECT_EQ(q.amount, 3000.0f) << bad;
    EXPECT_EQ(q.currentVolume, 2.0f) << bad;
    EXPECT_EQ(q.bids[0].volume, 5.0f) << bad;
    EXPECT_EQ(q.asks[4].volume, 8.0f) << bad;
    EXPECT_EQ(q.bids[0].price, 100u) << bad;
  }
  // With nothing to keep, a count is 0.
  futures->quotes[1] = STKREAL{};
  // Here the stored value is no number either, so keeping it would preserve the fault; 0 is
  // expected instead.
  futures->quotes[1].volume = __builtin_nanf("");
  Apply(QuoteRecord(0, "al2601", Book(7, __builtin_nanf(""), 1, 1)));
  EXPECT_EQ(futures->quotes[1].volume, 0.0f);
}

TEST_F(RealtimeRecordsTest, ReceiveTimeFollowsTheClockRecord) {
  Apply(ClockRecord(9 * 60 + 15));  // 09:15 UTC, 17:15 in the market
  // The tick moves on 90 seconds after the clock record, so the receive time becomes 17:16:30 in
  // the market.
  kxtest::gTestTick += 90 * 1000;
  const DWORD kTopByte = 0x5A000000;
  futures->quotes[0].receiveTime = kTopByte;
  futures->quotes[1].receiveTime = kTopByte;
  // Matches the quote sent below, so that nothing changes. Assigning the whole struct also clears
  // the receive time, which is why it is set again afterwards.
  futures->quotes[1] = Book(1, 1, 1, 1);
  futures->quotes[1].receiveTime = kTopByte;
  Apply(Join({QuoteRecord(0, "cu2601", Book(5, 1, 1, 1)), QuoteRecord(0, "al2601", Book(1, 1, 1, 1))}));
  // Hour, minute and second are packed from bits 12, 6 and 0, and the top byte keeps its former
  // content.
  EXPECT_EQ(futures->quotes[0].receiveTime, kTopByte | 17u << 12 | 16u << 6 | 30u);
  // An unchanged quote keeps its receive time.
  EXPECT_EQ(futures->quotes[1].receiveTime, kTopByte);
}

// The date moves on only when an early minute follows a late one. Minute 1381 counts as late and
// 1380 does not, so {1380, 0} stays on the 10th while {1381, 1381, 30} reaches the 11th, once
// despite the repeat.
TEST_F(RealtimeRecordsTest, ClockRollsTheDateOnceAfterLateNight) {
  struct Case {
    std::vector<WORD> minutes;
    unsigned day;
    WORD marketMinute;
  };
  const Case cases[] = {
      {{1439, 0}, 11, 8 * 60},
      {{1381, 1381, 30}, 11, 8 * 60 + 30},
      {{30}, 10, 8 * 60 + 30},
      {{1380, 0}, 10, 8 * 60},
      {{1439, 0, 1439, 0}, 12, 8 * 60},
      {{600, 5000}, 10, 18 * 60},  // no such minute
  };
  for (const auto& c : cases) {
    // The clock and the late-night mark outlast a call, so each case puts them back before sending
    // its minutes.
    SetClock(2026, 12, 10, 1, 30);
    gClockTick = 0;
    gClockLateNight = 0;
    for (WORD m : c.minutes) Apply(ClockRecord(m));
    // The day is that of the UTC clock, while the minute below is shifted by the market's 8 hours.
    // Minute 5000 is refused, so 600 stands and gives 18:00.
    EXPECT_EQ(PackDay(gClock), c.day) << c.minutes.size() << " " << c.minutes.back();
    EXPECT_EQ(futures->clockMinute, c.marketMinute) << c.minutes.back();
  }
}

TEST_F(RealtimeRecordsTest, ClockSetsEveryMarketTimeAndTellsTheFrame) {
  Apply(ClockRecord(300));
  Apply(ClockRecord(300));  // already shown: nothing
  // 05:00 UTC less 8 hours is 21:00 on the day before, so the date has to be shifted along with
  // the hour.
  EXPECT_EQ(west->marketTime, MakePackTime(2026, 12, 9, 21, 0));
  EXPECT_EQ(west->clockMinute, 21 * 60);
  EXPECT_EQ(futures->marketTime, MakePackTime(2026, 12, 10, 13, 0));
  ASSERT_TRUE(platform::testing::PumpUntil([&] { return !frame->Of(WM_QUOTE_UPDATE).empty(); }, 5000));
  // Draining the queue gives a wrongly posted second notice the chance to arrive before the count
  // is checked.
  ASSERT_TRUE(platform::testing::PumpUntilIdle());
  const auto posted = frame->Of(WM_QUOTE_UPDATE);
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].wParam, kQuoteUpdateClock);
  EXPECT_EQ(posted[0].lParam, 300);
}

// The hook runs once per clock that moved, with the market clocks moved and
// before the records after the clock: a roll it makes comes before the new
// day's quotes.
PACKTIME gClockAtHook = 0;
// Starts at -1, so the 0 expected later proves that the hook read the quote table.
float gVolumeAtHook = -1;
int gHookCalls = 0;

TEST_F(RealtimeRecordsTest, AMovedClockRunsItsHookBeforeTheRecordsAfterIt) {
  gHookCalls = 0;
  // The lambda captures nothing, so its findings go out through the globals above.
  gClockMoved = [] {
    ++gHookCalls;
    gClockAtHook = gMarkets[1]->marketTime;
    gVolumeAtHook = gMarkets[1]->quotes[0].volume;
  };
  Apply(Join({ClockRecord(300), QuoteRecord(1, "CL", Book(101, 40, 100, 102)), ClockRecord(300)}));
  // Cleared here because the fixture's TearDown does not reset this hook.
  gClockMoved = nullptr;
  EXPECT_EQ(gHookCalls, 1) << "a clock already shown moves nothing";
  EXPECT_EQ(gClockAtHook, MakePackTime(2026, 12, 9, 21, 0));
  EXPECT_EQ(gVolumeAtHook, 0.0f) << "the quote after the clock was applied before the hook";
  EXPECT_EQ(west->quotes[0].volume, 40.0f);
}

TEST_F(RealtimeRecordsTest, RingWrapsAfterItsLastEntry) {
  Record one = QuoteRecord(1, "CL", Book(1, 1, 1, 1));
  // One pass more than the ring has entries, so the last quote lands in slot 0 again and the next
  // index is 1. The repeats are unchanged quotes, which are announced all the same.
  for (int i = 0; i <= kQuoteRingSize; ++i) Apply(one);
  EXPECT_EQ(gQuoteRingNext, 1u);
  const auto quotes = Quotes();
  ASSERT_EQ(quotes.size(), static_cast<size_t>(kQuoteRingSize + 1));
  EXPECT_EQ(quotes[kQuoteRingSize - 1].lParam, reinterpret_cast<LPARAM>(&gQuoteRing[kQuoteRingSize - 1]));
  EXPECT_EQ(quotes[kQuoteRingSize].lParam, reinterpret_cast<LPARAM>(&gQuoteRing[0]));
}

int gRequestedClass = 0;
int gRequests = 0;

TEST_F(RealtimeRecordsTest, NoticesNewsAndAdvice) {
  gNewsIndex.Load();
  gRealtimeMessageRequest = [](int cls) { gRequestedClass = cls, ++gRequests; };
  gNewsRightCheck = [](DWORD type) { return type == 7; };
  // Static, because the captureless lambda below could not use an ordinary local.
  static std::string mergedPath;
  gAdviceMerge = [](const char* path, const BYTE* records, int count) {
    mergedPath = path;
    EXPECT_EQ(count, 1);
    EXPECT_EQ(records[0], 0x42);
  };
  TNormalClnt requestClient;
  // Points to an object on this test's stack, so it is set back to null once the records are
  // applied.
  gNormalClnt = &requestClient;
  gRequests = 0;

  Record message(kRealtimeRecordSize, 0);
  // Kinds are numbered after the markets: with two markets, 3 is news and 4 is a message notice.
  message[0] = static_cast<BYTE>(gMarketCount + 2);
  // Filling with 'T' leaves the title without a terminating zero, so the stored title must be cut
  // to kNewsTitleSize - 1 characters.
  Record news(kRealtimeRecordSize, 'T');
  news[0] = static_cast<BYTE>(gMarketCount + 1);
  news[1] = 7;
  Put<DWORD>(news, 2, 4242);
  Put<DWORD>(news, 6, 0x12345678);
  Record advice(kRealtimeRecordSize, 0);
  // The offset from kAdviceIndexBase picks the instrument: 1 is al2601 in market 0, which also
  // decides the directory and file name in the path.
  Put<WORD>(advice, 2, kAdviceIndexBase + 1);
  advice[116] = 'x';  // market 0 with a zero byte here would be a clock record
  // The advice payload starts at byte 6, so this is the first byte the merge callback sees.
  advice[6] = 0x42;
  Apply(Join({message, news, advice}));
  gNormalClnt = nullptr;

  EXPECT_EQ(gRequests, 1);
  EXPECT_EQ(gRequestedClass, kAllMessageClasses);
  NEWSITEM item{};
  ASSERT_TRUE(gNewsIndex.FindById(4242, item));
  EXPECT_EQ(NewsType(item), 7u);
  EXPECT_EQ(item.dateTime, 0x12345678u);
  EXPECT_EQ(std::string(item.title), std::string(kNewsTitleSize - 1, 'T'));
  const auto status = frame->Of(WM_STATUS_MESSAGE);
  ASSERT_EQ(status.size(), 1u);
  EXPECT_EQ(mergedPath, "..\\Data\\SHFE\\advice\\al2601.adv");
  ASSERT_TRUE(platform::testing::PumpUntil([&] { return !frame->Of(WM_DATA_ARRIVED).empty(); }, 5000));
  EXPECT_EQ(frame->Of(WM_DATA_ARRIVED)[0].wParam, kAdviceArrived);
  EXPECT_EQ(frame->Of(WM_DATA_ARRIVED)[0].lParam, static_cast<LPARAM>(STKPTR(0, 1, 1).Packed()));

  // Headers of a type without rights are stored quietly; none while the list is being fetched.
  news[1] = 8;
  // A new id for each header lets the lookups below tell which of the two was stored.
  Put<DWORD>(news, 2, 4243);
  Apply(news);
  gNewsIndex.fetching = 1;
  Put<DWORD>(news, 2, 4244);
  Apply(news);
  EXPECT_TRUE(gNewsIndex.FindById(4243, item));
  EXPECT_FALSE(gNewsIndex.FindById(4244, item));
  EXPECT_EQ(frame->Of(WM_STATUS_MESSAGE).size(), 1u);
}

}  // namespace
