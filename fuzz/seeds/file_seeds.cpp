/*
 * Makes seed inputs by running the program's own writers, reading back the files they leave and
 * putting a choice byte in front of each. The entry points put scratch files or table contents in
 * place, call a writer, collect its output and then clear up for the next seed. They share global
 * state (the request queue, the news index, the page count, the first market's tables) and use
 * paths relative to the current folder, so the installation must be in place and current first.
 * Each returns how many seeds were written.
 */
#include "fuzz/seeds/file_seeds.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "feed/link/link_route.h"
#include "feed/replies/reply_dispatch.h"
#include "feed/requests/request_queue.h"
#include "foundation/files/file_io.h"
#include "fuzz/file_input.h"
#include "fuzz/fuzz_tree.h"
#include "fuzz/reply_input.h"
#include "marketdata/blocks/block_group.h"
#include "marketdata/cache/data_paths.h"
#include "marketdata/instruments/markets.h"
#include "marketdata/instruments/market_data.h"
#include "marketdata/news_index.h"
#include "shell/page/file_names.h"
#include "shell/page/index.h"
#include "tools/testserver/universe.h"
#include "trading/alarm/alarm_files.h"
#include "trading/orders/dealed_log.h"
#include "views/quotelist/column_schemes.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// The file targets' length limit (fuzz/run.sh).
constexpr size_t kFileInputLimit = 65536;

// A file that can't be opened gives empty bytes, because the iterators of a failed stream are at
// their end at once.
Bytes ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The input of a file target: the choice, then the file cut to the limit.
Bytes FileInput(BYTE choice, const Bytes& file) {
  // The choice byte counts towards the limit, so at most 65535 bytes of the file follow it: a file
  // of 70000 bytes gives an input of exactly 65536.
  Bytes input{choice};
  input.insert(input.end(), file.begin(), file.begin() + static_cast<std::ptrdiff_t>(
                                                           std::min(file.size(), kFileInputLimit - 1)));
  return input;
}

// The current folder must be one level below the root, which is also what the "..\\CFG" path
// further down relies on.
fs::path TreeRoot() { return fs::current_path().parent_path(); }

// Every file under the installation, by its path relative to the root.
std::map<std::string, Bytes> FilesOfTree() {
  std::map<std::string, Bytes> files;
  // Passing an error code makes a root that can't be opened give an empty map instead of an
  // exception.
  std::error_code ignored;
  for (const auto& entry : fs::recursive_directory_iterator(TreeRoot(), ignored)) {
    // The leading slash lets a search for "/base/" match that folder even when it lies directly
    // under the root.
    if (entry.is_regular_file(ignored)) files["/" + fs::relative(entry.path(), TreeRoot()).generic_string()] =
        ReadAll(entry.path());
  }
  return files;
}

std::string Stem(const std::string& path) { return fs::path(path).stem().string(); }

}  // namespace

bool WriteSeed(const std::string& path, const Bytes& bytes) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  const bool good = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // The file is closed whether or not the write succeeded, and the close is checked too, since
  // buffered bytes may fail only then. Empty bytes count as success and leave an empty file.
  return std::fclose(file) == 0 && good;
}

