// The frame's print command on the cells of a split page, logged in to the
// test server: each printout read back from its PDF as a person reads the
// paper.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "charts/trend/rend_form.h"
#include "platform/testing/input/driver.h"
#include "platform/testing/pictures/printed_page.h"
#include "platform/vcl/dialogs/common_dialogs.h"
#include "platform/vcl/graphics/printer.h"
#include "shell/entry/tests/frame_server_fixture.h"
#include "shell/page/multi_view_main.h"
#include "shell/page/tree.h"
#include "shell/view/defaults.h"
#include "shell/view/registry.h"
#include "techchart/kline/form/tech_form.h"
#include "views/quotelist/report.h"

namespace {

namespace drive = platform::testing;

constexpr int kBoundMs = 20000;

class PrintedCellsTest : public kxtest::FrameServerTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(FrameServerTest::SetUp());
    if (HasFatalFailure()) return;
    RegisterViewKind(VIEW_KIND_REPORT, TReport::Make);
    RegisterViewKind(VIEW_KIND_TREND, TRendForm::Make);
    RegisterViewKind(VIEW_KIND_KLINE, TTechForm::Make);
    CreateFrame(LogInAsTrader);
    ASSERT_NE(frame, nullptr);
    frame->SetWindowState(wsNormal);
    frame->SetBounds(0, 0, 1580, 980);
    frame->Show();
    ASSERT_TRUE(drive::PumpUntil([&] { return frame->Page() && !frame->Page()->Views().empty(); }, kBoundMs));
    const testserver::Instrument& first = login->universe().markets()[0].instruments[0];
    instrument = STKPTR(0, first.cls, gMarkets[0]->FindInstrumentIndex(first.code.c_str()));
    // The list across the top; the intraday and the K-line chart side by side under it.
    TMultiViewMain* page = frame->Page();
    list = Show(page->Views().front(), VIEW_KIND_REPORT);
    ASSERT_NE(list, nullptr);
    page->SplitView(list, kSplitBottom);
    trend = Show(Blank(), VIEW_KIND_TREND);
    ASSERT_NE(trend, nullptr);
    page->SplitView(trend, kSplitRight);
    kline = Show(Blank(), VIEW_KIND_KLINE);
    ASSERT_NE(kline, nullptr);
    page->LayoutAll();
    ASSERT_TRUE(drive::PumpUntil([&] { return list->Loaded && trend->Loaded && kline->Loaded; }, kBoundMs));
    EXPECT_TRUE(drive::PumpUntilIdle());
    boxes.clear();
    pdf = root() + "/cell.pdf";
    platform::SetPrintDialogResponder([this](const std::vector<std::string>&, platform::PrintChoice* choice) {
      choice->printer.clear();
      choice->file = pdf;
      return true;
    });
  }
  void TearDown() override {
    platform::SetPrintDialogResponder({});
    Printer()->SetPrinterIndex(-1);
    Printer()->SetOrientation(poPortrait);
    FrameServerTest::TearDown();
    for (int kind : {VIEW_KIND_REPORT, VIEW_KIND_TREND, VIEW_KIND_KLINE}) RegisterViewKind(kind, nullptr);
  }

  TMultiViewChild* Blank() const {
    for (TMultiViewChild* view : frame->Page()->Views())
      if (view->Attr.kind == VIEW_KIND_NONE) return view;
    return nullptr;
  }
  TMultiViewChild* Show(TMultiViewChild* cell, int kind) {
    if (!cell) return nullptr;
    if (kind == VIEW_KIND_KLINE) {
      MVCDATA_12* data = cell->CellData;
      data->klinePaneCount = 2;
      std::strcpy(data->paneIndicators[0], "K");
      std::strcpy(data->paneIndicators[1], "VOL");
    }
    ViewRecord record;
    SetViewAttrDefaults(kind, &record.attr);
    if (kind != VIEW_KIND_REPORT) record.attr.instrument = instrument;
    return frame->Page()->ReplaceView(*cell->Cell(), record, true);
  }
  // The frame's 系统 → 打印 on `cell`, into the PDF file.
  drive::PrintedPage PrintCell(TMultiViewChild* cell, const char* name) {
    std::remove(pdf.c_str());
    frame->Page()->SetActiveView(cell);
    frame->MenuItem("MenuItem90")->Click();
    EXPECT_TRUE(drive::PumpUntilIdle());
    return drive::ReadPrintedPage(pdf, 1, 36, name);
  }

  STKPTR instrument;
  TMultiViewChild* list = nullptr;
  TMultiViewChild* trend = nullptr;
  TMultiViewChild* kline = nullptr;
  std::string pdf;
};

// Each cell prints on a sheet that lies the way the cell does, with its
// picture upright across the sheet's width: a picture turned onto a sheet
// lying the other way would be taller than wide and span under half of it.
TEST_F(PrintedCellsTest, EachCellPrintsUprightAcrossTheSheet) {
  for (auto [name, cell] : {std::pair{"list", list}, {"intraday", trend}, {"kline", kline}}) {
    SCOPED_TRACE(name);
    RECT at{};
    GetWindowRect(cell->Handle(), &at);
    const int width = at.right - at.left, height = at.bottom - at.top;
    ASSERT_GT(width, height) << "a landscape cell of the split page";
    const drive::PrintedPage page = PrintCell(cell, name);
    for (const auto& box : boxes) ADD_FAILURE() << box.caption << ": " << box.text;
    boxes.clear();
    ASSERT_GT(page.width, 0) << "no PDF";
    EXPECT_TRUE(page.Landscape()) << page.width << " x " << page.height;
    EXPECT_GT(page.ink.right - page.ink.left, page.ink.bottom - page.ink.top) << "the picture is upright";
    EXPECT_GT(page.InkWidthShare(), 0.7);
  }
  // Narrowed to a portrait cell, the K-line chart prints on a portrait sheet.
  frame->SetBounds(0, 0, 700, 980);
  frame->Page()->LayoutAll();
  EXPECT_TRUE(drive::PumpUntilIdle());
  RECT at{};
  GetWindowRect(kline->Handle(), &at);
  ASSERT_LT(at.right - at.left, at.bottom - at.top);
  const drive::PrintedPage page = PrintCell(kline, "kline-portrait");
  EXPECT_FALSE(page.Landscape());
  EXPECT_LT(page.ink.right - page.ink.left, page.ink.bottom - page.ink.top);
  EXPECT_GT(page.InkWidthShare(), 0.7);
}

}  // namespace
