#include "fuzz_tree.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <vector>

#include "feed/realtime/realtime_records.h"
#include "feed/replies/reply_dispatch.h"
#include "feed/requests/request_queue.h"
#include "foundation/files/create_directories.h"
#include "foundation/files/file_io.h"
#include "foundation/files/set_aside.h"
#include "marketdata/cache/data_io.h"
#include "marketdata/cache/data_paths.h"
#include "marketdata/instruments/markets.h"
#include "marketdata/news_index.h"
#include "marketdata/program_clock.h"
#include "tools/testserver/universe.h"

namespace fuzztree {
namespace {

namespace fs = std::filesystem;

constexpr DWORD kStandingClock = 100000;

struct Tree {
  fs::path root;
  testserver::Universe universe{1};
  // Every market's name table as loaded.
  std::vector<std::vector<STKNAME>> names;
  // The program clock at the start: the day the cache files are of.
  PACKTIME clock = 0;

  ~Tree() {
    std::error_code ignored;
    fs::current_path(fs::temp_directory_path(), ignored);
    fs::remove_all(root, ignored);
  }
};

Tree* gTree = nullptr;

void Fail(const char* what) {
  std::fprintf(stderr, "fuzz tree: %s\n", what);
  std::abort();
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  const int file = FileOpen(path.c_str(), "wb");
  if (file == -1) Fail("cannot write the universe's files");
  if (FileWrite(file, bytes.data(), 1, static_cast<int>(bytes.size())) != static_cast<int>(bytes.size()) ||
      FileTruncate(file, static_cast<LONG>(bytes.size())) != static_cast<LONG>(bytes.size()))
    Fail("cannot write the universe's files");
  FileClose(file);
}

// The market file and every market's name table.
void WriteMarketFiles(const testserver::Universe& universe) {
  WriteFile("..\\cfg\\mkinfo.cfg", universe.MarketFile());
  for (size_t m = 0; m < universe.markets().size(); ++m) {
    const testserver::Market& market = universe.markets()[m];
    std::error_code error;
    fs::create_directories(gTree->root / "data" / market.directory, error);
    WriteFile("..\\data\\" + market.directory + "\\nametbl." + market.extension, universe.NameTable(m));
  }
}

// Everything under data\ and tmp\, the message files in bin\ and the files
// readers set aside under cfg\ go, and nobody is left to be told of them;
// the name tables are in memory and need no files.
void RemoveWrittenFiles() {
  std::error_code ignored;
  for (const char* folder : {"data", "tmp"}) {
    for (const auto& entry : fs::directory_iterator(gTree->root / folder, ignored)) fs::remove_all(entry, ignored);
  }
  for (const auto& entry : fs::directory_iterator(gTree->root / "bin", ignored)) fs::remove_all(entry, ignored);
  std::vector<fs::path> setAside;
  for (const auto& entry : fs::recursive_directory_iterator(gTree->root / "cfg", ignored))
    if (entry.path().extension() == ".unread") setAside.push_back(entry.path());
  for (const fs::path& path : setAside) fs::remove_all(path, ignored);
  (void)TakeUntoldSetAsides();
}

void SetClocks() {
  gClock = gTree->clock;
  for (int m = 0; m < gMarketCount; ++m) gMarkets[m]->SetMarketTime(gClock);
}

}  // namespace

void Install() {
  static Tree tree;
  gTree = &tree;
  std::random_device random;
  tree.root = fs::temp_directory_path() / ("kestrix-fuzz-" + std::to_string(random()));
  std::error_code error;
  for (const char* folder : {"bin", "cfg/user", "data", "tmp", "share"}) fs::create_directories(tree.root / folder, error);
  if (error) Fail("cannot make the folders");
  setenv("TMPDIR", (tree.root / "tmp").c_str(), 1);
  setenv("XDG_DATA_HOME", (tree.root / "share").c_str(), 1);
  fs::current_path(tree.root / "bin", error);
  if (error) Fail("cannot enter bin");
  std::strcpy(gUserDir, "..\\cfg\\user\\");

  WriteMarketFiles(tree.universe);
  if (LoadMarkets(true, nullptr) != 1) Fail("the markets did not load");
  for (int m = 0; m < gMarketCount; ++m) {
    const TMarketData& market = *gMarkets[m];
    tree.names.emplace_back(market.names, market.names + market.count);
  }
  // The markets' clocks stand at the start's date, so that today's files,
  // stamped with the program clock as the program stamps them, are not stale.
  RefreshClock();
  tree.clock = gClock;
  SetClocks();
  gNewsIndex.Load();
  gReqQueue.hooks().now = [] { return kStandingClock; };
  gReqQueue.hooks().send = [](const REQINFO&) { return 1; };
  gReqQueue.hooks().closeLink = [] {};
  RemoveWrittenFiles();
}

void Clean() {
  RemoveWrittenFiles();
  for (int m = 0; m < gMarketCount; ++m) {
    TMarketData& market = *gMarkets[m];
    const std::vector<STKNAME>& names = gTree->names[static_cast<size_t>(m)];
    std::memcpy(market.names, names.data(), names.size() * sizeof(STKNAME));
    market.count = static_cast<int>(names.size());
  }
  gNewsIndex.count = 0;
  gNewsIndex.fetching = 0;
  gReqQueue.ResetRequestQueue();
  ResetReplyState();
  gClockTick = 0;
  gClockLateNight = 0;
  SetClocks();
}

bool PutFile(const char* path, const uint8_t* data, size_t size) {
  std::string folder = path;
  const size_t cut = folder.find_last_of('\\');
  if (cut != std::string::npos) {
    folder.resize(cut);
    // A drive has no folder to make.
    if (!folder.empty() && folder.back() != ':' && !CreateDirectories(folder.c_str())) return false;
  }
  // The open below keeps what it does not write over: an old file that stays would leave its tail.
  if (!DeleteFileA(path) && GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES) return false;
  const int file = FileOpen(path, "wb");
  if (file == -1) return false;
  const bool whole = size == 0 || FileWrite(file, data, 1, static_cast<int>(size)) == static_cast<int>(size);
  FileClose(file);
  return whole;
}

const std::string& FirstCode() { return gTree->universe.markets()[0].instruments[0].code; }

const testserver::Universe& Universe() { return gTree->universe; }

void PutMarketFiles() {
  RemoveWrittenFiles();
  WriteMarketFiles(gTree->universe);
  WriteFile("..\\cfg\\systime.dat", gTree->universe.ZoneFile());
}

}  // namespace fuzztree
