// Setting aside a file the program cannot read as its own (another version's,
// say) before a new file takes its name, so that nothing the user had is
// written over.
#pragma once

#include <string>

// Moves the file at `path` to the first free one of "<path>.unread",
// "<path>.2.unread" ... "<path>.100.unread"; a copy set aside earlier is
// never written over. False, the file where it was, when it cannot be moved
// or every name is taken. `setAsideAs`, when given, receives the new name.
bool SetFileAside(const char* path, std::string* setAsideAs = nullptr);
