// TComponent: an object with an owner. The owner keeps its components in the
// order they were created and frees them when it is freed; a component freed
// earlier leaves its owner's list. Components are made with new.
#pragma once

#include <vector>

#include "platform/vcl/core/ansistring.h"
#include "platform/vcl/core/object.h"

class TComponent : public TPersistent {
 public:
  explicit TComponent(TComponent* owner);
  ~TComponent() override;
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  TComponent* Owner() const { return owner_; }
  int ComponentCount() const { return static_cast<int>(components_.size()); }
  // Null outside 0..ComponentCount()-1.
  TComponent* Components(int index) const;
  // By Name, without regard to ASCII case; null when none.
  TComponent* FindComponent(const AnsiString& name) const;
  void InsertComponent(TComponent* component);
  void RemoveComponent(TComponent* component);

  AnsiString Name;
  int Tag = 0;

 protected:
  // Frees the owned components, last created first.
  void DestroyComponents();

 private:
  TComponent* owner_ = nullptr;
  std::vector<TComponent*> components_;
};
