// K-line charts of a page in the running frame, logged in to the test server:
// the indicator dialogs driven as the user drives them, and what reaches the
// other charts through the frame (new parameters to the charts of the same
// period, an edited formula to every chart); cancelled dialogs and a wrong
// password leave the store and the parameter file as they were. A paging
// key let go away from the chart that it paged.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "feed/login/tests/login_test_support.h"
#include "charts/install.h"
#include "charts/trend/rend_form.h"
#include "feed/requests/request_operations.h"
#include "formula/dialogs/index_editor_dlg.h"
#include "formula/dialogs/index_manager_dlg.h"
#include "formula/dialogs/index_param_dlg.h"
#include "formula/dialogs/index_refline_dlg.h"
#include "formula/dialogs/input_text_dlg.h"
#include "formula/dialogs/tests/modal_steps.h"
#include "formula/language/indicator.h"
#include "formula/store/export_file.h"
#include "formula/store/index_import.h"
#include "formula/store/index_manager.h"
#include "formula/store/index_params_file.h"
#include "marketdata/agents/data_agent.h"
#include "marketdata/cache/data_paths.h"
#include "marketdata/instruments/markets.h"
#include "platform/testing/input/driver.h"
#include "platform/testing/input/host_focus.h"
#include "platform/testing/process/app_pump.h"
#include "shell/entry/tests/frame_server_fixture.h"
#include "shell/page/multi_view_main.h"
#include "shell/page/tree.h"
#include "shell/view/defaults.h"
#include "shell/view/registry.h"
#include "techchart/install.h"
#include "techchart/kline/commands/overlapped_stock.h"
#include "techchart/kline/form/tech_form.h"
#include "techchart/lines/line.h"

