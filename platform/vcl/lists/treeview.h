// TTreeView: nodes with a text and a data pointer (not owned), in levels.
// The nodes belong to the view's Items and live until deleted or cleared;
// they can be made before the view has its window. OnChange runs when the
// selected node becomes another node, by the user or in code; OnDblClick on
// a double click (which also opens or closes the node, as the user expects).
#pragma once

#include <memory>
#include <vector>

#include "platform/vcl/controls/widget_control.h"

class TTreeNodes;
class TTreeView;

class TTreeNode : public TObject {
 public:
  ~TTreeNode() override;
  AnsiString Text() const { return text_; }
  void SetText(const AnsiString& text);
  void* Data = nullptr;

  TTreeNode* Parent() const { return parent_; }
  int Count() const { return static_cast<int>(children_.size()); }
  bool HasChildren() const { return !children_.empty(); }
  // Null outside 0..Count()-1.
  TTreeNode* Item(int index) const;
  // The position among its siblings, and the depth (0 at the top).
  int Index() const;
  int Level() const;
  TTreeNode* getFirstChild() const { return Item(0); }
  TTreeNode* GetNextSibling() const;
  // The next node in order: first child, else next sibling, else the next
  // sibling of the nearest parent that has one.
  TTreeNode* GetNext() const;

  bool Expanded() const { return expanded_; }
  void SetExpanded(bool expanded);
  void Expand(bool recurse);
  void Collapse(bool recurse);
  bool Selected() const;
  void SetSelected(bool selected);
  // Deletes the node with its children.
  void Delete();

 private:
  friend class TTreeNodes;
  friend class TTreeView;
  friend struct TreeWidgetItems;
  TTreeNode(TTreeNodes* owner, TTreeNode* parent, const AnsiString& text, void* data);
  TTreeNodes* owner_;
  TTreeNode* parent_;
  AnsiString text_;
  bool expanded_ = false;
  std::vector<std::unique_ptr<TTreeNode>> children_;
  void* item_ = nullptr;  // the widget's item while the view has one
};

class TTreeNodes {
 public:
  explicit TTreeNodes(TTreeView* view);
  ~TTreeNodes();
  // All nodes, at every level.
  int Count() const;
  // The index-th node in order (see GetNext); null outside.
  TTreeNode* Item(int index) const;
  TTreeNode* GetFirstNode() const;
  // A new last node at the sibling's level (the top level for null).
  TTreeNode* Add(TTreeNode* sibling, const AnsiString& text) { return AddObject(sibling, text, nullptr); }
  TTreeNode* AddObject(TTreeNode* sibling, const AnsiString& text, void* data);
  // A new last child of parent (a top-level node for null).
  TTreeNode* AddChild(TTreeNode* parent, const AnsiString& text) { return AddChildObject(parent, text, nullptr); }
  TTreeNode* AddChildObject(TTreeNode* parent, const AnsiString& text, void* data);
  void Delete(TTreeNode* node);
  void Clear();
  void BeginUpdate() {}
  void EndUpdate() {}
  TTreeView* Owner() const { return view_; }

 private:
  friend class TTreeNode;
  friend class TTreeView;
  std::vector<std::unique_ptr<TTreeNode>>& SiblingsOf(TTreeNode* parent);
  TTreeView* view_;
  std::vector<std::unique_ptr<TTreeNode>> roots_;
};

using TTVChangedEvent = std::function<void(TObject* Sender, TTreeNode* Node)>;

class TTreeView : public TWidgetControl {
 public:
  explicit TTreeView(TComponent* owner);
  ~TTreeView() override;
  TTreeNodes* Items() { return items_.get(); }
  TTreeNode* Selected() const { return selected_; }
  void SetSelected(TTreeNode* node);
  void FullExpand();
  void FullCollapse();
  // The node at a client point, or null.
  TTreeNode* GetNodeAt(int x, int y) const;
  TTVChangedEvent OnChange;

 protected:
  QWidget* CreateWidget(QWidget* parent) override;
  void WidgetCreated() override;
  bool ForwardsKey(WORD key) const override;

 private:
  friend class TTreeNode;
  friend class TTreeNodes;
  // The widget follows the nodes.
  void NodeAdded(TTreeNode* node);
  void NodeRemoving(TTreeNode* node);
  void NodeChanged(TTreeNode* node);
  void Select(TTreeNode* node);
  std::unique_ptr<TTreeNodes> items_;
  TTreeNode* selected_ = nullptr;
};
