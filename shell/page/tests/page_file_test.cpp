// Page files of the current version: what is written reads back, damaged
// files are refused whole, and what a reader can repair is repaired.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <algorithm>
#include <limits>
#include <random>
#include <utility>
#include <string>
#include <vector>

#include "marketdata/cache/tests/installation_tree.h"
#include "shell/page/file_reader.h"
#include "shell/page/file_writer.h"
#include "shell/page/tests/page_test_lookups.h"

namespace {

// Checks that BuildPageFile and ParsePageFile agree: trees of cells are written to bytes, read
// back and compared, and byte images altered at known offsets or laid out by hand must be refused
// or repaired. The fixture supplies sample leaves, the TwoCells image and the lookups; sharing
// these between writing and reading turns ids into names and back into the same ids, unless a test
// reads with changed lookups. HandMade, Chain and Complete bypass the writer, which allows shapes
// such as an inner node with one child.
constexpr size_t kNode = sizeof(MVNODE_FILE);
// The tests find the 64 block names from byte 376 of this record and the instrument text from byte
// 1400, so a change of layout means changing those offsets too.
constexpr size_t kView = 1432;
constexpr size_t kCell = sizeof(MVCDATA_12);
// A leaf takes its node, view and cell records back to back; an inner node takes only the 20-byte
// node record.
constexpr size_t kLeafRecords = kNode + kView + kCell;

using Bytes = std::vector<BYTE>;

// Uses memcpy because a field may lie at an offset not aligned for T. As many bytes are written as
// T has, so a size_t has to go through Put<DWORD>, or in a 64-bit build it would run into the next
// field. The caller keeps the field within the vector.
template <typename T>
void Put(Bytes& bytes, size_t at, T value) {
  std::memcpy(&bytes[at], &value, sizeof value);
}

template <typename T>
T Get(const Bytes& bytes, size_t at) {
  T value;
  std::memcpy(&value, &bytes[at], sizeof value);
  return value;
}

// Has to run after bytes are added or removed: the reader refuses a length that differs from what
// follows the header, and a test of another fault would then pass for the wrong reason.
void FixLength(Bytes& bytes) { Put<DWORD>(bytes, kPageBodyLengthAt, static_cast<DWORD>(bytes.size() - kPageHeaderSize)); }

// Copies the records, so a temporary may be passed. In the trees built here a node has either
// records or two children, not both.
std::unique_ptr<PageFileNode> Leaf(int split, float ratio, const PageLeaf& records) {
  auto node = std::make_unique<PageFileNode>();
  node->split = split;
  node->ratio = ratio;
  node->leaf = std::make_unique<PageLeaf>(records);
  return node;
}

// Takes ownership of both children. Split and ratio describe this node's own place in its parent,
// not how its children divide it.
std::unique_ptr<PageFileNode> Inner(int split, float ratio, std::unique_ptr<PageFileNode> first,
                                    std::unique_ptr<PageFileNode> second) {
  auto node = std::make_unique<PageFileNode>();
  node->split = split;
  node->ratio = ratio;
  node->first = std::move(first);
  node->second = std::move(second);
  return node;
}

class PageFileTest : public kxtest::InstallationTree {
 protected:
  void SetUp() override {
    // A fatal failure in the base SetUp returns only from that function, so it is passed on here;
    // otherwise loading would go on without the installation tree.
    ASSERT_NO_FATAL_FAILURE(InstallationTree::SetUp());
    kxtest::LoadPageMarkets();
  }

  kxtest::FakePageLookups lookups;

  PageLeaf QuoteList() {
    PageLeaf leaf;
    VIEW_ATTR_12& a = leaf.attr;
    a.kind = VIEW_KIND_REPORT;
    a.instrument = STKPTR(1, 0, 1);
    a.columnCount = 3;
    a.columnIds[0] = 0, a.columnIds[1] = 6, a.columnIds[2] = 24;
    a.sortColumn = 6;
    a.fixedColumns = 1;
    a.blockTabCount = 2;
    a.blockIds[0] = 23, a.blockIds[1] = 21;
    a.currentBlock = 23;
    a.fontStep = 2;
    a.periodN = 14;
    // The tabs are given twice, here and in the view record, and must agree because the reader
    // fills both lists alike. With 23 ahead of 21, a reader that sorted them would fail.
    leaf.cell.blockTabCount = 2;
    leaf.cell.blockIds[0] = 23, leaf.cell.blockIds[1] = 21;
    leaf.cell.columnCount = 3;
    leaf.cell.linked = 1;
    return leaf;
  }

