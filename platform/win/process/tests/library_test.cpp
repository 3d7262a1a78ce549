/*
 * Loads a small sample library under Windows-style names and checks how a name finds its shared
 * object, how references are counted and which errors come back. Copies of the sample in a
 * temporary folder, which is the current folder while it exists, stand for libraries outside the
 * program's own folder. Loaded modules are shared by the process, so each test frees what it
 * loads; later ones expect the names to be unloaded.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/testing/process/temp_dir.h"
#include "platform/win/winapi.h"

namespace {

using AddFunction = int (*)(int, int);

std::filesystem::path SampleLibrary() {
  // The sample is looked up beside the running test program, so the current folder does not
  // matter.
  return std::filesystem::read_symlink("/proc/self/exe").parent_path() / "libkxsample.so";
}

int CallAdd(HMODULE module) {
  auto add = reinterpret_cast<AddFunction>(GetProcAddress(module, "SampleAdd"));
  // -1 marks a missing export, distinct from the sum 5 that the callers expect.
  return add ? add(2, 3) : -1;
}

TEST(Library, LoadsASharedObjectByItsDllName) {
  platform::ScopedTempDir folder;
  std::filesystem::copy_file(SampleLibrary(), folder.path() + "/Account.so");
  std::ofstream(folder.path() + "/junk.so") << "not a library";
  struct Case {
    const char* name;
    DWORD error;  // 0 when it loads
  } cases[] = {
      {"KXSAMPLE.DLL", 0},          // lib prefix, the program's folder
      {"kxsample", 0},              // ".dll" may be left out
      {".\\ACCOUNT.DLL", 0},        // the current folder, no prefix
      {"..\\" "%s\\account.dll", 0},
      {".\\absent.dll", ERROR_MOD_NOT_FOUND},
      {"absent.dll", ERROR_MOD_NOT_FOUND},
      {".\\junk.dll", ERROR_BAD_EXE_FORMAT},
  };
  std::string folderName = folder.path().substr(folder.path().rfind('/') + 1);
  for (const Case& c : cases) {
    char name[MAX_PATH];
    // Only one name has a %s: it goes up from the temporary folder and back down by its name. The
    // others ignore the argument.
    std::snprintf(name, sizeof name, c.name, folderName.c_str());
    SetLastError(0);
    HMODULE module = LoadLibraryA(name);
    if (c.error) {
      EXPECT_EQ(module, nullptr) << name;
      EXPECT_EQ(GetLastError(), c.error) << name;
      continue;
    }
    ASSERT_NE(module, nullptr) << name;
    EXPECT_EQ(CallAdd(module), 5) << name;
    EXPECT_TRUE(FreeLibrary(module));
  }
}

TEST(Library, CountsReferences) {
  EXPECT_EQ(GetModuleHandleA("kxsample.dll"), nullptr);
  HMODULE first = LoadLibraryA("kxsample.dll");
  HMODULE second = LoadLibraryA("KxSample.DLL");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(second, first);
  EXPECT_EQ(GetModuleHandleA("KXSAMPLE"), first);
  EXPECT_EQ(GetProcAddress(first, "NoSuchFunction"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
  EXPECT_TRUE(FreeLibrary(first));
  // One of the two references is left, so the code must still be callable. The second FreeLibrary
  // unloads it, and a third is refused.
  EXPECT_EQ(CallAdd(second), 5);
  EXPECT_TRUE(FreeLibrary(second));
  EXPECT_EQ(GetModuleHandleA("kxsample.dll"), nullptr);
  EXPECT_FALSE(FreeLibrary(first));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_NE(GetModuleHandleA(nullptr), nullptr);
}

TEST(Library, ProvidesSystemLibrariesItself) {
  HMODULE psapi = LoadLibraryA("PSAPI.DLL");
  ASSERT_NE(psapi, nullptr);
  // The export is the very function linked into this program, not one from a file.
  EXPECT_EQ(GetProcAddress(psapi, "GetModuleFileNameExA"), reinterpret_cast<FARPROC>(&GetModuleFileNameExA));
  EXPECT_TRUE(FreeLibrary(psapi));
}

}  // namespace

namespace {

TEST(Library, ABareNameFindsTheLoadedLibraryWhateverFolderItCameFrom) {
  platform::ScopedTempDir folder;
  std::filesystem::copy_file(SampleLibrary(), folder.path() + "/Account.so");
  const std::string folderName = folder.path().substr(folder.path().rfind('/') + 1);
  const std::string path = "..\\" + folderName + "\\account.dll";
  EXPECT_EQ(GetModuleHandleA("account.dll"), nullptr);
  HMODULE module = LoadLibraryA(path.c_str());
  ASSERT_NE(module, nullptr);
  // Loaded by path, yet found by its bare name in another case, with or without the extension.
  EXPECT_EQ(GetModuleHandleA("ACCOUNT.DLL"), module);
  EXPECT_EQ(GetModuleHandleA("account"), module);
  EXPECT_EQ(GetModuleHandleA(path.c_str()), module);
  EXPECT_TRUE(FreeLibrary(module));
  EXPECT_EQ(GetModuleHandleA("account.dll"), nullptr);
}

}  // namespace
