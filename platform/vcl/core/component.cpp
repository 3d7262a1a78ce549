/*
 * Keeps the ownership tree: InsertComponent and RemoveComponent change the owner's components_ and
 * the component's owner_ together. Destruction empties components_ from the back, and a component
 * on the separate held list is ended through its callback instead of being deleted.
 */
#include "platform/vcl/core/component.h"

#include <algorithm>
#include <utility>

#include "platform/vcl/core/held_components.h"

namespace {

struct Held {
  TComponent* component;
  std::function<void()> end;
};

// Allocated once and not destroyed at exit, so components freed during static destruction can
// still search it.
std::vector<Held>& HeldComponents() {
  static auto* held = new std::vector<Held>;
  return *held;
}

}  // namespace

void HoldWhileRunning(TComponent* component, std::function<void()> end) {
  HeldComponents().push_back(Held{component, std::move(end)});
}

void Unhold(TComponent* component) {
  auto& held = HeldComponents();
  for (auto it = held.rbegin(); it != held.rend(); ++it) {
    if (it->component == component) {
      // Searching from the back drops the latest hold of the component. A reverse iterator's
      // base() lies one past its element, hence the step with next first.
      held.erase(std::next(it).base());
      return;
    }
  }
}

bool EndHeldComponent(TComponent* component) {
  for (const Held& h : HeldComponents()) {
    if (h.component != component) continue;
    if (h.end) h.end();
    return true;
  }
  return false;
}

TComponent::TComponent(TComponent* owner) {
  if (owner) owner->InsertComponent(this);
}

TComponent::~TComponent() {
  DestroyComponents();
  if (owner_) owner_->RemoveComponent(this);
}

TComponent* TComponent::Components(int index) const {
  return index >= 0 && index < ComponentCount() ? components_[static_cast<size_t>(index)] : nullptr;
}

TComponent* TComponent::FindComponent(const AnsiString& name) const {
  for (TComponent* c : components_)
    if (SameText(c->Name, name)) return c;
  return nullptr;
}

void TComponent::InsertComponent(TComponent* component) {
  if (!component || component->owner_ == this) return;
  if (component->owner_) component->owner_->RemoveComponent(component);
  components_.push_back(component);
  component->owner_ = this;
}

void TComponent::RemoveComponent(TComponent* component) {
  if (!component || component->owner_ != this) return;
  std::erase(components_, component);
  component->owner_ = nullptr;
}

void TComponent::DestroyComponents() {
  while (!components_.empty()) {
    TComponent* last = components_.back();
    // Detaching first clears owner_, so the destructor does not come back to this list, and
    // shortens the list even when the component is not deleted, so the loop ends.
    RemoveComponent(last);
    // A form in its modal loop is left to the code that shows it.
    if (EndHeldComponent(last)) continue;
    delete last;
  }
}
