/*
 * Keeps a list of texts, each with an object pointer, and reports changes to the texts through
 * hooks that run once the list has changed. Add picks a position and goes through Insert, so both
 * report alike. The functions at the end adjust an index remembered elsewhere.
 */
#include "platform/vcl/lists/item_strings.h"

AnsiString TItemStrings::Get(int index) const {
  CheckIndex(index, Count());
  return items_[static_cast<size_t>(index)].text;
}

void TItemStrings::Put(int index, const AnsiString& s) {
  CheckIndex(index, Count());
  items_[static_cast<size_t>(index)].text = s;
  if (OnReplaced) OnReplaced(index, s);
}

TObject* TItemStrings::GetObject(int index) const {
  CheckIndex(index, Count());
  return items_[static_cast<size_t>(index)].object;
}

void TItemStrings::PutObject(int index, TObject* object) {
  CheckIndex(index, Count());
  items_[static_cast<size_t>(index)].object = object;
}

void TItemStrings::Insert(int index, const AnsiString& s) {
  // An index equal to Count() appends, so it skips the check.
  if (index != Count()) CheckIndex(index, Count());
  items_.insert(items_.begin() + index, Item{s, nullptr});
  if (OnInserted) OnInserted(index, s);
}

int TItemStrings::Add(const AnsiString& s) {
  int index = Count();
  if (Sorted) {
    // The search passes equal texts, so a duplicate lands after those already there.
    index = 0;
    while (index < Count() && CompareText(items_[static_cast<size_t>(index)].text, s) <= 0) ++index;
  }
  Insert(index, s);
  return index;
}

void TItemStrings::Delete(int index) {
  CheckIndex(index, Count());
  items_.erase(items_.begin() + index);
  if (OnDeleted) OnDeleted(index);
}

void TItemStrings::Clear() {
  items_.clear();
  if (OnCleared) OnCleared();
}

int ItemIndexAfterInsert(int itemIndex, int at) { return itemIndex >= at ? itemIndex + 1 : itemIndex; }

int ItemIndexAfterDelete(int itemIndex, int at) {
  if (itemIndex == at) return -1;
  return itemIndex > at ? itemIndex - 1 : itemIndex;
}
