// TNewsIndex: every known news header, ascending by news id, with a read mark
// per item; the newest kNewsFileItems persist in "%sdata\info\news.ntl".
#pragma once

#include <cstdint>

#include "platform/win/winapi.h"

constexpr int kNewsTitleSize = 80;

#pragma pack(push, 1)

struct NEWSITEM {
  // Bit 0 the read mark; bits 1-31 the news type (1-128).
  DWORD typeAndRead;
  // Bits 0-19 the date, a decimal number ending in MMDD; bits 20-31 the time
  // as the decimal number HHMM.
  DWORD dateTime;
  DWORD id;
  char title[kNewsTitleSize];  // NUL-terminated GBK
};

#pragma pack(pop)

constexpr int kNewsItemSize = 92;
static_assert(sizeof(NEWSITEM) == kNewsItemSize);

// The file: this magic, then at most kNewsFileItems items, oldest first.
constexpr char kNewsFileMagic[] = "ztni01";
constexpr int kNewsFileMagicSize = 6;
constexpr int kNewsFileItems = 5000;
// Room added beyond what is needed whenever the array is allocated.
constexpr int kNewsGrowItems = 1000;

inline DWORD NewsType(const NEWSITEM& item) { return item.typeAndRead >> 1; }
inline bool IsNewsRead(const NEWSITEM& item) { return item.typeAndRead & 1; }

class TNewsIndex {
 public:
  TNewsIndex() = default;
  // Saves, then frees the array.
  ~TNewsIndex();
  TNewsIndex(const TNewsIndex&) = delete;
  TNewsIndex& operator=(const TNewsIndex&) = delete;

  // Creates the info folder and reads the newest kNewsFileItems of the file;
  // a missing file or another magic leaves the index empty. There is always
  // an array afterwards unless memory ran out.
  void Load();
  // When dirty and an array exists: replaces the file with the newest
  // kNewsFileItems items and clears dirty. False when nothing was written.
  [[nodiscard]] bool Save();

  // The id of the first item of the type (0 any) from the oldest (direction 1)
  // or the newest (direction 0); -1 when there is none.
  int64_t LatestId(int direction, int type) const;
  // From the newest back, the first item of the type whose title equals
  // `text`, ASCII letters compared without regard to case.
  bool FindByTitle(int type, const char* text, NEWSITEM& out) const;
  // Puts the item in id order, replacing an item of the same id, and deletes
  // its body file so that it is fetched again. 0 only without an array.
  int Insert(const NEWSITEM& item, bool markDirty);
  // Makes room for n more items; when memory runs out the n oldest are
  // dropped instead. True when anything changed.
  bool EnsureRoom(int n);
  // The newest n items of the type (0 any), in ascending id order; the number copied.
  int GetLatest(int type, NEWSITEM* out, int n) const;
  // Marks the item of that id read (the index becomes dirty) and copies it.
  bool FindById(DWORD id, NEWSITEM& out);

  BYTE dirty = 0;
  BYTE fetching = 0;
  NEWSITEM* items = nullptr;
  DWORD capacity = 0;
  DWORD count = 0;
};

extern TNewsIndex gNewsIndex;

// "%sdata\info\%08u.txt": the body of a news item.
char* NewsBodyPath(DWORD id, char* out, int size);