namespace {

namespace drive = platform::testing;
using kxtest::ModalSteps;
using kxtest::Top;
using logintest::ClickOn;
using logintest::TypeInto;

constexpr int kBoundMs = 20000;
constexpr int kMacdPane = 2;

std::string FileBytes(const std::string& path) {
  std::vector<BYTE> bytes;
  HANDLE f = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (f == INVALID_HANDLE_VALUE) return "<none>";
  char buffer[4096];
  DWORD read = 0;
  std::string out;
  while (ReadFile(f, buffer, sizeof buffer, &read, nullptr) && read > 0) out.append(buffer, read);
  CloseHandle(f);
  return out;
}

class TechFrameServerTest : public kxtest::FrameServerTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(FrameServerTest::SetUp());
    if (HasFatalFailure()) return;
    InstallTechCharts();
    CreateFrame(LogInAsTrader);
    ASSERT_NE(frame, nullptr);
    frame->Show();
    ASSERT_TRUE(drive::PumpUntil([&] { return frame->Page() && !frame->Page()->Views().empty(); }, kBoundMs));
    EXPECT_TRUE(drive::PumpUntilIdle());
    // Two day charts and a week chart of one instrument, side by side.
    const testserver::Instrument& first = login->universe().markets()[0].instruments[0];
    instrument = STKPTR(0, first.cls, gMarkets[0]->FindInstrumentIndex(first.code.c_str()));
    TMultiViewMain* page = frame->Page();
    day = Chart(page->Views().front(), 8);
    ASSERT_NE(day, nullptr);
    page->SplitView(day, kSplitRight);
    otherDay = Chart(Blank(), 8);
    ASSERT_NE(otherDay, nullptr);
    page->SplitView(otherDay, kSplitRight);
    week = Chart(Blank(), 9);
    ASSERT_NE(week, nullptr);
    page->LayoutAll();
    for (TTechForm* chart : {day, otherDay, week})
      ASSERT_TRUE(drive::PumpUntil([&] { return chart->Loaded && chart->barCount > 20; }, kBoundMs));
    EXPECT_TRUE(drive::PumpUntilIdle());
    for (const auto& box : boxes) ADD_FAILURE() << box.caption << ": " << box.text;
    boxes.clear();
  }
  void TearDown() override {
    if (frame && frame->Page()) ExpectChartsAgreeWithTheStore();
    FrameServerTest::TearDown();
    RegisterViewKind(VIEW_KIND_KLINE, nullptr);
    RegisterViewKind(VIEW_KIND_TREND, nullptr);
  }

  // Once the notices are through, every indicator an open chart shows is
  // the store's as it is now, or, gone from the store, shows nothing but
  // its name and the store's error: a change of the store that a holder
  // does not hear of fails the test that made it.
  void ExpectChartsAgreeWithTheStore() {
    EXPECT_TRUE(drive::PumpUntilIdle());
    for (TMultiViewChild* view : frame->Page()->Views()) {
      auto* chart = dynamic_cast<TTechForm*>(view);
      if (!chart) continue;
      std::vector<const CZtIndex*> shown;
      for (int p = 0; p < chart->paneCount; ++p)
        for (const CZtIndex* i = chart->paneIndex[p]; i; i = i->next) shown.push_back(i);
      for (const COverlappedStock* o = chart->overlays; o; o = o->next) shown.push_back(o->index);
      for (const CZtIndex* i : shown) {
        if (!i || !i->name[0]) continue;
        const CZtIndex* stored = gIndexManager.FindIndex(i->name);
        if (!stored) {
          EXPECT_STREQ(i->ErrorMessage(), "指标未定义") << i->name;
          EXPECT_EQ(i->VariableCount(), 0) << i->name;
          continue;
        }
        EXPECT_STREQ(i->name, stored->name);
        EXPECT_STREQ(i->FormulaText(), stored->FormulaText()) << i->name;
        ASSERT_EQ(i->paramCount, stored->paramCount) << i->name;
        for (int q = 0; q < i->paramCount; ++q) EXPECT_STREQ(i->params[q].name, stored->params[q].name) << i->name;
      }
    }
  }
  // The page's cell that shows no chart yet.
  TMultiViewChild* Blank() const {
    for (TMultiViewChild* view : frame->Page()->Views())
      if (!dynamic_cast<TTechForm*>(view)) return view;
    return nullptr;
  }
  TTechForm* Chart(TMultiViewChild* cell, int period, const std::vector<const char*>& names = {"K", "VOL", "MACD"}) {
    if (!cell) return nullptr;
    MVCDATA_12* data = cell->CellData;
    data->klinePaneCount = static_cast<BYTE>(names.size());
    for (size_t i = 0; i < names.size(); ++i) std::strcpy(data->paneIndicators[i], names[i]);
    data->infoVisible = 0;
    ViewRecord record;
    SetViewAttrDefaults(VIEW_KIND_KLINE, &record.attr);
    record.attr.instrument = instrument;
    record.attr.period = static_cast<BYTE>(period);
    return dynamic_cast<TTechForm*>(frame->Page()->ReplaceView(*cell->Cell(), record, true));
  }
  static CZtIndex* Macd(TTechForm* chart) { return chart->paneIndex[kMacdPane]; }
  static double Short(TTechForm* chart) { return Macd(chart)->params[0].current; }
  static double LastDif(TTechForm* chart) { return Macd(chart)->GetVariable(0)->GetValue(chart->barCount - 1); }
  // Runs `command` while `steps` act in the dialogs it opens.
  static void Drive(std::vector<ModalSteps::Step> steps, const std::function<void()>& command) {
    ModalSteps script(std::move(steps));
    script.Run([&] {
      command();
      return 0;
    });
  }
  // A step acting in the dialog of class Form once it is on top.
  template <typename Form>
  static ModalSteps::Step In(std::function<void(Form&)> act) {
    return [act] {
      Form* form = Top<Form>();
      if (!form) return false;
      act(*form);
      return true;
    };
  }
  static std::string ParamFile() { return FileBytes(std::string(gUserDir) + kParamFileName); }
  // Whether the parameter file holds values saved for `name`.
  static bool ParamsSavedFor(const char* name) {
    const std::string bytes = ParamFile();
    const std::vector<BYTE> file(bytes.begin(), bytes.end());
    size_t end = 0;
    return IsParamFileVersion1(file) && FindParamRecord(file, name, end) >= 0;
  }
  // The text a pane's title strip begins with, as last drawn.
  static std::string Title(TTechForm* chart, int pane) {
    const TitleLine& line = chart->titleLines[pane];
    return line.texts.empty() ? std::string() : std::string(line.texts.front().text);
  }
  static TTreeNode* Node(TIndexManagerDlg& dialog, const char* text) {
    for (TTreeNode* node = dialog.TreeView1->Items()->GetFirstNode(); node; node = node->GetNext())
      if (node->Text() == text) return node;
    return nullptr;
  }
  // An export file at `path` holding `index` in its store group.
  static void ExportTo(const std::string& path, const CZtIndex& index, const char* group) {
    std::vector<BYTE> plain;
    AppendExportHeader(plain);
    AppendExportGroup(plain, group);
    AppendExportIndex(plain, index);
    ASSERT_TRUE(WriteIndexExportFile(nullptr, path.c_str(), plain));
  }
  // 导入 in the manager dialog of the file at `path`, with `steps` acting in
  // the dialogs it opens.
  static void Import(const std::string& path, std::vector<ModalSteps::Step> steps = {}) {
    TIndexManagerDlg dialog(0, nullptr);
    platform::SetFileDialogResponder(
        [path](const platform::FileDialogRequest&) { return platform::FileDialogAnswer{path, 0}; });
    Drive(std::move(steps), [&] { dialog.ImportClick(); });
    platform::SetFileDialogResponder(nullptr);
  }
  // The parameter dialog of the day chart's MACD set to `values` for its period.
  void SetDayParams(std::vector<const char*> values) {
    Macd(day)->selected = true;
    Drive({In<TIndexParamDlg>([values](TIndexParamDlg& d) {
            for (size_t i = 0; i < values.size(); ++i) TypeInto(d.Edits[i], values[i]);
            ClickOn(d.Button1);
          })},
          [&] { day->N3Click(); });
    ASSERT_TRUE(drive::PumpUntilIdle());
  }
  static std::string SystemStore() {
    gIndexManager.WaitForSave();
    return FileBytes("..\\cfg\\ZtIndexS.dat");
  }

  STKPTR instrument;
  TTechForm* day = nullptr;
  TTechForm* otherDay = nullptr;
  TTechForm* week = nullptr;
};

