// Where a save dialog for a kind of file starts: the folder the person last
// saved that kind in during this run, else the user's folder for the kind.
#pragma once

#include "platform/win/types.h"

enum SaveFolderKind {
  kSavePictures,   // the desktop's pictures folder, else ~/Pictures, else ~
  kSaveDocuments,  // the desktop's documents folder, else ~/Documents, else ~
};

// `path` holds MAX_PATH bytes and receives the folder in program form
// (GBK, "\" separators); FALSE when it does not fit.
BOOL GetSaveFolderA(SaveFolderKind kind, LPSTR path);
// Remembers the folder of `savedFile` (a program path) for the kind.
void RememberSaveFolderA(SaveFolderKind kind, LPCSTR savedFile);

namespace platform {

// Forgets what the run remembered (a test starts from the user's folders).
void ForgetSaveFolders();

}  // namespace platform
