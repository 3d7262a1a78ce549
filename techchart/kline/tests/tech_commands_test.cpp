// The K-line chart's overlays, spread, indicator choice, periods, panes and
// display commands, on a futures market of eight instruments with day files
// for the first two.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "techchart/kline/tests/kline_fixture.h"
#include "formula/dialogs/index_refline_dlg.h"
#include "formula/dialogs/tests/modal_steps.h"
#include "formula/language/indicator.h"
#include "formula/store/index_manager.h"
#include "formula/store/indicator_caption.h"
#include "platform/testing/input/menu_driver.h"
#include "marketdata/cache/cache_paths.h"
#include "platform/win/text/crt.h"
#include "shell/entry/user_files.h"
#include "shell/frame/window/service_standins.h"
#include "shell/view/command.h"
#include "techchart/install.h"
#include "techchart/kline/rules/spread_math.h"
#include "techchart/kline/form/tech_form.h"

namespace kxtest {
namespace {

constexpr int kWeekdays = 40;
const STKPTR kOwn(kFutures, 0, 0);
const STKPTR kPartner(kFutures, 0, 1);

// kWeekdays weekdays from 2026-10-05 on; the partner also trades the first Saturday.
std::vector<BARDATA> Bars(bool partner) {
  std::vector<BARDATA> bars;
  PACKTIME day = MakePackTime(2026, 10, 5);
  int weekdays = 0;
  while (weekdays < kWeekdays) {
    const int weekday = DayOfWeek(day);
    const bool saturday = weekday == 6;
    if ((weekday != 0 && !saturday) || (partner && saturday && bars.size() == 5)) {
      BARDATA b{};
      b.time = day;
      const DWORD base = partner ? 1000 : 1050 + static_cast<DWORD>(weekdays % 7) * 10;
      b.open = b.low = base;
      b.close = b.high = base + (partner ? 0 : 5);
      b.volume = 100;
      bars.push_back(b);
      if (!saturday) ++weekdays;
    }
    NextDay(day);
  }
  return bars;
}

class TechCommandsTest : public ChartFixture {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ChartFixture::SetUp());
    ReleaseMarkets();
    gMarketCount = 2;
    AddMarket(kFutures, MakeMarket(2, "dce", "dc", 0, 8, {{{{9 * 60, 15 * 60}}, 15 * 60 + 30}}),
              {"a01", "m01", "y01", "c01", "p01", "l01", "v01", "j01"});
    AddMarket(kForex, MakeMarket(6, "forex", "fx", 0, 8, {{{{0, 24 * 60}}, 0}}), {"EURUSD"});
    InstallTechCharts();
    LoadSystemIndicators();
    for (const char* code : {"a01", "m01"}) WriteDayFile(code, Bars(code[0] == 'm'));
  }
  void TearDown() override {
    gRunSelStockChoiceDlg = nullptr;
    RegisterViewKind(VIEW_KIND_KLINE, nullptr);
    ChartFixture::TearDown();
    gIndexManager.Clear();
  }

  TTechForm* Open(const char* main = "K", int panes = 2, int height = 500) {
    OpenPage(800, height);
    MVCDATA_12* cell = page->Views()[0]->CellData;
    cell->klinePaneCount = static_cast<DWORD>(panes);
    const char* names[kMaxPanes] = {main, "KDJ", "VOL", "VOL", "VOL", "VOL"};
    for (int i = 0; i < kMaxPanes; ++i) std::strcpy(cell->paneIndicators[i], names[i]);
    cell->infoVisible = 0;
    std::memset(cell->overlayIndicators, 0, sizeof cell->overlayIndicators);
    auto* view = dynamic_cast<TTechForm*>(page->ReplaceView(*page->Views()[0]->Cell(), DayChartRecord(kOwn), true));
    Settle();
    return view;
  }
  static int Nodes(const TTechForm& view) {
    int n = 0;
    for (COverlappedStock* o = view.overlays; o; o = o->next) ++n;
    return n;
  }
  static bool ChainHas(const CZtIndex* head, const char* name) {
    for (const CZtIndex* i = head; i; i = i->next)
      if (std::strcmp(i->name, name) == 0) return true;
    return false;
  }
  static void SetMaOnK(bool on) {
    EXPECT_TRUE(WritePrivateProfileStringA("PARAMETER", "MaOnK", on ? "1" : "0", UserFile(kUserSettingIni).path));
  }
};