// The name tables asked for again after the day's roll may list the
// contracts in new places: each chart stays on the contract it shows and
// loads its bars afresh, rather than the bars of whatever took its old
// place; an overlay moves with its contract alike.
TEST_F(TechFrameServerTest, ChartsKeepTheirInstrumentWhenTheNameTableListsItElsewhere) {
  TMarketData& market = *gMarkets[0];
  const int i = instrument.index;
  ASSERT_LT(i + 1, market.count);
  // The table in use lists the charts' instrument where the server's lists
  // the next one: the charts are titled with that one's code while their
  // bars are their instrument's.
  std::swap(market.names[i], market.names[i + 1]);
  market.names[i].index = static_cast<WORD>(i);
  market.names[i + 1].index = static_cast<WORD>(i + 1);
  const std::string shown = market.names[i].code, overlaid = market.names[i + 1].code;
  // An intraday chart of the instrument beside them.
  InstallCharts();
  frame->Page()->SplitView(week, kSplitRight);
  ViewRecord record;
  SetViewAttrDefaults(VIEW_KIND_TREND, &record.attr);
  record.attr.instrument = instrument;
  auto* trend = dynamic_cast<TRendForm*>(frame->Page()->ReplaceView(*Blank()->Cell(), record, true));
  ASSERT_NE(trend, nullptr);
  frame->Page()->LayoutAll();
  ASSERT_TRUE(drive::PumpUntil([&] { return trend->Loaded; }, kBoundMs));
  day->AddOverlay(STKPTR(0, market.names[i + 1].cls, i + 1), true, true);
  ASSERT_NE(day->overlays, nullptr);
  const auto overlayBars = [&](int& count) {
    return static_cast<const BARDATA*>(GetDataAgentSeries(day->overlays->agent, count));
  };
  ASSERT_TRUE(drive::PumpUntil([&] {
    int count = 0;
    overlayBars(count);
    return count > 20;
  }, kBoundMs));
  // The server's day bars of a code.
  const auto serverBars = [&](const std::string& code) {
    const auto& listed = login->universe().markets()[0].instruments;
    for (size_t k = 0; k < listed.size(); ++k) {
      if (listed[k].code != code) continue;
      const std::vector<uint8_t> bytes = data->DayBars(0, k);
      std::vector<BARDATA> bars(bytes.size() / sizeof(BARDATA));
      std::memcpy(bars.data(), bytes.data(), bars.size() * sizeof(BARDATA));
      return bars;
    }
    return std::vector<BARDATA>();
  };
  // Whose bars: of the bars before the last (which live quotes move), how
  // many have the server's close of `code` on their day, and how many not.
  struct Match {
    int same = 0, other = 0;
  };
  const auto match = [&](const BARDATA* bars, int count, const std::string& code) {
    Match m;
    const std::vector<BARDATA> server = serverBars(code);
    for (int b = 0; b + 1 < count; ++b)
      for (const BARDATA& s : server)
        if (s.time == bars[b].time) ++(s.close == bars[b].close ? m.same : m.other);
    return m;
  };
  ASSERT_FALSE(serverBars(shown).empty());
  ASSERT_GT(match(day->bars, static_cast<int>(day->barCount), shown).other, 0) << "the two contracts' bars differ";

  RequestNameTable(0);
  ASSERT_TRUE(drive::PumpUntil([&] { return std::string(market.names[i + 1].code) == shown; }, kBoundMs));
  for (TTechForm* chart : {day, otherDay, week}) {
    EXPECT_EQ(chart->Attr.instrument.index, i + 1);
    EXPECT_TRUE(drive::PumpUntil([&] { return chart->Loaded && chart->barCount > 20; }, kBoundMs));
  }
  for (TTechForm* chart : {day, otherDay}) {
    EXPECT_TRUE(drive::PumpUntil([&] {
      const Match m = match(chart->bars, static_cast<int>(chart->barCount), shown);
      return m.same > 20 && m.other == 0;
    }, kBoundMs)) << "the bars are not " << shown << "'s";
  }
  // The intraday chart's minutes are fetched for its contract's new place.
  EXPECT_EQ(trend->Attr.instrument.index, i + 1);
  const CDataAgent* minutes = DataAgentAt(trend->TrendAgentMinutes);
  ASSERT_NE(minutes, nullptr);
  EXPECT_EQ(minutes->instrument.index, i + 1);
  ASSERT_NE(day->overlays, nullptr);
  EXPECT_EQ(day->overlays->instrument.index, i);
  EXPECT_TRUE(drive::PumpUntil([&] {
    int count = 0;
    const BARDATA* bars = overlayBars(count);
    const Match m = match(bars, count, overlaid);
    return m.same > 20 && m.other == 0;
  }, kBoundMs)) << "the overlay's bars are not " << overlaid << "'s";
}