int WriteCacheFileSeeds(const std::string& folder,
                        const std::vector<std::pair<int, std::vector<AnsweredPart>>>& answers) {
  // Taken before any answer is dispatched: a path already in it is never treated as a handler's
  // output, even if its contents change later.
  const std::map<std::string, Bytes> before = FilesOfTree();
  const std::string code = fuzztree::FirstCode();
  int written = 0;
  for (const auto& [choice, parts] : answers) {
    fuzztree::Clean();
    // Queued twice, just as a reply seed begins with its choice twice. The record is built anew
    // each time because the queue takes the keys and the instrument list out of the one it is
    // given.
    for (int i = 0; i < 2; ++i) {
      REQINFO awaited = fuzzinput::AwaitedRequest(choice, code.c_str());
      gReqQueue.QueueRequest(awaited);
    }
    char errorText[kErrorTextSize] = {};
    for (const AnsweredPart& part : parts) {
      // The header is copied so that its compression flag can be cleared; the body is handed over
      // as plain bytes.
      INFOHEAD head = part.head;
      head.compressed = 0;
      // A negative result skips the rest of this answer, but the files its earlier parts wrote are
      // still collected below.
      if (DispatchReply(head, part.body.data(), static_cast<int>(part.body.size()), errorText) < 0) break;
    }
    // Set by hand so that Save finds the index marked as changed whatever the handlers did.
    gNewsIndex.dirty = 1;
    if (!gNewsIndex.Save()) return 0;
    Bytes baseIndex, baseText;
    for (const auto& [path, bytes] : FilesOfTree()) {
      if (before.count(path) || bytes.empty()) continue;
      BYTE kind = fuzzinput::CacheFileChoiceOf(path);
      // Only the file named after the requested code stays a trend history; one with any other
      // stem is seeded as a trend day.
      if (kind == fuzzinput::kFileTrendHistory && Stem(path) != code) kind = fuzzinput::kFileTrendDay;
      const std::string base = code + std::to_string(fuzzinput::kBaseSection);
      // The index and the text of a base section form one input, so both are held back until the
      // loop ends. The extension .idx marks the index, and any other is taken as the text.
      if (path.find("/base/") != std::string::npos && Stem(path) == base) {
        (path.ends_with(".idx") ? baseIndex : baseText) = bytes;
        continue;
      }
      // Here kCacheFiles means that the path matched no kind of cache file.
      if (kind == fuzzinput::kCacheFiles) continue;
      // The choice goes into the name so that two answers writing files of the same name don't
      // overwrite each other's seeds.
      const std::string name = folder + "/" + std::to_string(choice) + "-" + fs::path(path).filename().string();
      if (WriteSeed(name, FileInput(kind, bytes))) ++written;
    }
    if (!baseIndex.empty()) {
      // The index length comes first, low byte before high: 300 bytes give 2C 01. The text needs
      // no length, as it runs to the end.
      Bytes input{static_cast<uint8_t>(baseIndex.size()), static_cast<uint8_t>(baseIndex.size() >> 8)};
      input.insert(input.end(), baseIndex.begin(), baseIndex.end());
      input.insert(input.end(), baseText.begin(), baseText.end());
      if (WriteSeed(folder + "/" + std::to_string(choice) + "-base", FileInput(fuzzinput::kFileBaseIndex, input)))
        ++written;
    }
  }
  fuzztree::Clean();
  return written;
}

namespace {

std::string UserPath(const char* name) {
  char path[MAX_PATH];
  return UserFilePath(name, path, sizeof path);
}

// The file at a program path, as the program left it.
Bytes ReadProgramFile(const std::string& path) {
  const int file = FileOpen(path.c_str(), "rb");
  if (file == -1) return {};
  Bytes bytes(FileGetSize(file));
  // Shrinks the buffer to what was really read; a negative result is raised to 0 and gives empty
  // bytes.
  bytes.resize(static_cast<size_t>(std::max(0, FileRead(file, bytes.data(), 1, static_cast<int>(bytes.size())))));
  FileClose(file);
  return bytes;
}

// Writes the file target's seed of the file at a program path.
bool SeedOfFile(const std::string& folder, const char* name, BYTE choice, const std::string& path) {
  // A missing file and an empty one both count as no seed.
  const Bytes bytes = ReadProgramFile(path);
  return !bytes.empty() && WriteSeed(folder + "/" + name, FileInput(choice, bytes));
}

bool PutProgramFile(const std::string& path, const Bytes& bytes) {
  return fuzztree::PutFile(path.c_str(), bytes.data(), bytes.size());
}

// Fields not set here stay zero from the initialiser, except the order price, which carries the
// explicit not-set value.
DealData PriceDeal(int instrument) {
  DealData deal{};
  deal.kind = kDealPrice;
  deal.instrument1 = STKPTR(0, 0, instrument);
  deal.lots1 = 2;
  deal.triggerValue = 3000.0f;
  deal.orderPrice = NotSetValue();
  return deal;
}

// The first leg, instrument 1 with 2 lots, comes from PriceDeal; the trigger value is replaced, 5
// instead of 3000.
DealData SpreadDeal() {
  DealData deal = PriceDeal(1);
  deal.kind = kDealSpread;
  deal.instrument2 = STKPTR(0, 0, 2);
  deal.side2 = 1;
  deal.lots2 = 2;
  deal.triggerValue = 5.0f;
  return deal;
}

// Two programs set, as the trading settings dialog writes them.
int WriteTradingSeed(const std::string& folder) {
  constexpr char kTradingIni[] = "..\\CFG\\TRADING.INI";
  PutProgramFile(kTradingIni, {});
  // The first write that fails stops the chain, so no seed is made from a half-filled file.
  // Entries 0 and 2 are set and 1 is left out, which gives the reader a gap in the numbering.
  const bool written = WritePrivateProfileStringA("CONSIGN", "Company", "1", kTradingIni) &&
                       WritePrivateProfileStringA("CONSIGN", "Name0", "Futures desk", kTradingIni) &&
                       WritePrivateProfileStringA("CONSIGN", "Exe0", "..\\trader\\desk.exe", kTradingIni) &&
                       WritePrivateProfileStringA("CONSIGN", "Name2", "Spare", kTradingIni) &&
                       WritePrivateProfileStringA("CONSIGN", "Exe2", "C:\\Programs\\spare\\spare.exe", kTradingIni) &&
                       SeedOfFile(folder, "trading-programs", fuzzinput::kUserTrading, kTradingIni);
  (void)DeleteFileA(kTradingIni);  // a seed's scratch: the next seed writes over it
  return written;
}

// The page file as the user's page, the index the scan writes for it and the
// last page naming it, each part after its length.
int WritePagesSeed(const std::string& folder, const Bytes& page) {
  char pagePath[MAX_PATH];
  UserPagePath(fuzzinput::kPagesInputPage, pagePath, sizeof pagePath);
  PutProgramFile(pagePath, page);
  // Must follow the placing of the page, which the scan has to find, and precede the reading of
  // the index below.
  LoadPageIndex();
  if (!WriteLastPage(pagePath)) return 0;
  const std::string index = UserPath(kPageIndexFile), last = UserPath(kLastPageDat);
  Bytes input;
  // The order is part of the input's layout: index, last page, then the page itself without a
  // length. A file that can't be read becomes length 0 with no bytes.
  for (const Bytes& part : {ReadProgramFile(index), ReadProgramFile(last)}) {
    input.push_back(static_cast<uint8_t>(part.size()));
    input.push_back(static_cast<uint8_t>(part.size() >> 8));
    input.insert(input.end(), part.begin(), part.end());
  }
  input.insert(input.end(), page.begin(), page.end());
  for (const std::string& path : {index, last, std::string(pagePath)}) (void)DeleteFileA(path.c_str());  // scratch
  // Read before the count is reset; if the scan listed no page, no seed is written.
  const bool listed = gPageCount > 0;
  gPageCount = 0;
  return listed && WriteSeed(folder + "/pages", FileInput(fuzzinput::kUserPages, input));
}

}  // namespace

