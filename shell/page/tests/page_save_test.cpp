// Pages saved from and opened into the real page: save under a name, save
// in place, what each save type writes, failures that leave the old files
// whole, and files that cannot be opened.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "foundation/files/set_aside.h"
#include "marketdata/blocks/block_group.h"
#include "marketdata/not_saved_notice.h"
#include "platform/testing/input/driver.h"
#include "shell/entry/block_catalogue.h"
#include "shell/page/multi_view_main.h"
#include "shell/page/file_format.h"
#include "shell/page/file_names.h"
#include "shell/page/index.h"
#include "shell/page/messages.h"
#include "shell/page/tests/page_name_answer.h"
#include "shell/page/tests/page_test_lookups.h"
#include "shell/view/defaults.h"
#include "shell/view/registry.h"
#include "shell/view/state.h"
#include "platform/testing/process/refused_files.h"

namespace {

namespace drive = platform::testing;
// Upper bound handed to the message pump in Open while it waits for the views to load.
constexpr int kBoundMs = 5000;
// Under InstallationTree the first page saved under a name takes number 0, so most tests expect
// their file here; kPage1 is what a second new page gets.
constexpr char kPage0[] = "..\\cfg\\user\\ztpage0.ppg";
constexpr char kPage1[] = "..\\cfg\\user\\ztpage1.ppg";
constexpr char kIndex[] = "..\\cfg\\user\\ztpage.idx";
constexpr char kLastPage[] = "..\\cfg\\user\\LASTPAGE.DAT";

// Shared by both RecordView kinds, so one save of a two-cell page raises it by 2; SetUp sets it
// back to zero.
int gStoredStates = 0;

// A content view of one kind that shows its record and keeps one setting of
// its own in the cell data, as the real views will.
template <int kKind>
class RecordView : public TMultiViewChild, public CellStateSource {
 public:
  // A view made from a record copies that record's attributes; without a record it starts from the
  // defaults of its kind. The cell data and history go straight to the base class.
  RecordView(TMultiViewMain* page, const ViewRecord* record, MVCDATA_12* cellData, ViewHistory* history)
      : TMultiViewChild(page, cellData, history) {
    if (record) {
      Attr = record->attr;
    } else {
      SetViewAttrDefaults(kKind, &Attr);
    }
  }
  // Copies the view's block into the cell data that is saved with the page. After reopening, a
  // test can read the same block from CellData and so knows that the state went through the file.
  void StoreCellState(MVCDATA_12& cellData) override {
    cellData.currentBlock = Attr.currentBlock;
    ++gStoredStates;
  }
  // Has the signature RegisterViewKind takes, so each instantiation can be registered as the
  // factory of its own kind. The caller gets a plain pointer.
  static TMultiViewChild* Make(TMultiViewMain* page, const ViewRecord* record, MVCDATA_12* cellData,
                               ViewHistory* history) {
    return new RecordView(page, record, cellData, history);
  }
};

// What a closing view saw of its page when it heard of its close.
struct SeenAtClose {
  size_t views = 0;
  int otherWidth = 0;
};
// Lives outside the view because the test reads it after CloseView has returned. The test clears
// it first, since building the page could leave older values in it.
SeenAtClose gSeenAtClose;

// A K-line view that notes the page as it is when the view hears of its close.
class CloseWatchingView : public RecordView<VIEW_KIND_KLINE> {
 public:
  using RecordView::RecordView;
  // The notes are taken before the base class handles the message, so they show the page as it
  // stood when WM_CLOSE arrived. If the closing view has already left the list, Views()[0] is the
  // remaining neighbour; with no view or no cell the width is noted as 0.
  void WndProc(TMessage& message) override {
    if (message.Msg == WM_CLOSE && Page) {
      gSeenAtClose.views = Page->Views().size();
      const MVNODE* other = Page->Views().empty() ? nullptr : Page->Views()[0]->Cell();
      gSeenAtClose.otherWidth = other ? other->width : 0;
    }
    RecordView::WndProc(message);
  }
  // Hides the inherited Make, which would build a plain RecordView that notes nothing.
  static TMultiViewChild* Make(TMultiViewMain* page, const ViewRecord* record, MVCDATA_12* cellData,
                               ViewHistory* history) {
    return new CloseWatchingView(page, record, cellData, history);
  }
};

// Gives the path in the last-page file up to its first NUL, but only if the file has exactly the
// fixed size. Any other size gives a text such as "<9 bytes>", which matches no path and shows the
// real size in the failure message.
std::string LastPageText() {
  const std::string bytes = kxtest::ReadBytes(kLastPage);
  return bytes.size() == kLastPageSize ? std::string(bytes.c_str()) : "<" + std::to_string(bytes.size()) + " bytes>";
}

// Runs a real page in a borderless host form over an installation tree on disk. Open replaces the
// current page, TwoCellPage builds the usual two-view layout, and Close destroys both host and
// page. The block group, view factories, page count and dialog hooks are process globals, so SetUp
// and TearDown must leave none of them to the next test.
class PageSaveTest : public kxtest::InstallationTree {
 protected:
  void SetUp() override {
    // A fatal failure inside the base SetUp only returns from that function; the macro makes this
    // one stop as well.
    ASSERT_NO_FATAL_FAILURE(InstallationTree::SetUp());
    kxtest::LoadPageMarkets();
    // Made after the markets are loaded; TwoCellPage looks up a block by the name of one of them.
    gBlockGroup = new TBlockGroup;
    RegisterViewKind(VIEW_KIND_REPORT, RecordView<VIEW_KIND_REPORT>::Make);
    RegisterViewKind(VIEW_KIND_KLINE, RecordView<VIEW_KIND_KLINE>::Make);
    gStoredStates = 0;
    // The page index is global, so rows counted by an earlier test would otherwise still be there
    // although the files are new.
    gPageCount = 0;
  }
  void TearDown() override {
    // The page goes first, while its view factories and the block group still exist.
    Close();
    RegisterViewKind(VIEW_KIND_REPORT, nullptr);
    RegisterViewKind(VIEW_KIND_KLINE, nullptr);
    gChoosePageName = nullptr;
    gRebuildPageMenu = nullptr;
    delete gBlockGroup;
    gBlockGroup = nullptr;
    InstallationTree::TearDown();
  }

