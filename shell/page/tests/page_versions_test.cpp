// Page files of versions 5 to 11 open as current records. The fixtures are
// checked in; KX_WRITE_PAGE_FIXTURES=1 rewrites them from the generator.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "shell/page/file_reader.h"
#include "shell/page/tests/old_page_fixtures.h"
#include "shell/page/tests/page_test_lookups.h"

namespace {

// Taken before any test moves into its installation tree: the compiler may
// name this file relative to the build directory the tests start in.
const std::filesystem::path kFixtures = std::filesystem::absolute(__FILE__).parent_path() / "fixtures";

// Single-digit versions get a leading zero, so 5 gives ztpage05.ppg and 10 gives ztpage10.ppg.
std::filesystem::path FixturePath(int version) {
  return kFixtures / ("ztpage" + std::string(version < 10 ? "0" : "") + std::to_string(version) + ".ppg");
}

// Binary mode keeps every byte as stored, with no line-end translation. A file that cannot be
// opened yields an empty string, so the caller's comparison or parse reports it.
std::string ReadFixture(int version) {
  std::ifstream in(FixturePath(version), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class PageVersionsTest : public kxtest::InstallationTree {
 protected:
  void SetUp() override {
    // A fatal failure in the base set-up ends this one too, before any settings are written.
    ASSERT_NO_FATAL_FAILURE(InstallationTree::SetUp());
    kxtest::LoadPageMarkets();
    // These two values return in the last loop of OldRecordsOpenAsCurrentOnes as display options
    // 68 and detail items 5, 4, 3. Change them in both places.
    EXPECT_TRUE(WritePrivateProfileStringA("UI", "Property", "68", "..\\cfg\\user\\defui.ini"));
    EXPECT_TRUE(WritePrivateProfileStringA("UI", "DetailItem", "5,4,3", "..\\cfg\\user\\defui.ini"));
  }
  kxtest::FakePageLookups lookups;
};

TEST_F(PageVersionsTest, TheCheckedInFixturesAreTheGeneratorsOutput) {
  for (int version : kxtest::kOldPageVersions) {
    const std::string generated = kxtest::OldPageFixture(version);
    if (std::getenv("KX_WRITE_PAGE_FIXTURES")) {
      // The temporary stream is closed at the end of this statement, so the read below sees the
      // complete file. In rewrite mode the comparison therefore checks what was just written.
      std::ofstream(FixturePath(version), std::ios::binary) << generated;
    }
    // Comparing inside EXPECT_TRUE makes a failure print the path rather than two long binary
    // strings.
    EXPECT_TRUE(ReadFixture(version) == generated) << FixturePath(version);
  }
}

TEST_F(PageVersionsTest, OldRecordsOpenAsCurrentOnes) {
  // What differs between versions; everything asserted without a field here must come out the same
  // for each row.
  struct Expected {
    int version;
    std::vector<WORD> tabs;
    // The top row is checked against the quote leaf's periodN, where -1 is the value for versions
    // 5 to 8.
    int quoteFontStep, quoteTopRow;
    int quoteMarket, quoteIndex;
    int klinePeriodN;
    bool overlaysFromTexts;  // else as stored, with texts built from them
    bool shares;
  };
  // Each row changes only where the version's outcome does. Version 5 has the extra tab 99 and no
  // shares; 8 brings font step 3 and period count 2; 9 brings top row 7; 10 brings market 1 and
  // overlays taken from texts.
  const Expected table[] = {
      {5, {21, 99, 22}, 1, -1, 0, 0, 1, false, false},
      {7, {21, 22}, 1, -1, 0, 0, 1, false, true},
      {8, {21, 22}, 3, -1, 0, 0, 2, false, true},
      {9, {21, 22}, 3, 7, 0, 0, 2, false, true},
      {10, {21, 22}, 3, 7, 1, 0, 2, true, true},
      {11, {21, 22}, 3, 7, 1, 0, 2, true, true},
  };
  // The items after the third are zero, so comparing the full length also proves that the unused
  // tail is cleared.
  const BYTE detailItems[kDetailItems] = {5, 4, 3};
  for (const Expected& e : table) {
    SCOPED_TRACE(e.version);
    const std::string bytes = ReadFixture(e.version);
    PageFileContent content;
    // Fatal, because everything below dereferences the parsed tree.
    ASSERT_TRUE(ParsePageFile(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size(), lookups, content));
    EXPECT_EQ(content.version, e.version);
    EXPECT_STREQ(content.name, "old page");
    // Must hold before the children are followed: first is the quote list, second the K-line on
    // its right.
    ASSERT_FALSE(content.top->IsLeaf());
    EXPECT_EQ(content.top->second->split, kSplitRight);
    const PageLeaf& quotes = *content.top->first->leaf;
    const PageLeaf& kline = *content.top->second->leaf;

    EXPECT_EQ(quotes.attr.kind, VIEW_KIND_REPORT);
    EXPECT_EQ(quotes.attr.columnCount, 3u);
    EXPECT_EQ(quotes.attr.columnIds[2], 24);
    EXPECT_EQ(quotes.attr.currentBlock, 22u);
    // Both counts are fatal checks so that the loop indexes only tabs the records hold; the view
    // record and the cell record must agree.
    ASSERT_EQ(quotes.attr.blockTabCount, e.tabs.size());
    ASSERT_EQ(quotes.cell.blockTabCount, e.tabs.size());
    for (size_t i = 0; i < e.tabs.size(); ++i) {
      EXPECT_EQ(quotes.attr.blockIds[i], e.tabs[i]);
      EXPECT_EQ(quotes.cell.blockIds[i], e.tabs[i]);
    }
    EXPECT_EQ(quotes.attr.fontStep, e.quoteFontStep);
    EXPECT_EQ(quotes.attr.periodN, e.quoteTopRow);
    EXPECT_EQ(quotes.attr.instrument.market, e.quoteMarket);
    EXPECT_EQ(quotes.attr.instrument.index, e.quoteIndex);
    EXPECT_EQ(quotes.cell.linked, 1);

    EXPECT_EQ(kline.attr.kind, VIEW_KIND_KLINE);
    EXPECT_EQ(kline.attr.instrument, STKPTR(0, 0, 1));
    EXPECT_EQ(kline.attr.paneCount, 3u);
    EXPECT_STREQ(kline.attr.paneIndicators[2], "MACD");
    EXPECT_EQ(kline.attr.period, 8);
    EXPECT_EQ(kline.attr.periodN, e.klinePeriodN);
    EXPECT_EQ(kline.attr.blockIds[0], 0);
    EXPECT_EQ(kline.cell.klinePaneCount, 3u);
    EXPECT_STREQ(kline.cell.paneIndicators[1], "VOL");
    EXPECT_STREQ(kline.cell.overlayIndicators[0], "MA");
    EXPECT_EQ(kline.cell.overlayInstruments[0], STKPTR(0, 0, 0));
    EXPECT_STREQ(kline.cell.overlayTexts[0], "shf cu01");
    // The list ends at the first end marker. Versions 10 and 11 keep one overlay, so the marker is
    // in slot 1; older ones keep the stored second overlay and have it in slot 2.
    if (e.overlaysFromTexts) {
      EXPECT_TRUE(IsOverlayEnd(kline.cell.overlayInstruments[1]));
    } else {
      EXPECT_EQ(kline.cell.overlayInstruments[1], STKPTR(1, 0, 0));
      EXPECT_EQ(kline.cell.overlayInstruments[1].cls, 0);
      EXPECT_STREQ(kline.cell.overlayTexts[1], "dce m01");
      EXPECT_TRUE(IsOverlayEnd(kline.cell.overlayInstruments[2]));
    }
    EXPECT_EQ(kline.cell.spreadSetting, 7);
    EXPECT_EQ(kline.cell.refLines[0][0].decimals, 2u);
    // 10.5, like the share 0.25 below, has an exact binary form, so plain equality is enough.
    EXPECT_EQ(kline.cell.refLines[0][0].value, 10.5);
    EXPECT_TRUE(IsNoneValue(kline.cell.refLines[0][1].value));
    EXPECT_EQ(kline.cell.paneParams[0][0], 5.0);
    EXPECT_EQ(kline.cell.spreadShown, 1);
    EXPECT_EQ(kline.cell.infoVisible, 1);
    EXPECT_EQ(kline.cell.paneShares[1], e.shares ? 0.25f : 0.0f);

    // Older versions kept no display options or detail items of their own.
    for (const PageLeaf* leaf : {&quotes, &kline}) {
      EXPECT_EQ(leaf->attr.displayOptions, 68u);
      EXPECT_EQ(leaf->cell.displayOptions, 68u);
      EXPECT_EQ(std::memcmp(leaf->attr.detailItems, detailItems, kDetailItems), 0);
      EXPECT_EQ(std::memcmp(leaf->cell.detailItems, detailItems, kDetailItems), 0);
    }
  }
}

}  // namespace