  PageLeaf KLine() {
    PageLeaf leaf;
    VIEW_ATTR_12& a = leaf.attr;
    a.kind = VIEW_KIND_KLINE;
    a.instrument = STKPTR(0, 0, 1);
    a.paneCount = 3;
    std::strcpy(a.paneIndicators[0], "K");
    std::strcpy(a.paneIndicators[1], "VOL");
    std::strcpy(a.paneIndicators[2], "MACD");
    a.period = 8;
    a.periodN = 3;
    // Navigation state lies in the bytes a quote list uses for block ids. Nonzero values are
    // needed, since zeros would not show whether they are dropped.
    a.SetNavigationPosition(5);
    std::memset(reinterpret_cast<BYTE*>(&a) + kNavigationSlotAt, 0x77, 4);
    // The expectations clear exactly these reserved ranges, so a loss in another byte still shows.
    std::memset(a.reserved6, 0xAB, sizeof a.reserved6);
    a.reserved220 = 0xABABABAB;
    std::memset(a.reserved325, 0xAB, sizeof a.reserved325);
    std::memset(a.reserved366, 0xAB, sizeof a.reserved366);
    MVCDATA_12& c = leaf.cell;
    c.klinePaneCount = 3;
    std::strcpy(c.paneIndicators[0], "K");
    std::strcpy(c.overlayIndicators[0], "MA");
    c.overlayInstruments[0] = STKPTR(1, 0, 0);
    c.overlayInstruments[1] = STKPTR(0, 0, 0);
    // Closes the list after two instruments, which is why two overlay texts are expected after
    // reading.
    SetOverlayEnd(c.overlayInstruments[2]);
    c.refLines[0][0] = {2, {}, 10.5};
    // NaN is unequal to itself, so a comparison by value would report a difference even with the
    // bits kept; the round trip compares bytes.
    c.refLines[0][1] = {0, {}, std::numeric_limits<double>::quiet_NaN()};
    c.paneParams[1][0] = 12.0;
    c.paneShares[0] = 0.6f;
    c.paneShares[1] = 0.4f;
    c.spreadShown = 1;
    c.infoVisible = 1;
    std::memset(c.reserved, 0xAB, sizeof c.reserved);
    return leaf;
  }

  PageLeaf Trend() {
    PageLeaf leaf;
    leaf.attr.kind = VIEW_KIND_TREND;
    leaf.attr.instrument = STKPTR(0, 0, 0);
    leaf.attr.viewFlags = kViewFlagTickMode;
    leaf.cell.trendPaneCount = 2;
    return leaf;
  }

  // Left: a quote list over an intraday chart; right: a K-line chart.
  std::unique_ptr<PageFileNode> ThreeCells() {
    return Inner(kSplitLeft, 1.0f,
                 Inner(kSplitLeft, 0.4f, Leaf(kSplitTop, 0.7f, QuoteList()), Leaf(kSplitBottom, 0.3f, Trend())),
                 Leaf(kSplitRight, 0.6f, KLine()));
  }

  // A top split into two leaves: top at body 0, leaves at 20 and 20 + kLeafRecords.
  Bytes TwoCells() {
    const char name[kPageNameSize] = "two";
    return BuildPageFile(name, *Inner(kSplitLeft, 1.0f, Leaf(kSplitLeft, 0.5f, QuoteList()),
                                      Leaf(kSplitRight, 0.5f, Trend())),
                         lookups);
  }

