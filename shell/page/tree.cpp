/*
 * Keeps a page's cells as a binary tree in which each node's rectangle follows from its parent's
 * rectangle, its own split side and its ratio. Edits such as AddView, DragOutCell and CloseLeaf
 * rearrange nodes, and LayoutNode then recomputes rectangles from the parent down, handing views
 * to the sink. Siblings split along the same axis, on opposite sides, with ratios that add up to
 * one. The root is a fixed sentinel holding the page's size; the real tree hangs from its first
 * child. Nodes are owned here, views are not.
 */
#include "shell/page/tree.h"

#include <algorithm>

namespace {

// Serves splits and edges alike because left and right have the same numbers, 1 and 2, in both
// sets.
bool Horizontal(int splitOrEdge) { return splitOrEdge == kSplitLeft || splitOrEdge == kSplitRight; }

// trunc(extent x ratio + 0.5), the product in extended precision.
int Share(int extent, float ratio) {
  // Halves go up: 101 x 0.5 is 50.5 and gives 51.
  return static_cast<int>(static_cast<long double>(extent) * static_cast<long double>(ratio) + 0.5L);
}

int Extent(const MVNODE& node, bool horizontal) { return horizontal ? node.width : node.height; }

}  // namespace

int OppositeEdge(int edge) {
  switch (edge) {
    case kEdgeLeft: return kEdgeRight;
    case kEdgeRight: return kEdgeLeft;
    case kEdgeTop: return kEdgeBottom;
    case kEdgeBottom: return kEdgeTop;
    default: return kEdgeNone;
  }
}

// Children go before their parent, whose pointers are still needed. The caller must clear its own
// pointer to the subtree.
void DeleteNodes(MVNODE* node) {
  if (!node) return;
  DeleteNodes(node->first);
  DeleteNodes(node->second);
  delete node;
}

PageTree::PageTree() {
  root_.width = 1;
  root_.height = 1;
}

PageTree::~PageTree() { Clear(); }

void PageTree::Clear() {
  DeleteNodes(root_.first);
  root_.first = nullptr;
  root_.second = nullptr;
}

// Reads the parent's rectangle, so the parent must be placed first. Right and bottom children are
// anchored to the far side: in a parent at x 0, 300 wide, a right child with ratio 0.25 is 75 wide
// at x 225.
void PageTree::PlaceFromParent(MVNODE& node) {
  const MVNODE* parent = node.parent;
  if (!parent) return;
  node.x = parent->x;
  node.y = parent->y;
  node.width = parent->width;
  node.height = parent->height;
  switch (node.split) {
    case kSplitLeft:
      node.width = Share(parent->width, node.ratio);
      break;
    case kSplitRight:
      node.width = Share(parent->width, node.ratio);
      node.x = parent->x + parent->width - node.width;
      break;
    case kSplitTop:
      node.height = Share(parent->height, node.ratio);
      break;
    case kSplitBottom:
      node.height = Share(parent->height, node.ratio);
      node.y = parent->y + parent->height - node.height;
      break;
    default:
      break;
  }
}

int PageTree::DepthOf(const MVNODE& node) {
  // Starting at -1 leaves out the step to the root, so the top gets 0; the root itself is raised
  // to 0 as well.
  int depth = -1;
  for (const MVNODE* at = &node; at->parent; at = at->parent) ++depth;
  return depth < 0 ? 0 : depth;
}

namespace {

int CountNodes(const MVNODE* node) { return node ? 1 + CountNodes(node->first) + CountNodes(node->second) : 0; }

}  // namespace

int PageTree::NodeCount() const { return CountNodes(root_.first); }

MVNODE* PageTree::AddView(MVNODE& node, TMultiViewChild* view, float ratio, int split) {
  // The new leaf keeps the default ratio 1 and so fills the node. The node must have no children
  // yet, because first is overwritten.
  if (!node.view) {
    auto* leaf = new MVNODE;
    leaf->parent = &node;
    leaf->view = view;
    leaf->x = node.x;
    leaf->y = node.y;
    leaf->width = node.width;
    leaf->height = node.height;
    node.first = leaf;
    return leaf;
  }
  auto* kept = new MVNODE;
  auto* added = new MVNODE;
  kept->parent = added->parent = &node;
  kept->view = node.view;
  added->view = view;
  // Only leaves may hold a view; left here, ForEachLeaf would visit it twice.
  node.view = nullptr;
  node.first = kept;
  node.second = added;
  kept->x = added->x = node.x;
  kept->y = added->y = node.y;
  kept->width = added->width = node.width;
  kept->height = added->height = node.height;
  added->ratio = ratio;
  kept->ratio = 1.0f - ratio;
  if (split == kSplitBottom) {
    added->split = kSplitBottom;
    kept->split = kSplitTop;
    added->height = Share(node.height, ratio);
    added->y = node.y + node.height - added->height;
    // The remainder, not a second rounding, so both heights add up exactly: 101 at ratio 0.5 gives
    // 51 and 50.
    kept->height = node.height - added->height;
  } else {
    added->split = kSplitRight;
    kept->split = kSplitLeft;
    added->width = Share(node.width, ratio);
    added->x = node.x + node.width - added->width;
    kept->width = node.width - added->width;
  }
  return added;
}

