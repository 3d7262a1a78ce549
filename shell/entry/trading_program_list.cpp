/*
 * Reads the trading program slots from TRADING.INI and splits a program's path into full path and
 * folder. Nothing is cached, so each call sees the file as it is now.
 */
#include "shell/entry/trading_program_list.h"

#include <cstdio>
#include <cstring>

#include "foundation/files/gbk_text.h"
#include "platform/win/winapi.h"
#include "shell/entry/user_files.h"

namespace {

// Name<number>, cut by whole characters when the file holds more than fits.
void ReadName(int number, char (&name)[kTradingProgramNameSize]) {
  char key[16];
  std::snprintf(key, sizeof key, "Name%d", number);
  GetPrivateProfileStringA("CONSIGN", key, "", name, sizeof name, kTradingIni);
  name[WholeCharactersLength(name, std::strlen(name))] = 0;
}

}  // namespace

TradingProgram ReadTradingProgram(int number) {
  TradingProgram program;
  char key[16];
  std::snprintf(key, sizeof key, "Exe%d", number);
  GetPrivateProfileStringA("CONSIGN", key, "", program.path, sizeof program.path, kTradingIni);
  ReadName(number, program.name);
  return program;
}

// The buffer has 1,025 bytes, so up to 1,024 characters can arrive: 1,023 are accepted, while
// 1,024 mean a path that is too long or already cut.
bool TradingProgram::PathTooLong() const {
  return std::strlen(path) >= static_cast<size_t>(kTradingProgramPathSize);
}

std::vector<TradingMenuProgram> TradingMenuPrograms() {
  std::vector<TradingMenuProgram> programs;
  for (int number = 0; number < kTradingProgramSlots; ++number) {
    TradingMenuProgram program{number, {}};
    ReadName(number, program.name);
    if (program.name[0]) programs.push_back(program);
  }
  return programs;
}

bool TradingProgramLocation(const char* path, char (&full)[kTradingProgramPathSize],
                            char (&folder)[kTradingProgramPathSize]) {
  LPSTR filePart = nullptr;
  const DWORD length = GetFullPathNameA(path, sizeof full, full, &filePart);
  if (length == 0 || length >= sizeof full) return false;
  // For C:\a\b.exe filePart points at offset 5, giving the folder C:\a\. A path that ends in a
  // separator has no file part and is all folder.
  const size_t folderLength = filePart && filePart > full ? static_cast<size_t>(filePart - full) : length;
  std::memcpy(folder, full, folderLength);
  folder[folderLength] = 0;
  return true;
}
