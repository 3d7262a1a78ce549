/*
 * Checks a mix of system and C runtime calls: version, file attributes, threads, string
 * comparison, file access, library lookup and extended pens. Most tests walk a table of inputs and
 * expected results and also cover calls that have to be refused. The file tests create their files
 * through a scoped temporary folder and then reach them by relative path, so they depend on that
 * folder being the current directory. The library tests compare module handles before and after
 * loading and freeing.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>

#include "platform/testing/process/temp_dir.h"
#include "platform/win/gdi/tests/gdi_canvas.h"
#include "platform/win/winapi.h"

namespace {

TEST(SystemVersion, ReportsAnNtFamilyRelease) {
  // The low byte holds the major version and the next byte the minor one; a clear top bit marks
  // the NT family.
  DWORD version = GetVersion();
  EXPECT_EQ(version & 0x80000000u, 0u);
  OSVERSIONINFOA info{};
  info.dwOSVersionInfoSize = sizeof info;
  // Five DWORDs and a 128-character string: 20 + 128 = 148.
  ASSERT_EQ(sizeof info, 148u);
  ASSERT_TRUE(GetVersionExA(&info));
  EXPECT_EQ(info.dwMajorVersion, version & 0xFF);
  EXPECT_EQ(info.dwMinorVersion, (version >> 8) & 0xFF);
  // Major and minor are joined into one number so that they compare in order: 5.1 becomes 50001,
  // the lowest release accepted.
  EXPECT_GE(info.dwMajorVersion * 10000 + info.dwMinorVersion, 50001u);
  EXPECT_EQ(info.dwPlatformId, static_cast<DWORD>(VER_PLATFORM_WIN32_NT));
  // The size field tells the call which structure it was given; 100 matches none, so the call has
  // to fail.
  info.dwOSVersionInfoSize = 100;
  EXPECT_FALSE(GetVersionExA(&info));
  EXPECT_FALSE(GetVersionExA(nullptr));
}

TEST(FileAttributes, ReadOnlyComesAndGoesOtherAttributesAreAccepted) {
  platform::ScopedTempDir folder;
  std::ofstream(folder.path() + "/scratch.tmp") << "x";
  // Read-only is the one attribute expected to read back. Hidden, archive and temporary are
  // accepted without error, and a file left with nothing else reports NORMAL.
  struct Case {
    DWORD set;
    DWORD expected;
  } cases[] = {
      {FILE_ATTRIBUTE_READONLY, FILE_ATTRIBUTE_READONLY},
      {FILE_ATTRIBUTE_NORMAL, FILE_ATTRIBUTE_NORMAL},
      {FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN, FILE_ATTRIBUTE_READONLY},
      {FILE_ATTRIBUTE_TEMPORARY, FILE_ATTRIBUTE_NORMAL},
      {FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_TEMPORARY, FILE_ATTRIBUTE_NORMAL},
  };
  for (const Case& c : cases) {
    // Set under an upper-case name and read under a lower-case one, so the lookup has to ignore
    // case.
    EXPECT_TRUE(SetFileAttributesA(".\\SCRATCH.TMP", c.set)) << c.set;
    EXPECT_EQ(GetFileAttributesA(".\\scratch.tmp"), c.expected) << c.set;
  }
  // A directory accepts the call but still reports only that it is a directory.
  EXPECT_TRUE(SetFileAttributesA(".", FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(GetFileAttributesA("."), static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
  // Cleared so that the code checked below can only come from the failing call.
  SetLastError(0);
  EXPECT_FALSE(SetFileAttributesA(".\\absent.tmp", FILE_ATTRIBUTE_NORMAL));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

unsigned AddOne(void* argument) {
  // The increment shows that the argument arrived and how often the routine ran; the return value
  // becomes the thread's exit code.
  ++*static_cast<int*>(argument);
  return 42;
}

TEST(RuntimeThreads, BeginThreadExRunsTheRoutineAndGivesAWaitableHandle) {
  int counter = 0;
  unsigned id = 0;
  uintptr_t thread = _beginthreadex(nullptr, 0, AddOne, &counter, 0, &id);
  ASSERT_NE(thread, 0u);
  EXPECT_NE(id, 0u);
  HANDLE handle = reinterpret_cast<HANDLE>(thread);
  // The wait has to succeed before counter and the exit code are read, because until then the
  // thread may still be running.
  ASSERT_EQ(WaitForSingleObject(handle, 10000), WAIT_OBJECT_0);
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeThread(handle, &code));
  EXPECT_EQ(code, 42u);
  EXPECT_EQ(counter, 1);
  // _beginthreadex leaves the handle to its caller to close.
  EXPECT_TRUE(CloseHandle(handle));

  errno = 0;
  // A suspended start is expected to be refused. _beginthreadex reports failure as 0 and gives the
  // reason in errno.
  EXPECT_EQ(_beginthreadex(nullptr, 0, AddOne, &counter, CREATE_SUSPENDED, nullptr), 0u);
  EXPECT_EQ(errno, EINVAL);
}

// The comparison functions promise only the sign of their result, so any magnitude is reduced to
// -1, 0 or 1.
int Sign(int v) { return (v > 0) - (v < 0); }

TEST(RuntimeStrings, CompareWithoutRegardToAsciiCase) {
  struct Case {
    const char* a;
    const char* b;
    size_t count;  // 0: _stricmp
    int sign;
  } cases[] = {
      {"Alarm.WAV", "alarm.wav", 0, 0},
      {"abc", "abd", 0, -1},
      {"abc", "ab", 0, 1},
      {"", "", 0, 0},
      {"[Version]", "[VERSION]", 0, 0},
      {"\xB0\xA1", "\xB0\xC1", 0, -1},  // GBK bytes are compared unfolded
      {"EXPORT1", "export2", 6, 0},
      {"EXPORT1", "export2", 7, -1},
      {"ab", "ABC", 5, -1},
      {"x", "y", 0, -1},
  };
  for (const Case& c : cases) {
    // "EXPORT1" and "export2" agree over 6 characters and differ at the 7th, which shows that the
    // count is honoured. With "ab" and "ABC" the shorter string ends before the count of 5 and
    // sorts first.
    int got = c.count ? _strnicmp(c.a, c.b, c.count) : _stricmp(c.a, c.b);
    EXPECT_EQ(Sign(got), c.sign) << c.a << " / " << c.b << " / " << c.count;
  }
}

TEST(RuntimeFiles, AccessTellsWhetherAFileIsThere) {
  platform::ScopedTempDir folder;
  std::ofstream(folder.path() + "/Alarm.wav") << "RIFF";
  // Mode 0 asks whether the path exists, 4 whether it can be read, 6 whether it can be read and
  // written. Mode 1 is expected to be rejected as invalid even though the file is there.
  struct Case {
    const char* path;
    int mode;
    int result;
    int error;
  } cases[] = {
      {".\\alarm.WAV", 0, 0, 0},
      {".\\Alarm.wav", 4, 0, 0},
      {".\\Alarm.wav", 6, 0, 0},
      {".", 0, 0, 0},
      {".\\absent.wav", 0, -1, ENOENT},
      {".\\Alarm.wav", 1, -1, EINVAL},
  };
  for (const Case& c : cases) {
    errno = 0;
    EXPECT_EQ(_access(c.path, c.mode), c.result) << c.path << " " << c.mode;
    // errno means something only after a failure, so successful cases skip it.
    if (c.result) EXPECT_EQ(errno, c.error) << c.path;
  }
}

TEST(SystemLibraries, Kernel32IsLoadedAndReportsFreeSpaceBothWays) {
  HMODULE kernel = GetModuleHandleA("KERNEL32");
  ASSERT_NE(kernel, nullptr);
  using Ex = BOOL (*)(LPCSTR, PULARGE_INTEGER, PULARGE_INTEGER, PULARGE_INTEGER);
  using Clusters = BOOL (*)(LPCSTR, LPDWORD, LPDWORD, LPDWORD, LPDWORD);
  auto ex = reinterpret_cast<Ex>(GetProcAddress(kernel, "GetDiskFreeSpaceExA"));
  auto clusters = reinterpret_cast<Clusters>(GetProcAddress(kernel, "GetDiskFreeSpaceA"));
  ASSERT_NE(ex, nullptr);
  ASSERT_NE(clusters, nullptr);
  // A name the library does not offer yields null, and CreateFileW is expected to be such a name
  // here.
  EXPECT_EQ(GetProcAddress(kernel, "CreateFileW"), nullptr);

  ULARGE_INTEGER available{}, total{};
  // A null path means the disk of the current directory, in both calls.
  ASSERT_TRUE(ex(nullptr, &available, &total, nullptr));
  DWORD sectors = 0, bytes = 0, freeClusters = 0, allClusters = 0;
  ASSERT_TRUE(clusters(nullptr, &sectors, &bytes, &freeClusters, &allClusters));
  // Widened before multiplying, so that the product is not cut to 32 bits.
  uint64_t clusterBytes = uint64_t{sectors} * bytes;
  ASSERT_GT(clusterBytes, 0u);
  // The cluster count is a DWORD and is expected to stop at its maximum on a larger disk. With
  // 4096-byte clusters that happens at about 16 TiB.
  EXPECT_EQ(uint64_t{allClusters}, std::min<uint64_t>(total.QuadPart / clusterBytes, 0xFFFFFFFFu));
  // Other programs write meanwhile: the two answers agree within a margin.
  uint64_t fromClusters = uint64_t{freeClusters} * clusterBytes;
  // 64 << 20 is 67108864 bytes, or 64 MiB.
  uint64_t margin = uint64_t{64} << 20;
  if (available.QuadPart / clusterBytes < 0xFFFFFFFFu) {
    // The values are unsigned, so the smaller is subtracted from the larger; the other way round
    // would wrap to a huge number.
    EXPECT_LT(fromClusters > available.QuadPart ? fromClusters - available.QuadPart : available.QuadPart - fromClusters,
              margin);
  }
  EXPECT_FALSE(GetDiskFreeSpaceA(".\\absent\\", &sectors, &bytes, &freeClusters, &allClusters));

  // The system library stays loaded whatever its callers do.
  HMODULE loaded = LoadLibraryA("kernel32.dll");
  EXPECT_EQ(loaded, kernel);
  EXPECT_TRUE(FreeLibrary(loaded));
  // One more release than there were loads: it still has to succeed and leave the module in place.
  EXPECT_TRUE(FreeLibrary(loaded));
  EXPECT_EQ(GetModuleHandleA("Kernel32.DLL"), kernel);
}

TEST(SystemLibraries, Msimg32GivesTransparentBltWhenLoaded) {
  using Transparent = BOOL (*)(HDC, int, int, int, int, HDC, int, int, int, int, UINT);
  EXPECT_EQ(GetModuleHandleA("Msimg32.dll"), nullptr);
  HMODULE library = LoadLibraryA("Msimg32");
  ASSERT_NE(library, nullptr);
  // GetModuleHandleA adds no reference, so the single FreeLibrary at the end is enough to unload
  // the library again.
  EXPECT_EQ(GetModuleHandleA("MSIMG32.DLL"), library);
  auto blt = reinterpret_cast<Transparent>(GetProcAddress(library, "TransparentBlt"));
  ASSERT_NE(blt, nullptr);

  // A magenta-keyed icon drawn through the looked-up entry point.
  Canvas icon(4, 1), target(4, 1);
  // Magenta is the key: columns 0 and 2 are skipped and keep the target's white, while red and
  // blue are copied.
  const COLORREF row[] = {RGB(255, 0, 255), RGB(255, 0, 0), RGB(255, 0, 255), RGB(0, 0, 255)};
  for (int x = 0; x < 4; ++x) SetPixel(icon.dc(), x, 0, row[x]);
  ASSERT_TRUE(blt(target.dc(), 0, 0, 4, 1, icon.dc(), 0, 0, 4, 1, RGB(255, 0, 255)));
  std::vector<COLORREF> expected = {RGB(255, 255, 255), RGB(255, 0, 0), RGB(255, 255, 255), RGB(0, 0, 255)};
  EXPECT_EQ(target.Pixels(), expected);
  EXPECT_TRUE(FreeLibrary(library));
  EXPECT_EQ(GetModuleHandleA("Msimg32.dll"), nullptr);
}

TEST(ExtendedPens, GeometricPensShapeTheirDotsAndEnds) {
  LOGBRUSH black{BS_SOLID, RGB(0, 0, 0), 0};
  // LineTo leaves out its end point, so a solid line inks columns 1 to 8. The geometric dots run
  // one on, one off, the dashes three on, one off. The cosmetic dots run three on, three off, and
  // the line's end cuts the second one to 7 and 8.
  struct Case {
    const char* name;
    DWORD style;
    DWORD width;
    std::vector<int> inkedColumns;  // of row 2 of a line from (1, 2) to (9, 2)
  } cases[] = {
      {"geometric dotted, 1 pixel", PS_GEOMETRIC | PS_DOT | PS_ENDCAP_FLAT, 1, {1, 3, 5, 7}},
      {"geometric dashed, 1 pixel", PS_GEOMETRIC | PS_DASH | PS_ENDCAP_FLAT, 1, {1, 2, 3, 5, 6, 7}},
      {"cosmetic dotted", PS_COSMETIC | PS_DOT, 1, {1, 2, 3, 7, 8}},
      {"geometric solid", PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT, 1, {1, 2, 3, 4, 5, 6, 7, 8}},
  };
  for (const Case& c : cases) {
    Canvas canvas(12, 5);
    HPEN pen = ExtCreatePen(c.style, c.width, &black, 0, nullptr);
    ASSERT_NE(pen, nullptr) << c.name;
    HGDIOBJ old = SelectObject(canvas.dc(), pen);
    MoveToEx(canvas.dc(), 1, 2, nullptr);
    LineTo(canvas.dc(), 9, 2);
    SelectObject(canvas.dc(), old);
    DeleteObject(pen);
    std::vector<int> inked;
    for (auto [x, y] : canvas.Inked()) {
      EXPECT_EQ(y, 2) << c.name;
      // Kept in the order Inked returns them, so the comparison below also needs the columns from
      // left to right.
      inked.push_back(x);
    }
    EXPECT_EQ(inked, c.inkedColumns) << c.name;
  }

  // A wide line with flat ends stops at its end points; round ends reach past them.
  auto reach = [&](DWORD cap) {
    Canvas canvas(30, 15);
    HPEN pen = ExtCreatePen(PS_GEOMETRIC | PS_SOLID | cap, 7, &black, 0, nullptr);
    HGDIOBJ old = SelectObject(canvas.dc(), pen);
    MoveToEx(canvas.dc(), 10, 7, nullptr);
    LineTo(canvas.dc(), 20, 7);
    SelectObject(canvas.dc(), old);
    DeleteObject(pen);
    int left = 30;
    for (auto point : canvas.Inked()) left = std::min(left, point.first);
    return left;
  };
  EXPECT_GE(reach(PS_ENDCAP_FLAT), 10);
  EXPECT_LE(reach(PS_ENDCAP_ROUND), 8);

  // Four requests that have to yield no pen: a hatched brush with a dotted style, a cosmetic pen
  // wider than 1, a user style without any dash lengths, and a missing brush.
  LOGBRUSH hatched{BS_HATCHED, 0, HS_CROSS};
  EXPECT_EQ(ExtCreatePen(PS_GEOMETRIC | PS_DOT, 1, &hatched, 0, nullptr), nullptr);
  EXPECT_EQ(ExtCreatePen(PS_COSMETIC | PS_SOLID, 3, &black, 0, nullptr), nullptr);
  EXPECT_EQ(ExtCreatePen(PS_GEOMETRIC | PS_USERSTYLE, 1, &black, 0, nullptr), nullptr);
  EXPECT_EQ(ExtCreatePen(PS_GEOMETRIC | PS_DOT, 1, nullptr, 0, nullptr), nullptr);
}

}  // namespace
