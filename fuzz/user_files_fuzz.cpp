// The readers of the user's and the installation's own files, over any
// bytes, laid out as file_input.h says: the alarm and order lists (what is
// read builds a list that reads back whole), the placed-order log, the blocks
// files (preset and user, either format, saved again after the load), the
// column schemes of SETTING.INI (loaded, saved and loaded again), the trading
// programs of TRADING.INI as the trading menu, a start and the order route
// read them, the page index with the last page and a page file (loaded,
// saved and loaded again to as many rows), and under all the INI files the
// parser (each file parsed, written out and parsed again) and the key
// readers (every key of every section read whole and cut). They run in the
// throw-away installation (fuzz_tree.h); what they reach is noted (reach.h).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/files/file_io.h"
#include "answered_gui.h"
#include "file_input.h"
#include "fuzz_tree.h"
#include "marketdata/blocks/block_group.h"
#include "marketdata/cache/data_paths.h"
#include "platform/win/files/ini_document.h"
#include "platform/win/shell/dialogs.h"
#include "platform/vcl/vcl.h"
#include "platform/win/winapi.h"
#include "reach.h"
#include "shell/entry/trading_program_list.h"
#include "shell/page/file_names.h"
#include "shell/page/index.h"
#include "trading/alarm/alarm_files.h"
#include "trading/orders/consign_order.h"
#include "trading/orders/dealed_log.h"
#include "views/quotelist/column_schemes.h"