TEST_F(TechCommandsTest, OverlaysRefuseDuplicatesShareTheAxisAndCycleColours) {
  TTechForm* view = Open();
  ASSERT_NE(view, nullptr);
  view->AddOverlay(kPartner, false, true);
  ASSERT_EQ(Nodes(*view), 1);
  EXPECT_FALSE(view->overlays->relative);
  ASSERT_NE(view->overlays->index, nullptr);
  EXPECT_STREQ(view->overlays->index->name, "K");
  EXPECT_EQ(view->overlays->index->calculatedBars, static_cast<DWORD>(kWeekdays + 1));
  // Same market and index under another class byte: the same instrument.
  view->AddOverlay(STKPTR(kFutures, 3, 1), true, true);
  EXPECT_EQ(Nodes(*view), 1);
  EXPECT_FALSE(view->overlays->relative);
  // A second overlay on the other axis switches both.
  view->AddOverlay(STKPTR(kFutures, 0, 2), true, true);
  ASSERT_EQ(Nodes(*view), 2);
  EXPECT_TRUE(view->overlays->relative && view->overlays->next->relative);
  // Eight overlays, the chart's own instrument among them: colours 4..10, then 4 again.
  for (int i : {3, 4, 5, 6, 7, 0}) view->AddOverlay(STKPTR(kFutures, 0, i), true, true);
  ASSERT_EQ(Nodes(*view), 8);
  int n = 0;
  for (COverlappedStock* o = view->overlays; o; o = o->next, ++n) {
    ASSERT_GT(o->index->VariableCount(), 0);
    EXPECT_EQ(o->index->GetVariable(0)->color, gColorTable[4 + n % 7]) << n;
  }
  // The time axis holds the partner's Saturday too.
  EXPECT_EQ(view->timeCount, static_cast<DWORD>(kWeekdays + 1));

  // Subscriptions: no second key for the own instrument; a full list gains nothing.
  EArray<STKMS> keys(16);
  view->CollectSubscriptions(keys);
  EXPECT_EQ(keys.GetCount(), 8);
  EArray<STKMS> full(16);
  for (int i = 0; i < kMaxKeysPerList; ++i) full.Add(STKMS{9, static_cast<WORD>(i)});
  view->CollectSubscriptions(full);
  EXPECT_EQ(full.GetCount(), kMaxKeysPerList);
}

