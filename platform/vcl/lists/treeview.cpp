/*
 * Keeps a tree of nodes that works with or without a window and mirrors it in a QTreeWidget once
 * there is one. The collection owns the roots and each node owns its children; a node points to
 * its widget item, and the item stores the node's address. Text and expansion set in code go to
 * the node first and then to its item, while the user's changes come back through Qt's signals.
 * Selection changes from either side end in Select, which runs OnChange.
 */
#include "platform/vcl/lists/treeview.h"

#include <QHeaderView>
#include <QTreeWidget>

#include "platform/vcl/core/qt_bridge.h"

using platform::vcl::ToQt;

namespace {

constexpr int kDefaultWidth = 121;
constexpr int kDefaultHeight = 97;
constexpr int kNodeRole = Qt::UserRole;

QTreeWidget* Tree(QWidget* w) { return static_cast<QTreeWidget*>(w); }

// Walks up from node, so a node contains itself. A null on either side gives false.
bool Contains(const TTreeNode* ancestor, const TTreeNode* node) {
  for (; node; node = node->Parent())
    if (node == ancestor) return true;
  return false;
}

}  // namespace

// A node and its item in the widget, each way.
struct TreeWidgetItems {
  static QTreeWidgetItem* ItemOf(const TTreeNode* node) { return static_cast<QTreeWidgetItem*>(node->item_); }
  // The address travels through the item's data as an integer wide enough for a pointer; NodeAdded
  // must store exactly this type. No item gives no node.
  static TTreeNode* NodeOf(const QTreeWidgetItem* item) {
    return item ? reinterpret_cast<TTreeNode*>(item->data(0, kNodeRole).value<quintptr>()) : nullptr;
  }
};

namespace {

QTreeWidgetItem* ItemOf(const TTreeNode* node) { return TreeWidgetItems::ItemOf(node); }
TTreeNode* NodeOf(const QTreeWidgetItem* item) { return TreeWidgetItems::NodeOf(item); }

}  // namespace

// ---- TTreeNode

TTreeNode::TTreeNode(TTreeNodes* owner, TTreeNode* parent, const AnsiString& text, void* data)
    : Data(data), owner_(owner), parent_(parent), text_(text) {}

TTreeNode::~TTreeNode() = default;

void TTreeNode::SetText(const AnsiString& text) {
  text_ = text;
  owner_->view_->NodeChanged(this);
}

TTreeNode* TTreeNode::Item(int index) const {
  return index >= 0 && index < Count() ? children_[static_cast<size_t>(index)].get() : nullptr;
}

int TTreeNode::Index() const {
  const auto& siblings = owner_->SiblingsOf(parent_);
  for (size_t i = 0; i < siblings.size(); ++i)
    if (siblings[i].get() == this) return static_cast<int>(i);
  return -1;
}

int TTreeNode::Level() const {
  int level = 0;
  for (TTreeNode* p = parent_; p; p = p->parent_) ++level;
  return level;
}

TTreeNode* TTreeNode::GetNextSibling() const {
  const auto& siblings = owner_->SiblingsOf(parent_);
  int next = Index() + 1;
  return next < static_cast<int>(siblings.size()) ? siblings[static_cast<size_t>(next)].get() : nullptr;
}

// Visits a node, then its branch, then what follows, collapsed or not. The last child climbs until
// an ancestor has a next sibling: with roots A and B and A's children x and y, the order is A, x,
// y, B.
TTreeNode* TTreeNode::GetNext() const {
  if (HasChildren()) return children_.front().get();
  for (const TTreeNode* n = this; n; n = n->parent_)
    if (TTreeNode* sibling = n->GetNextSibling()) return sibling;
  return nullptr;
}

void TTreeNode::SetExpanded(bool expanded) {
  expanded_ = expanded;
  owner_->view_->NodeChanged(this);
}

void TTreeNode::Expand(bool recurse) {
  SetExpanded(true);
  if (recurse)
    for (auto& child : children_) child->Expand(true);
}

void TTreeNode::Collapse(bool recurse) {
  SetExpanded(false);
  if (recurse)
    for (auto& child : children_) child->Collapse(true);
}

bool TTreeNode::Selected() const { return owner_->view_->Selected() == this; }