  bool Parse(const Bytes& bytes, PageFileContent& content) {
    return ParsePageFile(bytes.data(), bytes.size(), lookups, content);
  }
};

TEST_F(PageFileTest, APageReadsBackAsItWasWritten) {
  char name[kPageNameSize] = "我的页面";
  const std::unique_ptr<PageFileNode> tree = ThreeCells();
  const Bytes bytes = BuildPageFile(name, *tree, lookups);

  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + kPageMagicSize), "ztpage12");
  // Three cells need two splits: two bare node records and three sets of leaf records, with no gap
  // between them.
  EXPECT_EQ(bytes.size(), kPageHeaderSize + 2 * kNode + 3 * kLeafRecords);
  EXPECT_EQ(Get<DWORD>(bytes, kPageBodyLengthAt), bytes.size() - kPageHeaderSize);

  PageFileContent content;
  ASSERT_TRUE(Parse(bytes, content));
  EXPECT_EQ(content.version, 12);
  EXPECT_STREQ(content.name, "我的页面");
  const PageFileNode& top = *content.top;
  ASSERT_FALSE(top.IsLeaf());
  const PageFileNode& left = *top.first;
  ASSERT_FALSE(left.IsLeaf());
  EXPECT_EQ(left.ratio, 0.4f);
  EXPECT_EQ(left.first->split, kSplitTop);
  EXPECT_EQ(left.first->ratio, 0.7f);
  EXPECT_EQ(left.second->split, kSplitBottom);
  EXPECT_EQ(top.second->split, kSplitRight);

  // What reading changes by design: chart kinds keep no block ids, overlay
  // texts are rebuilt from the instruments.
  const struct {
    const PageFileNode& read;
    PageLeaf written;
  } cells[] = {{*left.first, QuoteList()}, {*left.second, Trend()}, {*top.second, KLine()}};
  for (const auto& cell : cells) {
    PageLeaf expected = cell.written;
    // For these kinds the position and the 0x77 pattern set by KLine must both come back as zeros.
    if (KeepsNavigation(expected.attr.kind)) std::memset(expected.attr.blockIds, 0, sizeof expected.attr.blockIds);
    std::memset(expected.attr.reserved6, 0, sizeof expected.attr.reserved6);
    expected.attr.reserved220 = 0;
    std::memset(expected.attr.reserved325, 0, sizeof expected.attr.reserved325);
    std::memset(expected.attr.reserved366, 0, sizeof expected.attr.reserved366);
    std::memset(expected.cell.reserved, 0, sizeof expected.cell.reserved);
    std::memset(expected.cell.overlayTexts, 0, sizeof expected.cell.overlayTexts);
    // KLine sets instruments (1, 0, 0) and (0, 0, 0) but no texts, so these can only have been
    // made from the instruments.
    if (expected.attr.kind == VIEW_KIND_KLINE) {
      std::strcpy(expected.cell.overlayTexts[0], "dce m01");
      std::strcpy(expected.cell.overlayTexts[1], "shf cu01");
    }
    ASSERT_TRUE(cell.read.leaf) << expected.attr.kind;
    // Whole records are compared, so a field that is not kept faithfully fails here unless the
    // expected copy above is adjusted for it.
    EXPECT_EQ(std::memcmp(&cell.read.leaf->attr, &expected.attr, sizeof expected.attr), 0) << expected.attr.kind;
    EXPECT_EQ(std::memcmp(&cell.read.leaf->cell, &expected.cell, sizeof expected.cell), 0) << expected.attr.kind;
  }
}

// Random pages of every shape the page can make, written and read back:
// equal up to the reader's limits (32 levels below the top, 256 nodes), and
// refused whole one step past either.
class RandomPages {
 public:
  // The list of kinds must not be empty: LeafOf draws an index below its size, and Below needs an
  // n of at least 1.
  RandomPages(unsigned seed, std::vector<PageLeaf> kinds) : random_(seed), kinds_(std::move(kinds)) {}

