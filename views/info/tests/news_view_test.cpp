// The news view against the test server: headlines by day, a text asked for
// and shown, the read mark after a refill, older headlines, a pushed
// headline on top, the search history, links, and two views keeping their
// own tabs through the type picker.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "feed/requests/request_queue.h"
#include "marketdata/custom_messages.h"
#include "marketdata/news_index.h"
#include "marketdata/theme.h"
#include "platform/testing/pictures/window_shot.h"
#include "platform/testing/process/other_program.h"
#include "views/info/news_types.h"
#include "views/info/news_view.h"
#include "views/info/tests/info_frame_fixture.h"

namespace {

namespace drive = platform::testing;
using kxtest::kBoundMs;

// Each test starts with one news view open in a cell and its first list filled. The helpers read
// the list through RowValue, where a positive value is a headline's id; day separators and the
// last "more" row carry other values.
class NewsViewTest : public kxtest::InfoFrameTest {
 protected:
  void SetUp() override {
    // A fatal failure in the base SetUp leaves just that function, so the wrapper is what stops
    // this one from opening a view on a frame that was not set up.
    ASSERT_NO_FATAL_FAILURE(InfoFrameTest::SetUp());
    news = OpenFromCellMenu<TMsgForm>(&TMultiViewChild::NMVCNEWSClick);
    ASSERT_NE(news, nullptr);
    // The login's list requests answered, so that no late refill shows the list again.
    ASSERT_TRUE(drive::PumpUntil(
        [&] {
          // Both counts are needed: a request still waiting is not yet in flight, and its answer
          // would come in the middle of a test.
          return !gNewsIndex.fetching && HeadlineRows() > 0 && gReqQueue.InFlightCount() == 0 &&
                 gReqQueue.WaitingCount() == 0;
        },
        kBoundMs));
    drive::PumpUntilIdle();
  }
  int HeadlineRows() const {
    int n = 0;
    // The comparison adds 0 or 1, so separators and the "more" row are not counted.
    for (int row = 0; row < news->NewsList->Count(); ++row) n += news->RowValue(row) > 0;
    return n;
  }
  std::string Row(int row) const { return news->NewsList->Items()->Strings(row).c_str(); }
  int RowOf(DWORD id) const {
    for (int row = 0; row < news->NewsList->Count(); ++row)
      if (news->RowValue(row) == static_cast<int>(id)) return row;
    // -1 means the headline is not listed; tests use RowOf(id) >= 0 as "is shown".
    return -1;
  }
  std::string Body() const { return news->RichEdit1->Lines()->Text().c_str(); }

