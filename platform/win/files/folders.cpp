// Folders the program asks for by role: current, full paths, module, temporary,
// per-user; and free space.
#include "platform/win/files/folders.h"

#include <sys/statvfs.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/win/files/file_errors.h"
#include "platform/win/files/host_folders.h"
#include "platform/win/files/paths.h"
#include "platform/win/files/program_location.h"
#include "platform/win/text/text.h"

namespace {

// The Win32 buffer rule: the length without the NUL when it fits, else the
// size the buffer needs, with the buffer left alone.
DWORD CopyOut(const std::string& text, DWORD bufferLength, LPSTR buffer) {
  // Strictly less, because the NUL needs a byte too: a 5-byte text fits a buffer of 6 and returns
  // 5, while a buffer of 5 stays untouched and the answer is 6. With a buffer given, a result
  // below `bufferLength` therefore means the text was copied.
  if (!buffer || text.size() >= bufferLength) return static_cast<DWORD>(text.size() + 1);
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return static_cast<DWORD>(text.size());
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Bytes of the GBK character at `at`: the second byte of a double-byte one
// may be that of "\\", which separates nothing there.
size_t CharLength(std::string_view text, size_t at) {
  // A lead byte that ends the text gets a trail of 0 and counts as one byte, so stepping by this
  // length never passes the end. The bytes 0x81 0x5C are one character, though 0x5C alone is "\".
  const auto lead = static_cast<unsigned char>(text[at]);
  const auto trail = at + 1 < text.size() ? static_cast<unsigned char>(text[at + 1]) : 0;
  return lead >= 0x81 && lead <= 0xFE && trail >= 0x40 && trail <= 0xFE && trail != 0x7F ? 2 : 1;
}

// Walks from the start because the last byte by itself cannot tell a separator from the second
// half of a double-byte character.
bool EndsInSeparator(std::string_view text) {
  bool separator = false;
  for (size_t at = 0; at < text.size(); at += CharLength(text, at)) separator = IsSeparator(text[at]);
  return separator;
}

// Resolves "." and ".." and joins with "\"; `root` ("c:\", "\" or empty) is
// never climbed above.
std::string Normalize(const std::string& root, std::string_view rest) {
  // The parts are views into `rest`, so its storage must last until the path is assembled below.
  // For root "\" and rest "a\.\b\..\c" the list grows to a, b, loses b again and ends as a, c,
  // giving "\a\c".
  std::vector<std::string_view> parts;
  size_t begin = 0;
  // `<=` admits one last pass with `begin` at the end of the text; it yields an empty part, which
  // is skipped like those from doubled or leading separators.
  while (begin <= rest.size()) {
    size_t end = begin;
    while (end < rest.size() && !IsSeparator(rest[end])) end += CharLength(rest, end);
    std::string_view part = rest.substr(begin, end - begin);
    begin = end + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      // With no part left ".." is dropped, which is what keeps the result at or below `root`.
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }
  std::string path = root;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) path += '\\';
    path += parts[i];
  }
  // A trailing separator is kept, so "a\b\" stays recognisable as having no last component. With
  // no parts the root stands alone, and adding one would double its "\".
  if (!parts.empty() && EndsInSeparator(rest)) path += '\\';
  return path;
}

}  // namespace

DWORD GetCurrentDirectoryA(DWORD bufferLength, LPSTR buffer) {
  std::string current = platform::CurrentFolder();
  if (current.empty()) {
    platform::SetLastErrorFromErrno();
    return 0;
  }
  return CopyOut(platform::ProgramFormOf(current), bufferLength, buffer);
}

BOOL SetCurrentDirectoryA(LPCSTR pathName) {
  std::string host = platform::HostPath(pathName);
  if (host.empty()) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return FALSE;
  }
  // chdir changes the folder of the whole process, so relative paths in every thread resolve
  // against the new one afterwards.
  if (chdir(host.c_str()) != 0) {
    SetLastError(errno == ENOENT ? ERROR_FILE_NOT_FOUND : platform::ErrorFromErrno(errno, host));
    return FALSE;
  }
  return TRUE;
}