// The parameter dialog on one day chart: cancel changes nothing anywhere; OK
// applies the values to the chart, saves them for the day period and the
// frame passes them on to the other day chart, which computes the same
// lines, while the week chart keeps its own.
TEST_F(TechFrameServerTest, ParametersOkRecomputesTheOtherChartsOfThatPeriod) {
  const double before = Short(day);
  const std::string file = ParamFile();
  Macd(day)->selected = true;
  Drive({In<TIndexParamDlg>([](TIndexParamDlg& d) {
           EXPECT_EQ(d.Caption(), "MACD 指标参数（日线）");
           TypeInto(d.Edits[0], "5");
           ClickOn(d.Button2);
         })},
        [&] { day->N3Click(); });
  EXPECT_EQ(Short(day), before);
  EXPECT_TRUE(ParamFile() == file);

  for (TTechForm* chart : {otherDay, week}) Macd(chart)->calculatedBars = 0;
  Drive({In<TIndexParamDlg>([](TIndexParamDlg& d) {
          TypeInto(d.Edits[0], "5");
          ClickOn(d.Button1);
        })},
        [&] { day->N3Click(); });
  EXPECT_EQ(Short(day), 5.0);
  EXPECT_FALSE(ParamFile() == file);
  ASSERT_TRUE(drive::PumpUntil([&] { return Macd(otherDay)->calculatedBars == otherDay->barCount; }, kBoundMs));
  EXPECT_TRUE(drive::PumpUntilIdle());
  EXPECT_EQ(Short(otherDay), 5.0);
  EXPECT_DOUBLE_EQ(LastDif(otherDay), LastDif(day));
  EXPECT_EQ(Short(week), before);
  EXPECT_EQ(Macd(week)->calculatedBars, 0u) << "another period is not recomputed";
  EXPECT_TRUE(boxes.empty());
}

// Editing MACD's formula: a "no" to the system question or a cancelled
// editor leaves the store as it was; an OK that changes a default reaches
// all three charts; one that changes the description only is saved without
// a reload.
TEST_F(TechFrameServerTest, AFormulaEditReachesEveryOpenChart) {
  const std::string store = SystemStore();
  Macd(day)->selected = true;
  answers = {IDNO};
  day->F1Click();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "确认");
  answers = {IDYES};
  Drive({In<TIndexEditorDlg>([](TIndexEditorDlg& d) { ClickOn(d.Button2); })}, [&] { day->F1Click(); });
  EXPECT_TRUE(SystemStore() == store);

  for (TTechForm* chart : {day, otherDay, week}) ASSERT_EQ(Short(chart), 12.0);
  answers = {IDYES};
  Drive({In<TIndexEditorDlg>([](TIndexEditorDlg& d) {
          d.StringGrid1->SetCells(4, 1, "8");
          ClickOn(d.Button1);
        })},
        [&] { day->F1Click(); });
  const double stored = gIndexManager.FindIndex("MACD")->params[0].current;  // packed: read by value
  EXPECT_EQ(stored, 8.0);
  ASSERT_TRUE(drive::PumpUntil([&] { return Short(day) == 8 && Short(otherDay) == 8 && Short(week) == 8; }, kBoundMs));
  EXPECT_FALSE(SystemStore() == store);
  for (TTechForm* chart : {day, otherDay, week}) EXPECT_EQ(Macd(chart)->calculatedBars, chart->barCount);

  const std::string edited = SystemStore();
  for (TTechForm* chart : {otherDay, week}) Macd(chart)->calculatedBars = 0;
  Macd(day)->selected = true;  // the reload made it afresh
  answers = {IDYES};
  Drive({In<TIndexEditorDlg>([](TIndexEditorDlg& d) {
          d.Edit2->SetText("平滑异同平均");
          ClickOn(d.Button1);
        })},
        [&] { day->F1Click(); });
  EXPECT_FALSE(SystemStore() == edited);
  EXPECT_STREQ(gIndexManager.FindIndex("MACD")->description, "平滑异同平均");
  EXPECT_TRUE(drive::PumpUntilIdle());
  for (TTechForm* chart : {otherDay, week}) EXPECT_EQ(Macd(chart)->calculatedBars, 0u) << "no reload for a description";
}

