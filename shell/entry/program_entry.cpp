/*
 * Takes the program from launch to exit, with the outside effects behind EntryServices so that
 * they can be replaced. The order matters: the current directory is set first because the later
 * paths are relative to it, and the instance lock is taken before the update hand-over, so a
 * second copy never starts the copier. Only then come the disk warnings, OLE, the title and icon,
 * and the main frame. After the frame closes, the drop source, OLE and the lock are let go in that
 * order.
 */
#include "shell/entry/program_entry.h"

#include <cstdio>
#include <cstring>

#include "foundation/files/gbk_text.h"
#include "marketdata/cache/data_paths.h"
#include "platform/vcl/vcl.h"
#include "platform/win/shell/ole.h"
#include "shell/entry/instance_lock.h"
#include "shell/frame/main_frame.h"
#include "shell/frame/window/service_standins.h"

namespace {

constexpr DWORD kModulePathSize = 1024;
constexpr char kWriteTestFile[] = ".\\___wt___.dat";
constexpr char kUpdateIni[] = ".\\update\\update.ini";
constexpr char kCopier[] = ".\\filecopy.exe";
constexpr char kIconFile[] = ".\\zetoico.ico";
constexpr char kDefaultTitle[] = "Kestrix";
constexpr UINT kErrorBox = MB_OK | MB_ICONERROR | MB_TOPMOST;
constexpr UINT kWarningBox = MB_OK | MB_ICONWARNING | MB_TOPMOST;

constexpr char kPathTooDeep[] = "Kestrix安装路径太深，无法正常运行。  ";
constexpr char kNotWritable[] =
    "由于以下原因，Kestrix无法正常运行:\n\n    * 您没有写入Kestrix安装目录的权限。\n\n解决问题的方法:\n\n"
    "    * 重新安装Kestrix，并将安装路径设置为“C:\\”、“D:\\”等根目录。\n";
constexpr char kAlreadyRunning[] = "Kestrix已经在运行，同一用户目录下只能运行一个Kestrix。  ";
constexpr UINT kInformationBox = MB_OK | MB_ICONINFORMATION | MB_TOPMOST;
constexpr char kLowProgramSpace[] = "盘剩余空间小于20M，Kestrix可能无法正常运行。  ";
constexpr char kLowUserSpace[] = "盘剩余空间小于10M，Kestrix可能无法正常运行。  ";

// Finds out by creating a file, which tests the real permission. CREATE_ALWAYS lets a probe left
// by an earlier run be overwritten.
bool FolderWritable() {
  HANDLE file = CreateFileA(kWriteTestFile, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_FLAG_SEQUENTIAL_SCAN,
                            nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  CloseHandle(file);
  (void)DeleteFileA(kWriteTestFile);  // an empty probe: left behind, it harms nothing
  return true;
}

bool FileExists(const char* path) { return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

// True when the copier took over.
bool HandOverToUpdater(const char* programPath, const EntryServices& services) {
  // Both conditions are needed: a result other than 1, or a missing copier, means a normal start.
  if (GetPrivateProfileIntA("Update", "Result", 0, kUpdateIni) != 1 || !FileExists(kCopier)) return false;
  char commandLine[kModulePathSize + 64];
  // A backslash byte can also be the second half of a GBK character, so a plain byte search could
  // cut the path inside a name.
  const size_t slash = FindLastGbkByte(programPath, '\\');
  if (slash != std::string_view::npos) {
    // Passes the program's bare file name: "\app\bin\kestrix" gives ".\filecopy.exe
    // -start:kestrix".
    std::snprintf(commandLine, sizeof commandLine, ".\\filecopy.exe -start:%s", programPath + slash + 1);
  } else {
    std::snprintf(commandLine, sizeof commandLine, "%s", kCopier);
  }
  // Calling an empty std::function throws, so a service that is not set counts as a copier that
  // did not start.
  return services.startCopier && services.startCopier(commandLine);
}

// Our paths have no drive letter: the warning names the whole folder.
void WarnWhenLow(const char* folder, ULONGLONG minimum, const char* text, const EntryServices& services) {
  ULONGLONG freeBytes = 0;
  // Free space that cannot be told gives no warning, and exactly the minimum is enough.
  if (!services.freeSpace || !services.freeSpace(folder, &freeBytes) || freeBytes >= minimum) return;
  // The message names the folder's drive: its volume ("C:" of "C:\\"), or the
  // folder itself when the volume cannot be told.
  char drive[kModulePathSize];
  std::snprintf(drive, sizeof drive, "%s", folder);
  if (GetVolumePathNameA(folder, drive, sizeof drive)) {
    const size_t length = std::strlen(drive);
    // Drops the closing backslash, but a root that is only "\" stays whole, or the message would
    // name no drive.
    if (length > 1 && FindLastGbkByte(drive, '\\') == length - 1) drive[length - 1] = 0;
  }
  char message[kModulePathSize + 128];
  std::snprintf(message, sizeof message, "%s%s", drive, text);
  MessageBoxA(nullptr, message, "警告", kWarningBox);
}

void WarnAboutDiskSpace(const EntryServices& services) {
  char folder[kModulePathSize];
  // When the buffer is too small the call returns the size it needs and no usable path, so such a
  // length skips the check.
  const DWORD length = GetCurrentDirectoryA(sizeof folder, folder);
  if (length > 0 && length < sizeof folder) WarnWhenLow(folder, kProgramFolderMinFree, kLowProgramSpace, services);
  char userFolder[kModulePathSize];
  const DWORD userLength = GetFullPathNameA(gUserDir, sizeof userFolder, userFolder, nullptr);
  if (userLength > 0 && userLength < sizeof userFolder)
    WarnWhenLow(userFolder, kUserFolderMinFree, kLowUserSpace, services);
}

using DiskFreeSpaceEx = BOOL (*)(LPCSTR, PULARGE_INTEGER, PULARGE_INTEGER, PULARGE_INTEGER);

// Prefers the bytes available to this user, which a disk quota can make fewer than the disk's free
// bytes. The cluster count is used only when the function is absent from KERNEL32; a query that
// fails is reported as unknown.
bool QueryFreeSpace(const char* folder, ULONGLONG* freeBytes) {
  if (HMODULE kernel = GetModuleHandleA("KERNEL32.DLL")) {
    if (auto query = reinterpret_cast<DiskFreeSpaceEx>(GetProcAddress(kernel, "GetDiskFreeSpaceExA"))) {
      ULARGE_INTEGER available{};
      if (!query(folder, &available, nullptr, nullptr)) return false;
      *freeBytes = available.QuadPart;
      return true;
    }
  }
  // The product is formed in 64 bits, since clusters times bytes can pass 4 GB.
  DWORD sectorsPerCluster = 0, bytesPerSector = 0, freeClusters = 0, clusters = 0;
  if (!GetDiskFreeSpaceA(folder, &sectorsPerCluster, &bytesPerSector, &freeClusters, &clusters)) return false;
  *freeBytes = static_cast<ULONGLONG>(freeClusters) * sectorsPerCluster * bytesPerSector;
  return true;
}

bool StartCopier(const char* commandLine) {
  // CreateProcessA takes a writable command line, so the constant text is copied first.
  char command[kModulePathSize + 64];
  std::snprintf(command, sizeof command, "%s", commandLine);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessA(nullptr, command, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) return false;
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return true;
}

void RunMainFrame() {
  // Declared outside the try block so that the frame is deleted after an exception too; if none
  // was created, deleting null does nothing.
  TMFrame* frame = nullptr;
  try {
    Application->CreateForm(frame);
    Application->Run();
  } catch (const Exception& e) {
    Application->ShowException(e);
  }
  delete frame;
}

}  // namespace

void ReadAppTitle(char (&title)[kAppTitleSize]) {
  GetPrivateProfileStringA("AppTitle", "Title", kDefaultTitle, title, sizeof title, "..\\cfg\\setting.ini");
  // A cut that split a double-byte character drops its lead byte.
  int length = static_cast<int>(std::strlen(title));
  // Walks from the start, because a trail byte can have a lead byte's value and only the pairing
  // tells them apart. Take "a" and fifteen double-byte characters, 31 bytes, cut to 30: the walk
  // reaches index 29, finds a lead byte with nothing after it and ends the title there, at 29
  // bytes.
  int i = 0;
  while (i < length) {
    const bool lead = static_cast<unsigned char>(title[i]) >= 0x81;
    if (lead && i + 1 >= length) {
      title[i] = 0;
      break;
    }
    i += lead ? 2 : 1;
  }
}

// The values are given by position and must keep the order of EntryServices' members.
EntryServices ProgramEntryServices() { return EntryServices{[](char* path, DWORD size) { return GetModuleFileNameA(nullptr, path, size); },
                       QueryFreeSpace, StartCopier, RunMainFrame}; }

int ProgramEntry(const EntryServices& services) {
  char programPath[kModulePathSize];
  const DWORD length = services.programFile ? services.programFile(programPath, sizeof programPath) : 0;
  // A path that does not fit is reported with a length equal to the buffer size, so that counts as
  // too deep, as does a failure.
  if (length == 0 || length >= sizeof programPath) {
    MessageBoxA(nullptr, kPathTooDeep, "错误", kErrorBox);
    return 0;
  }
  if (const size_t at = FindLastGbkByte(programPath, '\\'); at != std::string_view::npos) {
    char* slash = programPath + at;
    const char kept = slash[1];
    // Cuts the path after the backslash, not at it, so that "C:\" stays a root directory. The byte
    // is put back because the hand-over needs the file name later.
    slash[1] = 0;
    SetCurrentDirectoryA(programPath);
    slash[1] = kept;
  }
  if (!FolderWritable()) {
    MessageBoxA(nullptr, kNotWritable, "错误", kErrorBox);
    return 0;
  }
  // A second copy on one user folder would write over the first one's files.
  if (TakeInstanceLock() == InstanceCheck::kAnotherRuns) {
    // Comes before the box, which waits for the user's answer.
    BringRunningCopyForward();
    MessageBoxA(nullptr, kAlreadyRunning, "提示", kInformationBox);
    return 0;
  }
  if (HandOverToUpdater(programPath, services)) {
    // This return skips the release at the end of the function, so the lock is let go here.
    ReleaseInstanceLock();
    return 0;
  }
  WarnAboutDiskSpace(services);

  OleInitialize(nullptr);
  if (!gDropSource && gMakeDropSource) gDropSource = gMakeDropSource();
  char title[kAppTitleSize];
  ReadAppTitle(title);
  Application->Initialize();
  Application->Title = title;
  if (FileExists(kIconFile)) {
    // An icon file that cannot be read costs only the icon; the start goes on.
    try {
      Application->Icon()->LoadFromFile(kIconFile);
    } catch (...) {
    }
  }
  if (services.runMainFrame) services.runMainFrame();
  // Released while OLE is still initialized, and set to null so that a later run in the same
  // process makes a new one.
  if (gDropSource) gDropSource->Release();
  gDropSource = nullptr;
  OleUninitialize();
  ReleaseInstanceLock();
  return 0;
}
