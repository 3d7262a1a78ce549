// Processes: starting programs, their exit codes, and the list of running
// processes. A process handle is signalled when the process ends
// (WaitForSingleObject) and is closed with CloseHandle.
#pragma once

#include "platform/win/types.h"

#define ERROR_BAD_FORMAT 11
#define ERROR_BAD_LENGTH 24
#define ERROR_BAD_EXE_FORMAT 193
#define ERROR_DIRECTORY 267

// Creation flags: accepted and ignored, as every program here runs detached
// from any console.
#define DEBUG_PROCESS 0x00000001
#define CREATE_SUSPENDED 0x00000004
#define DETACHED_PROCESS 0x00000008
#define CREATE_NEW_CONSOLE 0x00000010
#define NORMAL_PRIORITY_CLASS 0x00000020
#define CREATE_NEW_PROCESS_GROUP 0x00000200
#define CREATE_UNICODE_ENVIRONMENT 0x00000400
#define CREATE_NO_WINDOW 0x08000000

#define STARTF_USESHOWWINDOW 0x00000001

struct STARTUPINFOA {
  DWORD cb;
  LPSTR lpReserved;
  LPSTR lpDesktop;
  LPSTR lpTitle;
  DWORD dwX;
  DWORD dwY;
  DWORD dwXSize;
  DWORD dwYSize;
  DWORD dwXCountChars;
  DWORD dwYCountChars;
  DWORD dwFillAttribute;
  DWORD dwFlags;
  WORD wShowWindow;
  WORD cbReserved2;
  LPBYTE lpReserved2;
  HANDLE hStdInput;
  HANDLE hStdOutput;
  HANDLE hStdError;
};
using LPSTARTUPINFOA = STARTUPINFOA*;
using STARTUPINFO = STARTUPINFOA;

struct PROCESS_INFORMATION {
  HANDLE hProcess;
  HANDLE hThread;
  DWORD dwProcessId;
  DWORD dwThreadId;
};
using LPPROCESS_INFORMATION = PROCESS_INFORMATION*;

// Starts a program and returns at once. Without `applicationName` the first
// argument of `commandLine` names the program; the rest is split the Win32
// way and handed over as the host's argument list (converted from GBK). A
// program named by a path (".\\update.exe") is mapped like any file; a bare
// name is looked for in the program's own folder, the current folder and the
// host's PATH. Either way a name ending in ".exe" is tried as written and then
// without ".exe". `environment` is an ANSI block ("A=1\0B=2\0\0") or null for
// the caller's; `currentDirectory` null keeps the caller's. Start-up
// information and the creation flags other than CREATE_UNICODE_ENVIRONMENT
// (refused) are ignored. hThread is a second handle on the process; the
// thread id is the process id.
BOOL CreateProcessA(LPCSTR applicationName, LPSTR commandLine, LPSECURITY_ATTRIBUTES processAttributes,
                    LPSECURITY_ATTRIBUTES threadAttributes, BOOL inheritHandles, DWORD creationFlags,
                    LPVOID environment, LPCSTR currentDirectory, LPSTARTUPINFOA startupInfo,
                    LPPROCESS_INFORMATION processInformation);
#define CreateProcess CreateProcessA

// CreateProcessA of the command line with the handles closed: above 31 when
// started, else 0, ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND or ERROR_BAD_FORMAT.
UINT WinExec(LPCSTR commandLine, UINT show);

// STILL_ACTIVE while the process runs; a process ended by a signal reports
// 128 plus the signal number. Only for processes started here.
BOOL GetExitCodeProcess(HANDLE process, LPDWORD exitCode);

#define PROCESS_TERMINATE 0x0001
#define PROCESS_VM_READ 0x0010
#define PROCESS_QUERY_INFORMATION 0x0400
#define SYNCHRONIZE 0x00100000L
#define PROCESS_ALL_ACCESS 0x001F0FFFL

// Any running process; null with ERROR_INVALID_PARAMETER when there is none
// with that id. The handle of a process started here is waitable.
HANDLE OpenProcess(DWORD desiredAccess, BOOL inheritHandle, DWORD processId);
// The program file of the process (`module` null: the main module only) as a
// path in the program's form (GBK, "\" separators, "\home\..."). A buffer too
// small receives the truncated path and the result is `size` - 1.
DWORD GetModuleFileNameExA(HANDLE process, HMODULE module, LPSTR fileName, DWORD size);

#define TH32CS_SNAPPROCESS 0x00000002

struct PROCESSENTRY32 {
  DWORD dwSize;
  DWORD cntUsage;
  DWORD th32ProcessID;
  ULONG_PTR th32DefaultHeapID;
  DWORD th32ModuleID;
  DWORD cntThreads;
  DWORD th32ParentProcessID;
  LONG pcPriClassBase;
  DWORD dwFlags;
  CHAR szExeFile[MAX_PATH];  // file name of the program, without folder
};
using LPPROCESSENTRY32 = PROCESSENTRY32*;

// A list of the processes running now (flags must include
// TH32CS_SNAPPROCESS; the process id is ignored); INVALID_HANDLE_VALUE on
// failure. Walk it with Process32First/Process32Next (dwSize set by the
// caller); the end is FALSE with ERROR_NO_MORE_FILES.
HANDLE CreateToolhelp32Snapshot(DWORD flags, DWORD processId);
BOOL Process32First(HANDLE snapshot, LPPROCESSENTRY32 entry);
BOOL Process32Next(HANDLE snapshot, LPPROCESSENTRY32 entry);
