// The integrated ranking: its six kinds and their values, and the view in the
// running frame against the test server: the chain fills the nine panels,
// stale or foreign answers change nothing, keys move the selection.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "marketdata/blocks/block_group.h"
#include "marketdata/custom_messages.h"
#include "marketdata/instruments/markets.h"
#include "marketdata/theme.h"
#include "shell/entry/block_catalogue.h"
#include "platform/testing/pictures/window_shot.h"
#include "platform/testing/process/other_program.h"
#include "views/info/tests/info_frame_fixture.h"
#include "views/quotelist/quote_cell.h"
#include "views/quotelist/ranking_file.h"
#include "views/ranking/inte_sort.h"
#include "views/ranking/ranking_pass.h"

namespace {

namespace drive = platform::testing;

TEST(RankingKinds, ChainFieldsAndPanels) {
  struct Case {
    int kind, field, bytes, next, first, second;
  } cases[] = {{1, 11, 11, 6, 0, 3}, {6, 21, 11, 2, 1, 4}, {2, 20, 11, 3, 2, 5},
               {3, 12, 15, 4, 6, -1}, {4, 13, 11, 5, 7, -1}, {5, 8, 8, 0, 8, -1},
               {0, 0, 0, 0, -1, -1},  {7, 0, 0, 0, -1, -1}};
  for (const Case& c : cases) {
    EXPECT_EQ(RankingSortField(c.kind), c.field) << c.kind;
    EXPECT_EQ(RankingRecordBytes(c.kind), c.bytes) << c.kind;
    EXPECT_EQ(NextRankingKind(c.kind), c.next) << c.kind;
    EXPECT_EQ(FirstPanelOfKind(c.kind), c.first) << c.kind;
    EXPECT_EQ(SecondPanelOfKind(c.kind), c.second) << c.kind;
  }
  // Six markets, six classes in the first: classes 1, 2, 5 of markets 0 and 1.
  const int ids[kRankingBlocks] = {7, 8, 11, 13, 14, 17};
  for (int slot = 0; slot < kRankingBlocks; ++slot) {
    EXPECT_EQ(RankingBlockId(slot, 6, 6), ids[slot]);
    EXPECT_EQ(RankingBlockSlot(ids[slot], 6, 6), slot);
  }
  EXPECT_EQ(RankingBlockSlot(6, 6, 6), -1);
}

TEST(RankingKinds, ValuesOfRecords) {
  MKCLASS cls{};
  cls.minutesPerDay = 240;
  cls.elapsedMinute = 59;
  STKREAL quote{};
  quote.prevClose = 200;
  struct Case {
    int kind;
    float a, b, c;
    double key;
    DWORD flags;
  } cases[] = {
      {6, 101, 100, 0, 1.0, kValueUp},          {6, 5, 0.5f, 0, 0.0, kValueFlat},  // B truncates to 0
      {2, 30, 10, 0, 50.0, kValueUp},           {2, 10, 30, 0, -50.0, 0},         {2, 0, 0, 0, 0.0, kValueFlat},
      {3, 220, 180, 200, 20.0, kValueUp},       {4, 100, 50, 0, 8.0, kValueNeutral},
      {4, 100, 0.01f, 0, 1.0, kValueNeutral},   {4, 100, 1e8f, 0, 1.0, kValueNeutral},
      {5, 123456, 0, 0, 12.3456, kValueNeutral},
  };
  for (const Case& c : cases) {
    RankingRecord record{0, 0, {c.a, c.b, c.c}};
    const RankingValue v = ValueOfRecord(c.kind, record, quote, &cls);
    EXPECT_NEAR(v.key, c.key, 1e-9) << c.kind << " " << c.a << " " << c.b;
    EXPECT_EQ(v.flags, c.flags) << c.kind << " " << c.a << " " << c.b;
  }
  // Values no integer holds rank by the kind's default or not at all, and
  // store no price.
  const float inf = std::numeric_limits<float>::infinity();
  for (const float odd : {std::numeric_limits<float>::quiet_NaN(), inf, -inf, 1e30f, -1e30f}) {
    for (int kind = 1; kind <= kRankingKinds; ++kind) {
      for (const RankingRecord& record : {RankingRecord{0, 0, {odd, 1, 1}}, RankingRecord{0, 0, {1, odd, odd}}}) {
        ValueOfRecord(kind, record, quote, &cls);
        STKREAL stored{};
        StoreRecordPrices(kind, record, stored);
        EXPECT_TRUE(stored.last == 0 || stored.last == 1) << kind << " " << odd;
        EXPECT_TRUE(stored.high == 0 || stored.high == 1) << kind << " " << odd;
      }
    }
  }
  EXPECT_EQ(ValueOfRecord(6, RankingRecord{0, 0, {1, std::numeric_limits<float>::quiet_NaN(), 0}}, quote, &cls).flags,
            kValueFlat);
  EXPECT_EQ(SignFlags(1e300), kValueUp);
  EXPECT_EQ(SignFlags(-1e300), 0u);
  STKREAL rise{};
  rise.prevClose = 100;
  rise.last = 103;
  EXPECT_NEAR(ChangeOfQuote(rise, false).key, 3.0, 1e-12);
  EXPECT_EQ(ChangeOfQuote(rise, false).flags, kValueUp);
  rise.last = 0;  // no price: the pass's default, so it ranks last either way
  EXPECT_EQ(ChangeOfQuote(rise, false).key, -1e15);
  EXPECT_EQ(ChangeOfQuote(rise, true).key, 1e15);
}

class RankingFrameTest : public kxtest::InfoFrameTest {
 protected:
  TInteSort* OpenRanking(int command) {
    frame->ExecuteCommand(command);
    TInteSort* view = nullptr;
    EXPECT_TRUE(drive::PumpUntil([&] { return (view = Find<TInteSort>()) != nullptr && view->Loaded; },
                                 kxtest::kBoundMs));
    return view;
  }
  static std::string Names(const InteSortChild& panel) {
    std::string names;
    for (int i = 0; i < panel.Entries.GetCount(); ++i) {
      ISCI e{};
      panel.Entries.GetAt(i, e);
      names += std::string(e.name) + ",";
    }
    return names;
  }
  // A ranking answer file of the view's number `n`, from raw records.
  static std::string WriteAnswer(int n, const std::vector<BYTE>& bytes) {
    char path[MAX_PATH + 16];
    EXPECT_TRUE(RankingAnswerPath(n, path, sizeof path));
    HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    EXPECT_TRUE(WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
    CloseHandle(file);
    return path;
  }
  static void PutRecord(std::vector<BYTE>& out, STKPTR key, std::initializer_list<float> values) {
    out.push_back(key.market);
    out.push_back(static_cast<BYTE>(key.index & 0xFF));
    out.push_back(static_cast<BYTE>(key.index >> 8));
    for (float v : values) {
      BYTE b[4];
      std::memcpy(b, &v, 4);
      out.insert(out.end(), b, b + 4);
    }
  }
};

TEST_F(RankingFrameTest, TheChainFillsTheNinePanelsInOrderFromTheServer) {
  TInteSort* view = OpenRanking(52);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(RankingBlockSlot(view->BlockId(), gMarketCount, gMarketInfos[0].classCount), 0);
  const int order[kRankingPanels] = {0, 3, 1, 4, 2, 5, 6, 7, 8};
  bool inOrder = true;
  ASSERT_TRUE(drive::PumpUntil(
      [&] {
        // The panels filled so far are always a prefix of the chain's order.
        bool gap = false;
        for (int p : order) {
          const bool filled = view->Panel(p)->Entries.GetCount() > 0;
          if (filled && gap) inOrder = false;
          gap |= !filled;
        }
        return view->Panel(8)->Entries.GetCount() > 0;
      },
      kxtest::kBoundMs));
  EXPECT_TRUE(inOrder);
  for (int p = 0; p < kRankingPanels; ++p) {
    const InteSortChild& panel = *view->Panel(p);
    ASSERT_GT(panel.Entries.GetCount(), 0) << p;
    ISCI e{};
    panel.Entries.GetAt(0, e);
    EXPECT_GT(std::strlen(e.name), 0u) << p;
    for (int i = 1; i < panel.Entries.GetCount(); ++i) {
      ISCI before{}, after{};
      panel.Entries.GetAt(i - 1, before);
      panel.Entries.GetAt(i, after);
      if (p == 0 || p == 3) continue;  // shown by the live change, ranked by the answer
      if (kRankingPanelTable[p].descending)
        EXPECT_GE(before.value, after.value) << p << " " << i;
      else
        EXPECT_LE(before.value, after.value) << p << " " << i;
    }
  }
  // The test tree has no colour schemes: the defaults, for a picture one can read.
  ASSERT_TRUE(WriteThemeDefaults());
  frame->ApplyColorScheme(0);
  EXPECT_TRUE(drive::PumpUntilPainted(view->Panel(0)->Handle()));
  if (const char* folder = std::getenv("KX_SHOT_DIR"))
    drive::SaveWindowShotPng(view->Panel(0)->Handle(), (std::string(folder) + "/ranking_panel.png").c_str());
  // Every name starts inside the panel: nothing of the name colour on the frame
  // line (a glyph may reach a pixel left of its pen), and something right of it.
  const auto shot = drive::GrabWindow(view->Panel(0)->Handle());
  const COLORREF nameColor = ListColor(kKeyName);
  const int r = view->Layout.rowHeight;
  int leftmost = shot.width;
  for (int y = r + 2; y < std::min(shot.height, r * 2 + 2); ++y)
    for (int x = 0; x < view->Layout.nameWidth && x < shot.width; ++x)
      if (shot.Pixel(x, y) == nameColor) leftmost = std::min(leftmost, x);
  EXPECT_GE(leftmost, 1);
  EXPECT_LT(leftmost, view->Layout.nameWidth);

  // Keys: Left from column 0 wraps to column 2; Up from panel 0's first row
  // goes to the last visible row of panel 6.
  view->SetFocus();
  view->Select(0, 0);
  drive::KeyPress(view->Handle(), VK_LEFT);
  drive::PumpUntilIdle();
  EXPECT_EQ(view->SelectedPanel, 2);
  EXPECT_EQ(view->Panel(0)->Selection, -1);
  view->Select(0, 0);
  drive::KeyPress(view->Handle(), VK_UP);
  drive::PumpUntilIdle();
  EXPECT_EQ(view->SelectedPanel, 6);
  EXPECT_EQ(view->Panel(6)->Selection, view->Layout.rowsPerPanel - 1);
}

// A text wider than its column shows "*", names too, so that nothing runs
// into the next column; prices take the instrument's own decimal places.
TEST_F(RankingFrameTest, TextsWiderThanTheirColumnsShowAStar) {
  TInteSort* view = OpenRanking(52);
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(drive::PumpUntil([&] { return view->Panel(8)->Entries.GetCount() > 0; }, kxtest::kBoundMs));
  InteSortChild& panel = *view->Panel(0);
  HDC dc = GetDC(panel.Handle());
  HGDIOBJ old = SelectObject(dc, view->Layout.font);
  auto width = [&](const char* text) {
    SIZE size{};
    GetTextExtentPoint32A(dc, text, static_cast<int>(std::strlen(text)), &size);
    return static_cast<int>(size.cx);
  };
  const int nameRoom = width("上证指数");
  const int numberRoom = width("12345.678");
  struct Case {
    const char* name;
    double price;
    int decimals;
    double value;
    const char* shownName;
    const char* shownPrice;
    const char* shownValue;
  } cases[] = {
      {"上证", 5917.0, 0, 1.234, "上证", "5917", "1.23"},
      {"WWWWWWWWWWW", 3.14159, 3, -0.5, "*", "3.142", "-0.50"},
      {"沪银", 5917.0, 2, 0, "沪银", "5917.00", "0.00"},
      {"沪银", 123456789.0, 2, 98765432.1, "沪银", "*", "*"},
  };
  for (const Case& c : cases) {
    ISCI entry{};
    std::snprintf(entry.name, sizeof entry.name, "%s", c.name);
    entry.price = c.price;
    entry.value = c.value;
    ISROWTEXTS texts{};
    RankingRowTexts(dc, entry, c.decimals, "%.2f", nameRoom, numberRoom, numberRoom, texts);
    EXPECT_STREQ(texts.name, c.shownName) << c.name;
    EXPECT_STREQ(texts.price, c.shownPrice) << c.price;
    EXPECT_STREQ(texts.value, c.shownValue) << c.value;
  }
  SelectObject(dc, old);
  ReleaseDC(panel.Handle(), dc);

  // Drawn: a name far wider than its column leaves the price column free of
  // the name's colour. Colours of our own, every one distinct, the panel dark.
  std::vector<COLORREF> scheme(gColorTable, gColorTable + kThemeColors);
  for (int i = 0; i < kThemeColors; ++i) gColorTable[i] = RGB(150 + i, 255 - i, 100 + 2 * i);
  gColorTable[17 - 1] = RGB(17, 18, 40);
  ISCI wide{};
  ASSERT_TRUE(panel.Entries.GetAt(0, wide));
  std::snprintf(wide.name, sizeof wide.name, "%s", "WWWWWWWWWWW");
  panel.Entries.RemoveAll();
  panel.Entries.Add(wide);
  panel.RedrawWindow();
  ASSERT_TRUE(drive::PumpUntilPainted(panel.Handle()));
  const auto shot = drive::GrabWindow(panel.Handle());
  const COLORREF nameColor = ListColor(kKeyName);
  const int r = view->Layout.rowHeight;
  int intruding = 0;
  for (int y = r + 2; y < std::min(shot.height, r * 2 + 2); ++y)
    for (int x = view->Layout.nameWidth; x < shot.width; ++x) intruding += shot.Pixel(x, y) == nameColor;
  EXPECT_EQ(intruding, 0);
  std::copy(scheme.begin(), scheme.end(), gColorTable);
}

// The universe's contract names are wider than the measuring sample: the
// name column takes the widest of the block, so every name shows whole at
// each width the font steps through, and the numbers keep half a panel.
TEST_F(RankingFrameTest, ContractNamesShowWholeAtEveryViewWidth) {
  TInteSort* view = OpenRanking(52);
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(drive::PumpUntil([&] { return view->Panel(8)->Entries.GetCount() > 0; }, kxtest::kBoundMs));
  for (const int width : {500, 700, 800, 1024, 1280}) {
    SCOPED_TRACE(width);
    // The view fills the frame's page: the frame is sized around it.
    const int around = frame->Width() - view->ClientWidth();
    frame->SetBounds(0, 0, width + around, 720);
    ASSERT_TRUE(drive::PumpUntil([&] { return view->ClientWidth() == width; }, kxtest::kBoundMs));
    drive::PumpUntilIdle();
    EXPECT_LE(view->Layout.nameWidth, width / 3 / 2);
    int rows = 0;
    for (int p = 0; p < kRankingPanels; ++p) {
      InteSortChild& panel = *view->Panel(p);
      HDC dc = GetDC(panel.Handle());
      HGDIOBJ old = SelectObject(dc, view->Layout.font);
      for (int i = 0; i < panel.Entries.GetCount(); ++i) {
        ISCI entry{};
        ISROWTEXTS texts{};
        ASSERT_TRUE(panel.Entries.GetAt(i, entry));
        ASSERT_TRUE(panel.RowTexts(dc, i, texts));
        EXPECT_GT(std::strlen(entry.name), 4u) << entry.name;  // a commodity and its month
        EXPECT_STREQ(texts.name, entry.name) << p << " " << i;
        ++rows;
      }
      SelectObject(dc, old);
      ReleaseDC(panel.Handle(), dc);
    }
    EXPECT_GT(rows, 0);
  }
}

// A member swapped for one with a wider name, the count the same: the next
// answer measures the names again, so the new one shows whole.
TEST_F(RankingFrameTest, AMemberSwappedForAWiderNameWidensTheNameColumn) {
  TInteSort* view = OpenRanking(52);
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(drive::PumpUntil([&] { return view->Panel(8)->Entries.GetCount() > 0; }, kxtest::kBoundMs));
  BLOCKINFO* block = gBlockGroup->FindBlockById(view->BlockId());
  ASSERT_TRUE(block && block->members && block->memberCount > 1);
  BLOCKMEMBER& swapped = block->members[0];
  TMarketData* market = MarketAt(swapped.market);
  ASSERT_NE(market, nullptr);
  std::set<int> members;
  for (int i = 0; i < block->memberCount; ++i)
    if (block->members[i].market == swapped.market) members.insert(block->members[i].instrument);
  int outside = -1;
  for (int i = 0; i < market->capacity && outside < 0; ++i)
    if (market->names[i].code[0] && !members.count(i)) outside = i;
  ASSERT_GE(outside, 0);
  STKNAME& name = market->names[outside];
  const STKNAME kept = name;
  // The fewest "W"s wider than the column, which half a panel still holds.
  const int narrower = view->Layout.nameWidth;
  HDC dc = GetDC(view->Panel(0)->Handle());
  HGDIOBJ old = SelectObject(dc, view->Layout.font);
  SIZE wide{};
  for (int n = 1; n < kInstrumentNameSize && wide.cx + 2 <= narrower; ++n) {
    std::snprintf(name.name, sizeof name.name, "%s", std::string(static_cast<size_t>(n), 'W').c_str());
    GetTextExtentPoint32A(dc, name.name, n, &wide);
  }
  SelectObject(dc, old);
  ReleaseDC(view->Panel(0)->Handle(), dc);
  ASSERT_GT(wide.cx + 2, narrower) << "the new name is wider than the column was";
  ASSERT_LE(wide.cx + 2, view->Panel(0)->ClientWidth() / 2) << "and half a panel holds it";
  const BLOCKMEMBER before = swapped;
  swapped.instrument = static_cast<WORD>(outside);
  swapped.cls = name.cls;
  view->RequestRanking();
  EXPECT_TRUE(drive::PumpUntil([&] { return view->Layout.nameWidth >= wide.cx + 2; }, kxtest::kBoundMs))
      << view->Layout.nameWidth << " for " << wide.cx;
  swapped = before;
  name = kept;
}

// The answer files are this program's: another program's notice naming one
// neither reads nor deletes it; the program's own notice deletes it.
TEST_F(RankingFrameTest, AnotherProgramsAnswerNoticeLeavesTheFile) {
  TInteSort* view = OpenRanking(52);
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(drive::PumpUntil([&] { return view->Panel(8)->Entries.GetCount() > 0; }, kxtest::kBoundMs));
  const std::string path = WriteAnswer(4003, {1, 2, 3});
  drive::OtherProgram other;
  ASSERT_NE(other.Ready(kxtest::kBoundMs), nullptr);
  for (bool send : {false, true}) {
    EXPECT_TRUE(other.PassHandled({{view->Handle(), WM_SORT_DATA_READY, 4003, 3}}, send, kxtest::kBoundMs));
    EXPECT_NE(GetFileAttributesA(path.c_str()), INVALID_FILE_ATTRIBUTES) << send;
  }
  SendMessageA(view->Handle(), WM_SORT_DATA_READY, 4003, 3);
  EXPECT_EQ(GetFileAttributesA(path.c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(RankingFrameTest, StaleKindsAndForeignKeysLeaveThePanelsAndQuotesAlone) {
  TInteSort* view = OpenRanking(52);
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(drive::PumpUntil([&] { return view->Panel(8)->Entries.GetCount() > 0; }, kxtest::kBoundMs));
  const std::string before = Names(*view->Panel(0));
  // Kinds outside the chain, or not the one awaited: the file is only deleted.
  for (int kind : {0, 7, 3}) {
    const std::string path = WriteAnswer(4000 + kind, {1, 2, 3});
    SendMessageA(view->Handle(), WM_SORT_DATA_READY, 4000 + kind, kind);
    EXPECT_EQ(GetFileAttributesA(path.c_str()), INVALID_FILE_ATTRIBUTES) << kind;
    EXPECT_EQ(Names(*view->Panel(0)), before) << kind;
  }

  // Records are matched by position; one naming another instrument writes no quote.
  const BLOCKINFO* block = gBlockGroup->FindBlockById(view->BlockId());
  ASSERT_TRUE(block && block->memberCount >= 2);
  DWORD members[2];
  for (int i = 0; i < 2; ++i)
    members[i] = STKPTR(block->members[i].market, block->members[i].cls, block->members[i].instrument).Packed();
  STKREAL* first = MemberQuote(members[0]);
  STKREAL* second = MemberQuote(members[1]);
  ASSERT_TRUE(first && second);
  const STKREAL secondBefore = *second;
  std::vector<BYTE> bytes;
  PutRecord(bytes, STKPTR::FromPacked(members[0]), {110.0f, 100.0f});
  PutRecord(bytes, STKPTR::FromPacked(members[0]), {999.0f, 1.0f});  // not the second member
  const std::string path = WriteAnswer(4100, bytes);
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  double keys[3] = {};
  DWORD three[3] = {members[0], members[1], members[1]};
  ReadRankingPass(file, 1, false, three, 3, keys, nullptr);
  CloseHandle(file);
  (void)DeleteFileA(path.c_str());  // may be absent
  EXPECT_EQ(first->last, 110u);
  EXPECT_EQ(first->prevClose, 100u);
  EXPECT_NEAR(keys[0], 10.0, 1e-9);
  EXPECT_EQ(keys[1], -1e15);
  EXPECT_EQ(keys[2], -1e15);  // past the end of the file
  EXPECT_EQ(std::memcmp(second, &secondBefore, sizeof secondBefore), 0);
}

}  // namespace
