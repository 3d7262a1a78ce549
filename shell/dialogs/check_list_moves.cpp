/*
 * Moves selected rows by swapping each with an unselected neighbour; the selection travels with
 * the row, so the next click moves the same rows again.
 */
#include "shell/dialogs/check_list_moves.h"

namespace {

void SwapItems(TCheckListBox& list, int a, int b) {
  TStrings* items = list.Items();
  const AnsiString text = items->Strings(a);
  TObject* object = items->Objects(a);
  const bool checked = list.Checked(a);
  const bool selected = list.Selected(a);
  items->Put(a, items->Strings(b));
  items->PutObject(a, items->Objects(b));
  list.SetChecked(a, list.Checked(b));
  list.SetSelected(a, list.Selected(b));
  items->Put(b, text);
  items->PutObject(b, object);
  list.SetChecked(b, checked);
  list.SetSelected(b, selected);
}

}  // namespace

void MoveSelectedItemsUp(TCheckListBox& list) {
  for (int i = 1; i < list.Count(); ++i) {
    if (list.Selected(i) && !list.Selected(i - 1)) SwapItems(list, i - 1, i);
  }
}

void MoveSelectedItemsDown(TCheckListBox& list) {
  // Runs from the bottom: in A* B C, counting upwards would carry A past both B and C in one call.
  for (int i = list.Count() - 2; i >= 0; --i) {
    if (list.Selected(i) && !list.Selected(i + 1)) SwapItems(list, i, i + 1);
  }
}
