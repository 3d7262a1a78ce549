// The K-line chart in a page over an in-memory futures market, with the
// system indicator store and a day file in the cache.
#include "techchart/kline/form/tech_form.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "marketdata/custom_messages.h"
#include "marketdata/agents/data_agent.h"
#include "marketdata/bars/max_data_records.h"
#include "marketdata/instruments/instrument_lookup.h"
#include "marketdata/instruments/time_zones.h"
#include "shell/frame/window/messages.h"
#include "platform/testing/input/longest_names.h"
#include "platform/testing/process/other_program.h"
#include "techchart/kline/tests/kline_fixture.h"

namespace kxtest {
namespace {

namespace drive = platform::testing;

TEST_F(TechFormTest, OpensWithBarsPanesAndTitles) {
  TTechForm* view = OpenKLine();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->barCount, static_cast<DWORD>(kDays));
  EXPECT_EQ(view->timeCount, static_cast<DWORD>(kDays));
  ASSERT_EQ(view->PaneCount(), 3);
  EXPECT_STREQ(view->paneIndex[0]->name, "K");
  ASSERT_NE(view->paneIndex[0]->next, nullptr);
  EXPECT_STREQ(view->paneIndex[0]->next->name, "MA");
  EXPECT_STREQ(view->paneIndex[2]->name, "MACD");
  for (int p = 0; p < 3; ++p) EXPECT_GT(view->paneIndex[p]->calculatedBars, 0u) << p;
  // Titles were laid out with hit rectangles, and the main range holds the prices.
  EXPECT_GT(view->paneIndex[0]->next->titleRect.right, view->paneIndex[0]->next->titleRect.left);
  EXPECT_LT(view->paneRange[0][0], 2990.0);
  EXPECT_GT(view->paneRange[0][1], 3174.0);
  // Rising bodies in scheme entry 2 and falling ones in entry 1 inside the main plot.
  const drive::WindowImage image = drive::GrabWindow(view->Handle());
  int rising = 0, falling = 0;
  const RECT plot = view->PlotRect(0);
  for (int y = plot.top + kTitleStrip; y < plot.bottom; ++y)
    for (int x = plot.left; x < plot.right; ++x) {
      const COLORREF c = image.Pixel(x, y);
      rising += c == gColorTable[2];
      falling += c == gColorTable[1];
    }
  EXPECT_GT(rising, 50);
  EXPECT_GT(falling, 50);
  Shot(view, "kline_day.png");
}

TEST_F(TechFormTest, CrossHairDrawnTwiceRestoresEveryPixel) {
  TTechForm* view = OpenKLine();
  ASSERT_NE(view, nullptr);
  const drive::WindowImage before = drive::GrabWindow(view->Handle());
  const RECT plot = view->PlotRect(0);
  const int x = (plot.left + plot.right) / 2, y = (plot.top + plot.bottom) / 2;
  SendMessageA(view->Handle(), WM_LBUTTONDBLCLK, 0, MAKELPARAM(x, y));
  EXPECT_TRUE(view->crossOn);
  EXPECT_TRUE(view->Panel2->Visible());
  EXPECT_GE(view->cursorBar, 0);
  EXPECT_NE(view->BoxLabels[11]->Caption(), AnsiString("------"));
  const drive::WindowImage on = drive::GrabWindow(view->Handle());
  EXPECT_NE(on.Pixel(x, plot.top + kTitleStrip + 2), before.Pixel(x, plot.top + kTitleStrip + 2));
  Shot(view, "kline_cross.png");
  // Inversion twice and the tags copied back: the picture with the cross-hair again.
  HDC dc = GetDC(view->Handle());
  view->DrawCursorTags(true, dc);
  view->DrawCrossHair(dc);
  view->DrawCrossHair(dc);
  view->DrawCursorTags(false, dc);
  ReleaseDC(view->Handle(), dc);
  const drive::WindowImage again = drive::GrabWindow(view->Handle());
  EXPECT_EQ(again.pixels, on.pixels);
  // A refresh shows it once, not twice (which would remove it).
  view->Refresh(true);
  EXPECT_EQ(drive::GrabWindow(view->Handle()).pixels, on.pixels);
}

// Following the mouse into other slots leaves on the window exactly what a
// full composition gives: titles of the new bar, one cross-hair, its tags.
TEST_F(TechFormTest, CrossHairMoveShowsWhatARefreshWould) {
  TTechForm* view = OpenKLine();
  ASSERT_NE(view, nullptr);
  const RECT plot = view->PlotRect(0);
  const int x = (plot.left + plot.right) / 2, y = (plot.top + plot.bottom) / 2;
  SendMessageA(view->Handle(), WM_LBUTTONDBLCLK, 0, MAKELPARAM(x, y));
  ASSERT_TRUE(view->crossOn);
  for (const POINT p : {POINT{x + 37, y + 11}, POINT{x - 120, y - 40}, POINT{x - 118, y - 40}}) {
    const int before = view->cursorBar;
    view->TrackMouse(p.x, p.y);
    const drive::WindowImage moved = drive::GrabWindow(view->Handle());
    view->Refresh(true);
    EXPECT_EQ(drive::GrabWindow(view->Handle()).pixels, moved.pixels) << p.x << " from slot " << before;
  }
}

TEST_F(TechFormTest, ChartDataByKind) {
  TTechForm* view = OpenKLine();
  ASSERT_NE(view, nullptr);
  CZtIndex* macd = view->paneIndex[2];
  CZtIndex* ma = view->paneIndex[0]->next;
  CZtIndex* k = view->paneIndex[0];
  ASSERT_NE(ma, nullptr);
  // A computation sets the count again.
  macd->calculatedBars = ma->calculatedBars = 0;
  SendMessageA(view->Handle(), WM_CHART_DATA, 37, view->barAgent);
  EXPECT_EQ(view->loadProgress, 37);
  EXPECT_EQ(macd->calculatedBars, 0u);
  EXPECT_FALSE(view->pendingLive);
  SendMessageA(view->Handle(), WM_CHART_DATA, kChartDataLiveMerge, view->barAgent);
  EXPECT_EQ(view->loadProgress, 100);
  EXPECT_TRUE(view->pendingLive && view->pendingWhole);
  // K follows the tick at once; MA on K and the sub-panes wait for the chart tick.
  EXPECT_EQ(k->calculatedBars, static_cast<DWORD>(kDays));
  EXPECT_EQ(macd->calculatedBars, 0u);
  EXPECT_EQ(ma->calculatedBars, 0u);
  view->Notify(8, 0, 3, 0);
  EXPECT_FALSE(view->pendingLive || view->pendingWhole);
  EXPECT_GT(macd->calculatedBars, 0u);
  EXPECT_GT(ma->calculatedBars, 0u);
}

// Notify 17: the chart takes the previous day's record once the market holds
// it, with its information panel shown.
TEST_F(TechFormTest, ThePreviousDayRecordIsTakenWhenItArrives) {
  TTechForm* view = OpenKLine();
  ASSERT_NE(view, nullptr);
  view->N5Click();
  ASSERT_TRUE(view->Panel1->Visible());
  STKINFO& info = gMarkets[kFutures]->infos[view->Attr.instrument.index];
  info.filled = 0;
  const DWORD own = view->Attr.instrument.Packed();
  view->Notify(17, own, 0, 0);
  EXPECT_FALSE(view->PreviousDayValid);
  info.filled = 1;
  view->Notify(17, own, 0, 0);
  EXPECT_TRUE(view->PreviousDayValid);
}

TEST_F(TechFormTest, IndicatorRecalcFromItselfOrAnotherPeriodIgnored) {
  TTechForm* view = OpenKLine();
  ASSERT_NE(view, nullptr);
  CZtIndex* vol = view->paneIndex[1];
  const struct {
    WPARAM from;
    LPARAM period;
    bool computed;
  } cases[] = {{reinterpret_cast<WPARAM>(view), 0, false}, {0, 4, false}, {0, 8, true}, {0, 0, true}};
  for (const auto& c : cases) {
    vol->calculatedBars = 0;
    SendMessageA(view->Handle(), WM_INDICATOR_RECALC, c.from, c.period);
    EXPECT_EQ(vol->calculatedBars > 0, c.computed) << c.period;
  }
}

// An indicator notice of another program's carries no name of ours, in
// either parameter, and a recalculation is asked for by this program's own
// charts only: both are ignored; the chart's own recalculation still runs.
TEST_F(TechFormTest, AnotherProgramsIndicatorNoticeIsIgnored) {
  TTechForm* view = OpenKLine();
  ASSERT_NE(view, nullptr);
  CZtIndex* vol = view->paneIndex[1];
  drive::OtherProgram other;
  ASSERT_NE(other.Ready(drive::kPumpTimeoutMs), nullptr);
  const HWND chart = view->Handle();
  for (bool send : {false, true}) {
    vol->calculatedBars = 0;
    EXPECT_TRUE(other.PassHandled({{chart, WM_INDICATOR_CHANGED, 0, 0x10},
                                   {chart, WM_INDICATOR_CHANGED, 0x10, 0},
                                   {chart, WM_INDICATOR_RECALC, 0, 0}},
                                  send, drive::kPumpTimeoutMs));
    EXPECT_EQ(vol->calculatedBars, 0) << send;
  }
  SendMessageA(chart, WM_INDICATOR_RECALC, 0, 0);
  EXPECT_GT(vol->calculatedBars, 0);
}

// An output named "text_PARAM_" titles as its text and the parameter's value;
// the text's last character may have "_" as its second byte (開 is 0xE9 0x5F).
TEST_F(TechFormTest, AnOutputNamedAfterAParameterTitlesItsWholeText) {
  TTechForm* view = OpenKLine();
  ASSERT_NE(view, nullptr);
  CZtIndex* macd = view->paneIndex[2];
  ASSERT_STREQ(macd->params[0].name, "SHORT");
  const int shortValue = static_cast<int>(macd->params[0].current + 0.1);  // the record is packed
  const struct {
    const char* name;
    const char* text;
  } cases[] = {{"開_SHORT_", "開"}, {"x開開_SHORT_", "x開開"}, {"表_SHORT_", "表"}};
  for (const auto& c : cases) {
    macd->GetVariable(0)->SetName(c.name, static_cast<int>(std::strlen(c.name)));
    view->RenderChart();
    const std::string expected = c.text + std::to_string(shortValue) + ":";
    bool found = false;
    for (const TitleText& t : view->titleLines[2].texts) found = found || std::string(t.text).rfind(expected, 0) == 0;
    std::string all;
    for (const TitleText& t : view->titleLines[2].texts) all += std::string(t.text) + "|";
    EXPECT_TRUE(found) << expected << " in " << all;
  }
}

// An indicator and its first output named at the longest length each takes
// (an output's name longer than that does not compile) title the pane with
// both names whole.
TEST_F(TechFormTest, TheLongestIndicatorAndOutputNamesTitleThePaneWhole) {
  TTechForm* view = OpenKLine();
  ASSERT_NE(view, nullptr);
  CZtIndex* macd = view->paneIndex[2];
  const auto indicatorNames = drive::LongestNames(CZtIndex::kNameSize - 1);
  const auto outputNames = drive::LongestNames(CZtIndexVariable::kNameSize - 1);
  for (size_t k = 0; k < indicatorNames.size(); ++k) {
    const std::string& indicator = indicatorNames[k].kept;
    const std::string& output = outputNames[1 - k].kept;
    std::snprintf(macd->name, sizeof macd->name, "%s", indicator.c_str());
    macd->GetVariable(0)->SetName(output.c_str(), static_cast<int>(output.size()));
    view->RenderChart();
    bool header = false, value = false;
    std::string all;
    for (const TitleText& t : view->titleLines[2].texts) {
      header = header || std::string(t.text).rfind(indicator + "(", 0) == 0;
      value = value || std::string(t.text).rfind(output + ":", 0) == 0;
      all += std::string(t.text) + "|";
    }
    EXPECT_TRUE(header) << indicator << " in " << all;
    EXPECT_TRUE(value) << output << " in " << all;
  }
}

TEST_F(TechFormTest, ReloadKeepsTheChainBehindAMissingIndicator) {
  TTechForm* view = OpenKLine();
  ASSERT_NE(view, nullptr);
  CZtIndex* main = view->paneIndex[0];
  ASSERT_NE(main->next, nullptr);
  // The main indicator renamed to one the store lacks, as an edit that removed it would leave it.
  std::strcpy(main->name, "GONE");
  char name[16] = "GONE";
  SendMessageA(view->Handle(), WM_INDICATOR_CHANGED, 0, reinterpret_cast<LPARAM>(name));
  ASSERT_EQ(view->paneIndex[0], main);
  ASSERT_NE(main->next, nullptr);
  EXPECT_STREQ(main->next->name, "MA");
}

TEST_F(TechFormTest, PanesAndSharesSurviveTheCellState) {
  TTechForm* view = OpenKLine(4);
  ASSERT_NE(view, nullptr);
  const double ratios[4] = {0.5, 0.2, 0.2, 0.1};
  std::memcpy(view->paneRatio, ratios, sizeof ratios);
  MVCDATA_12 cell;
  view->StoreCellState(cell);
  EXPECT_EQ(cell.klinePaneCount, 4u);
  EXPECT_STREQ(cell.paneIndicators[3], "KDJ");
  EXPECT_STREQ(cell.overlayIndicators[0], "MA");
  EXPECT_FLOAT_EQ(cell.paneShares[2], 0.2f);
  EXPECT_EQ(cell.paneShares[4], 0.0f);
  ViewRecord record;
  record.attr = view->Attr;
  TTechForm reopened(page, &record, &cell, nullptr);
  ASSERT_EQ(reopened.PaneCount(), 4);
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(reopened.paneRatio[i], ratios[i], 1e-6) << i;
  EXPECT_STREQ(reopened.paneIndex[3]->name, "KDJ");
  // A damaged count is limited to six panes.
  cell.klinePaneCount = 9;
  TTechForm clamped(page, &record, &cell, nullptr);
  EXPECT_EQ(clamped.PaneCount(), 6);
}

// What a page save keeps of a chart: each pane's reference lines with the
// end mark after them, the main chart's overlay indicators' parameter values
// and the current block, written over what the cell held before.
TEST_F(TechFormTest, APageSaveKeepsReferenceLinesOverlayParametersAndBlock) {
  TTechForm* view = OpenKLine(4);
  ASSERT_NE(view, nullptr);
  ASSERT_STREQ(view->paneIndex[3]->name, "KDJ");
  ASSERT_EQ(view->paneIndex[3]->refLineCount, 2);
  const CZtIndex* ma = view->paneIndex[0]->next;
  ASSERT_NE(ma, nullptr);
  ASSERT_GT(ma->paramCount, 0);
  view->Attr.currentBlock = 7;
  MVCDATA_12& cell = *view->CellData;
  for (auto& pane : cell.refLines)
    for (CELL_REFLINE& line : pane) line.value = 1.5;
  cell.overlayParams[0][0] = 1.5;
  page->StoreViewState(view);

  EXPECT_EQ(cell.currentBlock, 7u);
  EXPECT_EQ(cell.refLines[3][0].value, 20.0);
  EXPECT_EQ(cell.refLines[3][1].value, 80.0);
  EXPECT_TRUE(IsNoneValue(cell.refLines[3][2].value));
  // A pane whose indicator draws no reference line: the end mark first.
  EXPECT_TRUE(IsNoneValue(cell.refLines[0][0].value));
  for (int k = 0; k < ma->paramCount; ++k) {
    const double current = ma->params[k].current;  // the record is packed
    EXPECT_EQ(cell.overlayParams[0][k], current) << k;
  }
}

// Shares a damaged page file holds: not numbers, or more than the height
// together. The panes still stack in order down the chart.
TEST_F(TechFormTest, DamagedSharesStillStackThePanes) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    float shares[3];
  } cases[] = {{{nan, 0.2f, 0}}, {{0.5f, nan, 0}}, {{0.9f, 0.9f, 0}}};
  for (const auto& c : cases) {
    OpenPage(900, 560);
    MVCDATA_12* cell = page->Views()[0]->CellData;
    cell->klinePaneCount = 3;
    std::memcpy(cell->paneShares, c.shares, sizeof c.shares);
    cell->infoVisible = 0;
    auto* view = dynamic_cast<TTechForm*>(page->ReplaceView(*page->Views()[0]->Cell(), DayChartRecord(), true));
    Settle();
    ASSERT_NE(view, nullptr);
    for (int p = 0; p < 3; ++p) {
      EXPECT_TRUE(std::isfinite(view->paneRatio[p]) && view->paneRatio[p] >= 0) << c.shares[0] << " " << c.shares[1];
      EXPECT_LE(view->paneRect[p].top, view->paneRect[p].bottom) << p;
      EXPECT_GE(view->paneRect[p].top, view->chartRect.top + kHeaderBand) << p;
      EXPECT_LE(view->paneRect[p].bottom, view->chartRect.bottom - kTimeBand) << p;
    }
    EXPECT_EQ(view->paneRect[2].bottom, view->chartRect.bottom - kTimeBand);
  }
}