DWORD GetFullPathNameA(LPCSTR fileName, DWORD bufferLength, LPSTR buffer, LPSTR* filePart) {
  if (!fileName || !*fileName) {
    SetLastError(ERROR_INVALID_NAME);
    return 0;
  }
  std::string_view name = fileName;
  std::string full;
  if (name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0]))) {
    // The drive form is made absolute at its root without asking for the current folder: "c:x" and
    // "c:\x" both become "c:\x".
    full = Normalize(std::string(name.substr(0, 2)) + '\\', name.substr(2));
  } else if (IsSeparator(name[0])) {
    full = Normalize("\\", name);
  } else {
    std::string current = platform::CurrentFolder();
    if (current.empty()) {
      platform::SetLastErrorFromErrno();
      return 0;
    }
    // When the current folder is the root, the join produces two separators in a row; Normalize
    // drops the empty part between them. The temporary string lives until the call returns, as the
    // views taken from it require.
    full = Normalize("\\", platform::ProgramFormOf(current) + '\\' + std::string(name));
  }
  DWORD result = CopyOut(full, bufferLength, buffer);
  // Set only when the path fitted, since the pointer refers into `buffer`. For "\a\b.txt" the last
  // "\" is at 2, so `name` is 3; for "\a\" it equals the length and the result is null.
  if (filePart && result < bufferLength) {
    size_t name = 0;
    for (size_t at = 0; at < full.size(); at += CharLength(full, at))
      if (full[at] == '\\') name = at + 1;
    *filePart = name < full.size() ? buffer + name : nullptr;
  }
  return result;
}

DWORD GetHostFormOfPathA(LPCSTR fileName, DWORD bufferLength, LPSTR buffer) {
  // The intermediate full path must fit MAX_PATH however large the caller's buffer is; a longer
  // one ends in ERROR_FILENAME_EXCED_RANGE instead of a needed size.
  char full[MAX_PATH];
  const DWORD length = GetFullPathNameA(fileName, sizeof full, full, nullptr);
  if (length == 0 || length >= sizeof full) {
    if (length >= sizeof full) SetLastError(ERROR_FILENAME_EXCED_RANGE);
    return 0;
  }
  // "/" never ends a double-byte character, so the host's separators survive the conversion.
  return CopyOut(platform::Utf8ToGbk(platform::HostPath(full)), bufferLength, buffer);
}

DWORD GetModuleFileNameA(HMODULE module, LPSTR fileName, DWORD size) {
  if (module) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return 0;
  }
  std::vector<char> target(4096);
  ssize_t length = readlink("/proc/self/exe", target.data(), target.size());
  // readlink adds no NUL and cuts a long target silently, so a completely filled buffer may hold a
  // partial path and counts as failure.
  if (length <= 0 || static_cast<size_t>(length) >= target.size()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return 0;
  }
  std::string path = platform::ProgramFormOf(std::string(target.data(), static_cast<size_t>(length)));
  if (path.size() < size) {
    std::memcpy(fileName, path.c_str(), path.size() + 1);
    return static_cast<DWORD>(path.size());
  }
  // Keeps the first `size - 1` bytes and a NUL: "\opt\app" with size 5 leaves "\opt" and returns
  // 5. A size of 0 writes nothing.
  if (size > 0) {
    std::memcpy(fileName, path.data(), size - 1);
    fileName[size - 1] = '\0';
  }
  SetLastError(ERROR_INSUFFICIENT_BUFFER);
  return size;
}

DWORD GetTempPathA(DWORD bufferLength, LPSTR buffer) {
  const char* variable = std::getenv("TMPDIR");
  // A relative or empty TMPDIR is ignored, so `folder` starts with "/" and back() below has a
  // character to read.
  std::string folder = variable && variable[0] == '/' ? variable : "/tmp";
  if (folder.back() != '/') folder += '/';
  return CopyOut(platform::ProgramFormOf(folder), bufferLength, buffer);
}

BOOL GetDiskFreeSpaceExA(LPCSTR directoryName, PULARGE_INTEGER freeBytesAvailableToCaller,
                         PULARGE_INTEGER totalNumberOfBytes, PULARGE_INTEGER totalNumberOfFreeBytes) {
  std::string host = directoryName ? platform::HostPath(directoryName) : std::string(".");
  struct statvfs info;
  if (host.empty() || statvfs(host.c_str(), &info) != 0) {
    platform::SetLastErrorFromErrno(host);
    return FALSE;
  }
  // f_bavail is what an unprivileged user may still take, f_bfree also counts reserved blocks.
  // Both are in units of f_frsize, and the product is formed in 64 bits.
  if (freeBytesAvailableToCaller) freeBytesAvailableToCaller->QuadPart = uint64_t{info.f_bavail} * info.f_frsize;
  if (totalNumberOfBytes) totalNumberOfBytes->QuadPart = uint64_t{info.f_blocks} * info.f_frsize;
  if (totalNumberOfFreeBytes) totalNumberOfFreeBytes->QuadPart = uint64_t{info.f_bfree} * info.f_frsize;
  return TRUE;
}

