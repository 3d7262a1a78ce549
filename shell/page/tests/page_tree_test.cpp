// The cell tree without windows: layout, splitting, closing, the minimum
// rule for new cells and boundary drags.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "shell/page/tree.h"

namespace {

// Views are only addresses to the tree.
TMultiViewChild* FakeView(int n) {
  // Static, so the same number gives the same address on every call and can be looked up again
  // later. The number must be from 0 to 63, and the pointer must never be dereferenced.
  static char slots[64];
  return reinterpret_cast<TMultiViewChild*>(&slots[n]);
}

struct Rect {
  int x, y, width, height;
  bool operator==(const Rect&) const = default;
};

// Takes the page's place during layout. It keeps the last rectangle given to each view and
// supplies a fake view when a placeholder becomes a real cell.
class RecordingSink : public LayoutSink {
 public:
  void PlaceView(MVNODE& node) override { placed[node.view] = {node.x, node.y, node.width, node.height}; }
  void FillPlaceholder(MVNODE& node) override { node.view = FakeView(next++); }
  std::map<TMultiViewChild*, Rect> placed;
  // Starts well above the numbers the tests use themselves, so a filled placeholder cannot be
  // mistaken for one of their views; 24 slots remain from here.
  int next = 40;
};

Rect RectOf(const MVNODE& node) { return {node.x, node.y, node.width, node.height}; }

// Holds a tree and a sink for one test. Splitting a leaf with AddView turns that node into the
// parent of the old and the new cell, so a pointer from OneCell afterwards reaches them through
// first and second.
class PageTreeTest : public ::testing::Test {
 protected:
  // One cell filling a page of the given size.
  MVNODE* OneCell(int width, int height) {
    MVNODE* leaf = tree.AddView(tree.root(), FakeView(0), 1.0f, kSplitLeft);
    tree.LayoutAll(width, height, sink);
    return leaf;
  }
  std::vector<Rect> Leaves() {
    std::vector<Rect> rects;
    tree.ForEachLeaf([&](MVNODE& node) { rects.push_back(RectOf(node)); });
    return rects;
  }
  PageTree tree;
  RecordingSink sink;
};

// Each share is rounded by itself: at height 101 both halves become 51, and the new cell starts at
// 101 - 51 = 50, so the two overlap by one row.
TEST_F(PageTreeTest, SplitsGiveTheNewCellTheRoundedShareAndLayoutKeepsIt) {
  const struct {
    int width, height, split;
    Rect kept, added;
  } cases[] = {
      {300, 100, kSplitBottom, {0, 0, 300, 50}, {0, 50, 300, 50}},
      {300, 101, kSplitBottom, {0, 0, 300, 51}, {0, 50, 300, 51}},
      {200, 80, kSplitRight, {0, 0, 100, 80}, {100, 0, 100, 80}},
  };
  for (const auto& c : cases) {
    PageTree t;
    RecordingSink s;
    MVNODE* leaf = t.AddView(t.root(), FakeView(0), 1.0f, kSplitLeft);
    t.LayoutAll(c.width, c.height, s);
    MVNODE* added = t.AddView(*leaf, FakeView(1), 0.5f, c.split);
    t.LayoutNode(*leaf, true, true, s);
    EXPECT_EQ(RectOf(*leaf->first), c.kept) << c.height;
    EXPECT_EQ(RectOf(*added), c.added) << c.height;
    EXPECT_EQ(s.placed[FakeView(1)], c.added);
  }
}

// Closing the left cell lets the right-hand pair take over the whole page, still divided 0.75 to
// 0.25: 300 rows become 225 and 75. The tests look the leaves up by view again, since nodes may
// have moved.
TEST_F(PageTreeTest, ClosingACellMovesTheSiblingSubtreeUpWithItsOwnRatios) {
  MVNODE* top = OneCell(400, 300);
  tree.AddView(*top, FakeView(1), 0.5f, kSplitRight);
  MVNODE* right = top->second;
  tree.AddView(*right, FakeView(2), 0.25f, kSplitBottom);
  tree.LayoutAll(400, 300, sink);
  MVNODE* left = tree.FindLeaf(FakeView(0));
  MVNODE* parent = tree.CloseLeaf(left);
  ASSERT_EQ(parent, tree.top());
  tree.LayoutAll(400, 300, sink);
  EXPECT_EQ(Leaves(), (std::vector<Rect>{{0, 0, 400, 225}, {0, 225, 400, 75}}));
  EXPECT_EQ(tree.FindLeaf(FakeView(2))->ratio, 0.25f);
  EXPECT_EQ(tree.CloseLeaf(tree.FindLeaf(FakeView(1))), tree.top());
  EXPECT_EQ(tree.CloseLeaf(tree.FindLeaf(FakeView(2))), nullptr) << "the last cell stays";
}

// The cells meet at x = 200, so 198 is the first cell's right edge and 200 the second's left. At x
// = 0 the left cell's edge coincides with the page border, and the root wins.
TEST_F(PageTreeTest, HitTestFindsPageBorderFirstThenTheFirstSiblingsEdge) {
  MVNODE* top = OneCell(400, 300);
  tree.AddView(*top, FakeView(1), 0.5f, kSplitRight);
  tree.LayoutAll(400, 300, sink);
  const struct {
    int x, y;
    MVNODE* node;
    int edge;
  } cases[] = {
      {0, 150, &tree.root(), kEdgeLeft},       {399, 10, &tree.root(), kEdgeRight},
      {10, 1, &tree.root(), kEdgeTop},         {198, 150, top->first, kEdgeRight},
      {200, 150, top->second, kEdgeLeft},      {100, 150, nullptr, kEdgeNone},
  };
  for (const auto& c : cases) {
    const PageTree::Hit hit = tree.HitTestEdge(tree.root(), c.x, c.y);
    EXPECT_EQ(hit.node, c.node) << c.x << "," << c.y;
    EXPECT_EQ(hit.edge, c.edge) << c.x << "," << c.y;
  }
}

TEST_F(PageTreeTest, InnerDragsStopAtTheMinimumOfTheShrinkingSide) {
  MVNODE* top = OneCell(400, 300);
  tree.AddView(*top, FakeView(1), 0.5f, kSplitRight);
  MVNODE* right = top->second;
  tree.AddView(*right, FakeView(2), 0.5f, kSplitRight);
  tree.LayoutAll(400, 300, sink);
  // The right side holds two columns: at least 200 pixels.
  EXPECT_EQ(tree.MoveInnerEdge(*top->first, kEdgeRight, 150, sink), 0);
  EXPECT_EQ(tree.MoveInnerEdge(*top->first, kEdgeRight, -150, sink), -100);
  EXPECT_EQ(top->first->width, 100);
  EXPECT_EQ(tree.MoveInnerEdge(*top->first, kEdgeLeft, 10, sink), 0) << "not between siblings";
  EXPECT_EQ(tree.MoveInnerEdge(*top->first, kEdgeBottom, 10, sink), 0) << "across the split";
  // The same boundary, taken from its other side. The right side now has 300 and may give up 80,
  // leaving 220; the left grows from 100 to 180.
  EXPECT_EQ(tree.MoveInnerEdge(*top->second, kEdgeLeft, 80, sink), 80);
  EXPECT_EQ(top->first->width, 180);
}

// A column needs 100 pixels. At width 150 two do not fit, so the dragged cell disappears; at 500 a
// drag of 30 is widened to 100. A drag of 450 would leave the old cell 50, so that one is widened
// to 100 instead.
TEST_F(PageTreeTest, ACellDraggedOutOfTheBorderIsWidenedOrRemovedOnRelease) {
  const struct {
    int width, edge, distance;
    std::vector<Rect> leaves;
  } cases[] = {
      {150, kEdgeLeft, 30, {{0, 0, 150, 200}}},
      {500, kEdgeLeft, 30, {{0, 0, 100, 200}, {100, 0, 400, 200}}},
      {500, kEdgeRight, 30, {{0, 0, 400, 200}, {400, 0, 100, 200}}},
      {500, kEdgeLeft, 450, {{0, 0, 400, 200}, {400, 0, 100, 200}}},
  };
  for (const auto& c : cases) {
    PageTree t;
    RecordingSink s;
    t.AddView(t.root(), FakeView(0), 1.0f, kSplitLeft);
    t.LayoutAll(c.width, 200, s);
    MVNODE* placeholder = t.DragOutCell(c.edge, c.distance, s);
    ASSERT_NE(placeholder, nullptr);
    EXPECT_TRUE(placeholder->IsPlaceholder());
    // This full layout stands for the release of the mouse: it settles the placeholder's size or
    // removes it.
    t.LayoutAll(c.width, 200, s);
    std::vector<Rect> leaves;
    t.ForEachLeaf([&](MVNODE& node) { leaves.push_back(RectOf(node)); });
    EXPECT_EQ(leaves, c.leaves) << c.width << " " << c.distance;
  }
  // Uses the fixture's own tree, to which this test has added nothing.
  EXPECT_EQ(tree.DragOutCell(kEdgeLeft, 10, sink), nullptr) << "an empty page";
}

// Columns add up along a right split: 1 for the left cell plus the larger of 2 and 1 on the right
// makes 3. Rows take the larger side there: 1 against 2 makes 2. The minimum extents follow as 3
// times 100 and 2 times 50.
TEST_F(PageTreeTest, CellsAcrossCountsAlongTheSplitAndTakesTheLargerAcrossIt) {
  MVNODE* top = OneCell(600, 400);
  tree.AddView(*top, FakeView(1), 0.5f, kSplitRight);
  tree.AddView(*top->second, FakeView(2), 0.5f, kSplitBottom);
  tree.AddView(*top->second->first, FakeView(3), 0.5f, kSplitRight);
  EXPECT_EQ(PageTree::CellsAcross(*top, true), 3);
  EXPECT_EQ(PageTree::CellsAcross(*top, false), 2);
  EXPECT_EQ(PageTree::MinExtent(*top, true), 300);
  EXPECT_EQ(PageTree::MinExtent(*top, false), 100);
}

}  // namespace
