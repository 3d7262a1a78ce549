/*
 * Keeps menu items in step with a shared command: a setter stores the new state, then Changed
 * calls ActionChanged on the registered clients. SetActionList keeps both ends of the link, list_
 * here and actions_ in the list, in agreement.
 */
#include "platform/vcl/core/actions.h"

#include <algorithm>

#include "platform/vcl/forms/menus.h"

TAction::TAction(TComponent* owner) : TComponent(owner) {}

TAction::~TAction() {
  SetActionList(nullptr);
  // Walks a copy, so that a client that calls RemoveClient meanwhile does not invalidate the
  // iteration.
  for (TMenuItem* client : std::vector<TMenuItem*>(clients_)) client->SetAction(nullptr);
}

void TAction::SetActionList(TActionList* list) {
  if (list_) std::erase(list_->actions_, this);
  list_ = list;
  if (list_) list_->actions_.push_back(this);
}

void TAction::SetCaption(const AnsiString& caption) {
  caption_ = caption;
  Changed();
}

void TAction::SetEnabled(bool enabled) {
  enabled_ = enabled;
  Changed();
}

void TAction::SetChecked(bool checked) {
  checked_ = checked;
  Changed();
}

void TAction::SetVisible(bool visible) {
  visible_ = visible;
  Changed();
}

bool TAction::Execute() {
  if (!enabled_ || !OnExecute) return false;
  OnExecute(this);
  return true;
}

void TAction::AddClient(TMenuItem* item) {
  if (std::find(clients_.begin(), clients_.end(), item) == clients_.end()) clients_.push_back(item);
}

void TAction::RemoveClient(TMenuItem* item) { std::erase(clients_, item); }

void TAction::Changed() {
  for (TMenuItem* client : clients_) client->ActionChanged();
}

TActionList::TActionList(TComponent* owner) : TComponent(owner) {}

TActionList::~TActionList() {
  // The actions may outlive the list; with list_ cleared, a later SetActionList does not reach
  // into a freed actions_.
  for (TAction* action : std::vector<TAction*>(actions_)) action->list_ = nullptr;
}

TAction* TActionList::Actions(int index) const {
  return index >= 0 && index < ActionCount() ? actions_[static_cast<size_t>(index)] : nullptr;
}