// A chart showing MACD in two panes: the values are kept per indicator and
// period, so new parameters from one pane's dialog, like an edited formula,
// recompute both panes, which then draw the same lines.
TEST_F(TechFrameServerTest, TwoPanesOfOneIndicatorBothFollowItsParametersAndItsFormula) {
  frame->Page()->SplitView(week, kSplitRight);
  TTechForm* twice = Chart(Blank(), 8, {"K", "MACD", "VOL", "MACD"});
  ASSERT_NE(twice, nullptr);
  frame->Page()->LayoutAll();
  ASSERT_TRUE(drive::PumpUntil([&] { return twice->Loaded && twice->barCount > 20; }, kBoundMs));
  EXPECT_TRUE(drive::PumpUntilIdle());
  CZtIndex* const upper = twice->paneIndex[1];
  CZtIndex* const lower = twice->paneIndex[3];
  const auto lastDif = [&](CZtIndex* macd) { return macd->GetVariable(0)->GetValue(twice->barCount - 1); };
  const auto firstParam = [](CZtIndex* index) -> double { return index->params[0].current; };  // packed
  ASSERT_DOUBLE_EQ(lastDif(upper), lastDif(lower));
  CZtIndex* const vol = twice->paneIndex[2];
  ASSERT_GT(vol->paramCount, 0);
  const double volFirst = firstParam(vol);

  lower->selected = true;
  Drive({In<TIndexParamDlg>([](TIndexParamDlg& d) {
          TypeInto(d.Edits[0], "5");
          ClickOn(d.Button1);
        })},
        [&] { twice->N3Click(); });
  EXPECT_TRUE(drive::PumpUntilIdle());
  for (CZtIndex* macd : {upper, lower}) EXPECT_EQ(firstParam(macd), 5.0);
  EXPECT_DOUBLE_EQ(lastDif(upper), lastDif(lower));
  EXPECT_EQ(firstParam(vol), volFirst) << "another indicator keeps its values";

  for (CZtIndex* macd : {upper, lower}) macd->calculatedBars = 0;
  lower->selected = true;
  answers = {IDYES};
  Drive({In<TIndexEditorDlg>([](TIndexEditorDlg& d) {
          d.StringGrid1->SetCells(4, 1, "8");
          ClickOn(d.Button1);
        })},
        [&] { twice->F1Click(); });
  ASSERT_TRUE(drive::PumpUntil(
      [&] { return upper->calculatedBars == twice->barCount && lower->calculatedBars == twice->barCount; },
      kBoundMs));
  EXPECT_DOUBLE_EQ(lastDif(upper), lastDif(lower));
  for (const auto& box : boxes) EXPECT_EQ(box.caption, "确认") << box.text;  // only the system-indicator question
}

// A protected formula: a wrong password asks again, cancel ends the command;
// the right one (in any case) opens the editor.
TEST_F(TechFrameServerTest, AWrongPasswordAsksAgainAndCancelLeavesTheStore) {
  CZtIndex* stored = gIndexManager.FindIndex("MACD");
  stored->flags |= kIndexHasPassword;
  std::strcpy(stored->password, "Secret");
  const std::string store = SystemStore();
  Macd(day)->selected = true;
  int asked = 0;
  const auto password = [&](const char* typed, bool ok) {
    return In<TInputTextDlg>([&asked, typed, ok](TInputTextDlg& d) {
      ++asked;
      EXPECT_EQ(d.Caption(), "输入密码");
      EXPECT_EQ(d.Label1->Caption(), "请输入指标公式的密码:");
      EXPECT_EQ(d.Edit1->Text(), "");
      TypeInto(d.Edit1, typed);
      ClickOn(ok ? d.Button1 : d.Button2);
    });
  };
  answers = {IDYES};
  Drive({password("wrong", true), password("", false)}, [&] { day->F1Click(); });
  EXPECT_EQ(asked, 2);
  EXPECT_TRUE(SystemStore() == store);

  bool edited = false;
  answers = {IDYES};
  Drive({password("secret", true), In<TIndexEditorDlg>([&](TIndexEditorDlg& d) {
           edited = true;
           ClickOn(d.Button2);
         })},
        [&] { day->F1Click(); });
  EXPECT_TRUE(edited);
  EXPECT_TRUE(SystemStore() == store);
}

// The reference-line dialog always edits the main indicator: cancel keeps
// its lines, OK saves them where a chart opened later finds them.
TEST_F(TechFrameServerTest, ReferenceLinesAreSavedOnOk) {
  CZtIndex* k = day->paneIndex[0];
  Macd(day)->selected = true;
  Drive({In<TIndexRefLineDlg>([](TIndexRefLineDlg& d) {
          d.StringGrid1->SetCells(1, 1, "3100");
          ClickOn(d.Button2);
        })},
        [&] { day->R3Click(); });
  EXPECT_EQ(k->refLineCount, 0);
  Drive({In<TIndexRefLineDlg>([](TIndexRefLineDlg& d) {
          d.StringGrid1->SetCells(1, 1, "3100");
          ClickOn(d.Button1);
        })},
        [&] { day->R3Click(); });
  ASSERT_EQ(k->refLineCount, 1);
  EXPECT_EQ(Macd(day)->refLineCount, 0);
  // The other charts of the instrument show the level at once, whatever
  // their period: a save of theirs keeps it.
  for (TTechForm* chart : {otherDay, week}) {
    ASSERT_EQ(chart->paneIndex[0]->refLineCount, 1);
    const double shown = chart->paneIndex[0]->refLines[0].value;
    EXPECT_EQ(shown, 3100.0);
  }
  otherDay->LoadRefLines();
  ASSERT_EQ(otherDay->paneIndex[0]->refLineCount, 1);
  const double value = otherDay->paneIndex[0]->refLines[0].value;  // packed: read by value
  EXPECT_EQ(value, 3100.0);
}

// What the indicator store's changes do to its holders: each row changes
// the store in the manager or the editor as the user does and asserts what
// every open chart shows (whose formula a pane draws, the name in its
// title, which values, which lines) and what the files keep.

