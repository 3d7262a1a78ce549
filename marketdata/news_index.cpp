/*
 * Keeps news headers in one heap array sorted by id and mirrors the newest part of it to a file.
 * Load has to run first, because without an array the lookups find nothing and Insert does
 * nothing. Insert finds its place by binary search, while the lookups scan from the newest end or,
 * for LatestId with direction 1, from the oldest. FindById and an Insert with markDirty set dirty,
 * and Save writes only when it is set.
 */
#include "marketdata/news_index.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "foundation/files/create_directories.h"
#include "foundation/files/file_io.h"
#include "foundation/files/gbk_text.h"
#include "foundation/containers/guarded_heap.h"
#include "marketdata/cache/data_paths.h"
#include "marketdata/cache/replace_file.h"

TNewsIndex gNewsIndex;

namespace {

char* NewsFilePath(char* out, int size) {
  snprintf(out, static_cast<size_t>(size), "%sdata\\info\\news.ntl", gDataRoot);
  return out;
}

bool OfType(const NEWSITEM& item, int type) { return type == 0 || NewsType(item) == static_cast<DWORD>(type); }

char FoldAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The title field equals `text`, ASCII letters in any case; the bytes of a
// double-byte character compare exactly.
bool TitleEquals(const char* title, const char* text) {
  int i = 0;
  while (i < kNewsTitleSize) {
    const auto c = static_cast<unsigned char>(title[i]);
    // A lead byte takes its second byte with it, because that byte may lie in the range a-z:
    // folded, 0x96 0x61 would equal 0x96 0x41, a different character.
    if (c >= 0x81 && i + 1 < kNewsTitleSize) {
      // When text ends here its NUL already differs from the lead byte, so text[i + 1] is not
      // read.
      if (title[i] != text[i] || title[i + 1] != text[i + 1]) return false;
      i += 2;
      continue;
    }
    if (FoldAscii(title[i]) != FoldAscii(text[i])) return false;
    if (c == 0) return true;
    ++i;
  }
  // Reached when the title fills its field without a NUL; text must then end at the same length.
  return text[i] == '\0';
}

NEWSITEM* AllocItems(DWORD n) { return static_cast<NEWSITEM*>(MemAlloc(static_cast<SIZE_T>(n) * kNewsItemSize)); }

}  // namespace

char* NewsBodyPath(DWORD id, char* out, int size) {
  snprintf(out, static_cast<size_t>(size), "%sdata\\info\\%08u.txt", gDataRoot, static_cast<unsigned>(id));
  return out;
}

TNewsIndex::~TNewsIndex() {
  (void)Save();  // a cache of the server's news: what is lost is fetched again
  MemFree(items);
}

void TNewsIndex::Load() {
  dirty = 0;
  char path[MAX_PATH];
  snprintf(path, sizeof path, "%sdata\\info", gDataRoot);
  (void)CreateDirectories(path);  // the index's save reports its own failure

  const int file = FileOpen(NewsFilePath(path, sizeof path), "rb");
  char magic[kNewsFileMagicSize];
  if (file != -1 && FileRead(file, magic, 1, kNewsFileMagicSize) == kNewsFileMagicSize &&
      memcmp(magic, kNewsFileMagic, kNewsFileMagicSize) == 0) {
    // The division leaves out an incomplete item at the end of the file.
    const DWORD n = (FileGetSize(file) - kNewsFileMagicSize) / kNewsItemSize;
    count = std::min<DWORD>(n, kNewsFileItems);
    // An array from an earlier Load is kept, which is why count is then limited to its capacity.
    if (!items) {
      items = AllocItems(count + kNewsGrowItems);
      capacity = items ? count + kNewsGrowItems : 0;
    }
    count = std::min(count, capacity);
    // Skips the oldest items: with 6000 in the file and count 5000, reading starts after the magic
    // and 1000 items.
    if (items && FileSeek(file, static_cast<LONG>(kNewsFileMagicSize + (n - count) * kNewsItemSize),
                          kFileSeekStart) != -1) {
      // After a short read only the items that arrived whole are counted.
      count = static_cast<DWORD>(FileRead(file, items, kNewsItemSize, static_cast<int>(count)) / kNewsItemSize);
      // A title in the file may fill its field with no NUL, and later code reads titles as
      // strings.
      for (DWORD k = 0; k < count; ++k) (void)KeepWholeText(items[k].title);
    } else {
      count = 0;
    }
  }
  FileClose(file);
  // Without a usable file an empty array is still made, since Insert refuses to work without one.
  if (!items) {
    items = AllocItems(kNewsGrowItems);
    capacity = items ? kNewsGrowItems : 0;
    count = 0;
  }
}

