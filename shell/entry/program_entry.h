// The program's entry: proves the program folder usable, leaves at once
// (saying so) when another copy runs on the user folder, hands over to a
// waiting update, warns about low disk space, sets the application's title
// and icon, and runs the main frame until it closes. Always returns 0.
#pragma once

#include <functional>

#include "platform/win/winapi.h"

// The program folder's file system must have at least this much free, the
// user directory's at least the second; strictly less is warned about.
constexpr ULONGLONG kProgramFolderMinFree = 0x1400000;
constexpr ULONGLONG kUserFolderMinFree = 0xA00000;
constexpr int kAppTitleSize = 31;

// What the entry does that a test replaces.
struct EntryServices {
  // The program file's full path (GetModuleFileNameA of the program).
  std::function<DWORD(char* path, DWORD size)> programFile;
  // Free bytes available to the user in the folder; false when unknown.
  std::function<bool(const char* folder, ULONGLONG* freeBytes)> freeSpace;
  // Starts the updater's copier with this command line; false when it cannot.
  std::function<bool(const char* commandLine)> startCopier;
  // Creates the main frame and runs the message loop until it closes.
  std::function<void()> runMainFrame;
};

// The real services: the disk query by name from KERNEL32, CreateProcess,
// and TMFrame under the application's loop.
EntryServices ProgramEntryServices();

int ProgramEntry(const EntryServices& services);

// [AppTitle] Title of ..\cfg\setting.ini, at most 30 bytes, never ending in
// half a double-byte character.
void ReadAppTitle(char (&title)[kAppTitleSize]);