// The program's bar limit raised while a chart is open: the next load of the
// longer history reaches the chart whole.
TEST_F(TechFormTest, ARaisedBarLimitReachesAnOpenChart) {
  constexpr int kLong = 2000;
  std::vector<BARDATA> days;
  for (PACKTIME day = MakePackTime(2026, 12, 11); static_cast<int>(days.size()) < kLong; PrevDay(day)) {
    BARDATA b{};
    b.time = day;
    b.open = b.close = b.low = b.high = 3000 + static_cast<DWORD>(days.size() % 50);
    days.push_back(b);
  }
  std::reverse(days.begin(), days.end());
  WriteDayFile("a01", days);
  const auto limit = [](const char* records) {
    EXPECT_TRUE(WritePrivateProfileStringA("Parameter", "MaxDataRecords", records, "..\\CFG\\SETTING.INI"));
    LoadMaxDataRecords();
  };
  limit("1500");
  TTechForm* view = OpenKLine();
  ASSERT_NE(view, nullptr);
  ASSERT_GT(view->barCount, 0u);
  ASSERT_LT(view->barCount, static_cast<DWORD>(kLong));
  limit(nullptr);
  view->ResetDay();
  ASSERT_EQ(view->barCount, static_cast<DWORD>(kLong));
  EXPECT_EQ(view->bars[kLong - 1].time, days.back().time);
}