  // Destroys the previous page first, so page and view pointers taken before a call must not be
  // used after it. The returned page belongs to the fixture.
  TMultiViewMain* Open(int mode, const char* path) {
    Close();
    host = new TForm(nullptr);
    host->SetBorderStyle(bsNone);
    host->SetBounds(0, 0, 600, 400);
    page = new TMultiViewMain(host, mode, path);
    host->Show();
    page->FormCreate();
    page->LayoutAll();
    // Views may finish loading through posted messages, so the pump runs until each one reports
    // Loaded. A page without views counts as loaded at once.
    drive::PumpUntil([&] {
      for (TMultiViewChild* view : page->Views())
        if (!view->Loaded) return false;
      return true;
    }, kBoundMs);
    return page;
  }
  // Only the host is deleted, because it owns the page. Deleting a null host does nothing, so this
  // may be called repeatedly.
  void Close() {
    delete host;
    host = nullptr;
    page = nullptr;
  }

  // The default page with a K-line chart split off to its right, the quote
  // list linked.
  void TwoCellPage() {
    Open(kPageNew, nullptr);
    TMultiViewChild* blank = page->Views()[0];
    ViewRecord quotes;
    SetViewAttrDefaults(VIEW_KIND_REPORT, &quotes.attr);
    quotes.attr.currentBlock = BlockId("大连商品");
    // ReplaceView puts a new view into the cell; from here on the list is used and the blank
    // view's pointer is not.
    TMultiViewChild* list = page->ReplaceView(*blank->Cell(), quotes, true);
    list->Linked = true;
    // The split adds a second view at index 1, which is then replaced by the chart.
    page->SplitView(list, kSplitRight);
    ViewRecord chart;
    SetViewAttrDefaults(VIEW_KIND_KLINE, &chart.attr);
    // Market 1, index 1: the second market loaded is "dce" and its second instrument is y01.
    chart.attr.instrument = STKPTR(1, 0, 1);
    page->ReplaceView(*page->Views()[1]->Cell(), chart, true);
    page->LayoutAll();
  }

  // The name must belong to an existing block, as the result is dereferenced without a check.
  static WORD BlockId(const char* name) { return gBlockGroup->FindBlockByName(name)->blockId; }