  // A tree of `leaves` cells whose leaves lie at most `depth` levels down.
  std::unique_ptr<PageFileNode> Tree(int leaves, int depth) { return Node(leaves, depth, kSplitLeft, 1.0f); }
  // A chain of `depth` splits, each keeping its first cell to split again.
  std::unique_ptr<PageFileNode> Chain(int depth, int split = kSplitLeft, float ratio = 1.0f) {
    // The top is level 0, so the deepest leaf lies depth levels down. A depth of 33 makes 34
    // leaves and 67 nodes, far below the node limit, so only the depth can cause a refusal.
    if (depth == 0) return LeafOf(split, ratio);
    const auto [first, second] = Pair();
    const float r = Ratio();
    return Inner(split, ratio, Chain(depth - 1, first, 1.0f - r), LeafOf(second, r));
  }
  // A name of whole double-byte characters whose second bytes are ASCII,
  // blanks among them, filling the field.
  std::string Name() {
    std::string name;
    // One byte stays free for the terminator. A blank is added only when a whole character still
    // fits after it, so the name ends neither in a blank nor in half a character. Second bytes run
    // from 0x40 to 0x7E, which includes the backslash.
    while (name.size() + 2 <= kPageNameSize - 1) {
      if (Below(6) == 0 && name.size() + 3 <= kPageNameSize - 1) name += ' ';
      name += static_cast<char>(0x81 + Below(0x7E));
      name += static_cast<char>(0x40 + Below(0x3F));
    }
    return name;
  }

 private:
  int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
  // Keeps r and 1 - r well inside (0, 1); the reader would repair a ratio outside, and the page
  // would not read back equal.
  float Ratio() { return std::uniform_real_distribution<float>(0.05f, 0.95f)(random_); }
  std::pair<int, int> Pair() {
    // Siblings must be left with right or top with bottom, as the reader refuses a mixed pair.
    return Below(2) ? std::pair{kSplitLeft, kSplitRight} : std::pair{kSplitTop, kSplitBottom};
  }
  std::unique_ptr<PageFileNode> LeafOf(int split, float ratio) {
    return Leaf(split, ratio, kinds_[static_cast<size_t>(Below(static_cast<int>(kinds_.size())))]);
  }
  std::unique_ptr<PageFileNode> Node(int leaves, int depth, int split, float ratio) {
    if (leaves == 1) return LeafOf(split, ratio);
    // Each side holds no more cells than its depth allows.
    const int room = depth - 1 >= 30 ? leaves : std::min(leaves, 1 << (depth - 1));
    // What one side cannot hold must go to the other. With 7 leaves and depth 3, room is min(7, 4)
    // = 4, low is 3 and high is 4, so the sides get 3 and 4 or 4 and 3. More than 2^depth leaves
    // would put low above high.
    const int low = std::max(1, leaves - room);
    const int high = std::min(leaves - 1, room);
    const int firstLeaves = low + Below(high - low + 1);
    const auto [first, second] = Pair();
    const float r = Ratio();
    return Inner(split, ratio, Node(firstLeaves, depth - 1, first, 1.0f - r),
                 Node(leaves - firstLeaves, depth - 1, second, r));
  }

  std::mt19937 random_;
  std::vector<PageLeaf> kinds_;
};

// Shape, splits, ratios and each cell's kind and instrument; "" when equal.
std::string Difference(const PageFileNode& written, const PageFileNode& read, const std::string& at = "top") {
  // Checked before the children are followed, so the recursion meets the same shape on both sides.
  // The first difference is returned with its path, such as top.first.second.
  if (written.IsLeaf() != read.IsLeaf()) return at + ": leaf against inner node";
  if (written.split != read.split || written.ratio != read.ratio) return at + ": split or ratio";
  if (written.IsLeaf()) {
    // A leaf read without records is a blank cell, which counts as a difference because the
    // written leaves have records.
    if (!read.leaf || read.leaf->attr.kind != written.leaf->attr.kind ||
        !(read.leaf->attr.instrument == written.leaf->attr.instrument))
      return at + ": the cell's view";
    return "";
  }
  const std::string first = Difference(*written.first, *read.first, at + ".first");
  return first.empty() ? Difference(*written.second, *read.second, at + ".second") : first;
}

