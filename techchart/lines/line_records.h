// The stored forms of the drawing lines ("PSL6", 356-byte records) and of the
// main chart's reference lines ("PSR1", 160-byte records): byte images,
// whole-file encoding and decoding, and the key each record is matched by.
// Pure: bytes in, records out.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/win/winapi.h"

#pragma pack(push, 1)
struct LINEREC {
  char indicator[16];  // name of the pane's indicator
  int period;          // chart period code
  char market[9];      // the market's directory name
  char code[7];        // instrument code
  WORD tool;
  DWORD time[2];       // PACKTIME of anchors 0 and 1
  BYTE unused[2];
  float value[2];
  char text[256];
  int fontHeight;
  DWORD colour;
  int fontStyle;
  char faceName[32];
};

struct REFLINEREC {
  char market[9];
  char code[7];
  BYTE decimals[16];
  double value[16];  // ends at the first NaN
};
#pragma pack(pop)
static_assert(sizeof(LINEREC) == 356, "LINEREC is a 356-byte file record");
static_assert(sizeof(REFLINEREC) == 160, "REFLINEREC is a 160-byte file record");

constexpr char kLineFileMagic[4] = {'P', 'S', 'L', '6'};
constexpr char kRefLineFileMagic[4] = {'P', 'S', 'R', '1'};

// The outcome of reading a file's bytes.
enum class RecordFileRead {
  kOk,        // records holds every byte past the header: the header's count of records, or
              // fewer when the file ends early on a record boundary
  kBadMagic,  // not this file's magic, or too short for the header
  kUncounted, // bytes past the records read (more records than the count says, or part of
              // one): a rewrite from the records would lose them
};

RecordFileRead ParseLineFile(const BYTE* bytes, size_t size, std::vector<LINEREC>& records);
RecordFileRead ParseRefLineFile(const BYTE* bytes, size_t size, std::vector<REFLINEREC>& records);
std::vector<BYTE> BuildLineFile(const std::vector<LINEREC>& records);
std::vector<BYTE> BuildRefLineFile(const std::vector<REFLINEREC>& records);

// Market and code equal without regard to ASCII case, each within its field.
bool RecordKeyMatches(const char* recordMarket, const char* recordCode, const char* market, const char* code);
bool LineRecordMatches(const LINEREC& record, const char* market, const char* code, int period);

// A fixed-width field copied from a string: cut to width - 1 bytes of whole
// characters, zero-filled.
void CopyField(char* field, size_t width, const char* text);
// A field read into a string: at most width bytes of whole characters,
// always terminated (out has width + 1 bytes).
void ReadField(char* out, const char* field, size_t width);

// The reference values of a record up to its first NaN (at most 16).
int RefLineCount(const REFLINEREC& record);
// The double whose 8 bytes are all 0xFF: the end of a record's list.
double RefLineEnd();