TEST_F(TechCommandsTest, SpreadReplacesOverlaysAndComputesAgainstThePartner) {
  TTechForm* view = Open();
  ASSERT_NE(view, nullptr);
  for (int i : {1, 2, 3}) view->AddOverlay(STKPTR(kFutures, 0, i), true, true);
  view->V1Click(1);
  view->StartSpread(kPartner, 3, kSpreadRatio, true);
  ASSERT_EQ(Nodes(*view), 1);
  EXPECT_TRUE(view->InSpread());
  EXPECT_TRUE(view->V1->Checked()) << "the spread shows values";
  CZtIndex* main = view->paneIndex[0];
  EXPECT_STREQ(main->name, "套利分析");
  EXPECT_EQ(main->flags, kIndexSystem | 2u);
  ASSERT_EQ(main->VariableCount(), 1);
  EXPECT_TRUE(ChainHas(main, "MA")) << "the chain stays behind the spread";
  // Partner bar 0 on the first Monday; bar 5 the Saturday without a chart bar.
  EXPECT_DOUBLE_EQ(main->GetVariable(0)->GetValue(0), 1055.0 / 1000.0);
  EXPECT_DOUBLE_EQ(main->GetVariable(0)->GetValue(5), 1.0);
  EXPECT_DOUBLE_EQ(main->GetVariable(0)->GetValue(6), 1105.0 / 1000.0);

  view->StartSpread(kPartner, 0, kSpreadBoth, true);
  ASSERT_EQ(main->VariableCount(), 2);
  EXPECT_DOUBLE_EQ(main->GetVariable(0)->GetValue(0), 50.0);  // opens: 1050 - 1000
  EXPECT_DOUBLE_EQ(view->spreadRange[0][0], 0.0);  // the Saturday: 1.0 - 1.0
  EXPECT_DOUBLE_EQ(view->spreadRange[0][1], 110.0);
  // The title names the legs and shows the values: its hit area spans them.
  EXPECT_GT(view->overlays->titleRect.right - view->overlays->titleRect.left, 100);
  if (const char* dir = std::getenv("KX_SHOT_DIR"))
    platform::testing::SaveWindowPng(view->Handle(), (std::string(dir) + "/kline_spread.png").c_str());

  // The page keeps the spread with its price and mode and the main indicator's name.
  MVCDATA_12 cell;
  view->StoreCellState(cell);
  EXPECT_EQ(cell.spreadShown, 1);
  EXPECT_EQ(cell.overlayAxisRelative, kSpreadBoth);
  EXPECT_EQ(cell.spreadSetting, 0);
  EXPECT_STREQ(cell.paneIndicators[0], "K");
  ViewRecord record;
  record.attr = view->Attr;
  {
    TTechForm reopened(page, &record, &cell, nullptr);
    ASSERT_TRUE(reopened.InSpread());
    EXPECT_EQ(reopened.overlays->instrument, kPartner);
    EXPECT_EQ(reopened.overlays->spreadMode, kSpreadBoth);
  }

  // An overlay ends the spread: the partner's record carries the new overlay.
  view->AddOverlay(STKPTR(kFutures, 0, 2), true, true);
  EXPECT_FALSE(view->InSpread());
  ASSERT_EQ(Nodes(*view), 1);
  EXPECT_EQ(view->overlays->instrument, STKPTR(kFutures, 0, 2));
  EXPECT_TRUE(view->overlays->relative);
  EXPECT_STREQ(view->paneIndex[0]->name, "K");
  view->StoreCellState(cell);
  EXPECT_EQ(cell.spreadShown, 0);
  TTechForm reopened(page, &record, &cell, nullptr);
  EXPECT_EQ(Nodes(reopened), 1);
  EXPECT_FALSE(reopened.InSpread());
}

TEST_F(TechCommandsTest, EndingASpreadKeepsTheChainWhenTheMainIndicatorIsGone) {
  TTechForm* view = Open();
  ASSERT_NE(view, nullptr);
  view->StartSpread(kPartner, 3, kSpreadDifference, true);
  view->EndSpread();
  EXPECT_EQ(view->overlays, nullptr);
  EXPECT_STREQ(view->paneIndex[0]->name, "K");
  EXPECT_GT(view->paneIndex[0]->calculatedBars, 0u);
  view->StartSpread(kPartner, 3, kSpreadDifference, true);
  std::strcpy(view->Attr.paneIndicators[0], "GONE");
  view->EndSpread();
  EXPECT_TRUE(ChainHas(view->paneIndex[0], "MA")) << "a failed refill must not lose the chain";
}

// The instrument's stored reference levels belong to its price chart: a
// spread, reopened or reloaded, does not take them onto its own scale, a
// level set on the spread does not replace them, and they are back once
// the spread ends.
TEST_F(TechCommandsTest, TheSpreadLeavesThePriceReferenceLevelsAlone) {
  TTechForm* view = Open();
  ASSERT_NE(view, nullptr);
  const auto levels = [](const CZtIndex* index) {
    std::vector<double> out;
    for (int i = 0; i < index->refLineCount; ++i) {
      const double value = index->GetRefLine(i)->value;  // packed: read by value
      out.push_back(value);
    }
    return out;
  };
  view->paneIndex[0]->AddRefLine(1100, 0);
  view->SaveRefLines();
  view->StartSpread(kPartner, 3, kSpreadDifference, true);
  view->LoadRefLines();  // as a reopened page or a period change loads them
  EXPECT_TRUE(levels(view->paneIndex[0]).empty());
  view->paneIndex[0]->AddRefLine(0, 0);
  ModalSteps({[] {
    auto* dialog = Top<TIndexRefLineDlg>();
    if (!dialog) return false;
    dialog->ModalResult = mrOk;
    return true;
  }}).Run([&] {
    view->R3Click();
    return 0;
  });
  view->EndSpread();
  EXPECT_EQ(levels(view->paneIndex[0]), std::vector<double>{1100});
}

