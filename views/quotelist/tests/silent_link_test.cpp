// A real-time link that stops while the market trades, with the data link
// up: cut, stalled, refused or garbled, the status bar says so and the quote
// list and the quote board grey their prices until the next real-time frame.
// The feed's tick count is the test's own, so ten seconds of silence pass in
// one step.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "controls/custom/owner_draw_panel.h"
#include "feed/link/normal_clnt.h"
#include "feed/link/realdata_clnt.h"
#include "feed/realtime/realtime_records.h"
#include "marketdata/blocks/block_group.h"
#include "marketdata/instruments/markets.h"
#include "marketdata/program_clock.h"
#include "marketdata/theme.h"
#include "platform/testing/input/driver.h"
#include "shell/entry/block_catalogue.h"
#include "shell/entry/tests/frame_server_fixture.h"
#include "shell/frame/bars/status_bar.h"
#include "shell/frame/connection/links.h"
#include "shell/view/registry.h"
#include "shell/view/tests/probe_view.h"
#include "views/board/quote_board.h"
#include "views/install.h"
#include "views/quotelist/column_schemes.h"
#include "views/quotelist/quote_cell.h"
#include "views/quotelist/report.h"

namespace {

namespace drive = platform::testing;
constexpr int kBoundMs = 20000;
constexpr char kSlow[] = "网络堵塞";
constexpr int kPreviousCloseField = 2;
constexpr int kOpenPriceField = 3;
constexpr int kLastPriceField = 6;
constexpr int kVolumeField = 7;
// The colour of the board's leading part of a price (COLOR48); its last
// digits take the day's colour.
constexpr int kBoardPriceLead = 47;
constexpr COLORREF kLive = RGB(255, 255, 0);
constexpr COLORREF kBack = RGB(0, 0, 128);

DWORD gFeedTick = 1'000'000;
DWORD FeedTick() { return gFeedTick; }

class SilentLinkTest : public kxtest::FrameServerTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(FrameServerTest::SetUp());
    InstallViews();
    RegisterViewKind(VIEW_KIND_KLINE, kxtest::ProbeView::Make);
    RegisterViewKind(VIEW_KIND_TREND, kxtest::ProbeView::Make);
    ResetColumnTables();
    SetRealtimeTickSource(FeedTick);
    // Monday 2026-12-14, 10:00 Beijing time: the day session trades, on the
    // program's clock and on the feed's.
    SetClock(2026, 12, 14, 2, 0);
    testserver::RealtimeOptions options;
    options.quotesPerSecond = 20;
    options.runsToday = true;
    options.clock = [] {
      using namespace std::chrono;
      return static_cast<time_t>((sys_days{year{2026} / 12 / 14} + hours{2}).time_since_epoch().count());
    };
    ASSERT_NO_FATAL_FAILURE(RestartFeed(options));
    CreateFrame(LogInAsTrader);
    ASSERT_NE(gRealDataClnt, nullptr);
    frame->Timer1->SetEnabled(false);
    frame->Show();
    ASSERT_TRUE(drive::PumpUntil([&] { return FirstViewLoaded(); }, kBoundMs));
    list = dynamic_cast<TReport*>(frame->Page()->Views().front());
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(frame->Links().MarketTrades());
    ASSERT_TRUE(TickUntil(1000, [&] { return Live(); })) << frame->StatusPanels().LinkText();
    ASSERT_NO_FATAL_FAILURE(ShowBoardOfFirstRow());
    boxes.clear();
  }
  void TearDown() override {
    FrameServerTest::TearDown();
    SetRealtimeTickSource(nullptr);
    for (int kind : {VIEW_KIND_REPORT, VIEW_KIND_KLINE, VIEW_KIND_TREND}) RegisterViewKind(kind, nullptr);
    ResetColumnTables();
  }

  // Heartbeats, the feed's tick count `stepMs` on before each, until `done`.
  bool TickUntil(DWORD stepMs, const std::function<bool()>& done) {
    return drive::PumpUntil(
        [&] {
          if (done()) return true;
          gFeedTick += stepMs;
          frame->Timer1Timer();
          return done();
        },
        kBoundMs);
  }
  // What the list draws in its first row's opening-price cell: greyed or live.
  bool PriceCellStale() {
    if (list->RowCount == 0) return false;
    const STKITEM& item = list->Rows[0];
    const QuoteCellInput input{STKPTR(item.market, item.cls, item.index).Packed(), 1, 0, false};
    return QuoteCellOf(kOpenPriceField, input).stale;
  }
  // The texts the list draws in its first row's cells of these fields.
  template <size_t N>
  std::vector<std::string> FirstRowTexts(const int (&fields)[N]) {
    std::vector<std::string> texts;
    if (list->RowCount == 0) return texts;
    const STKITEM& item = list->Rows[0];
    const QuoteCellInput input{STKPTR(item.market, item.cls, item.index).Packed(), 1, 0, false};
    for (int field : fields) texts.push_back(QuoteCellOf(field, input).text);
    return texts;
  }
  bool Live() {
    return gRealDataClnt && gNormalClnt && frame->StatusPanels().LinkText()[0] == 0 && list->RowCount > 0 &&
           !PriceCellStale();
  }
  std::string Shown() { return frame->StatusPanels().LinkText(); }

  // The quote board beside the list on a block of the list's first
  // instrument, in a scheme where only its price stands out: yellow on dark
  // blue, everything else dark blue.
  void ShowBoardOfFirstRow() {
    board = dynamic_cast<TQuoteBoard*>(&frame->Board());
    ASSERT_NE(board, nullptr);
    BLOCKINFO* block = gBlockGroup->AllocBlock();
    ASSERT_NE(block, nullptr);
    const STKITEM& first = list->Rows[0];
    ASSERT_TRUE(AddBlockMember(*block, first.market, first.cls, first.index));
    for (COLORREF& color : gColorTable) color = kBack;
    for (int entry : {kBoardPriceLead, kColorPriceDown, kColorPriceLevel, kColorPriceUp}) gColorTable[entry] = kLive;
    board->blockId = block->blockId;
    board->columns = 1;
    frame->ShowQuoteBoard(true);
    board->ApplyColors();
    ASSERT_EQ(BoardPriceInk(), "live");
  }
  // The colour the board draws its one instrument's price in, as a person
  // names it: "live", "greyed" or "none" (no price in its cell). Text is
  // drawn smoothed into its background, so its strongest pixel tells: the one
  // nearest the live colour.
  std::string BoardPriceInk() {
    const HWND grid = board->DrawGrid1->Handle();
    // Painted at once, no message handled meanwhile: the next frame cannot
    // slip in between the list's cell and the board.
    board->Repaint();
    UpdateWindow(grid);
    const drive::WindowImage image = drive::GrabWindow(grid);
    const auto distance = [](COLORREF a, COLORREF b) {
      const int r = GetRValue(a) - GetRValue(b), g = GetGValue(a) - GetGValue(b), l = GetBValue(a) - GetBValue(b);
      return r * r + g * g + l * l;
    };
    const TRect cell = board->DrawGrid1->CellRect(0, 0);
    COLORREF strongest = kBack;
    for (int y = cell.Top; y < cell.Bottom; ++y)
      for (int x = cell.Left; x < cell.Right; ++x)
        if (const COLORREF p = image.Pixel(x, y); p != CLR_INVALID && distance(p, kLive) < distance(strongest, kLive))
          strongest = p;
    const std::pair<const char*, COLORREF> inks[] = {
        {"live", kLive}, {"greyed", GreyedColor(kLive, kBack)}, {"none", kBack}};
    const auto* named = &inks[0];
    for (const auto& ink : inks)
      if (distance(strongest, ink.second) < distance(strongest, named->second)) named = &ink;
    return named->first;
  }

  TReport* list = nullptr;
  TQuoteBoard* board = nullptr;
};

