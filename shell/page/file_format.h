// The page file: an 8-byte magic naming the version, the page name, the body
// length and the body, a tree of node records addressed by body offsets. Each
// leaf's node record is followed by its view record and its cell data, whose
// sizes depend on the version. Only version 12 is written.
#pragma once

#include <cstddef>

#include "platform/win/winapi.h"

constexpr int kPageMagicSize = 8;
constexpr char kPageMagicStem[] = "ztpage";  // followed by two decimal digits
constexpr int kPageNameAt = 8;
constexpr int kPageNameSize = 64;
constexpr int kPageBodyLengthAt = 72;
constexpr int kPageHeaderSize = 76;
constexpr int kPageVersionWritten = 12;

// The version a magic names: 5, 7, 8, 9, 10, 11 or 12; 0 for anything else
// (there is no version 6).
int PageFileVersion(const BYTE* magic);
// The magic of a version, as written.
void PageFileMagic(int version, char (&magic)[kPageMagicSize]);

// MVNODE_FILE: one node of the tree. Child offsets are body offsets, 0 = none.
struct MVNODE_FILE {
  DWORD first;
  DWORD second;
  DWORD leaf;  // any value but 0 marks a leaf
  DWORD split;
  float ratio;
};
static_assert(sizeof(MVNODE_FILE) == 20, "MVNODE_FILE is a 20-byte file record");

// The file form of a view record: the version's attributes, then for quote
// lists the names of the tab blocks, then the instrument text "%s %s" of
// market directory and code.
constexpr int kPageBlockNameSize = 16;
constexpr int kPageInstrumentTextSize = 32;

// What differs between versions in a leaf's records.
struct PageRecordLayout {
  int version;
  int viewSize;        // the file form of the view record
  int attrBytes;       // the attribute record at its start
  int blockNames;      // how many block names follow it
  int instrumentTextAt;  // -1: no instrument text
  int cellSize;        // the cell data
};
// The layout of a readable version, or null.
const PageRecordLayout* PageLayoutOf(int version);