  TForm* host = nullptr;
  TMultiViewMain* page = nullptr;
};

TEST_F(PageSaveTest, APageSavedUnderANameOpensAgainAsItWas) {
  TwoCellPage();
  // Static, so that the lambda below can write it without a capture.
  static int menuTag = 0;
  gRebuildPageMenu = [](int tag) { menuTag = tag; };
  kxtest::AnswerPageName("我的页面", "");
  EXPECT_EQ(page->SavePage(kSavePageAs), SavePageResult::kSaved);
  EXPECT_EQ(gStoredStates, 2) << "each view stores its state first";
  EXPECT_EQ(_stricmp(page->PageFile().c_str(), kPage0), 0);
  EXPECT_EQ(_stricmp(LastPageText().c_str(), kPage0), 0);
  ASSERT_EQ(gPageCount, 1);
  EXPECT_STREQ(gPageIndex[0].name, "我的页面");
  EXPECT_EQ(menuTag, 1);

  // Both spellings name the same file on Windows. The page must open from either and keep the
  // spelling it was given.
  for (const char* path : {kPage0, "..\\CFG\\USER\\ZTPAGE0.PPG"}) {
    Open(kPageOpenFile, path);
    EXPECT_STREQ(page->PageFile().c_str(), path) << "kept as given";
    ASSERT_EQ(page->Views().size(), 2u);
    const TMultiViewChild* list = page->Views()[0];
    const TMultiViewChild* chart = page->Views()[1];
    EXPECT_EQ(list->Attr.kind, VIEW_KIND_REPORT);
    EXPECT_TRUE(list->Linked);
    EXPECT_EQ(list->CellData->currentBlock, BlockId("大连商品"));
    EXPECT_EQ(chart->Attr.kind, VIEW_KIND_KLINE);
    EXPECT_EQ(chart->Attr.instrument, STKPTR(1, 0, 1));
    EXPECT_FALSE(chart->Linked);
    EXPECT_EQ(page->ActiveView(), list);
    const MVNODE* right = chart->Cell();
    EXPECT_EQ(right->split, kSplitRight);
    EXPECT_EQ(right->ratio, 0.5f);
    EXPECT_EQ(right->x + right->width, page->ClientWidth());
    // Half the width, rounded up: a client width of 600 gives 300, and 601 would give 301.
    EXPECT_EQ(right->width, (page->ClientWidth() + 1) / 2);
  }
}

TEST_F(PageSaveTest, SavingInPlaceKeepsTheNameAndEndsTheFileWithTheBody) {
  TwoCellPage();
  kxtest::AnswerPageName("我的页面", "");
  ASSERT_EQ(page->SavePage(kSavePageAs), SavePageResult::kSaved);
  // Grows the saved file by 20000 bytes and corrects the body length in its header to match, since
  // the reader refuses a file whose length disagrees. A save that overwrote without shortening
  // would leave this tail behind.
  std::string longer = kxtest::ReadBytes(kPage0);
  const size_t twoCells = longer.size();
  longer.append(20000, '\x5A');
  const DWORD body = static_cast<DWORD>(longer.size() - kPageHeaderSize);
  std::memcpy(&longer[kPageBodyLengthAt], &body, sizeof body);
  kxtest::WriteBytes(kPage0, longer.data(), longer.size());

  Open(kPageOpenFile, kPage0);
  ASSERT_EQ(page->Views().size(), 2u);
  page->CloseView(page->Views()[1]);
  EXPECT_EQ(page->SavePage(kSavePage), SavePageResult::kSaved);
  const std::string saved = kxtest::ReadBytes(kPage0);
  // One cell fewer and no padding must give a file smaller than the first two-cell save; a
  // leftover tail would make it at least 20000 bytes too long.
  EXPECT_LT(saved.size(), twoCells);
  EXPECT_STREQ(saved.c_str() + kPageNameAt, "我的页面");
  Open(kPageOpenFile, kPage0);
  EXPECT_EQ(page->Views().size(), 1u);
}

TEST_F(PageSaveTest, AClosedViewHearsOfItsCloseOnceThePageIsLaidOutWithoutIt) {
  // Must come before TwoCellPage, because the factory is used when the chart is made. TearDown
  // clears the registration.
  RegisterViewKind(VIEW_KIND_KLINE, CloseWatchingView::Make);
  TwoCellPage();
  gSeenAtClose = {};
  page->CloseView(page->Views()[1]);
  EXPECT_EQ(gSeenAtClose.views, 1u);
  EXPECT_EQ(gSeenAtClose.otherWidth, page->ClientWidth()) << "the list fills the page already";
  ASSERT_EQ(page->Views().size(), 1u);
  EXPECT_EQ(page->Views()[0]->Attr.kind, VIEW_KIND_REPORT);
}

TEST_F(PageSaveTest, EachTypeSavesOnlyWhatItShould) {
  // Ten bytes that are no page stand in for the default page's file, so a save that touched it
  // would show in the comparison after each case.
  kxtest::WriteBytes("..\\cfg\\Default.ppg", "not a page", 10);
  // In the first three cases the dialog would supply a name if asked, so kCancelled together with
  // a missing ztpage0 shows that the name was not used. Clearing chooser removes the hook
  // altogether; clearing chosen makes it return false, as when the user cancels.
  const struct {
    const char* what;
    int mode;
    const char* path;
    int type;
    bool chooser, chosen;
    SavePageResult result;
  } cases[] = {
      {"the default page in place", kPageOpenFile, "..\\cfg\\nothing.ppg", kSavePage, true, true,
       SavePageResult::kCancelled},
      {"the default page if it has a file", kPageDefault, nullptr, kSavePageIfOwnFile, true, true,
       SavePageResult::kCancelled},
      {"a new page if it has a file", kPageNew, nullptr, kSavePageIfOwnFile, true, true, SavePageResult::kCancelled},
      {"no chooser yet", kPageNew, nullptr, kSavePage, false, true, SavePageResult::kCancelled},
      {"the user cancels", kPageNew, nullptr, kSavePageAs, true, false, SavePageResult::kCancelled},
      {"a new page under a name", kPageNew, nullptr, kSavePage, true, true, SavePageResult::kSaved},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    (void)DeleteFileA(kPage0);  // may be absent
    Open(c.mode, c.path);
    kxtest::AnswerPageName("p", "");
    if (!c.chooser) {
      gChoosePageName = nullptr;
    } else if (!c.chosen) {
      gChoosePageName = [](PageNameChoice&) { return false; };
    }
    EXPECT_EQ(page->SavePage(c.type), c.result);
    EXPECT_EQ(GetFileAttributesA(kPage0) != INVALID_FILE_ATTRIBUTES, c.result == SavePageResult::kSaved);
    EXPECT_EQ(kxtest::ReadBytes("..\\cfg\\Default.ppg"), "not a page");
  }
}

TEST_F(PageSaveTest, ANewPageTakesTheFirstFreeNumberWhileThereIsRoom) {
  Open(kPageNew, nullptr);
  // Occupies numbers 0 to 3 on disk while the index has no rows, so the choice of 4 must come from
  // the files and not from the row count.
  for (int n = 0; n < 4; ++n) kxtest::WriteBytes("..\\cfg\\user\\ztpage" + std::to_string(n) + ".ppg", "x", 1);
  kxtest::AnswerPageName("p", "");
  ASSERT_EQ(page->SavePage(kSavePageAs), SavePageResult::kSaved);
  EXPECT_EQ(_stricmp(page->PageFile().c_str(), "..\\cfg\\user\\ztpage4.ppg"), 0);
  EXPECT_TRUE(boxes.empty());

  // Only the count is raised, which is enough to make the index look full. The next new page must
  // be refused before anything is written: ztpage5 does not appear and the index file keeps its
  // bytes.
  gPageCount = kMaxPageRows;
  const std::string index = kxtest::ReadBytes(kIndex);
  EXPECT_EQ(page->SavePage(kSavePageAs), SavePageResult::kFailed);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "页面文件的数目已经达到上限，无法创建新页面。  ");
  EXPECT_EQ(boxes[0].caption, "提示");
  EXPECT_EQ(GetFileAttributesA("..\\cfg\\user\\ztpage5.ppg"), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(kxtest::ReadBytes(kIndex), index);
}

// Each case saves a page normally, blocks one file, changes the page and saves again. A failed
// page file fails the whole save and leaves index, last page and current page name alone. A failed
// index or last-page write is told, but the save still counts and the page moves to its new file.
TEST_F(PageSaveTest, AWriteFailingAtAnyStepLeavesTheOldFileWhole) {
  const struct {
    const char* what;
    const char* blocked;   // the file whose replacement fails
    const char* overwrite;  // the chosen page's path; empty: a new page
    SavePageResult result;
  } cases[] = {
      {"the page file", kPage0, kPage0, SavePageResult::kFailed},
      {"the new page file", kPage1, "", SavePageResult::kFailed},
      {"the index", kIndex, "", SavePageResult::kSaved},
      {"the last page", kLastPage, "", SavePageResult::kSaved},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const char* file : {kPage0, kPage1, kIndex, kLastPage}) (void)DeleteFileA(file);  // may be absent
    boxes.clear();
    // Each case expects exactly one message of its own, so both the boxes and the record of what
    // was already told are cleared.
    ForgetNotSavedTold();
    Open(kPageNew, nullptr);
    kxtest::AnswerPageName("old", "");
    ASSERT_EQ(page->SavePage(kSavePageAs), SavePageResult::kSaved);
    const std::string before[] = {kxtest::ReadBytes(kPage0), kxtest::ReadBytes(kIndex), kxtest::ReadBytes(kLastPage)};
    // Replacements are written to a ".new" file beside the target, so refusing that name makes the
    // replacement fail while the target stays readable. It is set up after the first save, which
    // has to succeed.
    const platform::testing::RefusedFiles refused({std::string(c.blocked) + ".new"});

    // Changes the layout, so that the second save would write a different page and an overwritten
    // old file would be noticed.
    page->SplitView(page->Views()[0], kSplitRight);
    kxtest::AnswerPageName("new", c.overwrite);
    EXPECT_EQ(page->SavePage(kSavePageAs), c.result);
    EXPECT_EQ(boxes.size(), 1u) << "each write that failed is told";
    // These comparisons are of addresses, which works because the table holds the very constants
    // named here.
    if (c.blocked == kPage0) EXPECT_EQ(kxtest::ReadBytes(kPage0), before[0]);
    if (c.blocked == kPage1) EXPECT_EQ(GetFileAttributesA(kPage1), INVALID_FILE_ATTRIBUTES);
    if (c.blocked == kIndex) EXPECT_EQ(kxtest::ReadBytes(kIndex), before[1]);
    if (c.blocked == kLastPage) EXPECT_EQ(kxtest::ReadBytes(kLastPage), before[2]);
    if (c.result == SavePageResult::kFailed) {
      EXPECT_EQ(kxtest::ReadBytes(kIndex), before[1]);
      EXPECT_EQ(kxtest::ReadBytes(kLastPage), before[2]);
      EXPECT_EQ(_stricmp(page->PageFile().c_str(), kPage0), 0);
    } else {
      EXPECT_EQ(_stricmp(page->PageFile().c_str(), kPage1), 0);
    }
  }
}

