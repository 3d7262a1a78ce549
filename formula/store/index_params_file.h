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

class CZtIndex;

// The saved values of indicator `before` follow an edit that made it
// `after`: its record is filed under after's name, and each parameter's
// values move to the place after gives a parameter of that name (letter case
// ignored); a parameter after lacks loses its values, a new one starts from
// after's current value in every slot. A record of after's name left by an
// indicator deleted before goes. The file is rewritten only when a record
// moves; bytes past its whole records stay as they were.
void FollowParamValues(const CZtIndex& before, const CZtIndex& after);
// The record of an indicator taken out of the store goes.
void DropParamValues(const char* name);
