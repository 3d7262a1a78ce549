// Setting aside a file the program cannot read as its own (another version's,
// say) before a new file takes its name, so that nothing the user had is
// written over.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Moves the file at `path` to the first free one of "<path>.unread",
// "<path>.2.unread" ... "<path>.100.unread"; a copy set aside earlier is
// never written over. False, the file where it was, when it cannot be moved
// or every name is taken. `setAsideAs`, when given, receives the new name.
// Unless `callerTells` (the caller tells the user itself), the move is kept
// for TakeUntoldSetAsides.
bool SetFileAside(const char* path, std::string* setAsideAs = nullptr, bool callerTells = false);

// Before a reader takes a file as its own: sets the file at `path` aside (as
// SetFileAside, kept to be told) when what is in its place cannot be the
// reader's: a folder, a file that cannot be read whole or is larger than
// `limit` bytes, or bytes that `fits` refuses. True when it was set aside;
// false when nothing is there, the file fits, or it could not be moved.
bool SetAsideUnfit(const char* path, size_t limit, const std::function<bool(std::string_view)>& fits);
// SetAsideUnfit for a settings (INI) file: text has no byte below 0x20 but
// tab, CR and LF (GBK never uses them), so a file holding one is no settings file.
bool SetAsideUnlessText(const char* path);

struct SetAsideFile {
  std::string path;   // where the file was
  std::string aside;  // where it is now
};
// The files set aside that nobody has told the user of yet, in order; they
// are the caller's to tell from now on. The frame lists them in one box on
// its heartbeat, so the first box comes once start-up is over.
std::vector<SetAsideFile> TakeUntoldSetAsides();