// Unselecting a node that is not the selected one leaves the selection alone.
void TTreeNode::SetSelected(bool selected) {
  if (selected) owner_->view_->SetSelected(this);
  else if (Selected()) owner_->view_->SetSelected(nullptr);
}

// The node is destroyed during this call, so neither it nor its children may be used afterwards.
void TTreeNode::Delete() { owner_->Delete(this); }

// ---- TTreeNodes

TTreeNodes::TTreeNodes(TTreeView* view) : view_(view) {}

TTreeNodes::~TTreeNodes() = default;

std::vector<std::unique_ptr<TTreeNode>>& TTreeNodes::SiblingsOf(TTreeNode* parent) {
  return parent ? parent->children_ : roots_;
}

// Counts the nodes of all levels, unlike a node's own Count, which bounds its direct children.
int TTreeNodes::Count() const {
  int n = 0;
  for (TTreeNode* node = GetFirstNode(); node; node = node->GetNext()) ++n;
  return n;
}

TTreeNode* TTreeNodes::Item(int index) const {
  if (index < 0) return nullptr;
  TTreeNode* node = GetFirstNode();
  while (node && index-- > 0) node = node->GetNext();
  return node;
}

TTreeNode* TTreeNodes::GetFirstNode() const { return roots_.empty() ? nullptr : roots_.front().get(); }

// Appends at the end of the sibling's level, not right after the sibling. Without a sibling the
// node becomes a root.
TTreeNode* TTreeNodes::AddObject(TTreeNode* sibling, const AnsiString& text, void* data) {
  return AddChildObject(sibling ? sibling->parent_ : nullptr, text, data);
}

TTreeNode* TTreeNodes::AddChildObject(TTreeNode* parent, const AnsiString& text, void* data) {
  if (parent && parent->owner_ != this) return nullptr;
  auto& siblings = SiblingsOf(parent);
  siblings.push_back(std::unique_ptr<TTreeNode>(new TTreeNode(this, parent, text, data)));
  TTreeNode* node = siblings.back().get();
  view_->NodeAdded(node);
  return node;
}

// The view is told while the branch is still alive, because NodeRemoving walks it. Erasing the
// owning pointer then frees the node with all its children. A null node or one of another tree is
// ignored.
void TTreeNodes::Delete(TTreeNode* node) {
  if (!node || node->owner_ != this) return;
  view_->NodeRemoving(node);
  auto& siblings = SiblingsOf(node->parent_);
  std::erase_if(siblings, [node](const std::unique_ptr<TTreeNode>& n) { return n.get() == node; });
}

void TTreeNodes::Clear() {
  while (!roots_.empty()) Delete(roots_.back().get());
}

// ---- TTreeView

TTreeView::TTreeView(TComponent* owner) : TWidgetControl(owner), items_(std::make_unique<TTreeNodes>(this)) {
  SetBounds(0, 0, kDefaultWidth, kDefaultHeight);
}

TTreeView::~TTreeView() {
  // The nodes go first, quietly.
  if (QWidget* w = Widget()) Tree(w)->blockSignals(true);
  // selected_ points into the nodes freed next. The widget's items still carry the addresses of
  // those nodes, and the blocked signals keep the handlers from following them.
  selected_ = nullptr;
  items_.reset();
}

QWidget* TTreeView::CreateWidget(QWidget* parent) {
  auto* tree = new QTreeWidget(parent);
  tree->setColumnCount(1);
  tree->setHeaderHidden(true);
  tree->setSelectionMode(QAbstractItemView::SingleSelection);
  QObject::connect(tree, &QTreeWidget::currentItemChanged, [this](QTreeWidgetItem* current) {
    platform::vcl::RunHandler(this, [&] { Select(NodeOf(current)); });
  });
  // Writes the field directly: the item has already changed, and SetExpanded would only send the
  // state back to it.
  QObject::connect(tree, &QTreeWidget::itemExpanded, [](QTreeWidgetItem* item) {
    if (TTreeNode* node = NodeOf(item)) node->expanded_ = true;
  });
  QObject::connect(tree, &QTreeWidget::itemCollapsed, [](QTreeWidgetItem* item) {
    if (TTreeNode* node = NodeOf(item)) node->expanded_ = false;
  });
  return tree;
}