// 删除 in the manager: the store lets MACD go first, and every chart at once
// shows its pane empty, titled "MACD 指标未定义"; its parameters write
// nothing, 修改公式 says why, and its saved values go. A new indicator of
// that name (新建) fills the panes again, and so does an import over it.
TEST_F(TechFrameServerTest, AnIndicatorDeletedInTheManagerLeavesEveryChartAtOnceAndOneOfItsNameComesBack) {
  ASSERT_NO_FATAL_FAILURE(SetDayParams({"5"}));
  ASSERT_TRUE(ParamsSavedFor("MACD"));
  CZtIndex* stored = gIndexManager.FindIndex("MACD");
  const std::string pio = root() + "/macd.pio";
  ASSERT_NO_FATAL_FAILURE(ExportTo(pio, *stored, gIndexManager.GroupOf(stored)->name));
  {
    TIndexManagerDlg dialog(0, nullptr);
    dialog.TreeView1->SetSelected(Node(dialog, "MACD"));
    answers = {IDYES};
    dialog.Button3Click();
    // Sent: the charts let go before the command returns.
    for (TTechForm* chart : {day, otherDay, week}) {
      EXPECT_EQ(Title(chart, kMacdPane), "MACD 指标未定义");
      EXPECT_EQ(Macd(chart)->VariableCount(), 0);
    }
  }
  EXPECT_EQ(gIndexManager.FindIndex("MACD"), nullptr);
  EXPECT_TRUE(drive::PumpUntilIdle());
  for (TTechForm* chart : {day, otherDay, week}) {
    chart->RenderChart();
    EXPECT_EQ(Title(chart, kMacdPane), "MACD 指标未定义");
    EXPECT_EQ(Macd(chart)->VariableCount(), 0);
  }
  EXPECT_FALSE(ParamsSavedFor("MACD"));
  const std::string file = ParamFile();
  Macd(day)->selected = true;
  Drive({In<TIndexParamDlg>([](TIndexParamDlg& d) { ClickOn(d.Button1); })}, [&] { day->N3Click(); });
  EXPECT_TRUE(ParamFile() == file) << "no values for an indicator the store does not have";
  boxes.clear();
  Macd(day)->selected = true;
  day->F1Click();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "指标 MACD 未定义，无法修改。  ");

  // 新建 of an indicator of that name: the panes take it.
  {
    TIndexManagerDlg dialog(0, nullptr);
    Drive({In<TIndexEditorDlg>([](TIndexEditorDlg& d) {
            d.Edit1->SetText("MACD");
            d.RichEdit1->SetText("X:CLOSE;");
            ClickOn(d.Button1);
          })},
          [&] { dialog.Button1Click(); });
  }
  ASSERT_TRUE(drive::PumpUntil(
      [&] { return Macd(day)->VariableCount() == 1 && Macd(otherDay)->VariableCount() == 1 && Macd(week)->VariableCount() == 1; },
      kBoundMs));
  EXPECT_TRUE(drive::PumpUntilIdle());
  for (TTechForm* chart : {day, otherDay, week}) {
    EXPECT_EQ(Title(chart, kMacdPane), "MACD");
    EXPECT_STREQ(Macd(chart)->FormulaText(), "X:CLOSE;");
  }

  // The one exported before, imported over it: the panes draw it again.
  boxes.clear();
  answers = {IDYES};
  Import(pio);
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes.back().text, "共导入 1 个指标。  ");
  ASSERT_TRUE(drive::PumpUntil(
      [&] { return Macd(day)->VariableCount() == 3 && Macd(otherDay)->VariableCount() == 3 && Macd(week)->VariableCount() == 3; },
      kBoundMs));
  EXPECT_TRUE(drive::PumpUntilIdle());
  for (TTechForm* chart : {day, otherDay, week}) EXPECT_EQ(Title(chart, kMacdPane), "MACD(12,26,9)");
  EXPECT_DOUBLE_EQ(LastDif(otherDay), LastDif(day));
}