TEST_F(PageFileTest, RandomPagesReadBackUpToTheReadersLimitsAndAreRefusedPastThem) {
  // The fixed seed brings a failing page up again in the next run of the same build.
  RandomPages pages(20261216, {QuoteList(), Trend(), KLine()});
  const auto roundTrip = [&](std::unique_ptr<PageFileNode> tree, bool readable, const std::string& what) {
    SCOPED_TRACE(what);
    // The top fills the page, whatever it was given.
    tree->split = kSplitLeft;
    tree->ratio = 1.0f;
    char name[kPageNameSize] = {};
    const std::string text = pages.Name();
    std::memcpy(name, text.data(), text.size());
    PageFileContent content;
    // A fatal failure leaves only the lambda, so the remaining pages are still tried.
    ASSERT_EQ(Parse(BuildPageFile(name, *tree, lookups), content), readable);
    if (!readable) return;
    EXPECT_EQ(std::string(content.name), text);
    EXPECT_EQ(Difference(*tree, *content.top), "");
  };
  for (int i = 0; i < 40; ++i) {
    // 37 and 128 share no factor, so the 40 counts all differ: 1, 38, 75, 112, then 148 % 128 + 1
    // = 21.
    const int leaves = 1 + (i * 37) % 128;
    roundTrip(pages.Tree(leaves, kMaxPageDepth), true, "random page of " + std::to_string(leaves) + " cells");
  }
  roundTrip(pages.Chain(kMaxPageDepth), true, "32 splits nested");
  roundTrip(pages.Chain(kMaxPageDepth + 1), false, "33 splits nested");
  // With two children per inner node, n cells make 2n - 1 nodes: 128 give 255 and 129 give 257.
  // Eight levels keep the depth limit out of it.
  roundTrip(pages.Tree(kMaxPageNodes / 2, 8), true, "128 cells, 255 nodes");
  roundTrip(pages.Tree(kMaxPageNodes / 2 + 1, 8), false, "129 cells, 257 nodes");
}

TEST_F(PageFileTest, ChartRecordsAreWrittenWithoutNavigationAndReservedBytes) {
  char name[kPageNameSize] = "k";
  const Bytes bytes = BuildPageFile(name, *Leaf(kSplitLeft, 1.0f, KLine()), lookups);
  const size_t view = kPageHeaderSize + kNode;
  // Looks at the written bytes themselves, since a round trip cannot tell whether the writer or
  // the reader cleared them. The offsets sample both ends of the reserved ranges, such as 366 and
  // 371.
  for (size_t at : {size_t{6}, size_t{7}, size_t{212}, size_t{216}, size_t{219}, size_t{220}, size_t{223},
                    size_t{325}, size_t{327}, size_t{366}, size_t{371}}) {
    EXPECT_EQ(bytes[view + at], 0) << at;
  }
  EXPECT_EQ(Get<DWORD>(bytes, view + kView + offsetof(MVCDATA_12, reserved)), 0u);
  EXPECT_STREQ(reinterpret_cast<const char*>(&bytes[view + 1400]), "shf al01");
}

TEST_F(PageFileTest, BlocksAndInstrumentsAreFoundAgainByName) {
  const Bytes written = TwoCells();
  // Block 23 is saved as BlkC and 21 as BlkA, so once BlkC is 41 and BlkA is 40 the tabs read 41,
  // 40, in their saved order. A deleted block loses its tab, but with none left one tab of id 0
  // remains. An instrument that is gone becomes market 0, index 0.
  const struct {
    const char* what;
    std::map<std::string, WORD> blocks;
    std::map<std::string, std::pair<int, int>> instruments;
    std::vector<WORD> tabs;
    int market, index;
  } cases[] = {
      {"as saved", lookups.blocks, lookups.instruments, {23, 21}, 1, 1},
      {"blocks renumbered, instrument moved",
       {{"BlkA", 40}, {"BlkC", 41}},
       {{"dce y01", {1, 7}}},
       {41, 40},
       1,
       7},
      {"a block deleted", {{"BlkA", 21}}, lookups.instruments, {21}, 1, 1},
      {"every block deleted, instrument gone", {}, {{"shf cu01", {0, 0}}}, {0}, 0, 0},
  };
  for (const auto& c : cases) {
    kxtest::FakePageLookups later;
    later.blocks = c.blocks;
    later.instruments = c.instruments;
    PageFileContent content;
    ASSERT_TRUE(ParsePageFile(written.data(), written.size(), later, content)) << c.what;
    const PageLeaf& quotes = *content.top->first->leaf;
    ASSERT_EQ(quotes.attr.blockTabCount, c.tabs.size()) << c.what;
    EXPECT_EQ(quotes.cell.blockTabCount, c.tabs.size()) << c.what;
    for (size_t i = 0; i < c.tabs.size(); ++i) {
      EXPECT_EQ(quotes.attr.blockIds[i], c.tabs[i]) << c.what;
      EXPECT_EQ(quotes.cell.blockIds[i], c.tabs[i]) << c.what;
    }
    EXPECT_EQ(quotes.attr.instrument.market, c.market) << c.what;
    EXPECT_EQ(quotes.attr.instrument.index, c.index) << c.what;
  }
}

