/*
 * Overwrites a stored indicator in place, or settles the saved values of one added or deleted, and
 * then notifies the holders. The comparison with the old definition has to come before the
 * assignment, which destroys it.
 */
#include "formula/store/indicator_edit.h"

#include <cstring>

#include "formula/language/indicator.h"
#include "formula/language/indicator_changed.h"
#include "formula/store/index_params_file.h"
#include "platform/win/text/crt.h"

namespace {

constexpr DWORD kOverlayKind = 1;

}  // namespace

bool DefinitionDiffers(const CZtIndex& before, const CZtIndex& after) {
  const DWORD kind = before.flags & kIndexKindMask;
  // The counts are compared first, so memcmp runs only when both arrays hold that many parameters.
  return _stricmp(before.FormulaText(), after.FormulaText()) != 0 || before.paramCount != after.paramCount ||
         std::memcmp(before.params, after.params, sizeof(CZtIndexParam) * static_cast<size_t>(before.paramCount)) != 0 ||
         kind != (after.flags & kIndexKindMask) ||
         (kind == kOverlayKind && (before.flags & kIndexRelativeOverlay) != (after.flags & kIndexRelativeOverlay));
}

void ReplaceStoredIndicator(CZtIndex& stored, const CZtIndex& edited, bool compile) {
  const bool changed = DefinitionDiffers(stored, edited);
  const bool renamed = _stricmp(stored.name, edited.name) != 0;
  // The assignment overwrites the stored name, and the rename notice needs the old one.
  char from[CZtIndex::kNameSize];
  std::memcpy(from, stored.name, sizeof from);
  FollowParamValues(stored, edited);
  // Put back after the assignment, so that the link held by `edited` cannot cut the group's chain.
  CZtIndex* chain = stored.next;
  if (compile)
    stored.AssignAndCompile(edited);
  else
    stored.Assign(edited);
  stored.next = chain;
  // One notice at most: a rename stands for a changed definition too.
  if (renamed)
    NoteIndicatorRenamed(from, stored.name);
  else if (changed)
    PostIndicatorChanged(stored.name);
}

void NoteIndicatorDeleted(const char* name) {
  // One zero byte more than the field, so a name that fills all of it is still terminated.
  char copy[CZtIndex::kNameSize + 1] = {};
  std::strncpy(copy, name, CZtIndex::kNameSize);
  DropParamValues(copy);
  SendIndicatorChanged(copy);
}

void NoteIndicatorAdded(const char* name) {
  DropParamValues(name);
  PostIndicatorChanged(name);
}
