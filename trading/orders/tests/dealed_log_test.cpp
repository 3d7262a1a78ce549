// Reading the placed-order log: whole records of the known version only,
// orders whose instruments are gone left out.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/testing/process/sync_log.h"
#include "platform/testing/process/temp_dir.h"
#include "trading/orders/dealed_log.h"

namespace {

// Market "M" holds instruments c0 to c9 at their digit.
InstrumentNaming DigitNaming() {
  InstrumentNaming naming;
  naming.find = [](const char* market, const char* code, STKPTR& out) {
    // Exactly one digit may follow the c, so "c5" is found at index 5 while "c12" is not. This is
    // how the tests stand in for an instrument that is gone.
    if (std::strcmp(market, "M") != 0 || code[0] != 'c' || code[1] < '0' || code[1] > '9' || code[2]) return false;
    out = STKPTR(0, 0, code[1] - '0');
    return true;
  };
  naming.name = [](STKPTR instrument, char (&market)[kMarketNameField], char (&code)[kCodeField]) {
    std::snprintf(market, sizeof market, "M");
    std::snprintf(code, sizeof code, "c%d", instrument.index);
    return instrument.index < 10;
  };
  return naming;
}

// The lots are the first instrument's index plus one, so each order read back can be told apart by
// lots1 alone.
DealData Deal(SHORT kind, int first, int second) {
  DealData deal{};
  deal.kind = kind;
  deal.instrument1 = STKPTR(0, 0, first);
  deal.instrument2 = STKPTR(0, 0, second);
  deal.lots1 = static_cast<WORD>(first + 1);
  return deal;
}

// Builds the log's bytes by hand instead of through AppendDealedLog, so a test can choose any
// version word and damage the result before reading it.
std::vector<char> Log(int version, const std::vector<DealData>& deals) {
  std::vector<char> bytes(sizeof version);
  std::memcpy(bytes.data(), &version, sizeof version);
  for (const DealData& deal : deals) {
    const DealData_Save record = SaveFormOf(deal, DigitNaming(), deal.TwoLegged());
    const char* at = reinterpret_cast<const char*>(&record);
    bytes.insert(bytes.end(), at, at + sizeof record);
  }
  return bytes;
}

TEST(DealedLog, WholeRecordsOfTheKnownVersionWithTheirInstrumentsFound) {
  // Orders 1, 2/3 and 5 can be found and read back as lots 2, 3 and 6. Order 12 fails on its first
  // leg and 4/15 on its second, which shows that both legs of a spread are looked up.
  const std::vector<DealData> deals = {Deal(kDealPrice, 1, 0), Deal(kDealSpread, 2, 3), Deal(kDealPrice, 12, 0),
                                       Deal(kDealSpread, 4, 15), Deal(kDealPrice, 5, 0)};
  std::vector<char> torn = Log(kDealedLogVersion, deals);
  // Cuts 30 of the last record's 104 bytes, so the order with lots 6 drops out and 2 and 3 remain.
  torn.resize(torn.size() - 30);
  const struct {
    const char* name;
    std::vector<char> bytes;
    std::vector<int> lots;  // lots1 of the orders read, in order
  } cases[] = {
      {"every order found or left out", Log(kDealedLogVersion, deals), {2, 3, 6}},
      {"a torn last record", torn, {2, 3}},
      {"another version", Log(kDealedLogVersion + 1, deals), {}},
      {"shorter than the version word", std::vector<char>(3, 2), {}},
  };
  platform::ScopedTempDir folder;
  // Each case goes through both readers, the one over bytes and the one over a file, which must
  // agree. Truncating on open keeps a longer earlier case from leaving its tail behind a shorter
  // one.
  for (const auto& c : cases) {
    std::vector<int> lots;
    for (const DealData& deal : ParseDealedLog(c.bytes, DigitNaming())) lots.push_back(deal.lots1);
    EXPECT_EQ(lots, c.lots) << c.name;
    std::ofstream(kDealedLogFile, std::ios::binary | std::ios::trunc)
        .write(c.bytes.data(), static_cast<std::streamsize>(c.bytes.size()));
    lots.clear();
    for (const DealData& deal : ReadDealedLog(kDealedLogFile, DigitNaming())) lots.push_back(deal.lots1);
    EXPECT_EQ(lots, c.lots) << c.name << ", read from the file";
  }
  // A file that does not exist reads as an empty log, not as an error.
  EXPECT_TRUE(ReadDealedLog("missing.dat", DigitNaming()).empty());
}

// A placement that was reported logged survives a power loss.
TEST(DealedLog, EveryAppendReachesTheDisk) {
  platform::ScopedTempDir folder;
  platform::SyncLog log;
  // The first append has to create the log with its version word and the second extends an
  // existing one, so both ways through AppendDealedLog are covered.
  for (int lots : {1, 2}) ASSERT_TRUE(AppendDealedLog(folder.path() + "/", Deal(kDealPrice, lots, 0), DigitNaming()));
  // One sync for each append; a single sync at the end would leave the first placement unprotected
  // in between.
  EXPECT_EQ(log.FilesSynced(), 2);
  // Synced folders are passed over; each synced file must be the log itself.
  for (const platform::SyncedPath& synced : log.Synced())
    if (!synced.folder) EXPECT_EQ(synced.path, folder.path() + "/" + kDealedLogFile);
}

// A log of another version is set aside whole, not appended to where no
// list would ever read the placement.
TEST(DealedLog, APlacementIntoALogOfAnotherVersionStartsANewLogBesideIt) {
  platform::ScopedTempDir folder;
  const std::vector<char> foreign = Log(kDealedLogVersion + 1, {Deal(kDealPrice, 1, 0)});
  std::ofstream(kDealedLogFile, std::ios::binary).write(foreign.data(), static_cast<std::streamsize>(foreign.size()));
  ASSERT_TRUE(AppendDealedLog(".\\", Deal(kDealPrice, 4, 0), DigitNaming()));
  std::vector<int> lots;
  for (const DealData& deal : ReadDealedLog(kDealedLogFile, DigitNaming())) lots.push_back(deal.lots1);
  // Only the new order, with lots 4 + 1 = 5, is listed; the order in the old log would have shown
  // as 2.
  EXPECT_EQ(lots, std::vector<int>{5});
  std::ifstream kept(std::string(kDealedLogFile) + ".unread", std::ios::binary);
  // The set-aside file must match the old log byte for byte, version word included.
  EXPECT_EQ(std::vector<char>(std::istreambuf_iterator<char>(kept), {}), foreign);
}

}  // namespace
