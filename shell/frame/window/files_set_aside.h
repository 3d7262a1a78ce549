// Telling the user of the files set aside unread (SetFileAside): where each
// was and where it is now.
#pragma once

#include <string>
#include <vector>

#include "foundation/files/set_aside.h"
#include "platform/win/winapi.h"

// A heading and a line for each file.
std::string FilesSetAsideText(const std::vector<SetAsideFile>& files);
// The files nobody has told of yet (TakeUntoldSetAsides), in one box over
// `owner` ("提示"); no box when there are none.
void TellFilesSetAside(HWND owner);
