// %siparam.dat: parameter values per chart period. u32 version 1, then
// records of 2,064 bytes: a 16-byte indicator name (letter case ignored)
// and 256 doubles, the value of parameter p for period slot s at
// 16 + (p * 16 + s) * 8.
//
// A save tells the user when it fails (the old file stays whole) and when it
// finds a file of another version, which is copied to a free backup name
// ("iparam.dat.bak" ... ".bak9") before it is replaced.
#pragma once

#include <vector>

#include "platform/win/winapi.h"

constexpr char kParamFileName[] = "iparam.dat";
constexpr DWORD kParamFileVersion = 1;
constexpr size_t kParamRecordSize = 2064;
constexpr int kParamSlots = 16;

struct ParamRecord {
  char name[16];
  double values[16][kParamSlots];  // [parameter][slot]
};
static_assert(sizeof(ParamRecord) == kParamRecordSize, "ParamRecord is a 2,064-byte file record");

// The offset of the first whole record named `name` in a file of version 1,
// or -1; `wholeEnd` receives the end of the last whole record.
long FindParamRecord(const std::vector<BYTE>& file, const char* name, size_t& wholeEnd);
bool IsParamFileVersion1(const std::vector<BYTE>& file);