// Copies the nodes made so far into the new widget. GetNext gives parents before children, so a
// parent's item exists when its child is attached. Expansion follows in a second pass, when all
// the items are in place. Signals stay blocked so that restoring the selection does not reach the
// handlers.
void TTreeView::WidgetCreated() {
  QTreeWidget* tree = Tree(Widget());
  tree->blockSignals(true);
  for (TTreeNode* node = items_->GetFirstNode(); node; node = node->GetNext()) NodeAdded(node);
  for (TTreeNode* node = items_->GetFirstNode(); node; node = node->GetNext()) NodeChanged(node);
  if (selected_) tree->setCurrentItem(ItemOf(selected_));
  tree->blockSignals(false);
}

// Without a widget nothing is done here; WidgetCreated calls this again later for every node. The
// parent item or the tree takes ownership of the new item.
void TTreeView::NodeAdded(TTreeNode* node) {
  QWidget* w = Widget();
  if (!w) return;
  auto* item = new QTreeWidgetItem(QStringList(ToQt(node->text_)));
  item->setData(0, kNodeRole, QVariant::fromValue(reinterpret_cast<quintptr>(node)));
  node->item_ = item;
  if (node->parent_ && ItemOf(node->parent_)) ItemOf(node->parent_)->addChild(item);
  else Tree(w)->addTopLevelItem(item);
}

// Drops the selection if it lies anywhere in the branch, without running OnChange for the loss.
// The item is fetched before the loop clears the pointers, and deleting it takes its child items
// along. The loop can stop at the first node outside, since GetNext visits a branch in one piece.
void TTreeView::NodeRemoving(TTreeNode* node) {
  if (Contains(node, selected_)) selected_ = nullptr;
  QTreeWidgetItem* item = ItemOf(node);
  // Forget the widget's items of the whole branch before Qt deletes them.
  for (TTreeNode* n = node; n && Contains(node, n); n = n->GetNext()) n->item_ = nullptr;
  // Qt makes a neighbour current; that is the new selection.
  delete item;
}

void TTreeView::NodeChanged(TTreeNode* node) {
  QTreeWidgetItem* item = ItemOf(node);
  if (!item) return;
  item->setText(0, ToQt(node->text_));
  item->setExpanded(node->expanded_);
}

// A repeat of the same node ends here, so OnChange runs once per change. The field is set first,
// so a handler already sees the new selection. Losing the selection runs no OnChange.
void TTreeView::Select(TTreeNode* node) {
  if (node == selected_) return;
  selected_ = node;
  if (node && OnChange) OnChange(this, node);
}

// A node of another tree is ignored. Select is called directly when there is no item to make
// current, as before the window exists, or when the selection is cleared; in that case the widget
// is cleared with its signals blocked.
void TTreeView::SetSelected(TTreeNode* node) {
  if (node && node->owner_ != items_.get()) return;
  QWidget* w = Widget();
  if (w && node && ItemOf(node)) {
    Tree(w)->setCurrentItem(ItemOf(node));  // runs Select through the widget's signal
    return;
  }
  if (w && !node) {
    Tree(w)->blockSignals(true);
    Tree(w)->setCurrentItem(nullptr);
    Tree(w)->blockSignals(false);
  }
  Select(node);
}

void TTreeView::FullExpand() {
  for (TTreeNode* node = items_->GetFirstNode(); node; node = node->GetNext())
    if (node->HasChildren()) node->SetExpanded(true);
}

void TTreeView::FullCollapse() {
  for (TTreeNode* node = items_->GetFirstNode(); node; node = node->GetNext()) node->SetExpanded(false);
}

// The point is in the tree's own coordinates, while itemAt expects those of the viewport inside
// it, hence the mapping. Null where no item lies or before the widget exists.
TTreeNode* TTreeView::GetNodeAt(int x, int y) const {
  QWidget* w = Widget();
  if (!w) return nullptr;
  QTreeWidget* tree = Tree(w);
  return NodeOf(tree->itemAt(tree->viewport()->mapFrom(tree, QPoint(x, y))));
}

// True for the movement keys and the keypad's plus, minus and asterisk, with which a tree opens
// and closes nodes.
bool TTreeView::ForwardsKey(WORD key) const {
  switch (key) {
    case VK_UP: case VK_DOWN: case VK_LEFT: case VK_RIGHT: case VK_HOME: case VK_END: case VK_PRIOR: case VK_NEXT:
    case VK_ADD: case VK_SUBTRACT: case VK_MULTIPLY: return true;
  }
  return false;
}
