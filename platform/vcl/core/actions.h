// Actions: a command that menu items (and other clients) share. The clients
// show the action's Caption, Enabled, Checked and Visible, and run its
// OnExecute when chosen.
#pragma once

#include <vector>

#include "platform/vcl/core/component.h"

class TMenuItem;
class TActionList;

class TAction : public TComponent {
 public:
  explicit TAction(TComponent* owner);
  ~TAction() override;

  AnsiString Caption() const { return caption_; }
  void SetCaption(const AnsiString& caption);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool Checked() const { return checked_; }
  void SetChecked(bool checked);
  bool Visible() const { return visible_; }
  void SetVisible(bool visible);

  TActionList* ActionList() const { return list_; }
  void SetActionList(TActionList* list);

  // Runs OnExecute; false when the action is disabled or has none.
  virtual bool Execute();
  TNotifyEvent OnExecute;

 private:
  friend class TMenuItem;
  friend class TActionList;
  void AddClient(TMenuItem* item);
  void RemoveClient(TMenuItem* item);
  void Changed();

  AnsiString caption_;
  bool enabled_ = true;
  bool checked_ = false;
  bool visible_ = true;
  TActionList* list_ = nullptr;
  std::vector<TMenuItem*> clients_;
};

class TActionList : public TComponent {
 public:
  explicit TActionList(TComponent* owner);
  ~TActionList() override;
  int ActionCount() const { return static_cast<int>(actions_.size()); }
  // Null outside 0..ActionCount()-1.
  TAction* Actions(int index) const;

 private:
  friend class TAction;
  std::vector<TAction*> actions_;
};