// A page is split no further than its file is read back: 32 splits nested
// in one another, or 128 cells of plain halving splits on a 4K screen, save
// and open again as they were; one split more is refused with a word.
TEST_F(PageSaveTest, SplitsStopWhereThePageFileIsStillReadBack) {
  // Posts the split as a message with the view in lParam and pumps until idle, so the new cell
  // exists, or the refusal has been shown, before the caller goes on.
  const auto split = [&](TMultiViewChild* view, UINT message) {
    PostMessageA(page->Handle(), message, 0, reinterpret_cast<LPARAM>(view));
    EXPECT_TRUE(drive::PumpUntilIdle());
  };
  // Expects number 0 to be free, as it reopens kPage0. Open makes a 600 by 400 host, so the size
  // is restored before the cells are counted. A refused file would show up as the page name
  // "Default" and as an entry among the files set aside.
  const auto saveAndReopen = [&](int width, int height) {
    kxtest::AnswerPageName("满", "");
    ASSERT_EQ(page->SavePage(kSavePageAs), SavePageResult::kSaved);
    const size_t cells = page->Views().size();
    Open(kPageOpenFile, kPage0);
    host->SetBounds(0, 0, width, height);
    page->LayoutAll();
    EXPECT_EQ(_stricmp(page->PageFile().c_str(), kPage0), 0);
    EXPECT_EQ(page->Views().size(), cells);
    EXPECT_TRUE(TakeUntoldSetAsides().empty());
  };
  const std::string refusal = "页面的窗口已切分到最多，无法再切分。  ";
  {
    SCOPED_TRACE("nested");
    Open(kPageNew, nullptr);
    // Each split's new cell is dragged small, so the first cell can be split again.
    for (int i = 0; i < 33; ++i) {
      // Of the 33 rounds, 32 split and give 33 views; the last is refused and gives the single
      // box.
      TMultiViewChild* first = page->Views()[0];
      split(first, WM_PAGE_SPLIT_H);
      MVNODE* parent = first->Cell()->parent;
      // The first cell keeps 98 percent each time, so after 32 splits about 52 percent of its
      // extent remains (0.98 to the power 32). The layout call then gives it the pixel size that
      // the next split is judged by.
      parent->first->ratio = 0.98f;
      parent->second->ratio = 0.02f;
      page->LayoutAll();
    }
    EXPECT_EQ(page->Views().size(), 33u);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, refusal);
    saveAndReopen(600, 400);
  }
  boxes.clear();
  {
    SCOPED_TRACE("halved");
    // Starts again with number 0 free and no index rows, so that saveAndReopen finds its page in
    // kPage0. The host is built by hand because Open fixes it at 600 by 400.
    Close();
    (void)DeleteFileA(kPage0);
    gPageCount = 0;
    host = new TForm(nullptr);
    host->SetBorderStyle(bsNone);
    host->SetBounds(0, 0, 3840, 2160);
    page = new TMultiViewMain(host, kPageNew, nullptr);
    host->Show();
    page->FormCreate();
    page->LayoutAll();
    for (int round = 0; round < 7; ++round) {
      // A copy, because splitting changes the page's own list during the loop. Each round doubles
      // the cells, so seven rounds give 128; alternating directions halves a side at most four
      // times, which leaves at least 2160 / 16 = 135 pixels.
      const std::vector<TMultiViewChild*> cells = page->Views();
      for (TMultiViewChild* cell : cells) split(cell, round % 2 == 0 ? WM_PAGE_SPLIT_V : WM_PAGE_SPLIT_H);
    }
    ASSERT_EQ(page->Views().size(), 128u);
    EXPECT_TRUE(boxes.empty());
    split(page->Views()[0], WM_PAGE_SPLIT_H);
    EXPECT_EQ(page->Views().size(), 128u);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, refusal);
    saveAndReopen(3840, 2160);
  }
}

