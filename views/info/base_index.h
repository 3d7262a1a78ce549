// The base-information files of an instrument: an index of 256-byte records
// (BASEINDEXREC) ..\Data\<market dir>\base\<code><kind>.idx and the text file
// <code><kind>.txt whose sections the records point at.
#pragma once

#include <string>
#include <vector>

#include "marketdata/instruments/stkptr.h"
#include "platform/win/winapi.h"

constexpr int kBaseTitleSize = 64;
constexpr int kBaseKeySize = 80;
constexpr DWORD kBaseWholeFile = 0xFFFFFFFF;

#pragma pack(push, 1)
struct BASEINDEXREC {
  BYTE unused0[3];
  DWORD date;  // yyyymmdd
  DWORD time;  // hhmmss
  char title[kBaseTitleSize];
  char key[kBaseKeySize];
  DWORD offset;  // kBaseWholeFile: the whole text file
  DWORD length;
  BYTE unused163[93];
};
#pragma pack(pop)
constexpr int kBaseIndexRecordSize = 256;
static_assert(sizeof(BASEINDEXREC) == kBaseIndexRecordSize);

// The instrument's name-table record, or null when it is not known.
const struct STKNAME* InstrumentName(STKPTR instrument);
// "%sData\<dir>\base\<code><kind><extension>"; false for an unknown instrument.
bool BaseFilePath(STKPTR instrument, int kind, const char* extension, char* out, int size);

// Up to `limit` records from the start of the index (missing file: none).
std::vector<BASEINDEXREC> ReadBaseIndexHead(STKPTR instrument, int kind, int limit);
// The last min(n, limit) records of the index, oldest first.
std::vector<BASEINDEXREC> ReadBaseIndexTail(STKPTR instrument, int kind, int limit);
// A title or key bounded by its field and cut at a character boundary.
std::string BaseTitle(const BASEINDEXREC& record, size_t maxBytes = kBaseTitleSize - 1);
std::string BaseKey(const BASEINDEXREC& record);

enum class SectionCut { kNoTextFile, kEmpty, kText };
// The record's section of the text file (the whole file for kBaseWholeFile),
// read in chunks of 4,096 bytes up to the first short read; empty when the
// length is 0 or its first byte is 0.
SectionCut CutSection(STKPTR instrument, int kind, const BASEINDEXREC& record, std::string& text);
// Whether the user may ask the server for the instrument's base files.
bool MayRequestBase(STKPTR instrument);