BOOL GetVolumePathNameA(LPCSTR fileName, LPSTR volumePathName, DWORD bufferLength) {
  if (!fileName || !volumePathName || bufferLength == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const std::string host = platform::HostPath(fileName);
  std::vector<char> resolved(PATH_MAX);
  struct stat info;
  // Links are resolved first so that the climb below follows the folders where the file really
  // lies, not those that merely hold a link to it.
  if (host.empty() || !realpath(host.c_str(), resolved.data()) || stat(resolved.data(), &info) != 0) {
    platform::SetLastErrorFromErrno(host);
    return FALSE;
  }
  // Up the folders while the parent lies on the same device.
  std::string path = resolved.data();
  while (path != "/") {
    const size_t slash = path.rfind('/');
    const std::string parent = slash == 0 ? "/" : path.substr(0, slash);
    struct stat up;
    // With /home mounted separately, "/home/user/x" climbs to "/home" and stops there, as "/" has
    // another device number. A parent that cannot be examined ends the climb as well.
    if (stat(parent.c_str(), &up) != 0 || up.st_dev != info.st_dev) break;
    path = parent;
  }
  if (path.back() != '/') path += '/';
  const std::string volume = platform::ProgramFormOf(path);
  if (volume.size() >= bufferLength) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  std::memcpy(volumePathName, volume.c_str(), volume.size() + 1);
  return TRUE;
}

BOOL GetDiskFreeSpaceA(LPCSTR rootPathName, LPDWORD sectorsPerCluster, LPDWORD bytesPerSector,
                       LPDWORD numberOfFreeClusters, LPDWORD totalNumberOfClusters) {
  constexpr uint64_t kSectorBytes = 512;
  constexpr uint64_t kMostClusters = 0xFFFFFFFFu;
  std::string host = rootPathName ? platform::HostPath(rootPathName) : std::string(".");
  struct statvfs info;
  if (host.empty() || statvfs(host.c_str(), &info) != 0) {
    platform::SetLastErrorFromErrno(host);
    return FALSE;
  }
  // A block of 4096 bytes gives 8 sectors. The minimum of 1 covers blocks under 512 bytes, which
  // would otherwise make the cluster size 0 and the division below fail.
  uint64_t sectors = std::max<uint64_t>(info.f_frsize / kSectorBytes, 1);
  uint64_t clusterBytes = sectors * kSectorBytes;
  auto clusters = [&](uint64_t blocks) {
    // Goes through bytes because a cluster can differ from a block: 10 blocks of 256 bytes are 5
    // clusters of 512. The cap is applied before narrowing, so a huge volume reads as full-scale
    // instead of wrapping to a small count.
    return static_cast<DWORD>(std::min(blocks * info.f_frsize / clusterBytes, kMostClusters));
  };
  if (sectorsPerCluster) *sectorsPerCluster = static_cast<DWORD>(sectors);
  if (bytesPerSector) *bytesPerSector = static_cast<DWORD>(kSectorBytes);
  if (numberOfFreeClusters) *numberOfFreeClusters = clusters(info.f_bavail);
  if (totalNumberOfClusters) *totalNumberOfClusters = clusters(info.f_blocks);
  return TRUE;
}

BOOL SHGetSpecialFolderPathA(HWND, LPSTR path, int folder, BOOL create) {
  std::string host;
  if (folder == CSIDL_APPDATA) {
    host = platform::DataHomeFolder();
  } else if (folder == CSIDL_PERSONAL) {
    host = platform::HomeFolder();
  } else {
    return FALSE;
  }
  struct stat info;
  bool exists = stat(host.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
  // `create` matters only when the folder is missing; an existing one is returned either way. A
  // plain file at that path counts as missing, and MakeFolders then fails on it.
  if (!exists && !(create && platform::MakeFolders(host))) return FALSE;
  std::string program = platform::ProgramFormOf(host);
  if (!path || program.size() >= MAX_PATH) return FALSE;
  std::memcpy(path, program.c_str(), program.size() + 1);
  return TRUE;
}