int WriteUserFileSeeds(const std::string& folder, const std::string& installCfg, const Bytes& page) {
  fuzztree::Clean();
  const InstrumentNaming naming = MarketNaming();
  int written = 0;

  // Each alarm fills different fields, so the file holds an upper price, a lower price with a lots
  // limit, and a sound with a volume limit.
  AlarmData alarms[3] = {EmptyAlarm(STKPTR(0, 0, 0)), EmptyAlarm(STKPTR(0, 0, 1)), EmptyAlarm(STKPTR(0, 0, 2))};
  alarms[0].priceUpper = 3100.0f;
  alarms[1].priceLower = 2900.0f;
  alarms[1].curLotsLimit = 50.0f;
  std::strcpy(alarms[2].soundPath, "ring.wav");
  alarms[2].volumeLimit = 1000.0f;
  // WriteSeed's bool adds 1 or 0 to the count, here and in the sums that follow.
  written += WriteSeed(folder + "/alarms", FileInput(fuzzinput::kUserAlarms,
                                                     BuildAlarmFile(alarms, 3, kSoundSwitchBit, naming)));
  // The third deal fills the batch fields and is in the sending state, which the first two leave
  // at zero or at their defaults.
  DealData deals[3] = {PriceDeal(0), SpreadDeal(), PriceDeal(3)};
  deals[2].batch = 1;
  deals[2].batchLots = 1;
  deals[2].batchInterval = 10;
  deals[2].state = kDealSending;
  written += WriteSeed(folder + "/deals", FileInput(fuzzinput::kUserDeals, BuildDealFile(deals, 3, naming)));

  // The log starts as an empty file; every placement appends a record.
  const std::string log = UserPath(kDealedLogFile);
  PutProgramFile(log, {});
  for (const DealData& deal : deals) AppendDealedLog(gUserDir, deal, naming);
  written += SeedOfFile(folder, "dealed-log", fuzzinput::kUserDealedLog, log);

  // An old-format file, as the blocks tests have it, and the current format
  // the catalogue converts it to.
  const TMarketData& market = *gMarkets[0];
  // The length is bounded because the directory field may fill its array without a terminating
  // zero.
  const std::string dir(market.description.directory,
                        strnlen(market.description.directory, sizeof market.description.directory));
  // Gives three blocks: one with two of the market's instruments and a zz01 line, one with no
  // entries, and one with a single instrument.
  const std::string oldBlocks = "[Old]\r\n" + dir + " " + market.names[0].code + "\r\n" + dir + " " +
                                market.names[1].code + "\r\n05  zz01\r\n[Empty]\r\n[Second]\r\n" + dir + " " +
                                market.names[2].code + "\r\n";
  const Bytes oldBytes(oldBlocks.begin(), oldBlocks.end());
  written += WriteSeed(folder + "/blocks-old", FileInput(fuzzinput::kUserBlocks, oldBytes));
  written += WriteSeed(folder + "/preset-blocks-old", FileInput(fuzzinput::kUserPresetBlocks, oldBytes));
  const std::string blocks = UserPath("blocks.ini");
  // A TBlockGroup is then made and dropped only for its effect on this file. Both seeds after it
  // read the converted result, so the same bytes serve the user and the preset choice.
  PutProgramFile(blocks, oldBytes);
  { TBlockGroup group; }
  written += SeedOfFile(folder, "blocks", fuzzinput::kUserBlocks, blocks);
  written += SeedOfFile(folder, "preset-blocks", fuzzinput::kUserPresetBlocks, blocks);
  (void)DeleteFileA(blocks.c_str());  // a seed's scratch: the next seed writes over it

  // The column schemes of the installation's settings, loaded and saved.
  const std::string settings = UserPath("SETTING.INI");
  PutProgramFile(settings, ReadAll(installCfg + "/setting.ini"));
  // Taken before the save below rewrites the same file.
  written += SeedOfFile(folder, "settings-installed", fuzzinput::kUserSettings, settings);
  ResetColumnTables();
  LoadColumnTables(nullptr);
  // Moves a column between load and save, so the tables being saved are not just those loaded.
  MoveSchemeColumn(0, SchemeField(0, 0), 0, 1);
  const bool saved = SaveColumnTables();
  // Drops the moved column from the global tables; the result of the save is already kept.
  ResetColumnTables();
  if (saved) written += SeedOfFile(folder, "settings-saved", fuzzinput::kUserSettings, settings);
  (void)DeleteFileA(settings.c_str());  // a seed's scratch: the next seed writes over it
  written += WriteSeed(folder + "/trading", FileInput(fuzzinput::kUserTrading, ReadAll(installCfg + "/TRADING.INI")));
  written += WriteTradingSeed(folder);
  written += WritePagesSeed(folder, page);
  (void)DeleteFileA(log.c_str());  // a seed's scratch: the next seed writes over it
  return written;
}