// A body of `count` node records, node i at 20 i; a leaf's records may run
// over later nodes (they read as blank cells), and the body ends after the
// last one's.
Bytes HandMade(const std::vector<MVNODE_FILE>& nodes) {
  // The extra view and cell sizes give the last node, a leaf, room for its records; without them
  // it would reach past the end and the image would be refused.
  Bytes bytes(kPageHeaderSize + nodes.size() * kNode + kView + kCell, 0);
  std::memcpy(bytes.data(), "ztpage12", kPageMagicSize);
  for (size_t i = 0; i < nodes.size(); ++i) Put(bytes, kPageHeaderSize + i * kNode, nodes[i]);
  FixLength(bytes);
  return bytes;
}

// A chain of inner nodes, each the only child of the one before, ending in a leaf.
Bytes Chain(int depth) {
  std::vector<MVNODE_FILE> nodes;
  // Child offsets count from the start of the body. 0 means no child, which is unambiguous because
  // the top itself lies there.
  for (int i = 0; i < depth; ++i) nodes.push_back({static_cast<DWORD>((i + 1) * kNode), 0, 0, 1, 1.0f});
  nodes.push_back({0, 0, 1, 1, 1.0f});
  return HandMade(nodes);
}

// A complete tree of that many levels, children left and right.
Bytes Complete(int levels) {
  // Levels include the top: 8 give 255 nodes, within the limit of 256, and 9 give 511. The leaves
  // lie at most 8 levels down, so the depth limit plays no part.
  const size_t count = (size_t{1} << levels) - 1;
  std::vector<MVNODE_FILE> nodes(count);
  for (size_t i = 0; i < count; ++i) {
    // Node i has its children at 2i + 1 and 2i + 2 and is a leaf once 2i + 1 is past the end.
    // First children thus have odd indexes and are marked 1, second ones 2.
    const size_t first = 2 * i + 1;
    nodes[i] = first < count ? MVNODE_FILE{static_cast<DWORD>(first * kNode), static_cast<DWORD>((first + 1) * kNode), 0,
                                           i % 2 ? 1u : 2u, 0.5f}
                             : MVNODE_FILE{0, 0, 1, i % 2 ? 1u : 2u, 0.5f};
  }
  return HandMade(nodes);
}