// Each fault with the data link up: what the status bar shows once the
// program has seen it, the prices greyed, and everything live again once the
// feed mends and the next frame arrives.
TEST_F(SilentLinkTest, AStoppedRealtimeLinkIsShownAndItsPricesGreyedUntilTheNextFrame) {
  const std::vector<uint8_t> garbage(64, 0xEE);
  const struct Row {
    const char* what;
    std::function<void()> fault;
    DWORD stepMs;  // how far the feed's clock moves on a heartbeat meanwhile
    std::function<bool(const std::string&)> shown;
    std::function<void()> mend;
  } rows[] = {
      {"stalled: open, nothing arriving", [&] { realtime->SetStalled(true); }, 10'000,
       [](const std::string& s) { return s == kSlow; }, [&] { realtime->SetStalled(false); }},
      {"stalled and new links refused", [&] {
         realtime->SetStalled(true);
         realtime->SetRefusing(true);
       },
       10'000, [](const std::string& s) { return s == "未联机，还将重连11次"; }, [&] {
         realtime->SetRefusing(false);
         realtime->SetStalled(false);
       }},
      {"cut, new links refused", [&] {
         realtime->SetRefusing(true);
         realtime->CloseLinks();
       },
       1'000, [](const std::string& s) { return s.starts_with("未联机，还将重连"); }, [&] { realtime->SetRefusing(false); }},
      {"garbage", [&] { realtime->PushRaw(garbage); }, 1'000,
       [](const std::string& s) { return s.starts_with("未联机") || s == kSlow; }, [] {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    row.fault();
    EXPECT_TRUE(TickUntil(row.stepMs, [&] { return row.shown(Shown()); })) << Shown();
    EXPECT_TRUE(frame->StatusPanels().LinkBox->Visible());
    EXPECT_TRUE(PriceCellStale());
    EXPECT_EQ(BoardPriceInk(), "greyed");
    EXPECT_NE(gNormalClnt, nullptr) << "the data link stays";
    row.mend();
    EXPECT_TRUE(TickUntil(1000, [&] { return Live(); })) << Shown();
    EXPECT_EQ(BoardPriceInk(), "live");
  }
  for (const auto& box : boxes) ADD_FAILURE() << box.caption << ": " << box.text;
}

// A feed that stops answering long enough for the program to drop the link
// and open it again, to a server that accepts and still says nothing: the
// prices the trader was reading stay, greyed, until fresh ones come.
TEST_F(SilentLinkTest, PricesKeptThroughAReconnectionToASilentServerUntilFreshOnesCome) {
  const int fields[] = {kPreviousCloseField, kOpenPriceField, kLastPriceField, kVolumeField};
  ASSERT_TRUE(TickUntil(1000, [&] { return FirstRowTexts(fields)[2] != "---"; })) << "the last price is known";
  realtime->SetStalled(true);  // the quotes hold still from here
  drive::PumpUntilIdle();
  const std::vector<std::string> before = FirstRowTexts(fields);
  const TRealDataClnt* first = gRealDataClnt;
  const int openings = realtime->Openings();
  ASSERT_TRUE(TickUntil(10'000, [&] { return gRealDataClnt && gRealDataClnt != first && realtime->Openings() > openings; }));
  for (int beat = 0; beat < 3; ++beat) {
    gFeedTick += 1'000;
    frame->Timer1Timer();
  }
  drive::PumpUntilIdle();
  EXPECT_EQ(FirstRowTexts(fields), before);
  EXPECT_TRUE(PriceCellStale());
  EXPECT_EQ(BoardPriceInk(), "greyed");
  realtime->SetStalled(false);
  EXPECT_TRUE(TickUntil(1000, [&] { return Live(); })) << Shown();
  EXPECT_NE(FirstRowTexts(fields)[2], "---");
  EXPECT_EQ(BoardPriceInk(), "live");
  for (const auto& box : boxes) ADD_FAILURE() << box.caption << ": " << box.text;
}

// Silence outside the sessions is no fault: a feed with nothing to say on a
// Sunday is left alone.
TEST_F(SilentLinkTest, SilenceOutsideTheSessionsIsNoFault) {
  realtime->SetStalled(true);
  SetClock(2026, 12, 13, 2, 0);
  for (int m = 0; m < gMarketCount; ++m)
    if (TMarketData* market = MarketAt(m)) market->SetMarketTime(gClock);
  ASSERT_FALSE(frame->Links().MarketTrades());
  const TRealDataClnt* link = gRealDataClnt;
  for (int beat = 0; beat < 4; ++beat) {
    gFeedTick += 10'000;
    frame->Timer1Timer();
  }
  EXPECT_EQ(Shown(), "");
  EXPECT_EQ(gRealDataClnt, link) << "the link was kept";
  EXPECT_FALSE(PriceCellStale());
  EXPECT_EQ(BoardPriceInk(), "live");
  realtime->SetStalled(false);
}

}  // namespace
