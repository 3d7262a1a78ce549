// An installation tree for the store tests: <tmp>/bin is the current folder
// (the program folder), <tmp>/cfg holds the system store, the user
// directory is <tmp>/user. Message boxes are recorded and answered.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "formula/store/des_enc.h"
#include "formula/store/index_record.h"
#include "formula/store/index_store_file.h"
#include "marketdata/cache/data_paths.h"
#include "marketdata/cache/replace_file.h"
#include "platform/testing/process/temp_dir.h"
#include "platform/win/winapi.h"

namespace kxtest {

class StoreTree : public ::testing::Test {
 protected:
  StoreTree() {
    for (const char* sub : {"/bin", "/cfg", "/user"}) std::filesystem::create_directories(dir_.path() + sub);
    std::filesystem::current_path(dir_.path() + "/bin");
    std::strcpy(gUserDir, "..\\user\\");
    platform::SetMessageBoxResponder([this](const char* text, const char* caption, UINT) {
      boxes.push_back(std::string(caption) + "|" + text);
      return answer;
    });
  }
  // The responder captures this, so it is removed while boxes and answer still exist.
  ~StoreTree() override { platform::SetMessageBoxResponder(nullptr); }

  std::string Host(const char* relative) const { return dir_.path() + "/" + relative; }

  // A file that cannot be read or deciphered gives an empty vector, the same result as a file
  // without plain bytes.
  static std::vector<BYTE> ReadPlain(const char* path, const char* key = kStoreKey) {
    std::vector<BYTE> enciphered, plain;
    if (!ReadWholeFile(path, 1 << 26, enciphered)) return {};
    if (!CDesEnc(key).DecryptBytes(enciphered.data(), enciphered.size(), plain)) return {};
    return plain;
  }
  // A failed ASSERT returns from this helper alone; the caller runs on with the test marked as
  // failed.
  static void WritePlain(const char* path, const std::vector<BYTE>& plain, const char* key = kStoreKey) {
    const std::vector<BYTE> bytes = CDesEnc(key).EncryptBytes(plain.data(), plain.size());
    ASSERT_TRUE(ReplaceFileContents(path, bytes.data(), bytes.size())) << path;
  }

  // Entries have the form "caption|text", in the order shown. Tests compare the whole list, so
  // they clear it before the action they check.
  std::vector<std::string> boxes;
  int answer = IDOK;

 private:
  platform::ScopedTempDir dir_;
};

// Plain store bytes built piece by piece.
struct StoreBytes {
  std::vector<BYTE> bytes;
  // The magic and version come first, so chained calls start directly with a group.
  StoreBytes() {
    AppendBytes(bytes, kStoreMagic, kStoreMagicSize);
    AppendU32(bytes, kStoreVersion);
  }
  StoreBytes& Group(const char* name) {
    char field[32] = {};
    // At most 31 characters go into the zeroed 32-byte field, which therefore keeps a terminating
    // zero.
    std::strncpy(field, name, 31);
    AppendBytes(bytes, field, sizeof field);
    return *this;
  }
  StoreBytes& Index(const char* name, const char* formula, DWORD flags = 0) {
    CZtIndex index;
    std::strncpy(index.name, name, 15);
    index.SetFormulaText(formula);
    index.flags = flags;
    return Index(index);
  }
  StoreBytes& Index(const CZtIndex& index) {
    bytes.push_back(kEntryMarker);
    WriteIndexRecord(bytes, index);
    return *this;
  }
  StoreBytes& End() {
    // The zero stands where the next entry's marker would be, so it must follow the last Index.
    bytes.push_back(0);
    return *this;
  }
};

}  // namespace kxtest