// 导入 of a .pio over MACD: every chart draws the imported formula. Over a
// protected MACD the password is asked first, as the editor asks it: without
// it the indicator and its protection stay.
TEST_F(TechFrameServerTest, AnImportOverAnIndicatorReachesEveryChartAndAProtectedOneAsksItsPasswordFirst) {
  CZtIndex* stored = gIndexManager.FindIndex("MACD");
  CZtIndex imported;
  imported.Assign(*stored);
  imported.SetFormulaText("DIF:EMA(CLOSE,SHORT)-EMA(CLOSE,LONG);DEA:EMA(DIF,MID);");
  const std::string pio = root() + "/macd.pio";
  ASSERT_NO_FATAL_FAILURE(ExportTo(pio, imported, gIndexManager.GroupOf(stored)->name));
  stored->flags |= kIndexHasPassword;
  std::strcpy(stored->password, "Secret");
  const std::string formula = stored->FormulaText();
  const auto password = [](const char* typed, bool ok) {
    return In<TInputTextDlg>([typed, ok](TInputTextDlg& d) {
      EXPECT_EQ(d.Label1->Caption(), "请输入指标公式的密码:");
      TypeInto(d.Edit1, typed);
      ClickOn(ok ? d.Button1 : d.Button2);
    });
  };
  answers = {IDYES};
  Import(pio, {password("wrong", true), password("", false)});
  EXPECT_EQ(boxes.back().text, "共导入 0 个指标。  ");
  EXPECT_EQ(stored->FormulaText(), formula);
  EXPECT_STREQ(stored->password, "Secret");
  EXPECT_TRUE(drive::PumpUntilIdle());
  for (TTechForm* chart : {day, otherDay, week}) EXPECT_EQ(Macd(chart)->VariableCount(), 3);

  answers = {IDYES};
  Import(pio, {password("secret", true)});
  EXPECT_EQ(boxes.back().text, "共导入 1 个指标。  ");
  ASSERT_TRUE(drive::PumpUntil(
      [&] { return Macd(day)->VariableCount() == 2 && Macd(otherDay)->VariableCount() == 2 && Macd(week)->VariableCount() == 2; },
      kBoundMs));
  for (TTechForm* chart : {day, otherDay, week}) {
    EXPECT_STREQ(Macd(chart)->FormulaText(), imported.FormulaText());
    EXPECT_EQ(Macd(chart)->calculatedBars, chart->barCount);
  }
}

// MACD renamed in the store (修改 in the manager with the editor's name set):
// every chart's pane, its title and the name the page keeps follow MACD2,
// with the values saved for it and the line drawn on its pane.
TEST_F(TechFrameServerTest, ARenamedIndicatorIsFollowedByEveryChartWithItsValuesAndLines) {
  ASSERT_NO_FATAL_FAILURE(SetDayParams({"5"}));
  TLine* line = CreateLineTool(24);
  ASSERT_NE(line, nullptr);
  day->BindLineContext(*line, kMacdPane);
  line->state = 1;
  line->anchors[0].time = day->timeAxis[3];
  line->anchors[0].value = 0;
  day->lines[day->lineCount++] = line;
  day->activeLine = day->lineCount;
  day->SaveLines();
  {
    TIndexManagerDlg dialog(0, nullptr);
    dialog.TreeView1->SetSelected(Node(dialog, "MACD"));
    answers = {IDYES};
    Drive({In<TIndexEditorDlg>([](TIndexEditorDlg& d) {
            d.Edit1->SetText("MACD2");
            ClickOn(d.Button1);
          })},
          [&] { dialog.Button2Click(); });
  }
  ASSERT_NE(gIndexManager.FindIndex("MACD2"), nullptr);
  ASSERT_TRUE(drive::PumpUntil([&] {
    return std::strcmp(Macd(day)->name, "MACD2") == 0 && std::strcmp(Macd(otherDay)->name, "MACD2") == 0 &&
           std::strcmp(Macd(week)->name, "MACD2") == 0;
  }, kBoundMs));
  EXPECT_TRUE(drive::PumpUntilIdle());
  for (TTechForm* chart : {day, otherDay, week}) {
    EXPECT_EQ(Title(chart, kMacdPane), chart == week ? "MACD2(12,26,9)" : "MACD2(5,26,9)");
    EXPECT_STREQ(chart->Attr.paneIndicators[kMacdPane], "MACD2");
    EXPECT_EQ(Macd(chart)->VariableCount(), 3);
  }
  EXPECT_TRUE(ParamsSavedFor("MACD2"));
  EXPECT_FALSE(ParamsSavedFor("MACD"));
  // The line file keeps the line under the new name: read again, it is on the pane.
  day->LoadLines();
  ASSERT_EQ(day->lineCount, 1u);
  EXPECT_EQ(day->lines[0]->context.pane, kMacdPane);
  EXPECT_EQ(day->lines[0]->toolCode, 24);
}

// The editor removes LONG from MACD: SHORT and MID keep the values saved for
// them on every chart (MID does not take LONG's); a period without values of
// its own shows the defaults.
TEST_F(TechFrameServerTest, SavedValuesStayWithTheirParameterWhenTheEditorRemovesOne) {
  ASSERT_NO_FATAL_FAILURE(SetDayParams({"5", "30", "7"}));
  for (TTechForm* chart : {day, otherDay}) ASSERT_EQ(Title(chart, kMacdPane), "MACD(5,30,7)");
  Macd(day)->selected = true;
  answers = {IDYES};
  Drive({In<TIndexEditorDlg>([](TIndexEditorDlg& d) {
          for (int col = 1; col <= 4; ++col) d.StringGrid1->SetCells(col, 2, "");
          d.RichEdit1->SetText("DIF:EMA(CLOSE,SHORT)-EMA(CLOSE,26);\r\nDEA:EMA(DIF,MID);\r\nMACD:(DIF-DEA)*2,COLORSTICK;");
          ClickOn(d.Button1);
        })},
        [&] { day->F1Click(); });
  ASSERT_TRUE(drive::PumpUntil(
      [&] { return Macd(day)->paramCount == 2 && Macd(otherDay)->paramCount == 2 && Macd(week)->paramCount == 2; },
      kBoundMs));
  EXPECT_TRUE(drive::PumpUntilIdle());
  for (TTechForm* chart : {day, otherDay}) EXPECT_EQ(Title(chart, kMacdPane), "MACD(5,7)");
  EXPECT_EQ(Title(week, kMacdPane), "MACD(12,9)");
}

