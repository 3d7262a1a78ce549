/*
 * Sets the global hooks through which other code opens the block dialogs; ChooseUserBlock adapts
 * the argument order and fixes both origins to kBlockUser.
 */
#include "views/blocks/install_blocks.h"

#include "marketdata/blocks/blocks.h"
#include "shell/frame/window/service_standins.h"
#include "shell/view/child_view.h"
#include "views/blocks/edt_blk.h"

namespace {

bool ChooseUserBlock(TComponent* owner, const char* caption, int& blockId) {
  return ChooseBlock(owner, kBlockUser, kBlockUser, blockId, caption);
}

}  // namespace

void InstallBlockDialogs() {
  gRunBlockEditor = RunBlockEditor;
  gChooseUserBlock = ChooseUserBlock;
}
