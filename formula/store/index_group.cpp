/*
 * Keeps a singly linked chain of indicators in step with its count, and releases following groups
 * along with the one being deleted.
 */
#include "formula/store/index_group.h"

#include <cstring>

#include "formula/language/gbk_cut.h"

CZtIndexGroup::CZtIndexGroup(const char* text) {
  if (text) CopyGbkField(name, sizeof name, text, std::strlen(text));
}

CZtIndexGroup::~CZtIndexGroup() {
  // Iteratively, so a long list cannot exhaust the stack.
  while (CZtIndexGroup* group = next) {
    next = group->next;
    // Cleared before the delete, so that the destructor of `group` finds no successor and does not
    // recurse.
    group->next = nullptr;
    delete group;
  }
  delete first;
}

CZtIndex* CZtIndexGroup::Last() const {
  CZtIndex* last = first;
  while (last && last->next) last = last->next;
  return last;
}

void CZtIndexGroup::AddIndex(CZtIndex* index) {
  index->next = nullptr;
  if (CZtIndex* last = Last()) {
    last->next = index;
  } else {
    first = index;
  }
  ++count;
}

void CZtIndexGroup::SetChain(CZtIndex* chain) {
  first = chain;
  count = 0;
  for (CZtIndex* index = chain; index; index = index->next) ++count;
}

bool CZtIndexGroup::Unlink(CZtIndex* index) {
  // `link` addresses the pointer that leads to the current indicator, so removing the first one
  // needs no special case.
  for (CZtIndex** link = &first; *link; link = &(*link)->next) {
    if (*link == index) {
      *link = index->next;
      index->next = nullptr;
      --count;
      return true;
    }
  }
  return false;
}