TEST_F(TechCommandsTest, PickerChoicesReachOverlayAndSpread) {
  TTechForm* view = Open();
  ASSERT_NE(view, nullptr);
  std::vector<int> modes;
  PickerChoice answer;
  answer.instrument = kPartner;
  answer.coordinate = 0;
  answer.dataItem = 1;
  answer.spreadType = 1;
  gRunSelStockChoiceDlg = [&](TComponent*, int mode, int, PickerChoice& choice) {
    modes.push_back(mode);
    choice = answer;
    return true;
  };
  view->RunViewCommand(kCmdOverlay, 0);
  ASSERT_EQ(Nodes(*view), 1);
  EXPECT_FALSE(view->overlays->relative);
  view->RunViewCommand(kCmdSpread, 0);
  ASSERT_TRUE(view->InSpread());
  EXPECT_EQ(view->overlays->spreadMode, kSpreadRatio) << "the picker's type 1 is the ratio";
  EXPECT_EQ(view->overlays->priceField, 1u);
  EXPECT_EQ(modes, (std::vector<int>{1, 2}));
}

// The chart menu's indicator list: the name padded to 16 characters, then
// the description cut to 111 bytes without splitting a character.
TEST_F(TechCommandsTest, TheStoreMenuListsNamesPaddedAndWholeCharacters) {
  CZtIndex* stored = gIndexManager.FindIndex("MACD");
  ASSERT_NE(stored, nullptr);
  std::string description;
  for (int i = 0; i < 60; ++i) description += "指";  // 120 bytes: byte 111 is a lead byte
  std::strcpy(stored->description, description.c_str());
  TTechForm* view = Open();
  ASSERT_NE(view, nullptr);
  view->PopupMenu1Popup();
  TMenuItem* macd = nullptr;
  for (int g = 0; g < view->Nanaly->Count(); ++g)
    for (int i = 0; i < view->Nanaly->Items(g)->Count(); ++i)
      if (view->Nanaly->Items(g)->Items(i)->Caption().c_str() == std::string("MACD", 4) + std::string(12, ' ') +
                                                                   description.substr(0, 110))
        macd = view->Nanaly->Items(g)->Items(i);
  ASSERT_NE(macd, nullptr) << "MACD padded to 16, then 55 whole characters";
  view->SelectIndex("KDJ", true);
  macd->Click();
  EXPECT_STREQ(view->paneIndex[view->selectedPane]->name, "MACD");
}

// Records stored before names were trimmed at entry keep their blanks: the
// menu item of each shows that very indicator, not another of the trimmed
// name, nor nothing.
TEST_F(TechCommandsTest, AStoredNameWithBlanksIsShownAsListed) {
  auto* group = new CZtIndexGroup("older");
  const char* const names[] = {"MACD ", " LEAD", "   "};
  for (const char* name : names) {
    auto* index = new CZtIndex;
    std::strcpy(index->name, name);
    ASSERT_TRUE(index->Compile("X:C;", false));
    group->AddIndex(index);
  }
  gIndexManager.AddGroup(group);
  TTechForm* view = Open();
  ASSERT_NE(view, nullptr);
  view->PopupMenu1Popup();
  TMenuItem* listed = nullptr;
  for (int g = 0; g < view->Nanaly->Count(); ++g)
    if (view->Nanaly->Items(g)->Caption() == "older") listed = view->Nanaly->Items(g);
  ASSERT_NE(listed, nullptr);
  ASSERT_EQ(listed->Count(), 3);
  for (int i = 0; i < 3; ++i) {
    view->SelectIndex("KDJ", true);
    listed->Items(i)->Click();
    EXPECT_STREQ(view->paneIndex[view->selectedPane]->name, names[i]);
    EXPECT_STREQ(view->Attr.paneIndicators[view->selectedPane], names[i]);
  }
}

