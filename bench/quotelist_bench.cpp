// The quote list beside its baselines, in the same run: a full repaint of a
// 1000 x 700 list against a plain owner-drawn grid of the same texts and bare
// GDI of the same cells; a quote change in a shown and a hidden row of 2,000
// against one row band of the plain grid; the local sorts of 7,168 rows
// against std::stable_sort with the same comparison.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "marketdata/blocks/block_group.h"
#include "shell/entry/block_catalogue.h"
#include "marketdata/cache/data_paths.h"
#include "marketdata/instruments/markets.h"
#include "marketdata/theme.h"
#include "platform/testing/input/driver.h"
#include "platform/testing/pictures/memory_dc.h"
#include "platform/testing/process/temp_dir.h"
#include "platform/vcl/vcl.h"
#include "shell/entry/user_files.h"
#include "shell/page/multi_view_main.h"
#include "shell/view/defaults.h"
#include "shell/view/sorts.h"
#include "views/quotelist/column_schemes.h"
#include "views/quotelist/quote_cell.h"
#include "views/quotelist/report.h"

namespace {

// The paint benchmarks share this size: the list's grid area, the plain form's client area and the
// bare bitmap are all set up from it.
constexpr int kWidth = 1000;
constexpr int kHeight = 700;
constexpr int kCols = 20;
constexpr int kSortRows = kReportRows;
// Twenty column ids, with the twenty widths below matched to them by position; the Count value of
// "20" written in ListWorld has to agree with both.
constexpr char kColumns[] = "0,1,9,2,3,4,5,6,7,8,10,11,24,25,26,27,28,29,12,31";
constexpr char kWidths[] = "4,8,6,6,6,6,6,6,7,8,6,6,5,6,6,6,5,5,6,8";

// An installation with one market of `rows` instruments (GBK names, live
// quotes) and the list's scheme of 20 columns, in a folder of its own.
class ListWorld {
 public:
  // The order matters: settings, colours, fonts and the market are in place before the page and
  // the list are created, because the list loads its content from them at the end.
  explicit ListWorld(int rows) {
    platform::testing::EnsureApplication();
    std::strcpy(gUserDir, ".\\");
    // Each scheme gets the same columns, so the layout measured does not depend on which scheme
    // the list picks. A failed write aborts, since the run would otherwise time some other layout.
    for (int k = 1; k <= kSchemeCount; ++k) {
      char section[16];
      std::snprintf(section, sizeof section, "TableDef%d", k);
      if (!WritePrivateProfileStringA(section, "Count", "20", UserFile(kUserSettingIni).path)) std::abort();
      if (!WritePrivateProfileStringA(section, "Id", kColumns, UserFile(kUserSettingIni).path)) std::abort();
      if (!WritePrivateProfileStringA(section, "ColWidth", kWidths, UserFile(kUserSettingIni).path)) std::abort();
    }
    // Gives the slots differing colours; slot 10, for example, becomes RGB(40, 215, 114), as 370 %
    // 256 is 114.
    for (int i = 0; i < kThemeColors; ++i) gColorTable[i] = RGB(i * 4, 255 - i * 4, (i * 37) % 256);
    for (int f = 0; f < kThemeFonts; ++f) gFontTable[f] = FONTREC{0, "宋体", 12};
    // Slot 0 is overwritten below, so market tables left from an earlier benchmark are released
    // first.
    ReleaseMarkets();
    MKINFO info{};
    info.type = 1;
    info.capacity = static_cast<WORD>(rows + 1);
    info.classCount = 1;
    std::strcpy(info.directory, "bench");
    std::strcpy(info.name, "沪市");
    gMarkets[0] = new TMarketData(0, info);
    gMarketCount = 1;
    TMarketData& market = *gMarkets[0];
    for (int i = 0; i < rows; ++i) {
      STKNAME& name = market.names[i];
      name.market = 0;
      name.index = static_cast<WORD>(i);
      // Codes are unique and ascend with the index, 600000 to 601999 for 2,000 rows, while the
      // names below repeat every 100 rows.
      std::snprintf(name.code, kCodeSize, "%06d", 600000 + i);
      std::snprintf(name.name, kInstrumentNameSize, "沪铜%02d", i % 100);
      name.priceDivisor = 100;
      name.volumeDivisor = 1;
      name.decimals = 2;
      STKREAL& q = market.quotes[i];
      q.prevClose = 3100000 + i * 7;
      // The offset from prevClose runs from -50 to +54 in steps of 13, so of nine successive rows
      // four are below it (i % 9 of 0 to 3) and five above.
      q.last = q.prevClose + (i % 9) * 13 - 50;
      q.open = q.high = q.low = q.last;
      q.volume = 12345.0f + i;
      q.amount = 123456789.0f + i;
      q.bids[0] = {q.last - 1, 20};
      q.asks[0] = {q.last + 1, 30};
    }
    market.count = rows;
    gBlockGroup = new TBlockGroup();
    host_ = new TForm(nullptr);
    host_->SetBorderStyle(bsNone);
    host_->SetBounds(0, 0, kWidth, kHeight + 40);
    page_ = new TMultiViewMain(host_, kPageNew, nullptr);
    host_->Show();
    // Defaults go in first; the assignments after them narrow the view to a single tab showing
    // block 0.
    ViewRecord record;
    SetViewAttrDefaults(VIEW_KIND_REPORT, &record.attr);
    record.attr.blockTabCount = 1;
    record.attr.blockIds[0] = 0;
    record.attr.currentBlock = 0;
    record.attr.instrument = STKPTR(0, 0, 0);
    list = new TReport(page_, &record, nullptr, nullptr);
    // The tool panel's height is added on top, so that kHeight remains for the grid below it.
    list->SetBounds(0, 0, kWidth, kHeight + list->ToolPanel->Height());
    list->Loaded = true;
    list->LoadContent();
    // Timer ticks would otherwise add work of their own to the timed loops.
    list->Timer1->SetEnabled(false);
    // Carries out the pending first paint now, so that it does not fall into the first timed
    // iteration.
    UpdateWindow(list->DrawGrid1->Handle());
  }
  // The host form goes first and takes the page and list it owns with it, while the block group
  // and markets they show still exist. The globals are then cleared for the next ListWorld.
  ~ListWorld() {
    delete host_;
    delete gBlockGroup;
    gBlockGroup = nullptr;
    ReleaseMarkets();
    gMarketCount = 0;
    ResetColumnTables();
  }
  TReport* list = nullptr;