// What a chart shows of a contract: whose bars it holds, the newest close
// and MACD value, and its panes' titles as drawn (names and values).
struct Shown {
  STKPTR bars;
  double close = 0;
  double dif = 0;
  std::vector<std::string> titles;
  bool operator==(const Shown&) const = default;
};

Shown ShownBy(TTechForm* chart) {
  Shown s;
  const CDataAgent* agent = DataAgentAt(chart->barAgent);
  if (agent) s.bars = agent->instrument;
  if (chart->barCount == 0) return s;
  s.close = chart->bars[chart->barCount - 1].close;
  if (const CZtIndex* macd = chart->paneIndex[kMacdPane]; macd && macd->GetVariable(0))
    s.dif = macd->GetVariable(0)->GetValue(chart->barCount - 1);
  for (int p = 0; p < chart->paneCount; ++p)
    for (const TitleText& t : chart->titleLines[p].texts) s.titles.push_back(t.text);
  return s;
}

// A paging key held on a chart and let go elsewhere (over another cell, or
// in another program the focus went to) finishes the step as its release on
// the chart does: the chart shows the contract its quote panel names, in its
// bars, indicators and title, is no longer busy, and the wheel pages it.
TEST_F(TechFrameServerTest, APagingKeyLetGoElsewhereShowsTheContractItSteppedTo) {
  realtime->SetStalled(true);  // the titles compared show the same prices
  const auto settled = [&](TTechForm* chart, STKPTR on) {
    return drive::PumpUntil([&] {
      const CDataAgent* agent = DataAgentAt(chart->barAgent);
      return agent && agent->instrument == on && chart->Loaded && chart->barCount > 20;
    }, kBoundMs) && drive::PumpUntilIdle();
  };
  const auto press = [&](int vk) {
    drive::KeyPress(day->Handle(), vk);
    EXPECT_TRUE(drive::PumpUntilIdle());
  };
  const auto focusDay = [&] {
    drive::Click(day->Handle(), day->chartRect.left + 40, day->chartRect.top + 40);
    ::SetFocus(day->Handle());
    EXPECT_TRUE(drive::PumpUntilIdle());
  };
  enum class LetGo { kOverAnotherCell, kInAnotherProgram };
  for (const LetGo where : {LetGo::kOverAnotherCell, LetGo::kInAnotherProgram}) {
    const char* at = where == LetGo::kOverAnotherCell ? "over another cell" : "in another program";
    focusDay();
    const STKPTR first = day->Attr.instrument;
    // What the chart shows of the next contract when the key comes up on it.
    press(VK_NEXT);
    const STKPTR next = day->Attr.instrument;
    ASSERT_NE(next, first);
    ASSERT_TRUE(settled(day, next)) << at;
    const Shown expected = ShownBy(day);
    press(VK_PRIOR);
    ASSERT_TRUE(settled(day, first)) << at;
    const Shown before = ShownBy(day);
    ASSERT_NE(before.titles, expected.titles) << "the two contracts' titles differ";

    drive::KeyDown(day->Handle(), VK_NEXT);
    ASSERT_TRUE(drive::PumpUntilIdle());
    ASSERT_EQ(day->Attr.instrument, next) << at;
    if (where == LetGo::kOverAnotherCell) {
      drive::Click(week->Handle(), week->chartRect.left + 40, week->chartRect.top + 40);
      ASSERT_TRUE(drive::PumpUntilIdle());
      drive::KeyUp(GetFocus() ? GetFocus() : week->Handle(), VK_NEXT);
    } else {
      ASSERT_TRUE(drive::LeaveProgram());
      ASSERT_TRUE(drive::ReturnToProgram(frame->Handle()));
    }
    EXPECT_TRUE(settled(day, next)) << at;
    EXPECT_EQ(day->Attr.instrument, next) << at;
    EXPECT_TRUE(ShownBy(day) == expected) << "the chart shows another contract than its quote panel, " << at;
    EXPECT_EQ(day->RunViewCommand(kCmdBusy, 0), 0) << at;

    // The wheel over the chart pages it again.
    focusDay();
    drive::Wheel(day->Handle(), day->chartRect.left + 40, day->chartRect.top + 40, -WHEEL_DELTA);
    // Through the application, whose frame hook turns the wheel into paging.
    EXPECT_TRUE(drive::AppPumpUntil([&] { return day->Attr.instrument != next; }, kBoundMs)) << at;
    EXPECT_TRUE(settled(day, day->Attr.instrument)) << at;
    // Back to the first contract for the next case.
    for (int back = 0; back < 3 && day->Attr.instrument != first; ++back) {
      press(VK_PRIOR);
      ASSERT_TRUE(settled(day, day->Attr.instrument)) << at;
    }
    ASSERT_EQ(day->Attr.instrument, first) << at;
  }
  realtime->SetStalled(false);
}

}  // namespace
