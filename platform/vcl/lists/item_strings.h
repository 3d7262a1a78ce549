// TItemStrings: the texts of a list box or combo box. The list is kept here,
// so items can be added before the control has its window; a control that
// shows them hears of each change through the hooks.
#pragma once

#include <functional>

#include "platform/vcl/core/strings.h"

class TItemStrings : public TStrings {
 public:
  int Count() const override { return static_cast<int>(items_.size()); }
  AnsiString Get(int index) const override;
  void Put(int index, const AnsiString& s) override;
  TObject* GetObject(int index) const override;
  void PutObject(int index, TObject* object) override;
  void Insert(int index, const AnsiString& s) override;
  void Delete(int index) override;
  void Clear() override;
  // While Sorted, Add places a text in order.
  int Add(const AnsiString& s) override;
  bool Sorted = false;

  std::function<void(int index, const AnsiString& s)> OnInserted;
  std::function<void(int index, const AnsiString& s)> OnReplaced;
  std::function<void(int index)> OnDeleted;
  std::function<void()> OnCleared;

 private:
  struct Item {
    AnsiString text;
    TObject* object = nullptr;
  };
  std::vector<Item> items_;
};

// Where an item index that a control remembers without its widget goes when
// an item is inserted or deleted at `at`: -1 once its own item is deleted.
int ItemIndexAfterInsert(int itemIndex, int at);
int ItemIndexAfterDelete(int itemIndex, int at);
