// How a page is saved, and what the save asks of the rest of the program.
#pragma once

#include "shell/page/index.h"

// SavePage types.
// The page's own file; without one, under a name the user chooses.
constexpr int kSavePage = 0;
// Always under a name the user chooses.
constexpr int kSavePageAs = 1;
// The page's own file; without one, nothing.
constexpr int kSavePageIfOwnFile = 2;

enum class SavePageResult {
  kSaved,
  // Nothing written: the user cancelled, or there was nothing this type saves
  // (the default page, or no file of its own for kSavePageIfOwnFile).
  kCancelled,
  // Nothing written: a file could not be written or no page file is left; the
  // user was told.
  kFailed,
};

// The user's choice of where to save: a name and an index row (an empty path
// asks for a new page file). The page manager dialog answers it; false when
// the user cancelled. While null, every save under a name is cancelled.
struct PageNameChoice {
  CPageData page{};
  int row = -1;
};
extern bool (*gChoosePageName)(PageNameChoice& choice);

// After a save under a name: the frame rebuilds its page menu with that
// page's tag (its index row + 1).
extern void (*gRebuildPageMenu)(int selectedTag);