// Groups named like the menus' own notation are groups like any other: each
// opening of the chart's menu lists every group once under 技术分析, and an
// indicator of the group named "-" is chosen from it.
TEST_F(TechCommandsTest, GroupsNamedLikeMenuNotationAreListedOnceAndReachable) {
  const std::vector<std::string> names = {"-", "&", "R&D", "|", "a\tb", " x "};
  for (const std::string& name : names) gIndexManager.AddGroup(new CZtIndexGroup(name.c_str()));
  auto* dash = new CZtIndex;
  std::strcpy(dash->name, "DASH");
  ASSERT_TRUE(dash->Compile("X:C;", false));
  gIndexManager.FindGroup("-")->AddIndex(dash);
  std::vector<std::string> groups;
  for (CZtIndexGroup* group = gIndexManager.FirstGroup(); group; group = group->next) groups.push_back(group->name);
  TTechForm* view = Open();
  ASSERT_NE(view, nullptr);
  const auto rightClick = [&](std::vector<std::string> path) {
    const int before = drive::MenusAnswered();
    drive::AnswerNextMenu(std::move(path));
    drive::Click(view->Handle(), view->ClientWidth() / 2, view->ClientHeight() / 3, drive::Button::kRight);
    EXPECT_TRUE(drive::PumpUntil([&] { return drive::MenusAnswered() > before; }, drive::kPumpTimeoutMs));
    EXPECT_TRUE(drive::PumpUntilIdle());
  };
  for (int opening = 1; opening <= 3; ++opening) {
    SCOPED_TRACE(opening);
    rightClick({});
    std::vector<std::string> listed;
    for (int i = view->Nanaly->IndexOf(view->NStoreSeparator) + 1; i < view->Nanaly->Count(); ++i)
      listed.push_back(view->Nanaly->Items(i)->Caption().c_str());
    EXPECT_EQ(listed, groups);
  }
  view->SelectIndex("KDJ", true);
  rightClick({"技术分析(&R)", "-", IndicatorMenuCaption(*dash)});
  EXPECT_STREQ(view->paneIndex[view->selectedPane]->name, "DASH");
}

TEST_F(TechCommandsTest, MainIndicatorKAddsMaOnlyWithMaOnK) {
  for (const bool maOnK : {true, false}) {
    SetMaOnK(maOnK);
    TTechForm* view = Open("BAR", 1);
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(ChainHas(view->paneIndex[0], "MA"));
    view->SelectIndex("K", true);
    EXPECT_STREQ(view->paneIndex[0]->name, "K");
    EXPECT_STREQ(view->Attr.paneIndicators[0], "K");
    EXPECT_EQ(ChainHas(view->paneIndex[0], "MA"), maOnK) << maOnK;
  }
}

TEST_F(TechCommandsTest, SubChartIndicatorOpensASecondPaneAndOverlaysComeOnce) {
  TTechForm* view = Open("K", 1);
  ASSERT_NE(view, nullptr);
  view->SelectIndex("MACD", true);
  ASSERT_EQ(view->PaneCount(), 2);
  EXPECT_EQ(view->selectedPane, 1);
  EXPECT_STREQ(view->paneIndex[1]->name, "MACD");
  EXPECT_GT(view->paneIndex[1]->calculatedBars, 0u);
  EXPECT_TRUE(view->N8->Checked() && !view->N7->Checked());
  const int h = view->ClientHeight() - 18 - 16;
  EXPECT_EQ(view->paneRect[0].top, 18);
  EXPECT_EQ(view->paneRect[0].bottom, static_cast<int>(h * 0.6 + 18));
  EXPECT_EQ(view->paneRect[1].bottom, view->ClientHeight() - 16);
  // An overlay indicator joins the main chain once.
  view->SelectIndex("BOLL", true);
  view->SelectIndex("boll", true);
  int bolls = 0;
  for (CZtIndex* i = view->paneIndex[0]; i; i = i->next) bolls += _stricmp(i->name, "BOLL") == 0;
  EXPECT_EQ(bolls, 1);
  // A name the store lacks changes nothing.
  view->SelectIndex("NOSUCH", true);
  EXPECT_STREQ(view->paneIndex[1]->name, "MACD");
}

