// Refilling a news view's list of 5,000 headlines (newest first, a branch's
// keywords applied, day separators) beside adding the same 5,000 formatted
// lines to a bare list box, the baseline of the same run.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "marketdata/news_index.h"
#include "platform/testing/input/driver.h"
#include "platform/testing/process/temp_dir.h"
#include "platform/vcl/vcl.h"
#include "shell/frame/bars/news_line.h"
#include "shell/page/multi_view_main.h"
#include "views/info/news_types.h"
#include "views/info/news_view.h"

namespace {

constexpr int kItems = kNewsBufferItems;
const char* const kTopics[] = {"铜价走强", "黄金避险需求上升", "沪铜库存下降"};

// A tree with one news type whose branch keeps every item, the index full
// of items over twenty days, and a news view in a page on a host form.
struct NewsBench {
  NewsBench() {
    platform::testing::EnsureApplication();
    for (const char* folder : {"bin", "cfg", "data"}) (void)CreateDirectoryA(folder, nullptr);  // fresh; the writes check
    SetCurrentDirectoryA("bin");
    if (!WritePrivateProfileStringA("NEWSTYPE", "Filter", "1,0,0,0", kNewsTypeIni)) std::abort();
    if (!WritePrivateProfileStringA("NEWSTYPE", "ID1", "要闻", kNewsTypeIni)) std::abort();
    if (!WritePrivateProfileStringA("NEWSTYPE", "ID1_BRANCH1", "金属,铜,黄金", kNewsTypeIni)) std::abort();
    LoadNewsTypeTable();
    gNewsIndex.Load();
    gNewsIndex.EnsureRoom(kItems);
    for (int i = 1; i <= kItems; ++i) {
      NEWSITEM item{};
      item.typeAndRead = 1u << 1;
      item.id = static_cast<DWORD>(i);
      item.dateTime = static_cast<DWORD>(900 + i % 60) << 20 | static_cast<DWORD>(1201 + i * 20 / kItems);
      std::snprintf(item.title, sizeof item.title, "新闻 %d %s", i, kTopics[i % 3]);
      gNewsIndex.Insert(item, false);
    }
    host = std::make_unique<TForm>(nullptr);
    host->SetBounds(0, 0, 900, 700);
    page = new TMultiViewMain(host.get(), kPageNew, nullptr);
    view = new TMsgForm(page, nullptr, nullptr, nullptr);
    view->SetBounds(0, 0, 900, 700);
    view->SearchPageTabChange(1);
    view->BranchPageTabTitleChange(1);
    bare = new TListBox(host.get());
    bare->SetParent(host.get());
    bare->SetStyle(lbOwnerDrawFixed);
    std::vector<NEWSITEM> items(kItems);
    const int copied = gNewsIndex.GetLatest(1, items.data(), kItems);
    for (int i = copied - 1; i >= 0; --i) {
      char line[kNewsLineSize];
      FormatNewsLine(items[static_cast<size_t>(i)], line);
      lines.emplace_back(line);
    }
  }
  ~NewsBench() {
    host.reset();
    gNewsIndex.count = 0;
  }

  platform::ScopedTempDir dir;
  std::unique_ptr<TForm> host;
  TMultiViewMain* page = nullptr;
  TMsgForm* view = nullptr;
  TListBox* bare = nullptr;
  std::vector<std::string> lines;
};

NewsBench& Bench() {
  static NewsBench bench;
  return bench;
}

void BM_NewsListBareListBox(benchmark::State& state) {
  NewsBench& bench = Bench();
  for (auto _ : state) {
    bench.bare->Clear();
    intptr_t id = static_cast<intptr_t>(bench.lines.size());
    for (const std::string& line : bench.lines)
      bench.bare->Items()->AddObject(line.c_str(), reinterpret_cast<TObject*>(id--));
  }
  state.counters["rows"] = static_cast<double>(bench.bare->Count());
}
BENCHMARK(BM_NewsListBareListBox)->Unit(benchmark::kMillisecond);

void BM_NewsListRefill(benchmark::State& state) {
  NewsBench& bench = Bench();
  for (auto _ : state) bench.view->RefillNewsList();
  state.counters["rows"] = static_cast<double>(bench.view->NewsList->Count());
}
BENCHMARK(BM_NewsListRefill)->Unit(benchmark::kMillisecond);

}  // namespace
