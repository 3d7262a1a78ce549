// The readers of the user's and the installation's own files, over any
// bytes, laid out as file_input.h says: the alarm and order lists (what is
// read builds a list that reads back whole), the placed-order log, the blocks
// files (preset and user, either format, saved again after the load), the
// column schemes of SETTING.INI (loaded, saved and loaded again), the trading
// programs of TRADING.INI, and under all of them the INI parser (each file
// parsed, written out and parsed again). They run in the throw-away
// installation (fuzz_tree.h).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/files/file_io.h"
#include "file_input.h"
#include "fuzz_tree.h"
#include "marketdata/blocks/block_group.h"
#include "marketdata/cache/data_paths.h"
#include "platform/win/files/ini_document.h"
#include "platform/win/shell/dialogs.h"
#include "platform/vcl/vcl.h"
#include "platform/win/winapi.h"
#include "trading/alarm/alarm_files.h"
#include "trading/orders/dealed_log.h"
#include "views/quotelist/column_schemes.h"

namespace {

constexpr char kPresetBlocks[] = "..\\cfg\\blocks.ini";
constexpr char kTradingIni[] = "..\\CFG\\TRADING.INI";
constexpr int kTradingSlots = 4;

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
  group.SaveUserBlocks();
}

void ReadSettings(const uint8_t* data, size_t size) {
  if (!fuzztree::PutFile(UserPath("SETTING.INI").c_str(), data, size)) return;
  ResetColumnTables();
  LoadColumnTables(nullptr);
  SaveColumnTables();
  ResetColumnTables();
  LoadColumnTables(nullptr);
  ResetColumnTables();
}

void ReadTrading(const uint8_t* data, size_t size) {
  if (!fuzztree::PutFile(kTradingIni, data, size)) return;
  for (int i = 0; i < kTradingSlots; ++i) {
    char key[16], value[MAX_PATH];
    std::snprintf(key, sizeof key, "Name%d", i);
    GetPrivateProfileStringA("CONSIGN", key, "", value, sizeof value, kTradingIni);
    std::snprintf(key, sizeof key, "Exe%d", i);
    GetPrivateProfileStringA("CONSIGN", key, "", value, sizeof value, kTradingIni);
  }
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
  DeleteFileA(kPresetBlocks);
  DeleteFileA(kTradingIni);
  for (const char* name : {"blocks.ini", "SETTING.INI"}) DeleteFileA(UserPath(name).c_str());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzztree::Install();
  // A blocks file that cannot be saved over is told in a message box, which
  // the GUI thread answers.
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  Application->Initialize();
  platform::SetMessageBoxResponder([](const char*, const char*, UINT) { return IDOK; });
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
    case fuzzinput::kUserFiles: break;
  }
  if (choice >= fuzzinput::kUserPresetBlocks) ParseIni(data, size);
  RemoveInstallationFiles();
  return 0;
}