// Both child pointers of the node are overwritten, so the caller must already have dealt with the
// other child. Grandchildren get their new parent before the old one is deleted.
void PageTree::AbsorbChild(MVNODE& node, MVNODE* child) {
  node.view = child->view;
  node.first = child->first;
  node.second = child->second;
  if (node.first) node.first->parent = &node;
  if (node.second) node.second->parent = &node;
  delete child;
}

bool PageTree::FitPlaceholder(MVNODE& node, MVNODE* placeholder) {
  const bool horizontal = Horizontal(placeholder->split);
  const int extent = Extent(node, horizontal);
  const int minimum = horizontal ? kMinCellWidth : kMinCellHeight;
  // Truncates where Share rounds, so a width of 99.9 still counts as under 100.
  if (static_cast<int>(static_cast<long double>(extent) * placeholder->ratio) >= minimum) return false;
  MVNODE* other = node.first == placeholder ? node.second : node.first;
  // At 199 px two cells of 100 cannot fit, so the placeholder goes and its sibling takes the whole
  // node. At 300 px it stays, with ratio 100 / 300.
  if (extent < 2 * minimum || !other) {
    node.first = node.second = nullptr;
    delete placeholder;
    if (other) AbsorbChild(node, other);
    return true;
  }
  placeholder->ratio = static_cast<float>(minimum) / static_cast<float>(extent);
  other->ratio = 1.0f - placeholder->ratio;
  return false;
}

void PageTree::LayoutNode(MVNODE& node, bool place, bool fill, LayoutSink& sink) {
  PlaceFromParent(node);
  if (place && node.view) sink.PlaceView(node);
  // Placeholders are fitted before either child is laid out, so that both
  // children follow the same ratios.
  if (fill) {
    for (MVNODE* child : {node.second, node.first}) {
      if (child && child->IsPlaceholder() && FitPlaceholder(node, child)) {
        // The node has just taken over its sibling's content, so its children must be read afresh,
        // and it may now hold a view to place. The return keeps the loops off deleted nodes.
        LayoutNode(node, place, fill, sink);
        return;
      }
    }
  }
  for (MVNODE* child : {node.second, node.first}) {
    if (!child) continue;
    if (fill && child->IsPlaceholder()) {
      // The rectangle is set first so that the sink can size the blank view; the call below then
      // places that view like the others.
      PlaceFromParent(*child);
      sink.FillPlaceholder(*child);
    }
    LayoutNode(*child, place, fill, sink);
  }
}

void PageTree::LayoutAll(int width, int height, LayoutSink& sink) {
  root_.x = root_.y = 0;
  root_.width = width;
  root_.height = height;
  if (root_.first) LayoutNode(*root_.first, true, true, sink);
}

// The grip strips are two pixels wide inside the rectangle: for x 0 and width 100, columns 0 and 1
// are left, 98 and 99 right. Sides are tested before top and bottom, so they win in the corners.
// An edge shared with an ancestor is reported for the ancestor, as nodes are tested before their
// children.
PageTree::Hit PageTree::HitTestEdge(MVNODE& node, int px, int py) {
  const int X = node.x, Y = node.y, W = node.width, H = node.height;
  const bool rows = py >= Y && py < Y + H;
  const bool columns = px >= X && px < X + W;
  if (rows && px >= X && px < X + 2) return {&node, kEdgeLeft};
  if (rows && px >= X + W - 2 && px <= X + W - 1) return {&node, kEdgeRight};
  if (columns && py >= Y && py < Y + 2) return {&node, kEdgeTop};
  if (columns && py >= Y + H - 2 && py <= Y + H - 1) return {&node, kEdgeBottom};
  for (MVNODE* child : {node.first, node.second}) {
    if (!child) continue;
    const Hit hit = HitTestEdge(*child, px, py);
    if (hit.node) return hit;
  }
  return {};
}

// Adds the children's counts along the split axis and takes the larger across it. One cell beside
// a stack of two counts 2 in width, 1 + 1, and 2 in height, the larger of 1 and 2.
int PageTree::CellsAcross(const MVNODE& node, bool horizontal) {
  if (!node.first || !node.second) return 1;
  const int a = CellsAcross(*node.first, horizontal);
  const int b = CellsAcross(*node.second, horizontal);
  return Horizontal(node.first->split) == horizontal ? a + b : std::max(a, b);
}

