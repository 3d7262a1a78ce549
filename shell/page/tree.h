// The cell tree of a page, apart from any window: nodes, the layout of their
// rectangles, boundary hit tests and drags, splitting and closing cells. The
// page drives it and does the window work through a LayoutSink.
#pragma once

class TMultiViewChild;

// How a node's rectangle follows from its parent's.
constexpr int kSplitLeft = 1;
constexpr int kSplitRight = 2;
constexpr int kSplitTop = 3;
constexpr int kSplitBottom = 4;

// Boundary edges of a node.
constexpr int kEdgeNone = 0;
constexpr int kEdgeLeft = 1;
constexpr int kEdgeRight = 2;
constexpr int kEdgeTop = 3;
constexpr int kEdgeBottom = 4;

// The smallest cell the layout keeps, per cell across.
constexpr int kMinCellWidth = 100;
constexpr int kMinCellHeight = 50;

struct MVNODE {
  MVNODE* parent = nullptr;
  MVNODE* first = nullptr;
  MVNODE* second = nullptr;
  TMultiViewChild* view = nullptr;  // leaves only
  int x = 0, y = 0, width = 0, height = 0;
  int split = kSplitLeft;
  float ratio = 1.0f;

  bool IsPlaceholder() const { return !view && !first && !second; }
  bool Contains(int px, int py) const { return px >= x && px < x + width && py >= y && py < y + height; }
};

// The window side of a layout.
class LayoutSink {
 public:
  virtual ~LayoutSink() = default;
  // The node's view is to take the node's rectangle (the page decides whether
  // it can, while a view is maximised).
  virtual void PlaceView(MVNODE& node) = 0;
  // A blank view for a placeholder; the sink stores it in node.view.
  virtual void FillPlaceholder(MVNODE& node) = 0;
};

class PageTree {
 public:
  // The root sentinel: rectangle (0, 0, 1, 1), split left, ratio 1, no children.
  PageTree();
  // Deletes every node; views are the page's.
  ~PageTree();
  PageTree(const PageTree&) = delete;
  PageTree& operator=(const PageTree&) = delete;

  MVNODE& root() { return root_; }
  // The top of the tree (the root's first child), null while empty.
  MVNODE* top() const { return root_.first; }
  // Steps from the top down to the node: 0 for the top.
  static int DepthOf(const MVNODE& node);
  // Nodes below the root, inner nodes and leaves.
  int NodeCount() const;
  // Deletes every node below the root.
  void Clear();

  // Puts a view into the node: an empty root gets one leaf with its
  // rectangle; a node holding a view becomes an inner node whose first child
  // keeps that view and whose second child (bottom for kSplitBottom, right
  // for kSplitRight) gets the new one with `ratio`. The new leaf.
  MVNODE* AddView(MVNODE& node, TMultiViewChild* view, float ratio, int split);
  // The node's rectangle from its parent's, by its split kind and ratio.
  static void PlaceFromParent(MVNODE& node);
  // Lays out the node and its subtree: with `place` every view is placed;
  // with `fill` a placeholder too small to keep (under 100 px across, 50
  // down) is widened to that minimum, or removed when its parent is under
  // twice the minimum, and the rest are filled with blank views.
  void LayoutNode(MVNODE& node, bool place, bool fill, LayoutSink& sink);
  // The root takes the page's client size; its top is laid out, placing and filling.
  void LayoutAll(int width, int height, LayoutSink& sink);

  // The node and edge under the point: the node itself, then its first
  // subtree, then its second; the first match wins. kEdgeNone when none.
  struct Hit {
    MVNODE* node = nullptr;
    int edge = kEdgeNone;
  };
  Hit HitTestEdge(MVNODE& node, int px, int py);
  // Cells side by side across the node: widths (horizontal) or heights.
  static int CellsAcross(const MVNODE& node, bool horizontal);
  // The smallest width or height the subtree can take; 0 for a placeholder.
  static int MinExtent(const MVNODE& node, bool horizontal);

  // Moves a boundary between siblings by `delta` along its axis, cut so that
  // the shrinking side keeps its minimum; children laid out without placing.
  // The distance moved (0 when the edge is not between siblings).
  int MoveInnerEdge(MVNODE& node, int edge, int delta, LayoutSink& sink);
  // A new cell dragged `distance` pixels inward out of the page's border on
  // `edge`: a placeholder on that side of the old top. The placeholder, whose
  // inner edge the drag continues on; null when the move is not inward.
  MVNODE* DragOutCell(int edge, int distance, LayoutSink& sink);

  // Closes a leaf: its parent takes over the sibling's content and keeps its
  // own rectangle, split kind and ratio; the leaf and the sibling node are
  // deleted. The parent, or null when the leaf is the only cell (nothing done).
  MVNODE* CloseLeaf(MVNODE* leaf);

  // The leaf holding the view, or null.
  MVNODE* FindLeaf(const TMultiViewChild* view);
  // Every leaf in tree order (node, first child, second child).
  template <typename Visit>
  void ForEachLeaf(Visit visit) {
    VisitLeaves(root_.first, visit);
  }

 private:
  template <typename Visit>
  static void VisitLeaves(MVNODE* node, Visit& visit) {
    if (!node) return;
    if (node->view) visit(*node);
    VisitLeaves(node->first, visit);
    VisitLeaves(node->second, visit);
  }
  // The node takes over the child's content (its view or its two children);
  // the child node is deleted.
  static void AbsorbChild(MVNODE& node, MVNODE* child);
  // Widens or removes a placeholder child of the node; true when it was removed.
  bool FitPlaceholder(MVNODE& node, MVNODE* placeholder);

  MVNODE root_;
};

// The edge on the other side of a cell: 1<->2, 3<->4.
int OppositeEdge(int edge);
// Deletes a subtree's nodes (not their views).
void DeleteNodes(MVNODE* node);