  TMsgForm* news = nullptr;
};

TEST_F(NewsViewTest, HeadlinesComeNewestFirstWithOneSeparatorBetweenDaysAndTheMoreRowLast) {
  const int rows = news->NewsList->Count();
  ASSERT_GT(rows, 3);
  EXPECT_EQ(news->RowValue(rows - 1), NEWS_ROW_MORE);
  EXPECT_EQ(Row(rows - 1), kNewsMoreRow);
  int separators = 0;
  // Starts above the ids of the test data, so the first headline passes the comparison below.
  int previous = 1 << 30;
  for (int row = 0; row < rows - 1; ++row) {
    const int value = news->RowValue(row);
    if (value == NEWS_ROW_DAY) {
      ++separators;
      EXPECT_NE(Row(row).find("--- 12/10 ---"), std::string::npos) << Row(row);
      continue;
    }
    // Strictly smaller, so a headline listed twice fails as well. `previous` is not reset at a
    // separator, so the order must hold across days too.
    EXPECT_LT(value, previous);
    previous = value;
    // The first two bytes of a row are the place of the read mark: two spaces while unread, the
    // double-byte "★" once read.
    EXPECT_EQ(Row(row).substr(0, 2), "  ");
  }
  EXPECT_EQ(separators, 1);
  // Pictures are saved just when KX_SHOT_DIR names a directory; the checks do not depend on them.
  if (const char* dir = std::getenv("KX_SHOT_DIR"))
    drive::SaveWindowShotPng(frame->Handle(), (std::string(dir) + "/news_list.png").c_str());
}

TEST_F(NewsViewTest, AnOpenedHeadlineAsksForItsTextShowsItWhenItArrivesAndIsMarkedReadAfterARefill) {
  const int row = RowOf(3);
  ASSERT_GE(row, 0);
  news->NewsList->SetItemIndex(row);
  news->NewsListDblClick();
  // The body is shown at once, before its text has come from the server; the wait below is for the
  // text itself.
  EXPECT_TRUE(news->BodyShown());
  ASSERT_TRUE(drive::PumpUntil([&] { return Body().find("新闻正文 3") == 0; }, kBoundMs)) << Body();
  if (const char* dir = std::getenv("KX_SHOT_DIR"))
    drive::SaveWindowShotPng(frame->Handle(), (std::string(dir) + "/news_text.png").c_str());
  // Goes back from the body to the list.
  news->N8Click();
  EXPECT_FALSE(news->BodyShown());
  news->RefillNewsList();
  // The mark is looked for after a refill, which builds the rows anew. Headline 4 was not opened
  // and serves as the counter-check.
  EXPECT_EQ(Row(RowOf(3)).substr(0, 2), "★");
  EXPECT_EQ(Row(RowOf(4)).substr(0, 2), "  ");
  // An id the index does not hold.
  news->InsertNewsLine("  12/11  9:59 无", 999999);
  // The inserted line is at row 0, so selecting that row opens the id that the index lacks.
  news->NewsList->SetItemIndex(0);
  news->NewsListDblClick();
  EXPECT_EQ(Body(), std::string(kNewsNotFound) + "\r\n");
}

// A text that arrives after the user went on to an item the index does not
// hold belongs to the item left behind: the body keeps "无此项资料".
TEST_F(NewsViewTest, ATextArrivingForTheItemLeftBehindLeavesTheNotFoundLine) {
  char path[MAX_PATH];
  NewsBodyPath(4, path, sizeof path);
  // The text must not be on disk yet: the test needs a request that is still under way when the
  // user moves on, and it later takes the file's appearance as the sign that the answer came.
  ASSERT_EQ(GetFileAttributesA(path), INVALID_FILE_ATTRIBUTES);
  news->NewsList->SetItemIndex(RowOf(4));
  news->NewsListDblClick();  // asks for its text
  news->N8Click();
  news->InsertNewsLine("  12/11  9:59 无", 999999);
  news->NewsList->SetItemIndex(0);
  news->NewsListDblClick();
  // The file shows that the late text arrived. Without this wait the body would be checked too
  // early and the test would pass without proving anything.
  ASSERT_TRUE(drive::PumpUntil([&] { return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }, kBoundMs));
  drive::PumpUntilIdle();
  EXPECT_TRUE(news->BodyShown());
  // Compared as a bool, with 16 bytes printed, so a failure does not dump a whole news text.
  EXPECT_TRUE(Body() == std::string(kNewsNotFound) + "\r\n") << Body().substr(0, 16);
}

TEST_F(NewsViewTest, APushedHeadlineGoesOnTopAndSelectingItByMessageOpensIt) {
  // The time word holds the time in the bits from 20 up and the date in the low 20 bits: 1000 and
  // 1211 stand for 10:00 on 12/11.
  realtime->PushNewsHeader(1, 500, (1000u << 20) | 1211u, "最新快讯 500");
  ASSERT_TRUE(drive::PumpUntil([&] { return news->RowValue(0) == 500; }, kBoundMs));
  EXPECT_NE(Row(0).find("最新快讯 500"), std::string::npos);
  // wParam carries the news type and lParam the headline id. SendMessage returns after the view
  // has handled it, so BodyShown can be checked without pumping; the text still has to be waited
  // for.
  SendMessageA(news->Handle(), WM_NEWS_SELECT, 77, 500);
  EXPECT_TRUE(news->BodyShown());
  EXPECT_EQ(news->SearchPageTab->ActiveTab(), 0);  // type 77 has no tab
  ASSERT_TRUE(drive::PumpUntil([&] { return Body().find("新闻正文 500") == 0; }, kBoundMs));
}

// The server may send a headline again, changed: the list shows it once, as it now reads.
TEST_F(NewsViewTest, AHeadlineSentAgainReplacesItsLine) {
  realtime->PushNewsHeader(1, 510, (1000u << 20) | 1211u, "快讯 初稿");
  ASSERT_TRUE(drive::PumpUntil([&] { return news->RowValue(0) == 510; }, kBoundMs));
  // A second headline takes the top in between. Otherwise row 0 would hold 510 already and the
  // last wait would end before the changed headline was handled.
  realtime->PushNewsHeader(1, 511, (1001u << 20) | 1211u, "快讯 其后");
  ASSERT_TRUE(drive::PumpUntil([&] { return news->RowValue(0) == 511; }, kBoundMs));
  realtime->PushNewsHeader(1, 510, (1002u << 20) | 1211u, "快讯 更正");
  ASSERT_TRUE(drive::PumpUntil([&] { return news->RowValue(0) == 510; }, kBoundMs));
  std::vector<std::string> lines;
  for (int row = 0; row < news->NewsList->Count(); ++row)
    if (news->RowValue(row) == 510) lines.push_back(Row(row));
  // Must be fatal, because lines[0] is read next.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("快讯 更正"), std::string::npos) << lines[0];
  // 511 has moved down to row 1, so the changed headline went to the top and did not stay in its
  // old place.
  EXPECT_EQ(news->RowValue(1), 511);
}

// Another program may select a headline too (the one message of its own that
// the news view takes from other programs), posted or sent.
TEST_F(NewsViewTest, AnotherProgramSelectsAHeadlineByMessage) {
  drive::OtherProgram other;
  ASSERT_NE(other.Ready(kBoundMs), nullptr);
  // First pass posted, second sent. Each uses its own id, so the text left from the first pass
  // cannot satisfy the second.
  for (bool send : {false, true}) {
    const DWORD id = send ? 502 : 501;
    realtime->PushNewsHeader(1, id, (1000u << 20) | 1211u, "最新快讯 " + std::to_string(id));
    // The headline has to be in the list before the other program selects it.
    ASSERT_TRUE(drive::PumpUntil([&] { return news->RowValue(0) == static_cast<int>(id); }, kBoundMs));
    EXPECT_TRUE(other.PassHandled({{news->Handle(), WM_NEWS_SELECT, 77, static_cast<LPARAM>(id)}}, send, kBoundMs));
    EXPECT_TRUE(news->BodyShown()) << send;
    ASSERT_TRUE(drive::PumpUntil([&] { return Body().find("新闻正文 " + std::to_string(id)) == 0; }, kBoundMs))
        << send;
  }
}

// A time word from the server whose date or time cannot be read shows blanks
// there, and an item without a date starts no day of its own.
TEST_F(NewsViewTest, AHeadlineWhoseDateOrTimeCannotBeReadShowsBlanksThere) {
  // Builds an index item directly, so the time word can hold values that are no real date or time.
  // The titles used are short enough for the unchecked copy.
  auto item = [](DWORD id, DWORD dateTime, const char* title) {
    NEWSITEM n{};
    n.typeAndRead = 1 << 1;
    n.dateTime = dateTime;
    n.id = id;
    std::strcpy(n.title, title);
    return n;
  };
  // Room for both items is made before either goes in.
  gNewsIndex.EnsureRoom(2);
  // 2475 would be hour 24, minute 75, so the time is unreadable while 261211 still gives 12/11.
  // The next item is the reverse: 14:00 is readable, but 261299 would be day 99 of month 12.
  gNewsIndex.Insert(item(100000, (2475u << 20) | 261211u, "坏时间"), false);
  gNewsIndex.Insert(item(100001, (1400u << 20) | 261299u, "坏日期"), false);
  // The items went straight into the index, so the list has to be refilled to show them.
  news->RefillNewsList();
  ASSERT_EQ(news->RowValue(0), 100001);
  // Eight blanks: two for the read mark, five for the date "12/11" and one for the gap after it.
  EXPECT_EQ(Row(0).substr(0, 8), std::string(8, ' ')) << Row(0);
  EXPECT_NE(Row(0).find("坏日期"), std::string::npos);
  // Row 1 follows directly, with no separator between the undated item and the dated one.
  ASSERT_EQ(news->RowValue(1), 100000);
  // Seven blanks follow the date: a gap, five for the time and another gap. The title therefore
  // starts at byte 14, as in a row with a readable time.
  EXPECT_EQ(Row(1), "  12/11       坏时间");
}

TEST_F(NewsViewTest, ZoomStepsStayWithinTheirRangeAndColoursKeepTheStep) {
  // A known height makes the expected sizes independent of the loaded theme.
  gFontTable[1].height = 12;  // FONT02
  news->ApplyColors();
  // The third argument gives the direction, 1 for larger and -1 for smaller; the step must stop at
  // its limit.
  for (int i = 0; i < 11; ++i) news->Notify(15, 0, 1, 0);
  EXPECT_EQ(news->FontStep, kFontStepMax);
  // Applying the colours sets the fonts again and must use the current step, not the plain theme
  // size.
  news->ApplyColors();
  EXPECT_EQ(news->RichEdit1->Font()->Size(), 12 + kFontStepMax - 1);
  EXPECT_EQ(news->NewsList->Font()->Size(), 12 + kFontStepMax - 1);
  for (int i = 0; i < 12; ++i) news->Notify(15, 0, -1, 0);
  EXPECT_EQ(news->FontStep, kFontStepMin);
  // Size is height + step - 1, so 11 from a height of 12 means that the lowest step is 0.
  EXPECT_EQ(news->RichEdit1->Font()->Size(), 11);
}

TEST_F(NewsViewTest, TheMoreRowAsksForOlderHeadlinesOfTheViewType) {
  // The login has already sent frames, so a new one is recognised by the count growing.
  const size_t before = data->Received().size();
  news->NewsList->SetItemIndex(news->NewsList->Count() - 1);
  news->NewsListDblClick();
  ASSERT_TRUE(drive::PumpUntil([&] { return data->Received().size() > before; }, kBoundMs));
  const auto frames = data->Received();
  EXPECT_EQ(frames.back().type, 15);
  // The "more" row asks for headlines and opens no text.
  EXPECT_FALSE(news->BodyShown());
}

TEST_F(NewsViewTest, SearchesKeepFiveDistinctTextsMostRecentFirst) {
  // Seven searches with six distinct texts. The second "原油" moves the entry forward instead of
  // adding another, and "铜", now the oldest, drops out of the five.
  for (const char* text : {"铜", "原油", "大豆", "原油", "黄金", "螺纹", "新闻"}) {
    news->ComboBox1->SetText(text);
    news->XPButton1Click();
  }
  const char* expected[] = {"新闻", "螺纹", "黄金", "原油", "大豆"};
  for (int i = 0; i < kNewsSearchHistory; ++i) EXPECT_EQ(news->SearchHistory(i), expected[i]) << i;
  // "原油" is in fourth place here; searching it again brings it to the front and pushes "新闻" to
  // second.
  news->ComboBox1->SetText("原油");
  news->XPButton1Click();
  EXPECT_EQ(news->SearchHistory(0), "原油");
  EXPECT_EQ(news->SearchHistory(1), "新闻");
  for (int row = 0; row < news->NewsList->Count(); ++row)
    if (news->RowValue(row) > 0) EXPECT_NE(Row(row).find("原油"), std::string::npos) << Row(row);
  // A search result does not end with the "more" row.
  EXPECT_EQ(news->RowValue(news->NewsList->Count() - 1) == NEWS_ROW_MORE, false);
}

TEST_F(NewsViewTest, BranchTabsFilterTitlesByKeyword) {
  EXPECT_TRUE(WritePrivateProfileStringA("NEWSTYPE", "Filter", "3,0,0,0", kNewsTypeIni));
  EXPECT_TRUE(WritePrivateProfileStringA("NEWSTYPE", "ID1", "要闻", kNewsTypeIni));
  // The part before the comma becomes the branch tab's caption, the part after it the keyword
  // looked for in titles.
  EXPECT_TRUE(WritePrivateProfileStringA("NEWSTYPE", "ID1_BRANCH1", "能源,原油", kNewsTypeIni));
  EXPECT_TRUE(WritePrivateProfileStringA("NEWSTYPE", "ID2", "动态", kNewsTypeIni));
  // The ini is read into the table first, since the tabs are built from that table.
  LoadNewsTypeTable();
  news->BuildTypeTabs();
  ASSERT_EQ(news->TypeTabIds(), (std::vector<int>{0, 1, 2}));
  news->SearchPageTab->SetActiveTabItem(1);
  EXPECT_EQ(news->NewsTypeFilter(), 1u);
  // The first branch tab stands for the whole type, the second for the one branch defined above.
  ASSERT_EQ(news->BranchPageTab->Titles()->Count(), 2);
  EXPECT_EQ(std::string(news->BranchPageTab->Titles()->Strings(1).c_str()), " 能源 ");
  news->BranchPageTab->SetActiveTabItem(1);
  // Without this an empty list would pass the loop below.
  ASSERT_GT(HeadlineRows(), 0);
  for (int row = 0; row < news->NewsList->Count(); ++row)
    if (news->RowValue(row) > 0) EXPECT_NE(Row(row).find("原油"), std::string::npos) << Row(row);
}

// "上海" holds the bytes of "虾" across its two characters: neither the
// search nor a branch keyword finds a text that is not there.
TEST_F(NewsViewTest, SearchesAndBranchesMatchWholeCharactersOnly) {
  // In GBK "上海" is C9 CF BA A3 and "虾" is CF BA, so a plain byte search would find it at offset 1.
  realtime->PushNewsHeader(1, 500, (1000u << 20) | 1211u, "上海铜价收高");
  ASSERT_TRUE(drive::PumpUntil([&] { return news->RowValue(0) == 500; }, kBoundMs));
  EXPECT_TRUE(WritePrivateProfileStringA("NEWSTYPE", "Filter", "3,0,0,0", kNewsTypeIni));
  EXPECT_TRUE(WritePrivateProfileStringA("NEWSTYPE", "ID1", "要闻", kNewsTypeIni));
  const struct {
    const char* text;
    bool found;
  } cases[] = {{"虾", false}, {"海铜", true}, {"上海", true}, {"收高", true}};
  for (const auto& c : cases) {
    news->ComboBox1->SetText(c.text);
    news->XPButton1Click();
    EXPECT_EQ(RowOf(500) >= 0, c.found) << "search " << c.text;
    // The same text is now tried as a branch keyword, so search and branch must agree on each
    // case.
    EXPECT_TRUE(WritePrivateProfileStringA("NEWSTYPE", "ID1_BRANCH1", (std::string("分支,") + c.text).c_str(), kNewsTypeIni));
    LoadNewsTypeTable();
    news->BuildTypeTabs();
    news->SearchPageTab->SetActiveTabItem(1);
    news->BranchPageTab->SetActiveTabItem(1);
    EXPECT_EQ(RowOf(500) >= 0, c.found) << "branch " << c.text;
    // Back to the first type tab, so the next search does not start inside the branch filter.
    news->SearchPageTab->SetActiveTabItem(0);
  }
}

TEST_F(NewsViewTest, TwoViewsKeepTheirOwnTabsAndBothStartAfreshAfterTheTypesAreChosen) {
  EXPECT_TRUE(WritePrivateProfileStringA("NEWSTYPE", "Filter", "3,0,0,0", kNewsTypeIni));
  EXPECT_TRUE(WritePrivateProfileStringA("NEWSTYPE", "ID1", "要闻", kNewsTypeIni));
  EXPECT_TRUE(WritePrivateProfileStringA("NEWSTYPE", "ID1_BRANCH1", "能源,原油", kNewsTypeIni));
  EXPECT_TRUE(WritePrivateProfileStringA("NEWSTYPE", "ID2", "动态", kNewsTypeIni));
  EXPECT_TRUE(WritePrivateProfileStringA("NEWSTYPE", "ID2_BRANCH1", "农产品,大豆", kNewsTypeIni));
  TMsgForm::TypesChosen();
  const size_t cells = frame->Page()->Views().size();
  // A split gives the page more cells; the loop below turns those that are not news views into
  // news views.
  news->NHMVCSplitClick();
  ASSERT_TRUE(drive::PumpUntil([&] { return frame->Page()->Views().size() > cells; }, kBoundMs));
  for (TMultiViewChild* view : frame->Page()->Views())
    if (!dynamic_cast<TMsgForm*>(view)) view->NMVCNEWSClick();
  // Waits for Loaded as well, because a listed view may not have finished building its tabs.
  ASSERT_TRUE(drive::PumpUntil([&] { return TMsgForm::Views().size() == 2 && TMsgForm::Views()[1]->Loaded; }, kBoundMs));
  TMsgForm* other = TMsgForm::Views()[1];
  news->SearchPageTab->SetActiveTabItem(1);
  other->SearchPageTab->SetActiveTabItem(2);
  other->BranchPageTab->SetActiveTabItem(1);
  // Refilled after the other view changed its tabs: a type or branch shared between the views
  // would show in the checks below.
  news->RefillNewsList();
  EXPECT_EQ(news->NewsTypeFilter(), 1u);
  EXPECT_EQ(std::string(news->BranchPageTab->Titles()->Strings(1).c_str()), " 能源 ");
  EXPECT_EQ(other->NewsTypeFilter(), 2u);
  EXPECT_EQ(other->CurrentBranchTab(), 1);
  // Emptying the branch of the type that `other` has selected makes its branch tab 1 invalid, so
  // both views have to return to their first tabs.
  EXPECT_TRUE(WritePrivateProfileStringA("NEWSTYPE", "ID2_BRANCH1", "", kNewsTypeIni));
  TMsgForm::TypesChosen();
  for (TMsgForm* view : {news, other}) {
    EXPECT_EQ(view->NewsTypeFilter(), 0u);
    EXPECT_EQ(view->CurrentBranchTab(), 0);
    EXPECT_EQ(view->BranchPageTab->Titles()->Count(), 1);
    EXPECT_EQ(view->TypeTabIds(), (std::vector<int>{0, 1, 2}));
  }
  other->SearchPageTab->SetActiveTabItem(2);
  EXPECT_EQ(other->BranchPageTab->Titles()->Count(), 1);  // the branch is gone with the old table
}

TEST_F(NewsViewTest, OnlyWebAndMailLinksGoToTheBrowser) {
  news->RichEdit1->Lines()->SetText("see http://example.org/a and file:///etc/passwd");
  drive::PumpUntilIdle();
  // Offsets are taken from the control's own text. It is plain ASCII, so a byte offset from find
  // is also the character position that the link range needs.
  const std::string text = Body();
  for (auto [address, open] : {std::pair{"http://example.org/a", true}, {"file:///etc/passwd", false}}) {
    const LONG at = static_cast<LONG>(text.find(address));
    // The notice is built by hand and sent to the view as the rich edit would send it, so the test
    // needs neither a mouse nor link detection.
    ENLINK link{};
    link.nmhdr.hwndFrom = news->RichEdit1->Handle();
    link.nmhdr.code = EN_LINK;
    link.msg = WM_LBUTTONDOWN;
    link.chrg = {at, at + static_cast<LONG>(std::strlen(address))};
    // Cleared for each address, so the count below belongs to this press alone.
    opened.clear();
    SendMessageA(news->Handle(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&link));
    EXPECT_EQ(opened.size(), open ? 1u : 0u) << address;
  }
  ENLINK tooLong{};
  tooLong.nmhdr.hwndFrom = news->RichEdit1->Handle();
  tooLong.nmhdr.code = EN_LINK;
  tooLong.msg = WM_LBUTTONDOWN;
  // 512 is one more than the longest range accepted. The length is refused before any text is
  // fetched, so the range may reach past the end of the text.
  tooLong.chrg = {0, 512};
  boxes.clear();
  SendMessageA(news->Handle(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&tooLong));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "链接地址太长。  ");
}

}  // namespace
