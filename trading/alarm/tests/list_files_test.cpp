/*
 * Checks how the engine's two lists, alarms in ALARM.SET and orders in DEALLIST.SET, come through
 * loading and saving. The helpers build files byte by byte, so a test can write contents that a
 * save would not produce, run Load and Save, and compare the lists, the warnings or the bytes read
 * back. Records that a load cannot list are kept for the next save, and files it cannot read are
 * copied aside before they are replaced. An engine also saves when it is destroyed, so a test that
 * prepares files for a new engine has to reset the old one first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "marketdata/custom_messages.h"
#include "trading/alarm/tests/alarm_fixture.h"
#include "platform/testing/process/refused_files.h"

namespace kxtest {
namespace {

// A file that does not exist reads as an empty vector, so a size of 0 is how the tests below check
// that no copy was made.
std::vector<BYTE> ReadAll(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<BYTE>(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const char* path, const std::vector<BYTE>& bytes) {
  // The stream is a temporary that closes at the end of the statement, so the bytes are on file
  // before the engine loads them. Opening it this way also cuts off any longer old contents.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// Builds one record: market in bytes 0 to 8, code in 9 to 15, five float limits in 16 to 35, and
// the wave path from 36 on. A size of 296 leaves 260 bytes for the path; the old form of 36 has
// none. The zero fill ends each text, except one that takes up its whole field.
std::vector<BYTE> AlarmRecord(const char* market, const char* code, float upper, const char* wave, int size) {
  std::vector<BYTE> record(size, 0);
  std::memcpy(record.data(), market, std::min<size_t>(strlen(market), 9));
  std::memcpy(record.data() + 9, code, std::min<size_t>(strlen(code), 7));
  // Just the upper limit is set. The unset marker is a NaN, which does not equal itself, so tests
  // compare whole records as bytes and not limit by limit.
  const float limits[5] = {upper, NotSetValue(), NotSetValue(), NotSetValue(), NotSetValue()};
  std::memcpy(record.data() + 16, limits, sizeof limits);
  if (size > 36) std::memcpy(record.data() + 36, wave, strlen(wave));
  return record;
}

// Puts a 6-byte tag and 4 bytes of switches before the records, so the first record starts at byte
// 10. Bit 0 of the switches is the sound and bit 1 the pop-up: 2 loads as sound off, pop-up on.
std::vector<BYTE> AlarmFile(const char* magic, DWORD switches, const std::vector<std::vector<BYTE>>& records) {
  std::vector<BYTE> bytes(magic, magic + 6);
  bytes.insert(bytes.end(), reinterpret_cast<BYTE*>(&switches), reinterpret_cast<BYTE*>(&switches) + 4);
  for (const auto& r : records) bytes.insert(bytes.end(), r.begin(), r.end());
  return bytes;
}

TEST_F(AlarmEngineTest, AlarmFilesLoadByTheirRules) {
  waves = {"ring.wav"};
  const auto good = AlarmRecord("SHFE", "c7", 51, "ring.wav", 296);
  const auto noWave = AlarmRecord("DCE", "c2", 52, "lost.wav", 296);
  // Index 600 is past the 500 that the fixture's naming finds, so this record is read but not
  // listed.
  const auto unknown = AlarmRecord("SHFE", "c600", 53, "", 296);
  auto unterminated = AlarmRecord("SHFEXXXXXXX", "c7", 54, "", 296);
  // "SHFEXXXXXXX" already fills the 9 market bytes without a terminating zero. Now the 260 path
  // bytes have none either, so a load that trusted the text to end would run on into the next
  // field or past the record.
  std::memset(unterminated.data() + 36, 'w', 260);
  std::vector<std::vector<BYTE>> many(150, good);
  struct Case {
    const char* name;
    std::vector<BYTE> file;
    size_t alarms;
    BYTE sound, popUp;  // switches after loading over 1, 1
  } cases[] = {
      {"current", AlarmFile("ZTAS04", 0, {good, noWave, unknown}), 2, 0, 0},
      {"header only keeps switches", AlarmFile("ZTAS04", 0, {}), 0, 1, 1},
      {"150 records", AlarmFile("ZTAS04", 2, many), 100, 0, 1},
      {"old records", AlarmFile("ZTAS03", 1, {AlarmRecord("SHFE", "c7", 51, "", 36)}), 1, 1, 0},
      {"unknown magic", AlarmFile("ZTAS99", 0, {good}), 0, 1, 1},
      {"shorter than a header", {'Z', 'T', 'A'}, 0, 1, 1},
      {"torn last record", [&] {
         // The file is 10 + 2 * 296 - 5 = 597 bytes long, which leaves 291 for the second record.
         // That one is dropped, while the whole record before it and the switches still count.
         auto f = AlarmFile("ZTAS04", 3, {good, good});
         f.resize(f.size() - 5);
         return f;
       }(), 1, 1, 1},
      {"unterminated fields", AlarmFile("ZTAS04", 3, {unterminated}), 0, 1, 1},
  };
  for (const Case& c : cases) {
    WriteAll("ALARM.SET", c.file);
    // Both switches start at 1, so a case that expects 1, 1 from a file with switches 0 shows that
    // the load left them alone.
    engine->soundOn = engine->popUpOn = 1;
    engine->Load();
    EXPECT_EQ(engine->Alarms.GetCount(), static_cast<int>(c.alarms)) << c.name;
    EXPECT_EQ(engine->soundOn, c.sound) << c.name;
    EXPECT_EQ(engine->popUpOn, c.popUp) << c.name;
  }
  // The table checks counts; this second load looks at the fields of the records themselves.
  WriteAll("ALARM.SET", AlarmFile("ZTAS04", 0, {good, noWave}));
  engine->Load();
  ASSERT_EQ(engine->Alarms.GetCount(), 2);
  EXPECT_STREQ(engine->Alarms.GetData()[0].soundPath, "ring.wav");
  EXPECT_STREQ(engine->Alarms.GetData()[1].soundPath, "") << "a missing wave becomes the default sound";
  EXPECT_EQ(engine->Alarms.GetData()[1].instrument, STKPTR(2, 0, 2));
  EXPECT_EQ(engine->Alarms.GetData()[1].priceUpper, 52.0f);
  EXPECT_FALSE(IsSet(engine->Alarms.GetData()[1].priceLower));
}

TEST_F(AlarmEngineTest, OldAlarmFilesAreSavedInTheCurrentForm) {
  WriteAll("ALARM.SET", AlarmFile("ZTAS03", 3, {AlarmRecord("SHFE", "c7", 51, "", 36)}));
  engine->Load();
  engine->Save();
  const std::vector<BYTE> saved = ReadAll("ALARM.SET");
  // The old file had 10 + 36 bytes. The record grows to 296 with an empty wave path, and the
  // limits must come through bit for bit.
  ASSERT_EQ(saved.size(), 10u + 296u);
  EXPECT_EQ(std::memcmp(saved.data(), "ZTAS04", 6), 0);
  EXPECT_EQ(std::vector<BYTE>(saved.begin() + 10, saved.end()), AlarmRecord("SHFE", "c7", 51, "", 296));
}

// A list file of another version is set aside before the list replaces it,
// and a second one does not write over the copy of the first.
TEST_F(AlarmEngineTest, ForeignListFilesAreSetAsideEachUnderANameOfItsOwn) {
  // The first file has a full header with an unknown tag. The second is cut short for alarms and
  // is a bare tag of another version for orders. The expected sizes of 10 and 6 are the headers of
  // empty lists.
  const struct {
    const char* file;
    std::vector<BYTE> first, second;
    size_t emptyList;  // the size of the file that replaces them
  } cases[] = {
      {"ALARM.SET", AlarmFile("XXXXXX", 0, {AlarmRecord("SHFE", "c7", 51, "", 296)}), {'Z', 'T', 'A'}, 10},
      {"DEALLIST.SET", AlarmFile("ZTDL04", 0, {std::vector<BYTE>(2 * 104, 7)}), {'Z', 'T', 'D', 'L', '0', '2'}, 6},
  };
  for (const auto& c : cases) {
    const std::string file = c.file;
    WriteAll(c.file, c.first);
    engine->Load();
    // The load found nothing it could read, so this save writes an empty list over the file. The
    // copy has to be made before that, or the only record of the contents is lost.
    engine->Save();
    EXPECT_EQ(ReadAll((file + ".unread").c_str()), c.first) << c.file;
    EXPECT_EQ(ReadAll(c.file).size(), c.emptyList) << c.file;
    // The file on disk is now the engine's own, so saving again must not produce a second copy.
    engine->Save();
    EXPECT_EQ(ReadAll((file + ".2.unread").c_str()).size(), 0u) << "only a file the load could not read goes aside";

    WriteAll(c.file, c.second);
    engine->Load();
    engine->Save();
    // The first copy is read again to show that the second went under a new name and did not
    // replace it.
    EXPECT_EQ(ReadAll((file + ".unread").c_str()), c.first) << c.file;
    EXPECT_EQ(ReadAll((file + ".2.unread").c_str()), c.second) << c.file;
    EXPECT_EQ(ReadAll(c.file).size(), c.emptyList) << c.file;
  }
}

// A list that cannot be written (here its temporary file is a folder) is
// told with the file's path, and the old file stays as it was.
TEST_F(AlarmEngineTest, AListThatCannotBeWrittenIsTold) {
  const struct {
    const char* file;
    std::vector<BYTE> before;
    const char* told;
  } cases[] = {
      {"ALARM.SET", AlarmFile("ZTAS04", 3, {AlarmRecord("SHFE", "c7", 51, "", 296)}),
       "预警文件 .\\ALARM.SET 无法写入，对预警的修改没有保存。  "},
      // An empty order file: the save would give it its tag (a file already
      // holding what a save writes loses nothing and is not told).
      {"DEALLIST.SET", {}, "条件单文件 .\\DEALLIST.SET 无法写入，对条件单的修改没有保存。  "},
  };
  for (const auto& c : cases) {
    const std::vector<BYTE>& before = c.before;
    WriteAll(c.file, before);
    engine->Load();
    AlarmData added = EmptyAlarm(STKPTR(2, 0, 3));
    // Adding changes the list in memory and not the file; otherwise the comparison with the old
    // bytes below would fail. It gives the alarm file a real change to lose.
    engine->AddAlarm(added);
    // Blocks the name with ".new" added, which the save writes first. It is an optional so that
    // the block can be lifted halfway through the case while the engine lives on.
    std::optional<platform::testing::RefusedFiles> refused(std::vector<std::string>{std::string(c.file) + ".new"});
    warnings.clear();
    posted.clear();
    engine->Save();
    // Told from the message loop: a save may run while a server reply is handled.
    EXPECT_TRUE(warnings.empty()) << c.file;
    EXPECT_EQ(posted, std::vector<UINT>{WM_ALARM_NOTICES}) << c.file;
    // Save just posts the message and keeps the text. The warning is shown when the message loop
    // calls this.
    engine->ShowNotices();
    EXPECT_EQ(warnings, std::vector<std::string>{c.told}) << c.file;
    EXPECT_EQ(ReadAll(c.file), before) << c.file;
    refused.reset();
    warnings.clear();
    posted.clear();
    // With the temporary file possible again, the same list is written without a word, and nothing
    // is left over from the failure before.
    engine->Save();
    engine->ShowNotices();
    EXPECT_TRUE(warnings.empty()) << c.file;
    EXPECT_TRUE(posted.empty()) << c.file;
  }
}

TEST_F(AlarmEngineTest, WithoutMemoryForItsListsTheEngineWarnsOnceAndLeavesTheFilesAlone) {
  // The fixture's engine must be gone before the file is written, because its closing save would
  // replace these bytes.
  engine.reset();
  const auto file = AlarmFile("ZTAS04", 1, {AlarmRecord("SHFE", "c7", 51, "", 296)});
  WriteAll("ALARM.SET", file);
  // Makes list memory fail for as long as the object lives. The destructor turns the failure off
  // even if building the engine throws, so it cannot leak into later tests.
  struct HeapFailure {
    HeapFailure() { SetHeapFailAfter(0); }
    ~HeapFailure() { SetHeapFailAfter(-1); }
  };
  {
    HeapFailure failing;
    engine = std::make_unique<TAlarmEngine>(Services());
  }
  EXPECT_EQ(warnings, std::vector<std::string>{"内存不足，价格预警系统无法正常运行。  "});
  EXPECT_EQ(engine->Alarms.GetCount(), 0);
  // The closing save is the risk here: the list is empty for want of memory, and writing it would
  // wipe out the alarm on file.
  engine.reset();
  EXPECT_EQ(ReadAll("ALARM.SET"), file) << "the record the list could not hold is still there";
  engine = std::make_unique<TAlarmEngine>(Services());
  EXPECT_EQ(engine->Alarms.GetCount(), 1);
  // Warnings were not cleared in between, so a count of 1 shows that the second start, with memory
  // to hand, added none.
  EXPECT_EQ(warnings.size(), 1u);
}

// Makes an order whose fields a load accepts when its instruments are found. A price order gets no
// lots for a second leg.
DealData Order(SHORT kind, STKPTR a, STKPTR b, SHORT state) {
  DealData deal{};
  deal.kind = kind;
  deal.instrument1 = a;
  deal.instrument2 = b;
  deal.lots1 = 3;
  deal.lots2 = kind == kDealPrice ? 0 : 1;
  deal.triggerValue = 1;
  deal.batchLots = 1;
  deal.batchInterval = 5;
  deal.state = state;
  // Fills the run-time bytes with a nonzero pattern, so a test can tell whether a load clears
  // them.
  std::memset(deal.runTime, 0x5A, sizeof deal.runTime);
  return deal;
}

TEST_F(AlarmEngineTest, OrderFilesKeepWhatCanBeFoundAgain) {
  const STKPTR copper(1, 0, 7), gone(1, 0, 600), zinc(2, 0, 8);
  engine->Deals.Add(Order(kDealPrice, copper, gone, kDealArmed));   // kept: price orders have one leg
  engine->Deals.Add(Order(kDealSpread, copper, gone, kDealArmed));  // dropped
  engine->Deals.Add(Order(kDealRatio, copper, gone, kDealArmed));   // dropped: no key for its second leg
  engine->Deals.Add(Order(kDealSpread, copper, zinc, kDealFired));
  engine->Deals.Add(Order(kDealPrice, gone, zinc, kDealArmed));     // dropped
  engine->Deals.Add(Order(kDealPrice, zinc, STKPTR(0, 0, 0), kDealSending));
  engine->Save();
  // A save writes the six orders without asking whether they can be found again. The three are
  // left out at the load.
  EXPECT_EQ(ReadAll("DEALLIST.SET").size(), 6u + 6 * 104u);
  // Moves the clock before the load, so the batch tick checked below can only have come from the
  // load and not from the fixture's starting 1000.
  tick = 777;
  engine->Load();
  ASSERT_EQ(engine->Deals.GetCount(), 3);
  const DealData* d = engine->Deals.GetData();
  EXPECT_EQ(d[0].instrument1, copper);
  EXPECT_EQ(d[1].instrument2, zinc);
  EXPECT_EQ(d[1].state, kDealFired);
  EXPECT_EQ(d[2].state, kDealSending);
  EXPECT_EQ(d[2].LastBatchTick(), 777u) << "batches resume one interval after loading";
  // Order filled these bytes with 0x5A. What belongs to one run must not be taken over from the
  // file by the next.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(d[i].runTime[0], 0) << i;
}

// Items whose instruments a load does not find (a name table cut short, a
// market not loaded while browsing offline) are not listed, but the next save
// keeps them, and a load that finds their instruments lists them again. They
// count against the list's limit, so that a reload still reads them.
TEST_F(AlarmEngineTest, ItemsWhoseInstrumentsAreNotFoundOutliveASave) {
  // The naming of a run whose name tables still hold index 600.
  AlarmServices whole = Services();
  const InstrumentNaming fake = FakeNaming();
  // The fixture's naming is captured by value, as this function lives on inside the services after
  // the setup is done. Codes other than c600 are passed on to it unchanged.
  whole.naming.find = [fake](const char* market, const char* code, STKPTR& out) {
    if (std::string(code) != "c600") return fake.find(market, code, out);
    out = STKPTR(std::string(market) == "SHFE" ? 1 : 2, 0, 600);
    return true;
  };
  whole.naming.name = [fake](STKPTR s, char (&market)[kMarketNameField], char (&code)[kCodeField]) {
    if (s.index != 600) return fake.name(s, market, code);
    std::snprintf(market, sizeof market, "%s", s.market == 1 ? "SHFE" : "DCE");
    std::snprintf(code, sizeof code, "c600");
    return true;
  };
  const STKPTR copper(1, 0, 7), gone(1, 0, 600), zinc(2, 0, 8);
  // Its closing save would otherwise come after the files below are written and replace them.
  engine.reset();
  {
    TAlarmEngine before(whole);
    // Starts from an empty list, whatever the files in the folder held when this engine loaded
    // them.
    before.Deals.RemoveAll();
    before.Deals.Add(Order(kDealPrice, gone, zinc, kDealArmed));
    before.Deals.Add(Order(kDealSpread, copper, gone, kDealArmed));
    before.Deals.Add(Order(kDealPrice, copper, STKPTR(0, 0, 0), kDealArmed));
  }  // saved as it goes
  const std::vector<BYTE> orders = ReadAll("DEALLIST.SET");
  ASSERT_EQ(orders.size(), 6u + 3 * 104u);
  const auto found = AlarmRecord("SHFE", "c7", 51, "", 296);
  const auto hidden = AlarmRecord("DCE", "c600", 52, "", 296);
  WriteAll("ALARM.SET", AlarmFile("ZTAS04", 3, {found, hidden}));

  engine = std::make_unique<TAlarmEngine>(Services());
  // The first round starts from the files written above, the second from what the engine saved
  // itself, so items that are kept once but lost at the next load would show.
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(engine->Alarms.GetCount(), 1) << round;
    EXPECT_EQ(engine->Deals.GetCount(), 1) << round;
    engine->Save();
    EXPECT_EQ(ReadAll("ALARM.SET"), AlarmFile("ZTAS04", 3, {found, hidden})) << round;
    const std::vector<BYTE> saved = ReadAll("DEALLIST.SET");
    // Three records are 6 + 3 * 104 = 318 bytes. The comparison starts at 110, past the header and
    // the one listed order, and covers the 208 bytes of the two orders that stood first in the
    // original file.
    ASSERT_EQ(saved.size(), orders.size()) << round;
    // The listed order first, then the two kept as they were.
    EXPECT_TRUE(std::equal(saved.begin() + 110, saved.end(), orders.begin() + 6)) << round;
    engine->Load();
  }

  // With the hidden alarm, 99 listed ones fill the list.
  std::vector<std::vector<BYTE>> records(99, found);
  records.push_back(hidden);
  WriteAll("ALARM.SET", AlarmFile("ZTAS04", 3, records));
  engine->Load();
  AlarmData another = engine->Alarms.GetData()[0];
  // 99 listed and 1 hidden make 100, the limit. Were this alarm taken, the next file would hold
  // 101 records and a load would stop before the last.
  EXPECT_EQ(engine->AddAlarm(another), -1);

  // An old file's hidden alarm is kept in the current form.
  WriteAll("ALARM.SET", AlarmFile("ZTAS03", 3, {AlarmRecord("SHFE", "c7", 51, "", 36),
                                                AlarmRecord("DCE", "c600", 52, "", 36)}));
  engine->Load();
  engine->Save();
  EXPECT_EQ(ReadAll("ALARM.SET"), AlarmFile("ZTAS04", 3, {found, hidden}));

  // Where the instruments are found again, every item is listed again.
  engine.reset();
  // The old engine was reset before this line on purpose. In a plain assignment the new engine is
  // built, and loads, before the old one is destroyed and saves.
  engine = std::make_unique<TAlarmEngine>(whole);
  EXPECT_EQ(engine->Alarms.GetCount(), 2);
  EXPECT_EQ(engine->Deals.GetCount(), 3);
}

// An order with a field the wizard never writes (a newer program's, or a
// damaged one) is never listed nor run, is counted to the user, and the next
// save writes it back as it was read.
TEST_F(AlarmEngineTest, OrdersOutOfRangeAreNotListedButKeptAsReadAndCounted) {
  const DealData price = Order(kDealPrice, STKPTR(1, 0, 7), STKPTR(0, 0, 0), kDealArmed);
  const DealData spread = Order(kDealSpread, STKPTR(1, 0, 7), STKPTR(2, 0, 8), kDealArmed);
  // Takes the order by value, so each case below changes its own copy and leaves the two good
  // orders as they are.
  const auto with = [](DealData deal, auto change) {
    change(deal);
    return deal;
  };
  const struct {
    const char* name;
    DealData deal;
  } cases[] = {
      {"kind 99", with(price, [](DealData& d) { d.kind = 99; })},
      {"state 7", with(price, [](DealData& d) { d.state = 7; })},
      {"side -7", with(price, [](DealData& d) { d.side1 = -7; })},
      {"open/close 1000", with(price, [](DealData& d) { d.openClose1 = 1000; })},
      {"price source 77", with(price, [](DealData& d) { d.priceSource = 77; })},
      {"order price 1e30", with(price, [](DealData& d) {
         d.orderPriceMode = 2;
         d.orderPrice = 1e30f;
       })},
      {"trigger NaN", with(price, [](DealData& d) { d.triggerValue = NotSetValue(); })},
      {"sending, no lots left", with(price, [](DealData& d) {
         d.state = kDealSending;
         d.lots1 = 0;
       })},
      {"5000 lots", with(price, [](DealData& d) { d.lots1 = 5000; })},
      {"batches every second", with(price, [](DealData& d) {
         d.batch = 1;
         d.batchInterval = 1;
       })},
      {"leg 2 side 3", with(spread, [](DealData& d) { d.side2 = 3; })},
      {"spread sending batches", with(spread, [](DealData& d) { d.state = kDealSending; })},
      {"spread without lots", with(spread, [](DealData& d) { d.lots1 = d.lots2 = 0; })},
      {"infinite adjustment", with(spread, [](DealData& d) { d.orderPrice = INFINITY; })},
  };
  for (const auto& c : cases) {
    // Without the file, the load empties the list and forgets the record kept from the last case,
    // which the next save would otherwise write out again.
    std::remove("DEALLIST.SET");
    engine->Load();  // nothing kept from the case before
    engine->Deals.Add(price);
    // The bad order goes between two good ones, so the test also shows that a load carries on
    // behind it.
    engine->Deals.Add(c.deal);
    engine->Deals.Add(spread);
    engine->Save();
    const std::vector<BYTE> written = ReadAll("DEALLIST.SET");
    // In the second round the bad record stands last in the file. It must be counted and kept
    // again, not just the first time.
    for (int round = 0; round < 2; ++round) {
      warnings.clear();
      engine->Load();
      EXPECT_EQ(engine->Deals.GetCount(), 2) << c.name;
      EXPECT_EQ(warnings, std::vector<std::string>{"条件触发交易列表中有1条记录本程序无法识别，未列入列表，已原样保留在文件中。  "})
          << c.name;
      engine->Save();
      std::vector<BYTE> saved = ReadAll("DEALLIST.SET");
      // The same records, the unlisted one now last.
      ASSERT_EQ(saved.size(), written.size()) << c.name;
      const auto record = [](const std::vector<BYTE>& file, int i) {
        return std::vector<BYTE>(file.begin() + kDealHeaderSize + i * kDealRecordSize,
                                 file.begin() + kDealHeaderSize + (i + 1) * kDealRecordSize);
      };
      // The file held price, bad, spread. Saved again it is price, spread, bad, so record 2 now
      // must equal record 1 then, byte for byte.
      EXPECT_EQ(record(saved, 2), record(written, 1)) << c.name;
    }
  }
}

// A file with more records than a load reads (another version's longer list)
// is set aside whole before the list that holds only the records read
// replaces it.
TEST_F(AlarmEngineTest, AListFileLongerThanALoadReadsIsSetAsideWhole) {
  engine->Deals.Add(Order(kDealPrice, STKPTR(1, 0, 7), STKPTR(0, 0, 0), kDealArmed));
  engine->Save();
  // One saved order serves as the pattern: its first 6 bytes are the header, the rest is a record
  // to repeat one time more than a load reads.
  const std::vector<BYTE> oneOrder = ReadAll("DEALLIST.SET");
  std::vector<BYTE> orders(oneOrder.begin(), oneOrder.begin() + 6);
  for (int i = 0; i < kMaxLoadedDeals + 1; ++i) orders.insert(orders.end(), oneOrder.begin() + 6, oneOrder.end());
  const struct {
    const char* file;
    std::vector<BYTE> bytes;
    int listed;
  } cases[] = {
      {"ALARM.SET", AlarmFile("ZTAS04", 3, std::vector<std::vector<BYTE>>(kMaxAlarms + 1, AlarmRecord("SHFE", "c7", 51, "", 296))),
       kMaxAlarms},
      {"DEALLIST.SET", orders, kMaxLoadedDeals},
  };
  for (const auto& c : cases) {
    WriteAll(c.file, c.bytes);
    engine->Load();
    EXPECT_EQ(std::string(c.file) == "ALARM.SET" ? engine->Alarms.GetCount() : engine->Deals.GetCount(), c.listed);
    engine->Save();
    EXPECT_EQ(ReadAll((std::string(c.file) + ".unread").c_str()), c.bytes) << c.file;
    // The file now holds no more records than a load reads, so this round has nothing to set
    // aside.
    engine->Load();
    engine->Save();
    EXPECT_EQ(ReadAll((std::string(c.file) + ".2.unread").c_str()).size(), 0u) << c.file;
  }
}

// Each spread has lots on both legs, so firing splits it in two and the list ends up at twice the
// limit for orders. A load that stopped at kMaxDeals would lose half of the fired legs.
TEST_F(AlarmEngineTest, ASplitPastAHundredOrdersSurvivesAReload) {
  SetQuote(STKPTR(1, 0, 8), Quote(3000));
  DealData spread = Order(kDealSpread, STKPTR(1, 0, 7), STKPTR(1, 0, 8), kDealArmed);
  spread.lots2 = 2;
  // The legs stand at 50.00 and 30.00. Their difference of 20 is above 0, so one check fires the
  // whole list.
  spread.triggerValue = 0;
  for (int i = 0; i < kMaxDeals; ++i) engine->Deals.Add(spread);
  engine->Check(STKPTR(1, 0, 7), Quote(5000));
  ASSERT_EQ(engine->Deals.GetCount(), 2 * kMaxDeals);
  engine->Save();
  engine->Load();
  EXPECT_EQ(engine->Deals.GetCount(), 2 * kMaxDeals);
}

TEST_F(AlarmEngineTest, GarbledOrderFilesLoadNothing) {
  const std::vector<std::vector<BYTE>> files = {{}, {'Z', 'T', 'D'}, {'Z', 'T', 'D', 'L', '0', '2', 0, 0}};
  for (const auto& file : files) {
    WriteAll("DEALLIST.SET", file);
    // Puts an order in the list first, so that a count of 0 proves the load emptied it and did not
    // just add nothing.
    engine->Deals.Add(Order(kDealPrice, STKPTR(1, 0, 7), STKPTR(0, 0, 0), kDealArmed));
    engine->Load();
    EXPECT_EQ(engine->Deals.GetCount(), 0);
  }
}

}  // namespace
}  // namespace kxtest