// A page file the reader refuses gives the default page; the file is set
// aside, to be told, so that no save takes its place; a missing one is just missing.
TEST_F(PageSaveTest, FilesThatCannotBeReadGiveTheDefaultPageAndAreSetAside) {
  TwoCellPage();
  kxtest::AnswerPageName("p", "");
  ASSERT_EQ(page->SavePage(kSavePageAs), SavePageResult::kSaved);
  // The damaged variants are made from this real file and written to kPage1, so each differs from
  // a readable page only in the named fault.
  const std::string good = kxtest::ReadBytes(kPage0);
  // An empty string means that no file is written. The header-only case sets its body length to
  // zero, so the length agrees and the absence of cells is what is refused; the next case makes
  // the length disagree by lowering its lowest byte.
  const struct {
    const char* what;
    std::function<std::string()> bytes;
  } cases[] = {
      {"missing", [] { return std::string(); }},
      {"76 bytes", [&] { std::string b = good.substr(0, kPageHeaderSize); std::memset(&b[kPageBodyLengthAt], 0, 4); return b; }},
      {"length one short", [&] { std::string b = good; b[kPageBodyLengthAt] -= 1; return b; }},
      {"version 6", [&] { std::string b = good; b[7] = '6'; return b; }},
      {"a child outside the body", [&] { std::string b = good; std::memset(&b[kPageHeaderSize + 4], 0x7F, 4); return b; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string bytes = c.bytes();
    // The name a refused file is moved to. Both files are deleted before each case, so that a
    // leftover from the case before cannot satisfy the checks.
    const std::string aside = std::string(kPage1) + ".unread";
    (void)DeleteFileA(kPage1);  // may be absent
    (void)DeleteFileA(aside.c_str());  // may be absent
    if (!bytes.empty()) kxtest::WriteBytes(kPage1, bytes.data(), bytes.size());
    Open(kPageOpenFile, kPage1);
    EXPECT_STREQ(page->PageFile().c_str(), "Default");
    ASSERT_EQ(page->Views().size(), 1u);
    EXPECT_EQ(page->Views()[0]->Attr.kind, VIEW_KIND_REPORT);
    EXPECT_EQ(page->ActiveView(), page->Views()[0]);
    // ReadBytes gives "<missing>" for an absent file. The refused file must be gone from its own
    // path and lie under the other name with its bytes unchanged.
    EXPECT_EQ(kxtest::ReadBytes(kPage1), "<missing>");
    EXPECT_EQ(kxtest::ReadBytes(aside), bytes.empty() ? "<missing>" : bytes);
    // Taking the list also keeps the cases apart: each one sees just its own file, reported under
    // its original path.
    const std::vector<SetAsideFile> told = TakeUntoldSetAsides();
    ASSERT_EQ(told.size(), bytes.empty() ? 0u : 1u);
    if (!told.empty()) EXPECT_EQ(_stricmp(told[0].path.c_str(), kPage1), 0) << told[0].path;
  }
}

}  // namespace
