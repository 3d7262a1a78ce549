/*
 * Applies one drop to a block's member array in place. The instrument is looked up first, which
 * decides between moving a member by rotation and inserting a newcomer by shifting the tail. Both
 * changing paths end in a renumbering, so a member's order equals its array position; refusals and
 * a drop on the member's own row write nothing.
 */
#include "views/dragdrop/block_drop.h"

#include <algorithm>

#include "marketdata/blocks/block_group.h"

namespace {

void Renumber(BLOCKINFO& block) {
  for (int i = 0; i < block.memberCount; ++i) block.members[i].order = static_cast<WORD>(i);
}

}  // namespace

DropPlacement PlaceDroppedInstrument(BLOCKINFO& block, BYTE market, BYTE cls, WORD instrument, int target) {
  const int count = block.members ? block.memberCount : 0;
  if (target < -1 || target >= count) target = -1;
  const int member = BlockMemberIndex(block, market, instrument);
  const bool user = block.origin == kBlockUser && block.members;
  if (member >= 0) {
    if (!user) return {DropOutcome::kRefusedSilently};
    if (target == -1) target = count - 1;
    if (member == target) return {DropOutcome::kSelected, target};
    BLOCKMEMBER* m = block.members;
    // Rotating the closed range between the two positions shifts the members in between by one
    // place: in 1,2,3,4, moving index 0 to 2 gives 2,3,1,4.
    if (member < target)
      std::rotate(m + member, m + member + 1, m + target + 1);
    else
      std::rotate(m + target, m + member, m + member + 1);
    Renumber(block);
    return {DropOutcome::kMoved, target};
  }
  if (!user) return {DropOutcome::kRefusedSystem};
  // Unresolved entries count towards the limit too, so a block can be full before memberCount
  // reaches it.
  if (count + block.unresolvedCount >= kMaxBlockMembers) return {DropOutcome::kRefusedFull};
  const int at = target == -1 ? count : target;
  std::copy_backward(block.members + at, block.members + count, block.members + count + 1);
  block.members[at] = BLOCKMEMBER{market, cls, instrument, 0};
  ++block.memberCount;
  Renumber(block);
  return {DropOutcome::kInserted, at};
}