 private:
  // As a member, the folder is created before the constructor body writes the settings and removed
  // only after the destructor body has finished.
  platform::ScopedTempDir folder_;
  TForm* host_ = nullptr;
  TMultiViewMain* page_ = nullptr;
};

// The plain grid: the same layout, colours, fonts and texts, drawn straight.
class PlainGrid : public TForm {
 public:
  // Texts and colours are taken from the list once, here, so painting needs no quote lookup and
  // later quote changes do not show. The list must outlive this form, whose font handle is
  // borrowed from it.
  explicit PlainGrid(TReport& list) : TForm(nullptr) {
    SetBorderStyle(bsNone);
    SetClientWidth(kWidth);
    SetClientHeight(kHeight);
    Grid = new TDrawGrid(this);
    Grid->SetParent(this);
    Grid->SetAlign(alClient);
    Grid->SetBorderStyle(bsNone);
    Grid->SetScrollBars(ssNone);
    Grid->SetGridLineWidth(0);
    // One extra row for the header and one for a row cut off at the bottom: 30 visible rows of
    // 2,000 give 32, while a list of 5 rows gives 6.
    const int rows = std::min(list.DrawGrid1->VisibleRowCount() + 2, list.RowCount + 1);
    Grid->SetColCount(list.DrawGrid1->ColCount());
    Grid->SetRowCount(rows);
    Grid->SetFixedCols(0);
    Grid->SetDefaultRowHeight(list.DrawGrid1->DefaultRowHeight());
    for (int c = 0; c < Grid->ColCount(); ++c) Grid->SetColWidths(c, list.DrawGrid1->ColWidths(c));
    font_ = list.Fonts[1];
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < Grid->ColCount(); ++c) {
        // Grid row 0 is the header, so grid row r shows list row r - 1. The header is clamped to
        // list row 0 and borrows that row's colours, with one fixed text in each column.
        const STKITEM& item = list.Rows[std::max(r - 1, 0)];
        const QuoteCell cell = QuoteCellOf(list.Attr.columnIds[c], {STKPTR(0, 0, item.index).Packed(), r, 0, false});
        texts_.push_back(r ? cell.text : "最新");
        colours_.push_back(ListColor(cell.colorKey));
      }
    // Leaves the cell painting to the handler below; with default drawing on, the grid would
    // prepare each cell itself as well and the baseline would cost more.
    Grid->DefaultDrawing = false;
    Grid->OnDrawCell = [this](TObject*, int col, int row, TRect rect, TGridDrawState) {
      DrawOne(Grid->Canvas()->Handle(), col, row, RECT{rect.Left, rect.Top, rect.Right, rect.Bottom});
    };
  }
  // Shared by the grid's paint handler and the bare GDI benchmark, so both issue the same calls
  // per cell. Creating and deleting the brush is part of the measured cost.
  void DrawOne(HDC dc, int col, int row, const RECT& r) {
    HBRUSH brush = CreateSolidBrush(ListColor(row % 2 ? kKeyOddRow : kKeyEvenRow));
    FillRect(dc, &r, brush);
    DeleteObject(brush);
    HGDIOBJ old = SelectObject(dc, font_);
    SetBkMode(dc, TRANSPARENT);
    // Row-major, in the order the constructor filled the vectors: with 20 columns, row 2, column 3
    // is entry 43.
    const size_t at = static_cast<size_t>(row) * Grid->ColCount() + col;
    SetTextColor(dc, colours_[at]);
    RECT box = r;
    DrawTextA(dc, texts_[at].c_str(), -1, &box, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
    // The font goes back out of the DC, which the caller goes on using for the next cell.
    SelectObject(dc, old);
  }
  TDrawGrid* Grid;

 private:
  HFONT font_;
  std::vector<std::string> texts_;
  std::vector<COLORREF> colours_;
};

// UpdateWindow paints before it returns, so the paint lies inside the timed iteration;
// invalidating alone would merely merge into one pending region. A null band means the whole
// client area, and the window has to be visible for anything to be painted.
void Repaint(HWND window, const RECT* band) {
  InvalidateRect(window, band, FALSE);
  UpdateWindow(window);
}

void BM_QuoteListRepaint(benchmark::State& state) {
  ListWorld world(2000);
  HWND grid = world.list->DrawGrid1->Handle();
  for (auto _ : state) Repaint(grid, nullptr);
  state.counters["rows"] = world.list->DrawGrid1->VisibleRowCount();
  state.counters["cols"] = world.list->DrawGrid1->ColCount();
}
BENCHMARK(BM_QuoteListRepaint)->Unit(benchmark::kMillisecond);

void BM_PlainGridRepaint(benchmark::State& state) {
  ListWorld world(2000);
  PlainGrid plain(*world.list);
  plain.Show();
  HWND grid = plain.Grid->Handle();
  for (auto _ : state) Repaint(grid, nullptr);
}
BENCHMARK(BM_PlainGridRepaint)->Unit(benchmark::kMillisecond);

// The same cells with nothing but GDI calls on a memory DC.
void BM_BareGdiCells(benchmark::State& state) {
  ListWorld world(2000);
  PlainGrid plain(*world.list);
  platform::testing::MemoryDC dc;
  dc.Adopt(CreateCompatibleBitmap(dc.dc(), kWidth, kHeight));
  const int height = plain.Grid->DefaultRowHeight();
  for (auto _ : state)
    for (int r = 0; r < plain.Grid->RowCount(); ++r) {
      // Left edge of the cell, the sum of the widths before it. The plain form is never shown
      // here; it only supplies the layout, texts and DrawOne.
      int x = 0;
      for (int c = 0; c < plain.Grid->ColCount(); ++c) {
        const int w = plain.Grid->ColWidths(c);
        plain.DrawOne(dc.dc(), c, r, RECT{x, r * height, x + w, (r + 1) * height});
        x += w;
      }
    }
}
BENCHMARK(BM_BareGdiCells)->Unit(benchmark::kMillisecond);

// A quote change for a shown row (arg 1) repaints that row; for a row out of
// view (arg 0) nothing.
void BM_QuoteListUpdate(benchmark::State& state) {
  ListWorld world(2000);
  TReport& list = *world.list;
  // Grid rows, counted with the header as row 0, hence the row - 1 on the next line: grid row 3 is
  // Rows[2].
  const int row = state.range(0) ? 3 : 1500;
  const DWORD instrument = STKPTR(0, 0, list.Rows[row - 1].index).Packed();
  for (auto _ : state) list.Notify(0, instrument, 0x81, 0);
}
BENCHMARK(BM_QuoteListUpdate)->ArgName("shown")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

void BM_PlainGridRowBand(benchmark::State& state) {
  ListWorld world(2000);
  PlainGrid plain(*world.list);
  plain.Show();
  HWND grid = plain.Grid->Handle();
  // Without this the first iteration would still find the whole window invalid and paint all of it
  // instead of the band.
  UpdateWindow(grid);
  const TRect r = plain.Grid->CellRect(0, 3);
  const RECT band{0, r.Top, kWidth, r.Bottom};
  for (auto _ : state) Repaint(grid, &band);
}
BENCHMARK(BM_PlainGridRowBand)->Unit(benchmark::kMicrosecond);

// Rows in reversed block order, codes and markets mixed.
std::vector<STKITEM> ReversedRows() {
  std::vector<STKITEM> rows(kSortRows);
  for (int i = 0; i < kSortRows; ++i) {
    const int index = kSortRows - 1 - i;
    // The instrument wraps at the 2,000 that ListWorld creates, the order does not: the first row
    // has order 7167 and instrument 1167. Instruments therefore occur three or four times, which
    // gives the name sort ties.
    rows[i] = STKITEM{0, 0, static_cast<WORD>(index % 2000), static_cast<WORD>(index), 0, 0};
  }
  return rows;
}

// arg 0: the sort field (0 order, 1 name); arg 1: direction.
void BM_ListSort(benchmark::State& state) {
  ListWorld world(2000);
  const std::vector<STKITEM> input = ReversedRows();
  std::vector<STKITEM> rows;
  for (auto _ : state) {
    // Each pass starts from the unsorted rows again, or all but the first would sort sorted input.
    // The copy is timed, here and in the std::stable_sort baseline alike.
    rows = input;
    if (state.range(0) == 0)
      SortRowsByCode(nullptr, rows.data(), kSortRows, static_cast<int>(state.range(1)));
    else
      SortRowsByName(nullptr, rows.data(), kSortRows, static_cast<int>(state.range(1)));
    benchmark::DoNotOptimize(rows.data());
  }
}
BENCHMARK(BM_ListSort)->ArgNames({"field", "up"})->Args({0, 1})->Args({0, 0})->Args({1, 1})->Args({1, 0})
    ->Unit(benchmark::kMicrosecond);

void BM_StdStableSort(benchmark::State& state) {
  // Not used by name, but it fills gMarkets[0], where the code lookup below reads.
  ListWorld world(2000);
  const std::vector<STKITEM> input = ReversedRows();
  const int up = static_cast<int>(state.range(1));
  auto code = [](const STKITEM& row) { return gMarkets[0]->names[row.index].code; };
  std::vector<STKITEM> rows;
  for (auto _ : state) {
    rows = input;
    if (state.range(0) == 0)
      std::stable_sort(rows.begin(), rows.end(),
                       [&](const STKITEM& a, const STKITEM& b) { return up ? a.order < b.order : a.order > b.order; });
    else
      std::stable_sort(rows.begin(), rows.end(), [&](const STKITEM& a, const STKITEM& b) {
        // Market and class weigh before the code. They are 0 in all these rows, so the keys tie
        // and strcmp decides.
        const long ka = a.market * 65536L + a.cls * 255L, kb = b.market * 65536L + b.cls * 255L;
        const int byCode = std::strcmp(code(a), code(b));
        // Descending swaps the test to > rather than negating <, so equal rows compare false both
        // ways, as std::stable_sort requires, and repeated instruments keep their input order.
        return up ? (ka != kb ? ka < kb : byCode < 0) : (ka != kb ? ka > kb : byCode > 0);
      });
    benchmark::DoNotOptimize(rows.data());
  }
}
BENCHMARK(BM_StdStableSort)->ArgNames({"field", "up"})->Args({0, 1})->Args({0, 0})->Args({1, 1})->Args({1, 0})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