TEST_F(TechCommandsTest, PaneCombinationRemovesAndAddsPanes) {
  TTechForm* view = Open("K", 3);
  ASSERT_NE(view, nullptr);
  // The cell's frame takes some height: a chart of 500 pixels.
  view = Open("K", 3, 500 + 500 - view->ClientHeight());
  ASSERT_EQ(view->ClientHeight(), 500);
  view->N7Click(view->N7);
  EXPECT_EQ(view->PaneCount(), 1);
  EXPECT_EQ(view->paneIndex[1], nullptr);
  EXPECT_EQ(view->paneIndex[2], nullptr);
  EXPECT_EQ(view->selectedPane, 0);
  view->N7Click(view->N8);
  view->N7Click(view->N10);
  ASSERT_EQ(view->PaneCount(), 4);
  EXPECT_STREQ(view->paneIndex[2]->name, "MACD");
  EXPECT_STREQ(view->paneIndex[3]->name, "AMOUNT");
  EXPECT_EQ(view->selectedPane, 1) << "a selected sub-pane that still exists stays";
  // Four panes on 500 pixels.
  EXPECT_EQ(view->paneRect[0].top, 18);
  EXPECT_EQ(view->paneRect[0].bottom, 260);
  EXPECT_EQ(view->paneRect[1].bottom - view->paneRect[1].top, 74);
  EXPECT_EQ(view->paneRect[2].bottom - view->paneRect[2].top, 74);
  EXPECT_EQ(view->paneRect[3].bottom, 484);
}

TEST_F(TechCommandsTest, PeriodChangeReloadsAndTheControlsFollow) {
  TTechForm* view = Open();
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(view->barCount, static_cast<DWORD>(kWeekdays));
  view->RunViewCommand(kCmdChangePeriod, 9);
  EXPECT_EQ(view->Attr.period, 9);
  EXPECT_EQ(view->barCount, 8u) << "forty weekdays are eight weeks";
  EXPECT_TRUE(view->PeriodItems[9]->Checked());
  EXPECT_FALSE(view->PeriodItems[8]->Checked());
  // The same period again does nothing: the scroll stays.
  view->firstBar = 2;
  view->ChangePeriod(9);
  EXPECT_EQ(view->firstBar, 2);
}

TEST_F(TechCommandsTest, DisplaySettingsLiveInTheMenuAndAnswerTheFrame) {
  TTechForm* view = Open();
  ASSERT_NE(view, nullptr);
  ChartMenuState state;
  ASSERT_EQ(view->RunViewCommand(kCmdChartMenuState, reinterpret_cast<LPARAM>(&state)), 1);
  EXPECT_FALSE(state.reversed || state.overlays || state.spread);
  view->RunViewCommand(kCmdReverseAxis, 0);
  view->RunViewCommand(kCmdAdjustForward, 0);
  view->RunViewCommand(kCmdValueAxis, 1);
  view->AddOverlay(kPartner, true, true);
  view->RunViewCommand(kCmdOverlayAxis, 1);
  view->RunViewCommand(kCmdChartMenuState, reinterpret_cast<LPARAM>(&state));
  EXPECT_TRUE(state.reversed && state.overlays && !state.overlayRelative);
  EXPECT_EQ(state.adjustment, 1);
  EXPECT_EQ(state.valueAxis, 1);
  view->RunViewCommand(kCmdAdjustForward, 0);
  view->RunViewCommand(kCmdChartMenuState, reinterpret_cast<LPARAM>(&state));
  EXPECT_EQ(state.adjustment, 0) << "the key turns forward adjustment off again";
  // "绝对坐标" while absolute does nothing.
  view->R1Click(1);
  EXPECT_FALSE(view->overlays->relative);
  // Zoom 29 is beyond the tables; 0 is taken.
  const int zoom = view->zoomLevel;
  view->SetZoomLevel(29);
  EXPECT_EQ(view->zoomLevel, zoom);
  view->SetZoomLevel(0);
  EXPECT_EQ(view->zoomLevel, 0);
}

}  // namespace
}  // namespace kxtest