// A hand-made partner record over a partner whose history starts 20 days
// later: the caption names the spread and reads each line at the partner's
// own bar of the title slot.
TEST_F(TechFormTest, SpreadCaptionFromThePartnerRecord) {
  constexpr int kLater = 20;
  const std::vector<BARDATA> days = DayBars();
  char path[MAX_PATH];
  CacheFilePath(*gMarkets[kFutures], CacheFile::kDayBars, "m01", path, sizeof path);
  WriteBytes(path, days.data() + kLater, (days.size() - kLater) * sizeof(BARDATA));
  gMarkets[kFutures]->names[0].decimals = 1;
  gMarkets[kFutures]->names[1].decimals = 2;
  TTechForm* view = OpenKLine();
  ASSERT_NE(view, nullptr);
  auto* leg = new COverlappedStock;
  leg->instrument = STKPTR(kFutures, 0, 1);
  leg->agent = AcquireDataAgent(leg->instrument, kAgentNDays, 1, reinterpret_cast<UINT_PTR>(view->Handle()),
                                kSubscriberWindow);
  view->overlays = leg;
  // The spread's indicator with two lines, difference and rescaled ratio.
  auto* spread = new CZtIndex;
  std::strcpy(spread->name, "套利分析");
  ASSERT_TRUE(spread->Compile("0;0;"));
  ASSERT_EQ(spread->VariableCount(), 2);
  const DWORD last = static_cast<DWORD>(kDays - kLater - 1);
  for (int v = 0; v < 2; ++v) ASSERT_TRUE(spread->GetVariable(v)->SizeValues(last + 1, last + 1, 0));
  spread->GetVariable(0)->SetValue(last, 0.123456);
  spread->GetVariable(1)->SetValue(last, 0.5);
  spread->calculatedBars = last + 1;
  CZtIndex* main = view->paneIndex[0];
  view->paneIndex[0] = spread;
  view->spreadRange[0][0] = 0;
  view->spreadRange[0][1] = 1;
  view->spreadRange[1][0] = 1;
  view->spreadRange[1][1] = 3;
  const struct {
    int mode;
    DWORD price;
    std::vector<std::string> texts;
  } cases[] = {
      {0, 3, {"套利分析(收盘价) a01/m01", "0.1235"}},            // a ratio keeps four decimals
      {1, 0, {"套利分析(开盘价) a01-m01", "0.12"}},              // a difference the instruments' most
      {2, 2, {"套利分析(最低价) a01-m01", "0.12", "a01/m01", "2"}},  // 0.5 of 0..1 is 2 of 1..3
  };
  for (const auto& c : cases) {
    leg->spreadMode = c.mode;
    leg->priceField = c.price;
    char texts[TTechForm::kSpreadCaptionTexts][TTechForm::kSpreadCaptionSize];
    const int n = view->SpreadCaption(texts);
    ASSERT_EQ(n, static_cast<int>(c.texts.size())) << c.mode;
    for (int i = 0; i < n; ++i) EXPECT_EQ(texts[i], c.texts[static_cast<size_t>(i)]) << c.mode << " " << i;
    view->RenderChart();
    EXPECT_GT(leg->titleRect.right, leg->titleRect.left) << c.mode;
  }
  Shot(view, "kline_spread_title.png");
  view->paneIndex[0] = main;
  delete spread;
}

}  // namespace
}  // namespace kxtest