int PageTree::MinExtent(const MVNODE& node, bool horizontal) {
  // An empty cell may shrink to nothing, so a cell being dragged out can be pushed back to the
  // border.
  if (node.IsPlaceholder()) return 0;
  return CellsAcross(node, horizontal) * (horizontal ? kMinCellWidth : kMinCellHeight);
}

int PageTree::MoveInnerEdge(MVNODE& node, int edge, int delta, LayoutSink& sink) {
  MVNODE* parent = node.parent;
  if (!parent || parent == &root_ || !parent->first || !parent->second || delta == 0) return 0;
  const bool horizontal = Horizontal(edge);
  if (Horizontal(parent->first->split) != horizontal) return 0;
  const bool isFirst = parent->first == &node;
  const bool leadingEdge = edge == kEdgeLeft || edge == kEdgeTop;
  // Only the shared boundary moves: the first child's right or bottom edge, or the second child's
  // left or top edge.
  if (leadingEdge == isFirst) return 0;
  MVNODE& first = *parent->first;
  MVNODE& second = *parent->second;
  const int firstExtent = Extent(first, horizontal);
  const int secondExtent = Extent(second, horizontal);
  if (delta > 0) {
    // If the second side is 300 wide and needs 200, a move of 150 is cut to 100. A side already
    // below its minimum gives 0, never a move the other way.
    delta = std::min(delta, std::max(0, secondExtent - MinExtent(second, horizontal)));
  } else {
    delta = std::max(delta, -std::max(0, firstExtent - MinExtent(first, horizontal)));
  }
  const int parentExtent = Extent(*parent, horizontal);
  if (delta == 0 || parentExtent <= 0) return 0;
  first.ratio = static_cast<float>(firstExtent + delta) / static_cast<float>(parentExtent);
  second.ratio = 1.0f - first.ratio;
  // Rectangles only: with place and fill off, the sink is not called during the drag.
  LayoutNode(first, false, false, sink);
  LayoutNode(second, false, false, sink);
  return delta;
}

MVNODE* PageTree::DragOutCell(int edge, int distance, LayoutSink& sink) {
  MVNODE* oldTop = root_.first;
  if (!oldTop || distance <= 0) return nullptr;
  const bool horizontal = Horizontal(edge);
  const int extent = Extent(*oldTop, horizontal);
  // A page 400 wide whose cells need 100 gives up at most 300.
  distance = std::min(distance, extent - MinExtent(*oldTop, horizontal));
  if (distance <= 0 || extent <= 0) return nullptr;

  auto* inner = new MVNODE;
  auto* placeholder = new MVNODE;
  inner->parent = &root_;
  inner->x = oldTop->x;
  inner->y = oldTop->y;
  inner->width = oldTop->width;
  inner->height = oldTop->height;
  placeholder->parent = oldTop->parent = inner;
  // An edge can be stored as a split because both number the sides alike: a cell dragged from the
  // left border is the left child.
  placeholder->split = edge;
  placeholder->ratio = static_cast<float>(distance) / static_cast<float>(extent);
  oldTop->split = OppositeEdge(edge);
  oldTop->ratio = 1.0f - placeholder->ratio;
  const bool placeholderFirst = edge == kEdgeLeft || edge == kEdgeTop;
  inner->first = placeholderFirst ? placeholder : oldTop;
  inner->second = placeholderFirst ? oldTop : placeholder;
  // The new node keeps the default ratio 1 and so fills the root, as the old top did.
  root_.first = inner;
  LayoutNode(*inner, false, false, sink);
  return placeholder;
}

MVNODE* PageTree::CloseLeaf(MVNODE* leaf) {
  MVNODE* parent = leaf ? leaf->parent : nullptr;
  if (!parent || parent == &root_) return nullptr;
  MVNODE* sibling = parent->first == leaf ? parent->second : parent->first;
  // Cleared before the deletion so that the parent never points at a freed leaf; AbsorbChild then
  // sets them from the sibling.
  parent->first = parent->second = nullptr;
  delete leaf;
  if (sibling) {
    AbsorbChild(*parent, sibling);
  } else {
    parent->view = nullptr;
  }
  // Nothing is laid out here: nodes taken over from the sibling keep their old rectangles until
  // the caller lays out the returned parent.
  return parent;
}

MVNODE* PageTree::FindLeaf(const TMultiViewChild* view) {
  MVNODE* found = nullptr;
  ForEachLeaf([&](MVNODE& node) {
    // The walk cannot stop early, so the test keeps the first match. A null view finds nothing, as
    // nodes without a view are not visited.
    if (!found && node.view == view) found = &node;
  });
  return found;
}
