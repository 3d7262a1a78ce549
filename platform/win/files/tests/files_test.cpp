/*
 * Runs the Windows-style file calls and INI profile writes on real files in a temporary folder.
 * Many tests are tables: a loop makes the call of each row and compares its result and the last
 * error. Names are often written in another letter case than the file on disk, so path matching is
 * tested along with the call. Some tables share a handle or a file from row to row, which makes
 * the order of their rows part of the test. Permission modes and disk syncs are checked on the
 * host side, beneath the Windows calls.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/testing/process/sync_log.h"
#include "platform/testing/process/temp_dir.h"
#include "platform/win/files/files.h"
#include "platform/win/process/handles.h"
#include "platform/win/files/profile.h"

namespace {

// Set as the last error before a call; finding it afterwards shows that the call left the last
// error alone.
constexpr DWORD kUntouched = 0xDEAD;

// Each test runs in a fresh current folder.
class FilesTest : public ::testing::Test {
 protected:
  // Shares reading and writing, so that a test can open a file again while it holds a handle on
  // it.
  static HANDLE Open(const char* name, DWORD access, DWORD disposition) {
    return CreateFileA(name, access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, disposition,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
  }
  // Returns void because gtest's ASSERT macros need it; a failed one leaves this helper, not the
  // test that called it.
  static void WriteText(const char* name, const std::string& text) {
    HANDLE file = Open(name, GENERIC_WRITE, CREATE_ALWAYS);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << name;
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr));
    CloseHandle(file);
  }
  // Any failed open gives "<missing>", whatever its cause, and at most 256 bytes come back, so the
  // texts compared through it must be no longer.
  static std::string ReadText(const char* name) {
    HANDLE file = Open(name, GENERIC_READ, OPEN_EXISTING);
    if (file == INVALID_HANDLE_VALUE) return "<missing>";
    char buffer[256];
    DWORD read = 0;
    ReadFile(file, buffer, sizeof buffer, &read, nullptr);
    CloseHandle(file);
    return std::string(buffer, read);
  }

  platform::ScopedTempDir temp_;
};

struct DispositionCase {
  DWORD disposition;
  bool existsBefore;
  bool opens;
  DWORD error;
  const char* contentAfter;
};

// Each row starts by deleting the file, so rows do not depend on each other. A call that succeeds
// may still set the last error: CREATE_ALWAYS on a file that exists opens it, empties it and
// reports ERROR_ALREADY_EXISTS.
TEST_F(FilesTest, CreateDispositions) {
  const DispositionCase cases[] = {
      {CREATE_NEW, true, false, ERROR_FILE_EXISTS, "hello"},
      {CREATE_NEW, false, true, ERROR_SUCCESS, ""},
      {CREATE_ALWAYS, true, true, ERROR_ALREADY_EXISTS, ""},
      {CREATE_ALWAYS, false, true, ERROR_SUCCESS, ""},
      {OPEN_EXISTING, true, true, kUntouched, "hello"},
      {OPEN_EXISTING, false, false, ERROR_FILE_NOT_FOUND, "<missing>"},
      {OPEN_ALWAYS, true, true, ERROR_ALREADY_EXISTS, "hello"},
      {OPEN_ALWAYS, false, true, ERROR_SUCCESS, ""},
      {TRUNCATE_EXISTING, true, true, kUntouched, ""},
      {TRUNCATE_EXISTING, false, false, ERROR_FILE_NOT_FOUND, "<missing>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "disposition " << c.disposition << (c.existsBefore ? " existing" : " missing"));
    (void)DeleteFileA("FILE.DAT");  // may be absent
    if (c.existsBefore) WriteText("file.dat", "hello");
    SetLastError(kUntouched);
    HANDLE file = Open("FILE.DAT", GENERIC_READ | GENERIC_WRITE, c.disposition);
    EXPECT_EQ(file != INVALID_HANDLE_VALUE, c.opens);
    // For rows that hold the marker the last error is not compared at all.
    if (c.error != kUntouched) {
      EXPECT_EQ(GetLastError(), c.error);
    }
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    EXPECT_EQ(ReadText("file.dat"), c.contentAfter);
  }
}

// Tells a missing folder, a folder opened as a file and bad arguments apart by the last error. The
// TRUNCATE_EXISTING row names a file that does not exist, yet expects ERROR_INVALID_PARAMETER: the
// lack of write access takes precedence over the missing file.
TEST_F(FilesTest, OpenFailures) {
  (void)CreateDirectoryA("folder", nullptr);  // may exist already
  struct {
    const char* name;
    DWORD access;
    DWORD disposition;
    DWORD error;
  } cases[] = {
      {"missing\\file.dat", GENERIC_READ, OPEN_EXISTING, ERROR_PATH_NOT_FOUND},
      {"missing\\file.dat", GENERIC_WRITE, CREATE_ALWAYS, ERROR_PATH_NOT_FOUND},
      {"folder", GENERIC_READ, OPEN_EXISTING, ERROR_ACCESS_DENIED},
      {"folder", GENERIC_WRITE, OPEN_ALWAYS, ERROR_ACCESS_DENIED},
      {"", GENERIC_READ, OPEN_EXISTING, ERROR_PATH_NOT_FOUND},
      {"x.dat", GENERIC_READ, TRUNCATE_EXISTING, ERROR_INVALID_PARAMETER},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Open(c.name, c.access, c.disposition), INVALID_HANDLE_VALUE) << c.name;
    EXPECT_EQ(GetLastError(), c.error) << c.name;
  }
}

// Ten bytes read four at a time give 4, 4, 2 and then 0. Reaching the end is a success with no
// bytes, not an error.
TEST_F(FilesTest, ReadsStopAtTheEnd) {
  WriteText("ten.dat", "0123456789");
  HANDLE file = Open("TEN.DAT", GENERIC_READ, OPEN_EXISTING);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  const struct {
    DWORD request;
    const char* expected;
  } reads[] = {{4, "0123"}, {4, "4567"}, {4, "89"}, {4, ""}, {0, ""}};
  for (const auto& r : reads) {
    char buffer[8] = {};
    // Starts at a wrong count, so a call that does not store one, even 0, is caught.
    DWORD read = 99;
    EXPECT_TRUE(ReadFile(file, buffer, r.request, &read, nullptr));
    EXPECT_EQ(std::string(buffer, read), r.expected);
  }
  DWORD written = 99;
  // The handle has read access only; the refused write must also set its count to 0.
  EXPECT_FALSE(WriteFile(file, "x", 1, &written, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_EQ(written, 0u);
  CloseHandle(file);
  EXPECT_FALSE(ReadFile(file, nullptr, 0, nullptr, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

// The moves act on one file pointer in turn: 3, then 3-1=2, 10-2=8 and 10+5=15. The move by -16
// would end at -1, so it is refused and the pointer stays at 15, as it does for the unknown
// method.
TEST_F(FilesTest, FilePointerSizeAndEnd) {
  WriteText("ten.dat", "0123456789");
  HANDLE file = Open("ten.dat", GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING);
  const struct {
    LONG distance;
    DWORD method;
    DWORD result;
    DWORD error;
  } moves[] = {
      {3, FILE_BEGIN, 3, kUntouched},
      {-1, FILE_CURRENT, 2, kUntouched},
      {-2, FILE_END, 8, kUntouched},
      {5, FILE_END, 15, kUntouched},
      {-16, FILE_CURRENT, INVALID_SET_FILE_POINTER, ERROR_NEGATIVE_SEEK},
      {0, 7, INVALID_SET_FILE_POINTER, ERROR_INVALID_PARAMETER},
  };
  for (const auto& m : moves) {
    SetLastError(kUntouched);
    EXPECT_EQ(SetFilePointer(file, m.distance, nullptr, m.method), m.result) << m.distance;
    EXPECT_EQ(GetLastError(), m.error) << m.distance;
  }
  // At 15, past the end: a write there fills the gap with zeros.
  DWORD written = 0;
  EXPECT_TRUE(WriteFile(file, "!", 1, &written, nullptr));
  DWORD high = 99;
  EXPECT_EQ(GetFileSize(file, &high), 16u);
  EXPECT_EQ(high, 0u);
  // The length is given because the text holds NULs, at which a plain literal would be cut.
  EXPECT_EQ(ReadText("ten.dat"), std::string("0123456789\0\0\0\0\0!", 16));

  ASSERT_EQ(SetFilePointer(file, 4, nullptr, FILE_BEGIN), 4u);
  EXPECT_TRUE(SetEndOfFile(file));
  EXPECT_EQ(GetFileSize(file, nullptr), 4u);

  // The high half makes the target 4294967296+5, so the call returns the low half, 5, and stores 1
  // in the high one.
  LONG distanceHigh = 1;
  EXPECT_EQ(SetFilePointer(file, 5, &distanceHigh, FILE_BEGIN), 5u);
  EXPECT_EQ(distanceHigh, 1);
  // Without a place for the high half, a position beyond 32 bits cannot be returned and the call
  // fails.
  EXPECT_EQ(SetFilePointer(file, 0, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  CloseHandle(file);
}

// The steps build on each other. A lock covers offset to offset+length-1, so 5 to 14 meets 0 to 9
// while 10 to 19 does not. Even the handle that holds 0 to 9 cannot lock byte 9 again, and an
// unlock must name the exact range locked, through the same handle.
TEST_F(FilesTest, LocksConflictBetweenHandles) {
  WriteText("locked.dat", std::string(200, 'x'));
  HANDLE first = Open("locked.dat", GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING);
  HANDLE second = Open("LOCKED.DAT", GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING);
  HANDLE reader = Open("Locked.dat", GENERIC_READ, OPEN_EXISTING);
  enum Op { kLock, kUnlock };
  const struct {
    HANDLE file;
    Op op;
    DWORD offset;
    DWORD length;
    DWORD error;  // ERROR_SUCCESS: the call succeeds
  } steps[] = {
      {first, kLock, 0, 10, ERROR_SUCCESS},
      {second, kLock, 5, 10, ERROR_LOCK_VIOLATION},
      {second, kLock, 10, 10, ERROR_SUCCESS},
      {first, kLock, 9, 1, ERROR_LOCK_VIOLATION},
      {first, kUnlock, 0, 5, ERROR_NOT_LOCKED},
      {second, kUnlock, 0, 10, ERROR_NOT_LOCKED},
      {first, kUnlock, 0, 10, ERROR_SUCCESS},
      {second, kLock, 0, 10, ERROR_SUCCESS},
      {reader, kLock, 100, 10, ERROR_SUCCESS},
      {first, kLock, 105, 1, ERROR_LOCK_VIOLATION},
      {reader, kUnlock, 100, 10, ERROR_SUCCESS},
      {first, kLock, 105, 1, ERROR_SUCCESS},
  };
  for (size_t i = 0; i < std::size(steps); ++i) {
    const auto& s = steps[i];
    SetLastError(ERROR_SUCCESS);
    BOOL ok = s.op == kLock ? LockFile(s.file, s.offset, 0, s.length, 0) : UnlockFile(s.file, s.offset, 0, s.length, 0);
    EXPECT_EQ(ok != FALSE, s.error == ERROR_SUCCESS) << "step " << i;
    EXPECT_EQ(GetLastError(), s.error) << "step " << i;
  }
  // Closing a handle releases its locks.
  CloseHandle(second);
  // These 20 bytes are the ranges 0 to 9 and 10 to 19 that the closed handle still held.
  EXPECT_TRUE(LockFile(first, 0, 0, 20, 0));
  CloseHandle(first);
  CloseHandle(reader);
}

TEST_F(FilesTest, MappedWritesReachTheFile) {
  WriteText("map.dat", std::string(100, 'a'));
  HANDLE file = Open("map.dat", GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING);
  // Three units of 64 KB, 196608 bytes: the mapping grows the 100-byte file to this size. A view
  // must start on a unit, so offset 100 below is refused.
  constexpr DWORD kMappedSize = 3 << 16;
  HANDLE mapping = CreateFileMappingA(file, nullptr, PAGE_READWRITE, 0, kMappedSize, nullptr);
  ASSERT_NE(mapping, nullptr);
  EXPECT_EQ(GetFileSize(file, nullptr), kMappedSize);

  EXPECT_EQ(MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 100, 0), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MAPPED_ALIGNMENT));
  // Starting at 65536, the full size would run one unit past the end of the mapping.
  EXPECT_EQ(MapViewOfFile(mapping, FILE_MAP_READ, 0, 1 << 16, kMappedSize), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));

  char* whole = static_cast<char*>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0));
  char* tail = static_cast<char*>(MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 1 << 16, 0));
  ASSERT_NE(whole, nullptr);
  ASSERT_NE(tail, nullptr);
  CloseHandle(mapping);  // the views stay
  EXPECT_EQ(whole[99], 'a');
  EXPECT_EQ(whole[100], '\0');
  std::memcpy(whole + 10, "mapped", 6);
  std::memcpy(tail + 1, "tail", 4);

  HANDLE reader = Open("MAP.DAT", GENERIC_READ, OPEN_EXISTING);
  char buffer[8] = {};
  DWORD read = 0;
  ASSERT_EQ(SetFilePointer(reader, 8, nullptr, FILE_BEGIN), 8u);
  ASSERT_TRUE(ReadFile(reader, buffer, 8, &read, nullptr));
  // Read from offset 8: two bytes of the old text, then the six written through the view at 10.
  EXPECT_EQ(std::string(buffer, read), "aamapped");
  ASSERT_EQ(SetFilePointer(reader, (1 << 16) + 1, nullptr, FILE_BEGIN), (1u << 16) + 1);
  ASSERT_TRUE(ReadFile(reader, buffer, 4, &read, nullptr));
  EXPECT_EQ(std::string(buffer, read), "tail");
  CloseHandle(reader);

  // Cutting the file under a view would fault the next access to it.
  ASSERT_EQ(SetFilePointer(file, 10, nullptr, FILE_BEGIN), 10u);
  EXPECT_FALSE(SetEndOfFile(file));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_USER_MAPPED_FILE));
  // CREATE_ALWAYS would empty the file, so it is refused for the same reason. The mapping handle
  // is already closed; the views alone hold the file.
  EXPECT_EQ(Open("map.dat", GENERIC_WRITE, CREATE_ALWAYS), INVALID_HANDLE_VALUE);
  EXPECT_TRUE(UnmapViewOfFile(whole));
  EXPECT_TRUE(UnmapViewOfFile(tail));
  EXPECT_FALSE(UnmapViewOfFile(tail));
  EXPECT_TRUE(SetEndOfFile(file));
  CloseHandle(file);
}

// A size of 0 means the size of the file, so an empty file has nothing to map. A read-only mapping
// of 4096 bytes is refused because the 3-byte file would have to grow. INVALID_HANDLE_VALUE, which
// on Windows asks for a mapping without a file, is refused here.
TEST_F(FilesTest, MappingRefusals) {
  WriteText("empty.dat", "");
  WriteText("small.dat", "abc");
  HANDLE empty = Open("empty.dat", GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING);
  HANDLE readOnly = Open("small.dat", GENERIC_READ, OPEN_EXISTING);
  const struct {
    HANDLE file;
    DWORD protect;
    DWORD size;
    DWORD error;
  } cases[] = {
      {empty, PAGE_READWRITE, 0, ERROR_FILE_INVALID},
      {readOnly, PAGE_READWRITE, 0, ERROR_ACCESS_DENIED},
      {readOnly, PAGE_READONLY, 4096, ERROR_ACCESS_DENIED},
      {INVALID_HANDLE_VALUE, PAGE_READWRITE, 4096, ERROR_INVALID_HANDLE},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CreateFileMappingA(c.file, nullptr, c.protect, 0, c.size, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), c.error);
  }
  HANDLE mapping = CreateFileMappingA(readOnly, nullptr, PAGE_READONLY, 0, 0, nullptr);
  ASSERT_NE(mapping, nullptr);
  EXPECT_EQ(MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, 0), nullptr);
  const char* view = static_cast<const char*>(MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0));
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(std::string(view, 3), "abc");
  UnmapViewOfFile(view);
  CloseHandle(mapping);
  CloseHandle(readOnly);
  CloseHandle(empty);
}

// A time written through the handle must come back unchanged in both 32-bit halves, from the
// handle and from a search by name.
TEST_F(FilesTest, FileTimesRoundTrip) {
  WriteText("t.dat", "x");
  HANDLE file = Open("t.dat", GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING);
  const FILETIME written = {0x12345670u, 0x01C96B3Bu};  // end of 2008, a whole tick count
  EXPECT_TRUE(SetFileTime(file, nullptr, nullptr, &written));
  FILETIME creation, access, lastWrite;
  EXPECT_TRUE(GetFileTime(file, &creation, &access, &lastWrite));
  EXPECT_EQ(lastWrite.dwLowDateTime, written.dwLowDateTime);
  EXPECT_EQ(lastWrite.dwHighDateTime, written.dwHighDateTime);
  CloseHandle(file);
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA("T.DAT", &found);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  EXPECT_EQ(found.ftLastWriteTime.dwLowDateTime, written.dwLowDateTime);
  FindClose(search);
}

// Returns the names in the order found; `error` gets the failure of the first call or, after a
// listing, the code that ended it.
std::vector<std::string> Find(const char* pattern, DWORD* error) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA data;
  HANDLE search = FindFirstFileA(pattern, &data);
  if (search == INVALID_HANDLE_VALUE) {
    *error = GetLastError();
    return names;
  }
  do names.push_back(data.cFileName);
  while (FindNextFileA(search, &data));
  *error = GetLastError();
  // Closing comes after the error is saved, as it could change it.
  FindClose(search);
  return names;
}

TEST_F(FilesTest, FindMatchesWildcardsWithoutCase) {
  for (const char* name : {"cu0901.day", "CU0902.DAY", "al0901.day", "readme", "行情.txt"}) WriteText(name, "1234567");
  (void)CreateDirectoryA("Sub", nullptr);  // may exist already
  using Names = std::vector<std::string>;
  // Lists are compared in order: the two dot entries, then the names sorted without regard to
  // case, so "cu0901.day" comes before "CU0902.DAY" and "readme" before "Sub".
  const Names all = {".", "..", "al0901.day", "cu0901.day", "CU0902.DAY", "readme", "Sub", "行情.txt"};
  // "*.*" and "README.*" also match names without a dot, "?" stands for one whole Chinese
  // character rather than one byte, and a pattern without wildcards finds the entry itself, not
  // its contents.
  const struct {
    const char* pattern;
    Names names;
    DWORD error;
  } cases[] = {
      {"*", all, ERROR_NO_MORE_FILES},
      {"*.*", all, ERROR_NO_MORE_FILES},
      {".\\cu*.DAY", {"cu0901.day", "CU0902.DAY"}, ERROR_NO_MORE_FILES},
      {"??0901.day", {"al0901.day", "cu0901.day"}, ERROR_NO_MORE_FILES},
      {"README.*", {"readme"}, ERROR_NO_MORE_FILES},
      {"行?.TXT", {"行情.txt"}, ERROR_NO_MORE_FILES},
      {"SUB", {"Sub"}, ERROR_NO_MORE_FILES},
      {"sub\\*", {".", ".."}, ERROR_NO_MORE_FILES},
      {"*.tik", {}, ERROR_FILE_NOT_FOUND},
      {"missing\\*", {}, ERROR_PATH_NOT_FOUND},
  };
  for (const auto& c : cases) {
    DWORD error = 0;
    EXPECT_EQ(Find(c.pattern, &error), c.names) << c.pattern;
    EXPECT_EQ(error, c.error) << c.pattern;
  }
  WIN32_FIND_DATAA data;
  HANDLE search = FindFirstFileA("c?0901.DAY", &data);
  EXPECT_EQ(data.nFileSizeLow, 7u);
  EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_NORMAL);
  FindClose(search);
  search = FindFirstFileA("s*", &data);
  EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_TRUE(FindClose(search));
  EXPECT_FALSE(FindClose(search));
}

// The refused calls come first and must leave both texts as they were; then calls that succeed
// change the files step by step, so their order matters.
TEST_F(FilesTest, WholeFileOperations) {
  WriteText("a.txt", "alpha");
  WriteText("b.txt", "beta");
  (void)CreateDirectoryA("dir", nullptr);  // may exist already
  WriteText("dir\\inside.txt", "in");
  const struct {
    const char* what;
    std::function<BOOL()> call;
    DWORD error;
  } cases[] = {
      {"copy onto existing, fail", [] { return CopyFileA("A.TXT", "b.txt", TRUE); }, ERROR_FILE_EXISTS},
      {"copy onto itself", [] { return CopyFileA("a.txt", "A.Txt", FALSE); }, ERROR_SHARING_VIOLATION},
      {"copy missing", [] { return CopyFileA("none.txt", "c.txt", FALSE); }, ERROR_FILE_NOT_FOUND},
      {"move onto existing", [] { return MoveFileA("a.txt", "B.TXT"); }, ERROR_ALREADY_EXISTS},
      {"create existing folder", [] { return CreateDirectoryA("DIR", nullptr); }, ERROR_ALREADY_EXISTS},
      {"create under missing folder", [] { return CreateDirectoryA("no\\dir", nullptr); }, ERROR_PATH_NOT_FOUND},
      {"remove full folder", [] { return RemoveDirectoryA("Dir"); }, ERROR_DIR_NOT_EMPTY},
      {"delete folder", [] { return DeleteFileA("dir"); }, ERROR_ACCESS_DENIED},
      {"delete missing", [] { return DeleteFileA("none.txt"); }, ERROR_FILE_NOT_FOUND},
      {"delete in missing folder", [] { return DeleteFileA("no\\none.txt"); }, ERROR_PATH_NOT_FOUND},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(c.call()) << c.what;
    EXPECT_EQ(GetLastError(), c.error) << c.what;
  }
  EXPECT_EQ(ReadText("a.txt"), "alpha");
  EXPECT_EQ(ReadText("b.txt"), "beta");

  EXPECT_TRUE(CopyFileA("a.txt", "B.TXT", FALSE));
  EXPECT_EQ(ReadText("b.txt"), "alpha");
  EXPECT_TRUE(MoveFileExA("dir\\INSIDE.TXT", "B.txt", MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(ReadText("b.txt"), "in");
  // Works only because the move above emptied the folder; the trailing separator is accepted.
  EXPECT_TRUE(RemoveDirectoryA("DIR\\"));
  // A new name that differs only in case is the file itself, so this is no clash, unlike the move
  // onto "B.TXT" above.
  EXPECT_TRUE(MoveFileA("a.txt", "A.TXT"));
  DWORD error;
  EXPECT_EQ(Find("a.*", &error), std::vector<std::string>{"A.TXT"});
  EXPECT_TRUE(DeleteFileA("a.txt"));
  EXPECT_EQ(GetFileAttributesA("A.TXT"), INVALID_FILE_ATTRIBUTES);
}

// A rename that must survive a power loss syncs the folder holding the new
// name; so does every write of an INI file, after the new text itself.
TEST_F(FilesTest, WriteThroughSyncsTheFolderOfTheNewName) {
  ASSERT_TRUE(CreateDirectoryA("sub", nullptr));
  WriteText("a.txt", "alpha");
  {
    platform::SyncLog log;
    ASSERT_TRUE(MoveFileExA("a.txt", "b.txt", MOVEFILE_REPLACE_EXISTING));
    // Without MOVEFILE_WRITE_THROUGH nothing is synced.
    EXPECT_TRUE(log.Synced().empty());
    ASSERT_TRUE(MoveFileExA("b.txt", "sub\\c.txt", MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH));
    const std::vector<platform::SyncedPath> synced = log.Synced();
    ASSERT_EQ(synced.size(), 1u);
    EXPECT_TRUE(synced[0].folder);
    EXPECT_EQ(synced[0].path, temp_.path() + "/sub");
  }
  platform::SyncLog log;
  ASSERT_TRUE(WritePrivateProfileStringA("Section", "Key", "value", "sub\\x.ini"));
  const std::vector<platform::SyncedPath> synced = log.Synced();
  // Were the folder synced first, a power loss could leave the new name on a file whose text never
  // reached the disk.
  ASSERT_EQ(synced.size(), 2u);
  EXPECT_FALSE(synced[0].folder);
  EXPECT_TRUE(synced[1].folder);
  EXPECT_EQ(synced[1].path, temp_.path() + "/sub");
}

TEST_F(FilesTest, Attributes) {
  WriteText("plain.txt", "x");
  const HANDLE fixed = CreateFileA("fixed.txt", GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_READONLY, nullptr);
  ASSERT_NE(fixed, INVALID_HANDLE_VALUE);
  CloseHandle(fixed);
  (void)CreateDirectoryA("Folder", nullptr);  // may exist already
  // A file with no other attribute reports NORMAL, success leaves the last error alone, and a
  // missing file is told apart from a missing folder.
  const struct {
    const char* name;
    DWORD attributes;
    DWORD error;
  } cases[] = {
      {"PLAIN.TXT", FILE_ATTRIBUTE_NORMAL, kUntouched},
      {"fixed.txt", FILE_ATTRIBUTE_READONLY, kUntouched},
      {"folder", FILE_ATTRIBUTE_DIRECTORY, kUntouched},
      {"folder\\", FILE_ATTRIBUTE_DIRECTORY, kUntouched},
      {"none.txt", INVALID_FILE_ATTRIBUTES, ERROR_FILE_NOT_FOUND},
      {"none\\none.txt", INVALID_FILE_ATTRIBUTES, ERROR_PATH_NOT_FOUND},
  };
  for (const auto& c : cases) {
    SetLastError(kUntouched);
    EXPECT_EQ(GetFileAttributesA(c.name), c.attributes) << c.name;
    EXPECT_EQ(GetLastError(), c.error) << c.name;
  }
}

// Secrets are kept where only their owner reaches them, from the moment they
// exist and across rewrites.
TEST_F(FilesTest, OwnerOnlyFilesAndFoldersStayPrivate) {
  // Asks the host directly, so names here need the stored letter case and "/". The mask drops the
  // file type bits; -1 means the status could not be read.
  const auto mode = [](const char* name) {
    struct stat info;
    return stat(name, &info) == 0 ? static_cast<int>(info.st_mode & 07777) : -1;
  };
  SECURITY_ATTRIBUTES ownerOnly{sizeof(SECURITY_ATTRIBUTES), OwnerOnlySecurityDescriptor(), FALSE};
  ASSERT_TRUE(CreateDirectoryA("Private", &ownerOnly));
  EXPECT_EQ(mode("Private"), 0700);
  // The folder is found in another case, while the new file keeps the case written, which the host
  // look-up below relies on.
  const HANDLE made = CreateFileA("private\\KEY.INI", GENERIC_WRITE, 0, &ownerOnly, CREATE_NEW, 0, nullptr);
  ASSERT_NE(made, INVALID_HANDLE_VALUE);
  CloseHandle(made);
  EXPECT_EQ(mode("Private/KEY.INI"), 0600);
  // A settings rewrite replaces the file and keeps its access.
  ASSERT_TRUE(WritePrivateProfileStringA("Server", "Password", "secret", "private\\key.ini"));
  EXPECT_EQ(mode("Private/KEY.INI"), 0600);

  WriteText("open.ini", "[Server]\n");
  ASSERT_TRUE(CreateDirectoryA("Open", nullptr));
  // Without this the later 0600 would prove nothing, as the file could have been private from the
  // start. 0044 holds the read bits of group and others.
  ASSERT_NE(mode("open.ini") & 0044, 0) << "the host's default lets others read";
  // "open" matches the folder "Open"; a folder becomes 0700, since its owner needs the execute bit
  // to enter it.
  for (const char* name : {"OPEN.INI", "open"}) EXPECT_TRUE(SetFileSecurityA(name, DACL_SECURITY_INFORMATION, OwnerOnlySecurityDescriptor())) << name;
  EXPECT_EQ(mode("open.ini"), 0600);
  EXPECT_EQ(mode("Open"), 0700);

  // A missing file, a null descriptor and a request for anything but the DACL are refused, the
  // last two as bad arguments.
  const struct {
    const char* name;
    SECURITY_INFORMATION what;
    PSECURITY_DESCRIPTOR descriptor;
    DWORD error;
  } refused[] = {
      {"none.ini", DACL_SECURITY_INFORMATION, OwnerOnlySecurityDescriptor(), ERROR_FILE_NOT_FOUND},
      {"open.ini", DACL_SECURITY_INFORMATION, nullptr, ERROR_INVALID_PARAMETER},
      {"open.ini", 1, OwnerOnlySecurityDescriptor(), ERROR_INVALID_PARAMETER},
  };
  for (const auto& c : refused) {
    EXPECT_FALSE(SetFileSecurityA(c.name, c.what, c.descriptor)) << c.name;
    EXPECT_EQ(GetLastError(), c.error) << c.name;
  }
}

// The file is visible while its handle is open and is gone once that handle closes, with no delete
// call.
TEST_F(FilesTest, DeleteOnClose) {
  HANDLE file = CreateFileA("scratch.tmp", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  EXPECT_NE(GetFileAttributesA("scratch.tmp"), INVALID_FILE_ATTRIBUTES);
  CloseHandle(file);
  EXPECT_EQ(GetFileAttributesA("scratch.tmp"), INVALID_FILE_ATTRIBUTES);
}

}  // namespace