namespace kxtest {
namespace {

// Day bars carry a date and no time of day: a display zone west of the
// market's moves no date label onto the next bar.
TEST_F(TechFormTest, ADisplayZoneLeavesTheDayChartsDateLabelsOnTheirBars) {
  struct ZoneShift {
    TIMEZONEENTRY& zone = gTimeZones.current[kFutures][0];
    signed char saved = zone.hourOffset;
    ~ZoneShift() { zone.hourOffset = saved; }
  } shift;
  std::vector<COLORREF> strips[2];
  const signed char offsets[2] = {0, -8};
  for (int k = 0; k < 2; ++k) {
    shift.zone.hourOffset = offsets[k];
    delete host;
    host = nullptr;
    TTechForm* view = OpenKLine();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(GetInstrument(view->Attr.instrument)->market, kFutures);
    const drive::WindowImage image = drive::GrabWindow(view->Handle());
    for (int y = view->chartRect.bottom - kTimeBand; y < view->chartRect.bottom; ++y)
      for (int x = view->chartRect.left; x < view->chartRect.right; ++x) strips[k].push_back(image.Pixel(x, y));
  }
  ASSERT_FALSE(strips[0].empty());
  EXPECT_NE(std::count(strips[0].begin(), strips[0].end(), strips[0][0]), static_cast<long>(strips[0].size()))
      << "labels drawn";
  EXPECT_TRUE(strips[1] == strips[0]);
}

}  // namespace
}  // namespace kxtest