TEST_F(PageFileTest, DamagedFilesAreRefusedWhole) {
  const Bytes good = TwoCells();
  // Within a node record the child offsets are at 0 and 4, the leaf flag at 8, the split at 12 and
  // the ratio at 16.
  const size_t top = kPageHeaderSize;
  const size_t first = top + kNode;
  const size_t second = first + kLeafRecords;
  // Each case damages a page that otherwise reads, so the refusal can be put down to that damage.
  // Where bytes are cut off, FixLength keeps the length from being the cause.
  const struct {
    const char* what;
    std::function<Bytes()> make;
  } cases[] = {
      {"76 bytes, no body", [&] { Bytes b(good.begin(), good.begin() + kPageHeaderSize); FixLength(b); return b; }},
      {"length one short", [&] { Bytes b = good; Put<DWORD>(b, kPageBodyLengthAt, b.size() - kPageHeaderSize - 1); return b; }},
      {"version 6", [&] { Bytes b = good; b[7] = '6'; return b; }},
      {"no page magic", [&] { Bytes b = good; b[0] = 'x'; return b; }},
      {"child beyond the body", [&] { Bytes b = good; Put<DWORD>(b, top, b.size()); return b; }},
      {"child record across the end", [&] { Bytes b = good; Put<DWORD>(b, top + 4, b.size() - kPageHeaderSize - 10); return b; }},
      {"leaf records across the end", [&] { Bytes b = good; b.pop_back(); FixLength(b); return b; }},
      {"one record read twice", [&] { Bytes b = good; Put<DWORD>(b, top + 4, kNode); return b; }},
      {"a child leading back up", [&] {
         // The leaf flag has to be cleared as well, or the child offset would not be followed. The
         // first leaf is then reached twice, from the top and from the second child.
         Bytes b = good;
         Put<DWORD>(b, second + 8, 0);  // the second child becomes inner, its first child the first leaf
         Put<DWORD>(b, second, kNode);
         return b;
       }},
      {"split kind 0", [&] { Bytes b = good; Put<DWORD>(b, first + 12, 0); return b; }},
      {"split kind 5", [&] { Bytes b = good; Put<DWORD>(b, second + 12, 5); return b; }},
      {"children left and bottom", [&] { Bytes b = good; Put<DWORD>(b, second + 12, kSplitBottom); return b; }},
      {"deeper than the limit", [] { return Chain(kMaxPageDepth + 1); }},
      {"more nodes than the limit", [] { return Complete(9); }},
  };
  for (const auto& c : cases) {
    PageFileContent content;
    EXPECT_FALSE(Parse(c.make(), content)) << c.what;
  }
  PageFileContent content;
  // The same builders at the limit must be accepted, which shows that the refusals come from depth
  // and count, not from the hand-made form.
  EXPECT_TRUE(Parse(Chain(kMaxPageDepth), content));
  EXPECT_TRUE(Parse(Complete(8), content));
}