bool TNewsIndex::Save() {
  if (!dirty || !items) return false;
  const DWORD kept = std::min<DWORD>(count, kNewsFileItems);
  std::vector<char> bytes(kNewsFileMagicSize + static_cast<size_t>(kept) * kNewsItemSize);
  memcpy(bytes.data(), kNewsFileMagic, kNewsFileMagicSize);
  // Copies the tail of the array: with count 5010 and kept 5000 it starts at index 10.
  memcpy(bytes.data() + kNewsFileMagicSize, items + (count - kept), static_cast<size_t>(kept) * kNewsItemSize);
  char path[MAX_PATH];
  // On failure dirty stays set, so a later Save tries again.
  if (!ReplaceFileContents(NewsFilePath(path, sizeof path), bytes.data(), bytes.size())) return false;
  dirty = 0;
  return true;
}

int64_t TNewsIndex::LatestId(int direction, int type) const {
  if (!items) return -1;
  for (DWORD k = 0; k < count; ++k) {
    // Any direction other than 1 scans from the newest end.
    const NEWSITEM& item = items[direction == 1 ? k : count - 1 - k];
    if (OfType(item, type)) return item.id;
  }
  return -1;
}

bool TNewsIndex::FindByTitle(int type, const char* text, NEWSITEM& out) const {
  if (!items || !text) return false;
  // The test comes before the decrement, so the unsigned index stops after item 0 and an empty
  // array is not entered.
  for (DWORD k = count; k-- > 0;) {
    if (OfType(items[k], type) && TitleEquals(items[k].title, text)) {
      out = items[k];
      return true;
    }
  }
  return false;
}

int TNewsIndex::Insert(const NEWSITEM& item, bool markDirty) {
  if (!items) return 0;
  NEWSITEM copy = item;  // the item may live in the array that EnsureRoom moves
  (void)KeepWholeText(copy.title);
  // Must come before the search: growing replaces the array and a failed growth shifts the items,
  // and either would make a found position wrong.
  EnsureRoom(1);
  char path[MAX_PATH];
  (void)DeleteFileA(NewsBodyPath(copy.id, path, sizeof path));  // an old body is fetched anew when missing
  NEWSITEM* end = items + count;
  NEWSITEM* at =
      std::lower_bound(items, end, copy.id, [](const NEWSITEM& a, DWORD id) { return a.id < id; });
  // The first place whose id is not smaller. With ids 10, 20, 30, id 20 gives 1 and replaces; id
  // 25 gives 2 and moves 30 up.
  const DWORD p = static_cast<DWORD>(at - items);
  if (p < count && items[p].id == copy.id) {
    items[p] = copy;
  } else if (count < capacity) {
    memmove(items + p + 1, items + p, static_cast<size_t>(count - p) * kNewsItemSize);
    items[p] = copy;
    ++count;
  }
  if (markDirty) dirty = 1;
  return 1;
}

bool TNewsIndex::EnsureRoom(int n) {
  if (!items || n <= 0 || capacity >= count + static_cast<DWORD>(n)) return false;
  // With count 3 and n 1001 the new capacity is 3 + 1001 + 1000 = 2004.
  const DWORD grown = count + static_cast<DWORD>(n) + kNewsGrowItems;
  if (NEWSITEM* bigger = AllocItems(grown)) {
    memcpy(bigger, items, static_cast<size_t>(count) * kNewsItemSize);
    MemFree(items);
    items = bigger;
    capacity = grown;
    return true;
  }
  // The old array stays in use; giving up n items at the front frees n places at the end.
  const DWORD dropped = std::min<DWORD>(count, static_cast<DWORD>(n));
  memmove(items, items + dropped, static_cast<size_t>(count - dropped) * kNewsItemSize);
  count -= dropped;
  return true;
}

int TNewsIndex::GetLatest(int type, NEWSITEM* out, int n) const {
  if (!items || !out || n <= 0) return 0;
  DWORD start = count;
  int counted = 0;
  // Walks back to the oldest of the n newest matches, or to 0 when there are fewer; the second
  // loop then copies forward, which gives ascending ids.
  while (start > 0 && counted < n) {
    if (OfType(items[--start], type)) ++counted;
  }
  int copied = 0;
  for (DWORD k = start; k < count && copied < n; ++k) {
    if (OfType(items[k], type)) out[copied++] = items[k];
  }
  return copied;
}

bool TNewsIndex::FindById(DWORD id, NEWSITEM& out) {
  if (!items) return false;
  for (DWORD k = count; k-- > 0;) {
    if (items[k].id != id) continue;
    // Sets only the read bit, so the type above it is unchanged. The index becomes dirty even if
    // the item was already read.
    items[k].typeAndRead |= 1;
    dirty = 1;
    out = items[k];
    return true;
  }
  return false;
}
