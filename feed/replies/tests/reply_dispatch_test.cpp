/*
 * Feeds reply bodies to the dispatcher as if the data server had sent them and checks what they
 * leave behind: cache files, market tables in memory, queued requests and notices to the main
 * frame. Dispatch takes a type, a body and, for a split reply, the part's index and count;
 * Arrivals and Notices then give what the recording window received. Some replies need a matching
 * request in flight, so those tests ask first and dispatch afterwards. Files are compared whole,
 * which also catches leftover or misplaced bytes.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

#include "feed/requests/request_hooks.h"
#include "feed/requests/request_operations.h"
#include "feed/replies/tests/reply_tree.h"
#include "foundation/containers/guarded_heap.h"
#include "foundation/windows/ewnd.h"
#include "marketdata/bars/trend_history.h"
#include "marketdata/cache/cache_records.h"
#include "platform/testing/process/refused_files.h"

namespace {

using namespace kxtest;

constexpr BYTE kHistory = 12;
constexpr BYTE kDayKind = 8;
// Market 0, class 0, index 0 once the markets are loaded.
constexpr LPARAM kA1 = 0;

PACKTIME Day(int day) { return MakePackTime(2026, 11, day); }

// The head in front of the bars: file kind, market, an eight-byte code and a zero u32, 14 bytes in
// all. Each part of a split reply carries it again.
Bytes HistoryHead(BYTE fileKind = kDayKind, const char* code = "A1") {
  return Bytes{fileKind, kMetals} + Field(code, 8) + U32(0);
}

// One bar for each day in November 2026. The last value is close + d, so bars of different days
// differ in more than their date, and another close tells fresh bars from stored ones.
std::vector<BARDATA> DayBars(std::initializer_list<int> days, DWORD close = 100) {
  std::vector<BARDATA> bars;
  for (int d : days) bars.push_back(Bar(Day(d), close, close + 5, close - 5, close + d));
  return bars;
}

class ReplyDispatchTest : public ReplyTree {
 protected:
  std::string DayFile() { return PathOf(kMetals, CacheFile::kDayBars, "A1"); }
};

// Six bars are cut into three parts at each pair first <= second, 28 splits in all, including
// those with empty parts. Neither the file nor the notices may depend on where the cuts fall.
TEST_F(ReplyDispatchTest, BarHistorySplitEveryWayWritesTheSameFileAndAnnouncesEachPercent) {
  const std::vector<BARDATA> bars = DayBars({2, 3, 4, 5, 6, 9});
  const Bytes records = BytesOf(bars);
  for (size_t first = 0; first <= bars.size(); ++first) {
    for (size_t second = first; second <= bars.size(); ++second) {
      (void)DeleteFileA(DayFile().c_str());  // may be absent
      // Each split starts without a file or old notices; otherwise a merge into the previous
      // round's identical bars would hide a lost part.
      ClearNotices();
      const std::vector<std::pair<size_t, size_t>> parts = {{0, first}, {first, second}, {second, bars.size()}};
      for (size_t p = 0; p < parts.size(); ++p) {
        const Bytes body =
            HistoryHead() + Bytes(records.begin() + parts[p].first * 32, records.begin() + parts[p].second * 32);
        // The head is stripped from each part, so only the 32-byte bars may reach the file.
        ASSERT_EQ(Dispatch(kHistory, body, static_cast<int>(p), 3), 0);
      }
      EXPECT_EQ(ReadBytes(DayFile()), std::string(records.begin(), records.end())) << first << "," << second;
      // The low word packs the percentage above the file kind. Part 0 of 3 gives 33, part 1 gives
      // 66 and the last 100, so an empty part still counts as progress.
      EXPECT_EQ(Arrivals(), (std::vector<Notice>{Arrived(kHistory, 33 << 8 | kDayKind, kA1),
                                                 Arrived(kHistory, 66 << 8 | kDayKind, kA1),
                                                 Arrived(kHistory, 100 << 8 | kDayKind, kA1)}));
    }
  }
}

// Each case stores one list, dispatches another and compares the file. In the first, days 2, 4, 6
// merged with 4, 5 at price 200 give old 2, new 4, new 5, old 6. A refused list leaves the stored
// bars untouched, without a partial merge.
TEST_F(ReplyDispatchTest, BarMergeReplacesEqualDatesPrependsOlderAndRefusesDisorder) {
  struct Case {
    const char* name;
    std::vector<BARDATA> stored;
    std::vector<BARDATA> fresh;
    std::vector<BARDATA> expected;
  };
  std::vector<BARDATA> yearless = DayBars({20, 21});
  // Only the last record loses its year, so a check of the first record alone would let the list
  // through.
  yearless.back().time = MakePackTime(0, 11, 21);
  const std::vector<Case> cases = {
      {"equal dates replaced",
       DayBars({2, 4, 6}),
       DayBars({4, 5}, 200),
       {DayBars({2})[0], DayBars({4}, 200)[0], DayBars({5}, 200)[0], DayBars({6})[0]}},
      {"older to the front", DayBars({4, 6}), DayBars({1}), DayBars({1, 4, 6})},
      {"newer to the end", DayBars({4, 6}), DayBars({9}), DayBars({4, 6, 9})},
      {"descending refused", DayBars({4, 6}), DayBars({9, 8}), DayBars({4, 6})},
      {"last record without a year refused", DayBars({4, 6}), yearless, DayBars({4, 6})},
  };
  for (const Case& c : cases) {
    WriteCacheFile(DayFile(), c.stored.data(), c.stored.size() * 32);
    std::vector<BARDATA> fresh = c.fresh;
    // The expected bars have no time of day, so the 15:00 added here must be gone from the file.
    // Left in, it would also keep a fresh bar from matching the stored bar of its date.
    fresh.front().time |= MakePackTime(0, 0, 0, 15, 0);  // day bars lose their time bits
    ASSERT_EQ(Dispatch(kHistory, HistoryHead() + BytesOf(fresh)), 0) << c.name;
    const Bytes expected = BytesOf(c.expected);
    EXPECT_EQ(ReadBytes(DayFile()), std::string(expected.begin(), expected.end())) << c.name;
  }
  EXPECT_EQ(Arrivals().size(), cases.size());  // refused lists are announced all the same
}

// A day file never takes a bar dated after the market's own date, whatever
// the server sends; the days up to it are stored.
TEST_F(ReplyDispatchTest, ADayFileTakesNoBarAfterTheMarketsDate) {
  // The market stands at 20 November, 10:30. The bar of the 20th itself is kept, and those of the
  // 23rd and 24th are cut off.
  gMarkets[kMetals]->marketTime = MakePackTime(2026, 11, 20, 10, 30);
  ASSERT_EQ(Dispatch(kHistory, HistoryHead() + BytesOf(DayBars({18, 19, 20, 23, 24}))), 0);
  const Bytes expected = BytesOf(DayBars({18, 19, 20}));
  EXPECT_EQ(ReadBytes(DayFile()), std::string(expected.begin(), expected.end()));
}

// The file is a 16-byte header and 28-byte records. A reply replaces the header and starts at the
// last stored record, which may have changed since it was stored. Ten stored records and two fresh
// ones therefore give nine old and two new, 11 in all.
TEST_F(ReplyDispatchTest, MinuteSeriesContinuesFromTheLastStoredRecord) {
  Bytes stored = Field("HEAD-OLD-16bytes", 16);
  for (int i = 0; i < 10; ++i) stored = stored + Bytes(28, static_cast<BYTE>(i));
  const std::string path = PathOf(kMetals, CacheFile::kMinutes, "A1");
  WriteCacheFile(path, stored.data(), stored.size());
  const Bytes header = Field("HEAD-NEW-16bytes", 16);
  const Bytes fresh = Bytes(28, 0xA0) + Bytes(28, 0xA1);
  ASSERT_EQ(Dispatch(10, Bytes{1, kMetals} + Field("A1", 8) + U32(0) + header + fresh), 0);
  const Bytes expected = header + Bytes(stored.begin() + 16, stored.begin() + 16 + 9 * 28) + fresh;
  EXPECT_EQ(ReadBytes(path), std::string(expected.begin(), expected.end()));
  EXPECT_EQ(Arrivals(), (std::vector<Notice>{Arrived(10, 100, kA1)}));
}

// Ticks are appended without comparing them with the file: the same 20-byte record sent in both
// parts is stored twice. The last tick also brings the quote's price and volume up to date.
TEST_F(ReplyDispatchTest, TicksAppendAndTheLaggingQuoteCatchesUp) {
  const std::string path = PathOf(kMetals, CacheFile::kTicks, "A1");
  TICKREC tick{MakePackTime(2026, 12, 10, 9, 1), 4321, 77.0f, 0, 0, {}};
  const Bytes record(reinterpret_cast<BYTE*>(&tick), reinterpret_cast<BYTE*>(&tick) + 20);
  ASSERT_EQ(Dispatch(20, Bytes{0, kMetals} + Field("A1", 8) + U32(0) + record, 0, 2), 0);
  ASSERT_EQ(Dispatch(20, Bytes{0, kMetals} + Field("A1", 8) + U32(0) + record, 1, 2), 0);
  EXPECT_EQ(ReadBytes(path), std::string(record.begin(), record.end()) + std::string(record.begin(), record.end()));
  EXPECT_EQ(gMarkets[kMetals]->quotes[0].last, 4321u);
  EXPECT_EQ(gMarkets[kMetals]->quotes[0].volume, 77.0f);
  EXPECT_EQ(Arrivals(), (std::vector<Notice>{Arrived(20, 50, kA1), Arrived(20, 100, kA1)}));
}

// A last record whose lots are no number is stored as sent, but the quote
// keeps its own last price and lots.
TEST_F(ReplyDispatchTest, TheQuoteTakesNoLotsThatAreNoNumber) {
  // Infinity and NaN are both tried. The price of 4321 is valid in itself, but it is not taken
  // either: price and volume come from one tick and are updated together or not at all.
  for (float bad : {INFINITY, NAN}) {
    STKREAL& quote = gMarkets[kMetals]->quotes[0];
    // Set again in each round, so the second value is not judged by what the first left behind.
    quote.last = 1000;
    quote.volume = 50;
    TICKREC tick{MakePackTime(2026, 12, 10, 9, 1), 4321, bad, 0, 0, {}};
    const Bytes record(reinterpret_cast<BYTE*>(&tick), reinterpret_cast<BYTE*>(&tick) + 20);
    ASSERT_EQ(Dispatch(20, Bytes{0, kMetals} + Field("A1", 8) + U32(0) + record), 0);
    EXPECT_EQ(quote.last, 1000u) << bad;
    EXPECT_EQ(quote.volume, 50.0f) << bad;
  }
}

// Each case stores whole records and a torn tail, dispatches a reply and expects the fresh data
// where the whole records end. Appending at the end of the file instead would shift each later
// record by the length of the tail.
TEST_F(ReplyDispatchTest, RepliesContinueAfterTheWholeRecordsOfATornFile) {
  // A write cut short (the program killed, the disk full) leaves part of a
  // record at the end; the request asks from the whole records held.
  struct Case {
    const char* name;
    BYTE type;
    std::string path;
    Bytes stored;  // whole records, then a torn tail
    Bytes reply;
    Bytes expected;
    Bytes secondPart = {};  // the reply's part 1 of 2, when not empty
  };
  const Bytes series = Bytes{1, kMetals} + Field("A1", 8) + U32(0);
  const Bytes oldHead = Field("HEAD-OLD-16bytes", 16), newHead = Field("HEAD-NEW-16bytes", 16);
  const Bytes ticks = Bytes(20, 1) + Bytes(20, 2), minutes = Bytes(28, 1) + Bytes(28, 2) + Bytes(28, 3);
  const Bytes freshTick = Bytes(20, 0xA0), freshMinutes = Bytes(28, 0xA0) + Bytes(28, 0xA1);
  // The first two of three stored minutes. A minute reply overwrites the last whole record, so the
  // third does not survive.
  const Bytes firstMinutes(minutes.begin(), minutes.begin() + 56);
  const Bytes blocks = Bytes(256, 'a'), freshBlock = Bytes(256, 'b');
  const Bytes weights = Bytes(36, 1) + Bytes(36, 2), freshWeight = Bytes(36, 0xA0);
  (void)CreateDirectoryA("..\\data\\SHFE\\base", nullptr);  // may exist already
  (void)CreateDirectoryA("..\\data\\SHFE\\weight", nullptr);  // may exist already
  // In "minute series over one record" the file shrinks from 16 + 84 + 27 = 127 bytes to 16 + 56 +
  // 28 = 100, so the old end must be cut off. In "weights in two parts" part 0 starts at 72, after
  // two whole records, and ends at 92. Part 1 has to go on at 92; rounding down to whole records
  // again would put it back at 72 and overwrite the first 20 bytes.
  const std::vector<Case> cases = {
      {"ticks", 20, PathOf(kMetals, CacheFile::kTicks, "A1"), ticks + Bytes(7, 0xEE), series + freshTick,
       ticks + freshTick},
      {"minute series", 10, PathOf(kMetals, CacheFile::kMinutes, "A1"), oldHead + minutes + Bytes(5, 0xEE),
       series + newHead + freshMinutes, newHead + firstMinutes + freshMinutes},
      {"minute series over one record", 10, PathOf(kMetals, CacheFile::kMinutes, "A1"),
       oldHead + minutes + Bytes(27, 0xEE), series + newHead + Bytes(28, 0xA0),
       newHead + firstMinutes + Bytes(28, 0xA0)},
      {"base index", 40, "..\\data\\SHFE\\base\\A13.idx", blocks + Bytes(100, 0xEE),
       Bytes{kMetals} + Field("A1", 8) + Bytes{3} + U32(0) + freshBlock, blocks + freshBlock},
      {"weights", 18, "..\\data\\SHFE\\weight\\A1.wgt", weights + Bytes(30, 0xEE),
       Bytes{kMetals} + U32(0) + Field("A1", 8) + freshWeight, weights + freshWeight},
      // The server may cut the parts of a reply inside a record.
      {"weights in two parts", 18, "..\\data\\SHFE\\weight\\A1.wgt", weights + Bytes(30, 0xEE),
       Bytes{kMetals} + U32(0) + Field("A1", 8) + Bytes(freshWeight.begin(), freshWeight.begin() + 20),
       weights + freshWeight + weights,
       Bytes{kMetals} + U32(0) + Field("A1", 8) + Bytes(freshWeight.begin() + 20, freshWeight.end()) + weights},
  };
  for (const Case& c : cases) {
    // Rewritten for each case because several cases share a file.
    WriteCacheFile(c.path, c.stored.data(), c.stored.size());
    const int parts = c.secondPart.empty() ? 1 : 2;
    ASSERT_EQ(Dispatch(c.type, c.reply, 0, parts), 0) << c.name;
    if (parts == 2) ASSERT_EQ(Dispatch(c.type, c.secondPart, 1, 2), 0) << c.name;
    EXPECT_EQ(ReadBytes(c.path), std::string(c.expected.begin(), c.expected.end())) << c.name;
  }
}

// Two good days are stored at price 100, then replies with unusable dates arrive at price 999.
// Both days must still be readable with their own prices after each bad reply.
TEST_F(ReplyDispatchTest, ATrendDayWithoutAValidDateLeavesTheHistoryAlone) {
  constexpr int kRecords = 466;  // the metals' minutes a day and the opening
  // Builds a whole day's reply in which each record has the same price, so one price read back
  // tells which reply a stored day came from.
  const auto reply = [](PACKTIME date, DWORD price) {
    std::vector<TRENDMIN> day(kRecords, TRENDMIN{price, 1.0f, 2.0f});
    return Bytes{1, kMetals} + Field("A1", 8) + U32(date) + BytesOf(day);
  };
  const PACKTIME days[] = {MakePackTime(2026, 12, 7), MakePackTime(2026, 12, 8)};
  for (PACKTIME day : days) ASSERT_EQ(Dispatch(31, reply(day, 100)), 0);
  // An echo the server left empty, and dates no calendar has.
  for (PACKTIME bad : {PACKTIME{0}, MakePackTime(2026, 2, 30), MakePackTime(2026, 13, 1)}) {
    ASSERT_EQ(Dispatch(31, reply(bad, 999)), 0) << bad;
    for (PACKTIME day : days) {
      std::vector<TRENDMIN> read(kMaxDayRecords);
      int count = 0;
      EXPECT_TRUE(ReadTrendDayFromFile(kMetals, 0, day, read.data(), kMaxDayRecords, count)) << bad << " " << day;
      // The last record is checked, since a day cut short or partly overwritten would show there.
      EXPECT_EQ(read[kRecords - 1].price, 100u) << bad << " " << day;
    }
  }
}

// A chart told of a trend day's arrival asks at once for the day before, as
// the intraday chart does.
class DayAskingFrame : public EWnd {
 public:
  // Takes the main frame's place, so arrivals come here and not to the fixture's recording window.
  // The test must put the old handle back.
  DayAskingFrame() {
    Create(0, WS_POPUP, 0, 0, 10, 10, nullptr);
    gMainFrameWnd = Handle();
  }
  ~DayAskingFrame() override { Destroy(); }
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
    // The high word of wParam holds the reply type. The request is queued while Dispatch is still
    // handling the arrival, which is the nesting the test below needs.
    if (msg == WM_DATA_ARRIVED && HIWORD(wParam) == 31) {
      REQINFO before;
      before.Kind = kReqTrendDay;
      std::strcpy(before.Code, "A1");
      before.Value = Day(5);
      gReqQueue.QueueRequest(before);
    }
    return EWnd::WindowProc(msg, wParam, lParam);
  }
};

// The day asked at 1.0 s arrives at 21.5 s while another day asked at 15.0 s
// is in flight: the ask from inside the arrival gives up neither, and the
// arrival completes its own request, not the other.
TEST_F(ReplyDispatchTest, ARequestAskedFromAnArrivalGivesUpNotTheRequestBeingAnswered) {
  DWORD now = 1000;
  // The queue reads this variable as its clock, so the test moves time by assignment and needs no
  // waiting.
  gReqQueue.hooks().now = [&now] { return now; };
  const HWND recorder = gMainFrameWnd;
  DayAskingFrame frame;
  for (PACKTIME day : {Day(7), Day(8)}) {
    REQINFO ask;
    ask.Kind = kReqTrendDay;
    std::strcpy(ask.Code, "A1");
    ask.Value = day;
    gReqQueue.QueueRequest(ask);
    // Only the first ask is made at 1000; the second is made at 15000.
    now = 15000;
  }
  // The first request is now 20.5 seconds old and the second 6.5, so only the one being answered
  // is old enough to be at risk of being given up.
  now = 21500;
  std::vector<TRENDMIN> records(466, TRENDMIN{100, 1.0f, 2.0f});
  ASSERT_EQ(Dispatch(31, Bytes{1, kMetals} + Field("A1", 8) + U32(Day(7)) + BytesOf(records)), 0);
  gMainFrameWnd = recorder;
  // Giving up a request would show as a closed link.
  EXPECT_EQ(linkClosed, 0);

  sent.clear();
  // Restarting the link sends again whatever is still unanswered, which makes the queue's contents
  // visible. Day 7 is missing because its arrival completed it; day 8 was in flight and day 5 was
  // asked from inside the arrival.
  gReqQueue.RestartLink();
  gReqQueue.Resume();
  std::vector<DWORD> asked;
  for (const SentRequest& r : sent) asked.push_back(r.value);
  EXPECT_EQ(asked, (std::vector<DWORD>{Day(8), Day(5)}));
}

// Each body is too short or names a market, index or offset out of range. Dispatch still returns 0
// for them, so a refusal shows only in what was not changed: the name count, the instrument data
// and the files.
TEST_F(ReplyDispatchTest, MalformedRepliesAreRefusedWithoutHarm) {
  TMarketData& metals = *gMarkets[kMetals];
  const int names = metals.count;
  struct Case {
    const char* name;
    BYTE type;
    Bytes body;
  };
  // The 0xEE fill makes a stray copy visible, because the fields checked below must still be zero.
  const Bytes badSnapshot = Bytes{47, 0, 0, 0} + Bytes(24, 0xEE);
  // The two bytes after the market are the index, low byte first: 0xFF, 0x7F is 32767.
  const Bytes badIndex = Bytes{kMetals, 0xFF, 0x7F, 0} + Bytes(24, 0xEE);
  NEWSITEM awaited{};
  awaited.id = 42;
  // With this text in flight, the one-byte news reply has a request to answer. Its missing file is
  // then due to the short body and not to the lack of a request.
  RequestNewsText(awaited);
  const std::vector<Case> cases = {
      {"news text shorter than its head", 15, Bytes{2}},
      {"snapshot of a market beyond the count", 9, badSnapshot},
      {"snapshot of an index beyond the table", 9, badIndex},
      {"name table of a market beyond the count", 6, Bytes{47} + Bytes(64, 'x')},
      {"instrument information cut short", 102, Bytes{kMetals} + Field("A1", 8) + Bytes(100, 0xEE)},
      {"history without its echo", 12, Bytes{8, kMetals, 'A'}},
      {"base text far beyond any file", 41,
       Bytes{kMetals} + Field("A1", 8) + Bytes{1} + Bytes(80, 0) + U32(32 << 20) + U32(0) + Bytes(10, 'z')},
      {"base text at a negative offset beyond", 41,
       Bytes{kMetals} + Field("A1", 8) + Bytes{2} + Bytes(80, 0) + U32(0x80000000) + U32(0) + Bytes(3, 'z')},
  };
  for (const Case& c : cases) EXPECT_EQ(Dispatch(c.type, c.body), 0) << c.name;
  EXPECT_EQ(metals.count, names);
  for (int i = 0; i < metals.count; ++i) EXPECT_EQ(metals.infos[i].filled, 0);
  EXPECT_EQ(metals.exInfos[0].bytes[0], 0);
  // The offset of 32 << 20 is 32 MiB, past the 16 MiB limit for a base text, so the file is not
  // even created.
  EXPECT_EQ(ReadBytes("..\\data\\SHFE\\base\\A11.txt"), "<missing>");
  EXPECT_EQ(ReadBytes("..\\data\\SHFE\\base\\A12.txt"), "zzz");  // a negative offset counts as 0
  EXPECT_EQ(ReadBytes("..\\data\\info\\00000042.txt"), "<missing>");
  // An unknown type gives -1, while a known type with an empty body is ignored and gives 0.
  EXPECT_EQ(Dispatch(77, Bytes{1}), -1);
  EXPECT_EQ(Dispatch(12, Bytes{}), 0);
}

// The text is stored under the name held in the request in flight, not under one from the reply.
// Only a plain file name may be used; separators, a drive-like prefix and ".." are refused.
TEST_F(ReplyDispatchTest, NoteTextsStayInTheNotesFolder) {
  (void)CreateDirectoryA("..\\data\\notes", nullptr);  // may exist already
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"good.txt", "..\\data\\notes\\good.txt"}, {"..\\up.txt", "..\\data\\up.txt"},
      {"a\\b.txt", "..\\data\\notes\\a\\b.txt"}, {"a/b.txt", "..\\data\\notes\\a\\b.txt"},
      {"c:x.txt", "..\\data\\notes\\c:x.txt"},   {"..", "..\\data\\notes\\.."},
  };
  for (const auto& [name, path] : cases) {
    char field[16] = {};
    // At most 15 characters are copied into a zeroed field, so the name stays terminated.
    strncpy(field, name.c_str(), sizeof field - 1);
    RequestNoteText(1, field, 7);
    ASSERT_EQ(Dispatch(16, Bytes{1, 1} + Field("text", 4)), 0) << name;
    // Compares two truths: the text is found at the path exactly when the name is good.txt.
    EXPECT_EQ(ReadBytes(path) == "text", name == "good.txt") << name;
  }
}

TEST_F(ReplyDispatchTest, RepliesWhoseCodesCouldLeaveTheCacheAreDroppedWithATraceLine) {
  // Static because a lambda without captures cannot reach a local variable of the test.
  static std::vector<std::string> traced;
  traced.clear();
  gReplySinks.trace = [](const char* text) { traced.emplace_back(text); };
  // From any market sub-folder "..\..\zz" names a file in the data folder itself.
  const Bytes escape = Field("..\\..\\zz", 8);
  const PACKTIME day = MakePackTime(2026, 12, 9);
  // Trend days are kept one file a day with the date in the name, so the victim's name needs the
  // same number.
  const std::string dayFile = "..\\data\\zz" + std::to_string(day) + ".trn";
  struct Case {
    const char* name;
    BYTE type;
    Bytes body;
    std::string victim;
  };
  const std::vector<Case> cases = {
      {"ticks", 20, Bytes{0, kMetals} + escape + U32(0) + Bytes(20, 1), "..\\data\\zz.tik"},
      {"tick summary, whose part 0 deletes", 11, Bytes{kMetals} + escape + U32(0) + Bytes(20, 1), "..\\data\\zz.nnt"},
      {"minute series", 10, Bytes{1, kMetals} + escape + U32(0) + Bytes(16 + 28, 1), "..\\data\\zz.trd"},
      {"bar history", 12, Bytes{8, kMetals} + escape + U32(0) + Bytes(32, 1), "..\\data\\zz.day"},
      {"empty trend day, whose part 0 deletes", 31, Bytes{0, kMetals} + escape + U32(day), dayFile},
      {"advice", 33, Bytes{kMetals} + escape + Bytes(108, 1), "..\\data\\zz.adv"},
      {"weights", 18, Bytes{kMetals} + U32(0) + escape + Bytes(4, 1), "..\\data\\zz.wgt"},
      {"F10 text", 21, Bytes{kMetals} + U32(0) + escape + Bytes(4, 1), "..\\data\\zz.Txt"},
      {"base index", 40, Bytes{kMetals} + escape + Bytes{3} + U32(0) + Bytes(256, 1), "..\\data\\zz3.idx"},
      {"base text", 41, Bytes{kMetals} + escape + Bytes{3} + Bytes(80, 0) + U32(0) + U32(0) + Bytes(4, 1),
       "..\\data\\zz3.txt"},
      {"code with a control character", 20, Bytes{0, kMetals} + Field("A1\n", 8) + U32(0) + Bytes(20, 1),
       "..\\data\\SHFE\\tick\\A1\n.tik"},
  };
  for (const Case& c : cases) {
    // The victim exists beforehand, so a reply that deletes or truncates is caught as surely as
    // one that writes.
    WriteBytes(c.victim, "kept", 4);
    traced.clear();
    ASSERT_EQ(Dispatch(c.type, c.body), 0) << c.name;
    EXPECT_EQ(ReadBytes(c.victim), "kept") << c.name;
    // One line for each dropped reply: neither silent nor reported twice.
    EXPECT_EQ(traced.size(), 1u) << c.name;
    (void)DeleteFileA(c.victim.c_str());  // may be absent
  }
}

TEST_F(ReplyDispatchTest, ReplacingRepliesTruncateAndKeepEveryByte) {
  // A one-part news text keeps its bytes.
  NEWSITEM item{};
  item.typeAndRead = 3 << 1;
  item.id = 42;
  // A news text carries no usable id of its own here; the file is named after the request in
  // flight, so id 42 gives 00000042.txt.
  RequestNewsText(item);
  ASSERT_EQ(Dispatch(15, Bytes{2, 3} + Field("hello", 5)), 0);
  EXPECT_EQ(ReadBytes("..\\data\\info\\00000042.txt"), "hello");

  // An F10 text replaces a longer one.
  (void)CreateDirectoryA("..\\data\\SHFE\\base", nullptr);  // may exist already
  WriteBytes("..\\data\\SHFE\\base\\A1.Txt", "a much longer old text", 22);
  ASSERT_EQ(Dispatch(21, Bytes{kMetals} + U32(0) + Field("A1", 8) + Field("new", 3)), 0);
  // Without truncation the three new bytes would be followed by the other 19 of the old text.
  EXPECT_EQ(ReadBytes("..\\data\\SHFE\\base\\A1.Txt"), "new");
  // For news the low word 2 marks a text, as opposed to a list, and lParam is the news id. For the
  // F10 text lParam is the instrument.
  EXPECT_EQ(Arrivals(), (std::vector<Notice>{Arrived(15, 2, 42), Arrived(21, 0, kA1)}));
}

// The wire item and the file record are both 108 bytes but laid out differently. The record gains
// a u16 of 1 after the first six bytes, the title moves from 6 to 8, the name from 90 to 88, and
// the time word from 86 to the end at 104. The time has its top bits set, so any conversion on the
// way would show.
TEST_F(ReplyDispatchTest, NotesListKeepsTheTimeWordAsReceived) {
  const Bytes item = Bytes{0, 4, 9, 0, 1, 2} + Field("title", 80) + U32(0xC0000005) + Field("n1.txt", 16) + Bytes{0, 0};
  ASSERT_EQ(Dispatch(16, Bytes{0, 4} + item + item, 0, 1), 0);
  const std::string file = ReadBytes("..\\data\\notes\\notes4.ls2");
  // Two items of 108 bytes; the two-byte head of the reply is not stored.
  ASSERT_EQ(file.size(), 216u);
  const Bytes record = Bytes{0, 4, 9, 0, 1, 2, 1, 0} + Field("title", 80) + Field("n1.txt", 16) + U32(0xC0000005);
  EXPECT_EQ(file.substr(0, 108), std::string(record.begin(), record.end()));
  EXPECT_EQ(Arrivals(), (std::vector<Notice>{Arrived(16, 0, 4)}));
}

// The same ranking is asked twice, and each answer must get its own file number, so that a second
// answer cannot overwrite a file a view has yet to read.
TEST_F(ReplyDispatchTest, RankingFilesGetFreshNumbersForTheAskingView) {
  static std::vector<std::pair<DWORD, int>> ready;
  ready.clear();
  gReplySinks.sortDataReady = [](DWORD requester, int number, DWORD extra) {
    // Packs both values into one number: requester 9 and extra 5 give 905.
    ready.push_back({requester * 100 + extra, number});
  };
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(RequestSortData(5, 2, 0, nullptr, 9, 0));
    ASSERT_EQ(Dispatch(101, Bytes{0} + Field("rank", 4), 0, 2), 0);
    // The leading byte of each part is dropped and the rest joined, so "rank" and "ed" make
    // "ranked".
    ASSERT_EQ(Dispatch(101, Bytes{0} + Field("ed", 2), 1, 2), 0);
  }
  ASSERT_EQ(ready.size(), 2u);
  EXPECT_EQ(ready[0].first, 905u);
  EXPECT_NE(ready[0].second, ready[1].second);
  for (const auto& entry : ready) {
    char temp[MAX_PATH], path[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    snprintf(path, sizeof path, "%s%d.tmp", temp, entry.second);
    EXPECT_EQ(ReadBytes(path), "ranked");
    (void)DeleteFileA(path);  // may be absent
  }
}

// Two files lie in the temp folder beforehand: one under a name without a process id, and one
// under this process's own name. The first must stay as it is, and the second must be started
// afresh, or the answer would begin with "left over ".
TEST_F(ReplyDispatchTest, RankingsArriveInAFileOfThisProcessAlone) {
  static int number = -1;
  gReplySinks.sortDataReady = [](DWORD, int n, DWORD) { number = n; };
  char temp[MAX_PATH], shared[MAX_PATH], own[MAX_PATH], answer[MAX_PATH];
  GetTempPathA(sizeof temp, temp);
  snprintf(shared, sizeof shared, "%ssortdata.tmp", temp);
  snprintf(own, sizeof own, "%ssortdata%lu.tmp", temp, static_cast<unsigned long>(GetCurrentProcessId()));
  WriteBytes(shared, "another copy's", 14);
  WriteBytes(own, "left over ", 10);
  ASSERT_TRUE(RequestSortData(1, 2, 0, nullptr, 3, 0));
  ASSERT_EQ(Dispatch(101, Bytes{0} + Field("ranked", 6), 0, 1), 0);
  snprintf(answer, sizeof answer, "%s%d.tmp", temp, number);
  EXPECT_EQ(ReadBytes(answer), "ranked");
  EXPECT_EQ(ReadBytes(shared), "another copy's");
  (void)DeleteFileA(answer);  // may be absent
  (void)DeleteFileA(shared);  // may be absent
}

TEST_F(ReplyDispatchTest, RankingOnAFieldOutsideTheSortTableIsRefusedLocally) {
  STKMS* keys = static_cast<STKMS*>(MemAlloc(2 * sizeof(STKMS)));
  // The second argument is 9 where the other tests pass 2. The call fails before anything is
  // queued, so nothing is sent and the link stays open.
  EXPECT_FALSE(RequestSortData(0, 9, 2, keys, 1, 0));
  EXPECT_EQ(gReqQueue.WaitingCount() + gReqQueue.InFlightCount(), 0);
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(linkClosed, 0);
}

// The third byte is the level: 19 is dropped and 20 is shown. Reply 30 has no text of its own and
// shows a fixed message about the changed password.
TEST_F(ReplyDispatchTest, ServerNoticesFromLevelTwentyAreShown) {
  ASSERT_EQ(Dispatch(2, Bytes{0, 0, 19} + Field("quiet", 6)), 0);
  EXPECT_TRUE(Notices().empty());
  ASSERT_EQ(Dispatch(2, Bytes{0, 0, 20} + Field("loud", 5)), 0);
  EXPECT_EQ(Notices(), (std::vector<Notice>{{WM_SERVER_NOTICE, 0, 0}}));
  EXPECT_STREQ(errorText, "loud");
  ASSERT_EQ(Dispatch(2, Bytes{0, 0, 90} + Bytes(600, 'x')), 0);  // unterminated: cut to the error text
  // The 600 characters are cut to 255, which leaves room for the terminating zero.
  EXPECT_EQ(strlen(errorText), 255u);
  ASSERT_EQ(Dispatch(30, Bytes{0}), 0);
  EXPECT_STREQ(errorText, "用户密码修改成功，下次登录时请使用新密码。  ");
  // The quiet notice is not counted; the three are "loud", the long text and the password message.
  EXPECT_EQ(Notices().size(), 3u);
}

}  // namespace

namespace {

using namespace kxtest;

class ReplyTablesTest : public ReplyTree {};

// A record is market, u16 index and two floats, 11 bytes, and the quote gets the first float's
// change against the second in percent: 110 against 100 gives 10. Records for market 47 and index
// 999 are skipped, and the record behind them is still applied.
TEST_F(ReplyTablesTest, FastChangeRecordsUpdateOnlyInstrumentsThatExist) {
  static DWORD repainted = 0;
  gReplySinks.repaintFastChange = [](DWORD requester) { repainted = requester; };
  ASSERT_TRUE(RequestSortData(0, 2, 0, nullptr, 6, 1));
  auto record = [](BYTE market, WORD index, float a, float b) {
    Bytes r{market, BYTE(index), BYTE(index >> 8)};
    const BYTE* pa = reinterpret_cast<const BYTE*>(&a);
    const BYTE* pb = reinterpret_cast<const BYTE*>(&b);
    return r + Bytes(pa, pa + 4) + Bytes(pb, pb + 4);
  };
  // Start values other than 0 prove that the zeros expected below were really written.
  gMarkets[kMetals]->quotes[2].fastChange = 7.0f;
  gMarkets[kMetals]->quotes[0].fastChange = 7.0f;
  const Bytes body = Bytes{0} + record(kMetals, 1, 110, 100) + record(kMetals, 2, 5, 0.5f) + record(47, 1, 1, 1) +
                     record(kMetals, 999, 1, 1) + record(kMetals, 0, 1, std::nanf(""));
  ASSERT_EQ(Dispatch(101, body), 0);
  EXPECT_FLOAT_EQ(gMarkets[kMetals]->quotes[1].fastChange, 10.0f);
  EXPECT_EQ(gMarkets[kMetals]->quotes[2].fastChange, 0.0f);  // a divisor that truncates to 0
  EXPECT_EQ(gMarkets[kMetals]->quotes[0].fastChange, 0.0f);  // no number
  EXPECT_EQ(repainted, 6u);
}

// A value that is no number gives 0 and one past the float's range the largest
// float of its sign, as the ranking answers do: never "nan" or "inf" in the list.
TEST_F(ReplyTablesTest, FastChangeValuesOutsideAFloatAreNeverStoredAsSuch) {
  struct Case {
    float a, b, expected;
  };
  // Infinite input counts as no number and gives 0. In contrast, 3e38 and 1 are both finite, but
  // the percentage is about 3e40, past the largest float, so it is held at FLT_MAX.
  const Case cases[] = {{NAN, 100, 0.0f}, {INFINITY, 100, 0.0f}, {-INFINITY, 100, 0.0f},
                        {3e38f, 1, FLT_MAX}, {-3e38f, 1, -FLT_MAX}, {150, 100, 50.0f}};
  for (const Case& c : cases) {
    // Asked anew for each case, so that each answer has a request waiting for it.
    ASSERT_TRUE(RequestSortData(0, 2, 0, nullptr, 6, 1));
    gMarkets[kMetals]->quotes[1].fastChange = 7.0f;
    Bytes body{0, kMetals, 1, 0};
    const BYTE* pa = reinterpret_cast<const BYTE*>(&c.a);
    const BYTE* pb = reinterpret_cast<const BYTE*>(&c.b);
    body = body + Bytes(pa, pa + 4) + Bytes(pb, pb + 4);
    ASSERT_EQ(Dispatch(101, body), 0);
    EXPECT_EQ(gMarkets[kMetals]->quotes[1].fastChange, c.expected) << c.a << " / " << c.b;
  }
}

// Two parts replace the whole table. The three bytes after the first record are too few for
// another and are ignored, and trailing spaces are removed from codes and names.
TEST_F(ReplyTablesTest, NameTableRepliesReplaceTheTableAndItsFile) {
  auto name = [](const char* code) {
    STKNAME r{};
    strcpy(r.code, code);
    strcpy(r.name, "n  ");
    return Bytes(reinterpret_cast<BYTE*>(&r), reinterpret_cast<BYTE*>(&r) + sizeof r);
  };
  ASSERT_EQ(Dispatch(6, Bytes{kGrains} + name("X1  ") + Bytes{1, 2, 3}, 0, 2), 0);
  ASSERT_EQ(Dispatch(6, Bytes{kGrains} + name("Y2"), 1, 2), 0);
  TMarketData& grains = *gMarkets[kGrains];
  ASSERT_EQ(grains.count, 2);
  EXPECT_STREQ(grains.names[0].code, "X1");
  EXPECT_STREQ(grains.names[0].name, "n");
  // The records are sent with index 0; the position in the joined table sets it.
  EXPECT_EQ(grains.names[1].index, 1);
  // Two records of 32 bytes.
  EXPECT_EQ(ReadBytes(MarketFile(CacheMarkets()[kGrains], "nametbl")).size(), 64u);
  // Told just before the table in use is replaced, and once it is.
  EXPECT_EQ(Arrivals(), (std::vector<Notice>{Arrived(6, kNameTableReplacing, kGrains), Arrived(6, 0, kGrains)}));
}

// A name the server sends filling its nine bytes reaches the list cut at its
// last whole character.
TEST_F(ReplyTablesTest, AServedNameThatFillsItsRecordKeepsWholeCharacters) {
  auto name = [](const char* code, const char* text) {
    STKNAME r{};
    strcpy(r.code, code);
    // Copies all nine bytes, so the longer name arrives with no terminating zero, which strcpy
    // could not produce.
    std::memcpy(r.name, text, sizeof r.name);
    return Bytes(reinterpret_cast<BYTE*>(&r), reinterpret_cast<BYTE*>(&r) + sizeof r);
  };
  // The first name is one single-byte and four double-byte characters, nine bytes. With a byte
  // needed for the terminator, eight would split the last character, so seven remain. In the
  // second, 0xB2 followed by a space makes no whole character, so the name ends before it.
  ASSERT_EQ(Dispatch(6, Bytes{kGrains} + name("X1", "A测试品种") + name("Y2", "\x96\x7C\x96\x5C\xB2 ab"), 0, 1), 0);
  TMarketData& grains = *gMarkets[kGrains];
  ASSERT_EQ(grains.count, 2);
  EXPECT_STREQ(grains.names[0].name, "A测试品");
  EXPECT_STREQ(grains.names[1].name, "\x96\x7C\x96\x5C");
}

// Parts are gathered and the table in use is touched only when the last one completes the set. The
// cases run in this order because only the last replaces the table; the first two expect the
// original A1, B2, C3.
TEST_F(ReplyTablesTest, OnlyACompleteNameTableReplyReplacesTheTableInUse) {
  auto name = [](const char* code) {
    STKNAME r{};
    strcpy(r.code, code);
    return Bytes(reinterpret_cast<BYTE*>(&r), reinterpret_cast<BYTE*>(&r) + sizeof r);
  };
  constexpr int kLinkLost = -1;
  struct Part {
    int index;  // or kLinkLost
    int count;
    const char* code;
  };
  struct Case {
    const char* name;
    std::vector<Part> parts;
    std::vector<std::string> codes;  // of the table in use afterwards
  };
  const std::vector<Case> cases = {
      {"link lost before the last part", {{0, 2, "X1"}, {kLinkLost, 0, ""}, {1, 2, "Y2"}}, {"A1", "B2", "C3"}},
      {"a part missing", {{0, 3, "X1"}, {2, 3, "Z3"}}, {"A1", "B2", "C3"}},
      {"a new reply starts over", {{0, 2, "X1"}, {0, 2, "P1"}, {1, 2, "Q2"}}, {"P1", "Q2"}},
  };
  TMarketData& grains = *gMarkets[kGrains];
  const std::string file = MarketFile(CacheMarkets()[kGrains], "nametbl");
  for (const Case& c : cases) {
    const std::string stored = ReadBytes(file);
    ClearNotices();
    for (const Part& p : c.parts) {
      if (p.index == kLinkLost) {
        // Stands for the lost link: the parts gathered so far are dropped, so part 1 of 2 arriving
        // later cannot complete a table.
        RemoveRequestClient();
        continue;
      }
      ASSERT_EQ(Dispatch(6, Bytes{kGrains} + name(p.code), p.index, p.count), 0) << c.name;
    }
    std::vector<std::string> codes;
    for (int i = 0; i < grains.count; ++i) codes.emplace_back(grains.names[i].code);
    EXPECT_EQ(codes, c.codes) << c.name;
    const bool replaced = c.codes.front() != "A1";
    EXPECT_EQ(ReadBytes(file).size(), replaced ? c.codes.size() * sizeof(STKNAME) : stored.size()) << c.name;
    // Two notices for a replacement, one before and one after it; none when the table stays.
    EXPECT_EQ(Arrivals().size(), replaced ? 2u : 0u) << c.name;
  }
}

// The merge writes its result to a ".new" file beside the history. With that file refused, the
// stored bar must survive unchanged and the fresh one is lost, while Dispatch still returns 0.
TEST_F(ReplyTablesTest, AFailedBarMergeKeepsTheHistory) {
  const std::string path = PathOf(kMetals, CacheFile::kDayBars, "A1");
  const std::vector<BARDATA> stored = {Bar(MakePackTime(2026, 11, 2), 1, 1, 1, 1)};
  WriteCacheFile(path, stored.data(), sizeof(BARDATA));
  const platform::testing::RefusedFiles refused({path + ".new"});  // the rewrite cannot be made
  const std::vector<BARDATA> fresh = {Bar(MakePackTime(2026, 11, 3), 1, 1, 1, 1)};
  ASSERT_EQ(Dispatch(12, Bytes{8, kMetals} + Field("A1", 8) + U32(0) + BytesOf(fresh)), 0);
  const Bytes kept = BytesOf(stored);
  EXPECT_EQ(ReadBytes(path), std::string(kept.begin(), kept.end()));
}

}  // namespace