TEST_F(PageFileTest, WhatCanBeRepairedIsRepaired) {
  const Bytes good = TwoCells();
  const size_t top = kPageHeaderSize;
  const size_t first = top + kNode;
  const size_t second = first + kLeafRecords;
  const size_t attr = first + kNode;
  const size_t cell = attr + kView;
  const float nan = std::numeric_limits<float>::quiet_NaN();

  // Each change edits a fresh copy of the good page and keeps its size, so the length field stays
  // right.
  struct Case {
    const char* what;
    std::function<void(Bytes&)> change;
    std::function<void(const PageFileContent&)> check;
  };
  // A usable ratio is kept and its sibling gets the rest: 1 - 0.25 = 0.75. With 0.0 and 1.5
  // neither is usable, so both become 0.5.
  const Case cases[] = {
      {"a ratio that is no number takes what its sibling leaves",
       [&](Bytes& b) { Put(b, first + 16, nan); Put(b, second + 16, 0.25f); },
       [](const PageFileContent& c) { EXPECT_EQ(c.top->first->ratio, 0.75f); EXPECT_EQ(c.top->second->ratio, 0.25f); }},
      {"two ratios outside (0, 1) become halves",
       [&](Bytes& b) { Put(b, first + 16, 0.0f); Put(b, second + 16, 1.5f); },
       [](const PageFileContent& c) { EXPECT_EQ(c.top->first->ratio, 0.5f); EXPECT_EQ(c.top->second->ratio, 0.5f); }},
      {"the top fills the page",
       [&](Bytes& b) { Put<DWORD>(b, top + 12, kSplitBottom); Put(b, top + 16, 0.3f); },
       [](const PageFileContent& c) { EXPECT_EQ(c.top->split, kSplitLeft); EXPECT_EQ(c.top->ratio, 1.0f); }},
      {"an inner node with one child gives way to it",
       [&](Bytes& b) { Put<DWORD>(b, top + 4, 0); },
       [](const PageFileContent& c) {
         // Stops the check if the top kept its children, since its leaf pointer could then be
         // null.
         ASSERT_TRUE(c.top->IsLeaf());
         EXPECT_EQ(c.top->leaf->attr.kind, VIEW_KIND_REPORT);
       }},
      {"an inner node without children is a blank cell",
       [&](Bytes& b) { Put<DWORD>(b, top, 0); Put<DWORD>(b, top + 4, 0); },
       [](const PageFileContent& c) { EXPECT_TRUE(c.top->IsLeaf()); EXPECT_FALSE(c.top->leaf); }},
      {"any leaf flag but 0 marks a leaf",
       [&](Bytes& b) { Put<DWORD>(b, first + 8, 7); },
       [](const PageFileContent& c) { ASSERT_TRUE(c.top->first->leaf); }},
      {"counts are cut to what the records hold",
       [&](Bytes& b) {
         Put<DWORD>(b, attr + offsetof(VIEW_ATTR_12, columnCount), 1000);
         Put<DWORD>(b, attr + offsetof(VIEW_ATTR_12, paneCount), 99);
         Put<DWORD>(b, attr + offsetof(VIEW_ATTR_12, blockTabCount), 0xFFFFFFFF);
         Put<DWORD>(b, cell + offsetof(MVCDATA_12, columnCount), 65);
         Put<DWORD>(b, cell + offsetof(MVCDATA_12, klinePaneCount), 7);
         // Read as signed this is negative and would slip under a limit of 6, so the count has to
         // be compared unsigned.
         Put<DWORD>(b, cell + offsetof(MVCDATA_12, trendPaneCount), 0x80000000);
       },
       [](const PageFileContent& c) {
         const PageLeaf& leaf = *c.top->first->leaf;
         EXPECT_EQ(leaf.attr.columnCount, 64u);
         EXPECT_EQ(leaf.attr.paneCount, 6u);
         EXPECT_EQ(leaf.attr.blockTabCount, 2u);  // the two named blocks of 64 names
         EXPECT_EQ(leaf.cell.columnCount, 64u);
         EXPECT_EQ(leaf.cell.klinePaneCount, 6u);
         EXPECT_EQ(leaf.cell.trendPaneCount, 6u);
       }},
      {"names are terminated",
       [&](Bytes& b) {
         std::memset(&b[attr + offsetof(VIEW_ATTR_12, paneIndicators)], 'A', 6 * kIndicatorNameSize);
         // Fills two arrays in one go, which depends on overlayIndicators following paneIndicators
         // directly in MVCDATA_12.
         std::memset(&b[cell + offsetof(MVCDATA_12, paneIndicators)], 'B', sizeof(MVCDATA_12::paneIndicators) +
                                                                                sizeof(MVCDATA_12::overlayIndicators));
         std::memset(&b[cell + offsetof(MVCDATA_12, overlayTexts)], 'C', sizeof(MVCDATA_12::overlayTexts));
         std::memset(&b[attr + 376], 'D', 64 * kPageBlockNameSize + kPageInstrumentTextSize);
       },
       [](const PageFileContent& c) {
         const PageLeaf& leaf = *c.top->first->leaf;
         EXPECT_EQ(std::strlen(leaf.attr.paneIndicators[5]), 15u);
         EXPECT_EQ(std::strlen(leaf.cell.paneIndicators[0]), 15u);
         EXPECT_EQ(std::strlen(leaf.cell.overlayIndicators[7]), 15u);
         EXPECT_EQ(std::strlen(leaf.cell.overlayTexts[7]), 31u);
         // No block has such a name, so the list falls back to one tab of id 0, as when every
         // block was deleted.
         EXPECT_EQ(leaf.attr.blockTabCount, 1u);
         EXPECT_EQ(leaf.attr.blockIds[0], 0);
       }},
  };
  for (const Case& c : cases) {
    Bytes bytes = good;
    c.change(bytes);
    PageFileContent content;
    ASSERT_TRUE(Parse(bytes, content)) << c.what;
    // The checks carry no case name of their own, so the trace adds it to their failures.
    SCOPED_TRACE(c.what);
    c.check(content);
  }
}

}  // namespace
