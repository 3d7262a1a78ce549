// The common file dialogs (open and save as), over Qt's file dialog.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/win/types.h"

#define OFN_READONLY 0x00000001
#define OFN_OVERWRITEPROMPT 0x00000002
#define OFN_HIDEREADONLY 0x00000004
#define OFN_NOCHANGEDIR 0x00000008
#define OFN_PATHMUSTEXIST 0x00000800
#define OFN_FILEMUSTEXIST 0x00001000
#define OFN_CREATEPROMPT 0x00002000
#define OFN_NOREADONLYRETURN 0x00008000
#define OFN_EXPLORER 0x00080000
#define OFN_ENABLESIZING 0x00800000

#define FNERR_BUFFERTOOSMALL 0x3003

struct OPENFILENAMEA {
  DWORD lStructSize;
  HWND hwndOwner;
  HINSTANCE hInstance;
  LPCSTR lpstrFilter;  // pairs "Text\0*.txt;*.log\0All\0*.*\0" ending in "\0"
  LPSTR lpstrCustomFilter;
  DWORD nMaxCustFilter;
  DWORD nFilterIndex;  // 1-based; 0 takes the first
  LPSTR lpstrFile;     // in: initial name (may hold a folder); out: the chosen path
  DWORD nMaxFile;
  LPSTR lpstrFileTitle;  // out: the chosen file's name, when given
  DWORD nMaxFileTitle;
  LPCSTR lpstrInitialDir;
  LPCSTR lpstrTitle;
  DWORD Flags;
  WORD nFileOffset;     // out: where the name starts in lpstrFile
  WORD nFileExtension;  // out: where the extension starts (after the dot), 0 for none
  LPCSTR lpstrDefExt;   // appended with a dot when the chosen name has no extension
  LPARAM lCustData;
  LPVOID lpfnHook;
  LPCSTR lpTemplateName;
};
using LPOPENFILENAMEA = OPENFILENAMEA*;
using OPENFILENAME = OPENFILENAMEA;

// Modal; TRUE with the chosen path (program form: GBK, "\" separators) in
// lpstrFile, FALSE when cancelled or when lpstrFile is too small
// (CommDlgExtendedError then says FNERR_BUFFERTOOSMALL). The folder shown is
// lpstrInitialDir, else the folder in lpstrFile, else the current one.
// Hooks, templates and custom filters are ignored.
BOOL GetOpenFileNameA(LPOPENFILENAMEA ofn);
BOOL GetSaveFileNameA(LPOPENFILENAMEA ofn);
// The reason the last dialog returned FALSE; 0 for a cancel.
DWORD CommDlgExtendedError();
#define GetOpenFileName GetOpenFileNameA
#define GetSaveFileName GetSaveFileNameA

namespace platform {

// What a file dialog would show. Texts are GBK as the program gave them;
// folder is a host path.
struct FileDialogRequest {
  bool save = false;
  std::string title;
  std::vector<std::string> filterNames;
  std::vector<std::string> filterPatterns;  // "*.txt;*.log"
  int filterIndex = 0;                       // 0-based
  std::string folder;
  std::string fileName;
  std::string defaultExtension;
};
// The person's answer: a host path (absolute, or relative to the folder
// shown) and the filter chosen (0-based); an empty path cancels.
struct FileDialogAnswer {
  std::string path;
  int filterIndex = 0;
};
// While installed, the file dialogs show nothing and ask the responder.
// Pass an empty function to remove it. Tests install one so that no dialog
// ever waits for a person.
using FileDialogResponder = std::function<FileDialogAnswer(const FileDialogRequest& request)>;
void SetFileDialogResponder(FileDialogResponder responder);

}  // namespace platform