int WriteMarketFileSeeds(const std::string& folder) {
  const testserver::Universe& universe = fuzztree::Universe();
  // These three come straight from the universe as bytes and need no file in the installation.
  int written = WriteSeed(folder + "/mkinfo", FileInput(fuzzinput::kMarketInfo, universe.MarketFile())) +
                WriteSeed(folder + "/systime", FileInput(fuzzinput::kMarketZones, universe.ZoneFile())) +
                WriteSeed(folder + "/nametbl", FileInput(fuzzinput::kMarketNames, universe.NameTable(0)));
  // A few instruments quoted; what a market saves is its whole name table's quotes.
  TMarketData& market = *gMarkets[0];
  // Prices keep low below last and last below high: for i = 2 the previous close is 300200, the
  // high 300700, the low 299700, the last 300300 and the volume 3000.
  for (int i = 0; i < market.count && i < 4; ++i) {
    STKREAL& quote = market.quotes[i];
    quote.prevClose = quote.open = 300000 + 100 * static_cast<DWORD>(i);
    quote.high = quote.prevClose + 500;
    quote.low = quote.prevClose - 500;
    quote.last = quote.prevClose + 100;
    quote.volume = 1000.0f * static_cast<float>(i + 1);
  }
  // Its folder made first: the installation keeps no files of its own there.
  char path[MAX_PATH];
  // TableFilePath also fills the path buffer, which the seed and the deletion below use again.
  PutProgramFile(market.TableFilePath("real", path, sizeof path), {});
  market.SaveQuotes();
  written += SeedOfFile(folder, "real", fuzzinput::kMarketQuotes, path);
  // Clears the whole table, not just the quoted few, so that the made-up prices don't stay in the
  // global market.
  std::memset(market.quotes, 0, sizeof(STKREAL) * static_cast<size_t>(market.count));
  (void)DeleteFileA(path);  // a seed's scratch: the next seed writes over it
  return written;
}