namespace {

constexpr char kPresetBlocks[] = "..\\cfg\\blocks.ini";
// Room for the INI readers: a key's value whole, and a few bytes to cut it.
constexpr DWORD kValueRoom = 4096;
constexpr DWORD kCutRoom = 3;
constexpr DWORD kSectionRoom = 65536;

std::string UserPath(const char* name) {
  char path[MAX_PATH];
  return UserFilePath(name, path, sizeof path);
}

// What the alarm list reads, written again, reads back to as many alarms.
void ReadAlarms(const std::vector<BYTE>& bytes) {
  const InstrumentNaming naming = MarketNaming();
  const auto anyWave = [](const char*) { return true; };
  const AlarmFileContents read = ParseAlarmFile(bytes, static_cast<long long>(bytes.size()), naming, anyWave);
  const std::vector<BYTE> again = BuildAlarmFile(read.alarms.data(), static_cast<int>(read.alarms.size()),
                                                 read.switches, naming);
  const AlarmFileContents reread = ParseAlarmFile(again, static_cast<long long>(again.size()), naming, anyWave);
  if (reread.alarms.size() != read.alarms.size()) std::abort();
}

void ReadDeals(const std::vector<BYTE>& bytes) {
  const InstrumentNaming naming = MarketNaming();
  const DealFileContents read = ParseDealFile(bytes, static_cast<long long>(bytes.size()), naming, 1000);
  const std::vector<BYTE> again = BuildDealFile(read.deals.data(), static_cast<int>(read.deals.size()), naming);
  const DealFileContents reread = ParseDealFile(again, static_cast<long long>(again.size()), naming, 1000);
  if (reread.deals.size() != read.deals.size()) std::abort();
}

// The blocks catalogue is built over the loaded markets, then the user's
// blocks are saved (a partly read file is left as it is).
void ReadBlocks(const char* path, const uint8_t* data, size_t size) {
  if (!fuzztree::PutFile(path, data, size)) return;
  TBlockGroup group;
  (void)group.SaveUserBlocks();  // a refused save is one more outcome; it tells the user itself
}

void ReadSettings(const uint8_t* data, size_t size) {
  if (!fuzztree::PutFile(UserPath("SETTING.INI").c_str(), data, size)) return;
  ResetColumnTables();
  LoadColumnTables(nullptr);
  (void)SaveColumnTables();  // what the reader makes of a save of fuzzed schemes is the check
  ResetColumnTables();
  LoadColumnTables(nullptr);
  ResetColumnTables();
}

// As the trading menu lists the programs, a start locates each and the
// order route reads its client.
void ReadTrading(const uint8_t* data, size_t size) {
  if (!fuzztree::PutFile(kTradingIni, data, size)) return;
  fuzzreach::Note("trading-menu-programs", static_cast<long long>(TradingMenuPrograms().size()));
  int located = 0;
  for (int number = 0; number < kTradingProgramSlots; ++number) {
    const TradingProgram program = ReadTradingProgram(number);
    char full[kTradingProgramPathSize], folder[kTradingProgramPathSize];
    if (program.path[0]) located += TradingProgramLocation(program.path, full, folder);
  }
  fuzzreach::Note("trading-program-paths", located);
  ConsignClient client;
  fuzzreach::Note("order-client-path", client.Load());
}

// Every key of every section, read whole and cut short, as text and as a
// number; every section read whole and cut short.
void ReadIniKeys(const char* path) {
  std::vector<char> names(kSectionRoom), section(kSectionRoom), value(kValueRoom);
  GetPrivateProfileSectionNamesA(names.data(), kCutRoom, path);
  const DWORD namesLength = GetPrivateProfileSectionNamesA(names.data(), static_cast<DWORD>(names.size()), path);
  long long keys = 0;
  for (const char* name = names.data(); name < names.data() + namesLength && *name; name += std::strlen(name) + 1) {
    GetPrivateProfileSectionA(name, section.data(), kCutRoom, path);
    const DWORD length = GetPrivateProfileSectionA(name, section.data(), static_cast<DWORD>(section.size()), path);
    for (const char* line = section.data(); line < section.data() + length && *line; line += std::strlen(line) + 1) {
      const char* equals = std::strchr(line, '=');
      const std::string key = equals ? std::string(line, equals) : std::string(line);
      GetPrivateProfileStringA(name, key.c_str(), "", value.data(), kValueRoom, path);
      GetPrivateProfileStringA(name, key.c_str(), "default", value.data(), kCutRoom, path);
      GetPrivateProfileIntA(name, key.c_str(), -1, path);
      ++keys;
    }
    // The keys of a section, as a null key asks for them.
    GetPrivateProfileStringA(name, nullptr, "", value.data(), kValueRoom, path);
  }
  fuzzreach::Note("ini-keys", keys);
}

// Splits a pages input into its three parts (file_input.h).
std::vector<std::string_view> PagesParts(const uint8_t* data, size_t size) {
  std::vector<std::string_view> parts;
  const char* at = reinterpret_cast<const char*>(data);
  const char* end = at + size;
  for (int part = 0; part < 2; ++part) {
    if (end - at < 2) return {};
    const size_t length = std::min<size_t>(static_cast<BYTE>(at[0]) | static_cast<BYTE>(at[1]) << 8,
                                           static_cast<size_t>(end - at - 2));
    parts.emplace_back(at + 2, length);
    at += 2 + length;
  }
  parts.emplace_back(at, static_cast<size_t>(end - at));
  return parts;
}

bool PutPart(const std::string& path, std::string_view part) {
  return fuzztree::PutFile(path.c_str(), reinterpret_cast<const uint8_t*>(part.data()), part.size());
}

std::string PagePath() {
  char path[MAX_PATH];
  UserPagePath(fuzzinput::kPagesInputPage, path, sizeof path);
  return path;
}

// The index rebuilt from the files, the last page found in it; what is saved
// loads again to as many rows.
void ReadPages(const uint8_t* data, size_t size) {
  const std::vector<std::string_view> parts = PagesParts(data, size);
  if (parts.empty() || !PutPart(UserPath(kPageIndexFile), parts[0]) || !PutPart(UserPath(kLastPageDat), parts[1]) ||
      !PutPart(PagePath(), parts[2]))
    return;
  LoadPageIndex();
  const int rows = gPageCount;
  fuzzreach::Note("page-index-rows", rows);
  fuzzreach::Note("last-page-row", LastPageRow());
  char last[kLastPageSize + 1];
  ReadLastPage(last);
  if (!SavePageIndex()) return;
  LoadPageIndex();
  if (gPageCount != rows) std::abort();
}

// The parser keeps every line: what it writes parses to the same sections
// and keys.
void ParseIni(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const platform::IniDocument document = platform::IniDocument::Parse(bytes);
  const platform::IniDocument again = platform::IniDocument::Parse(document.Serialize());
  if (again.SectionNames() != document.SectionNames()) std::abort();
  for (const std::string& section : document.SectionNames()) {
    if (again.SectionLines(section) != document.SectionLines(section)) std::abort();
  }
}

void RemoveInstallationFiles() {
  // Each may be absent: an input writes only some of them.
  (void)DeleteFileA(kPresetBlocks);
  (void)DeleteFileA(kTradingIni);
  for (const char* name : {"blocks.ini", "SETTING.INI", kPageIndexFile, kLastPageDat})
    (void)DeleteFileA(UserPath(name).c_str());
  (void)DeleteFileA(PagePath().c_str());
  gPageCount = 0;
}

// The file of an INI choice.
std::string IniPath(fuzzinput::UserFileChoice choice) {
  switch (choice) {
    case fuzzinput::kUserPresetBlocks: return kPresetBlocks;
    case fuzzinput::kUserBlocks: return UserPath("blocks.ini");
    case fuzzinput::kUserSettings: return UserPath("SETTING.INI");
    case fuzzinput::kUserTrading: return kTradingIni;
    default: return {};
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzztree::Install();
  // A blocks file that cannot be saved over is told in a message box.
  fuzztree::StartAnsweredGui();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  fuzztree::Clean();
  RemoveInstallationFiles();
  const auto choice = static_cast<fuzzinput::UserFileChoice>(data[0] % fuzzinput::kUserFiles);
  ++data;
  --size;
  const std::vector<BYTE> bytes(data, data + size);
  switch (choice) {
    case fuzzinput::kUserAlarms: ReadAlarms(bytes); break;
    case fuzzinput::kUserDeals: ReadDeals(bytes); break;
    case fuzzinput::kUserDealedLog:
      ParseDealedLog(std::vector<char>(data, data + size), MarketNaming());
      break;
    case fuzzinput::kUserPresetBlocks: ReadBlocks(kPresetBlocks, data, size); break;
    case fuzzinput::kUserBlocks: ReadBlocks(UserPath("blocks.ini").c_str(), data, size); break;
    case fuzzinput::kUserSettings: ReadSettings(data, size); break;
    case fuzzinput::kUserTrading: ReadTrading(data, size); break;
    case fuzzinput::kUserPages: ReadPages(data, size); break;
    case fuzzinput::kUserFiles: break;
  }
  const std::string ini = IniPath(choice);
  if (!ini.empty()) {
    ParseIni(data, size);
    // The file as the reader left it (the blocks and the schemes are saved
    // over): written again as the input was.
    if (fuzztree::PutFile(ini.c_str(), data, size)) ReadIniKeys(ini.c_str());
  }
  RemoveInstallationFiles();
  return 0;
}
