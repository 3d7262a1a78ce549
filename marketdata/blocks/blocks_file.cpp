// TBlockGroup's blocks files: reading the current and the old format and
// writing the current one.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "foundation/files/gbk_text.h"
#include "marketdata/blocks/block_group.h"
#include "marketdata/instruments/field_text.h"
#include "marketdata/instruments/instrument_lookup.h"
#include "foundation/files/file_io.h"
#include "foundation/files/set_aside.h"
#include "marketdata/list_token.h"
#include "marketdata/instruments/markets.h"
#include "marketdata/cache/replace_file.h"

namespace {

constexpr char kFileInfoSection[] = "FileInfo";
constexpr char kVersionKey[] = "Version";
constexpr char kCurrentVersion[] = "1";
constexpr char kMemberKey[] = "I%d";
constexpr int kFirstListingSize = 4096;
// A listing larger than this is not a blocks file anyone wrote.
constexpr DWORD kLargestListing = 64u << 20;
// Old-format lines "NN  code": the market number's digits and where the code starts.
constexpr int kOldMarketDigits = 2;
constexpr int kOldCodeOffset = 4;
constexpr int kOldLineSize = 256;
constexpr unsigned char kGbkLeadByteFirst = 0x81;
constexpr char kPartlyReadText[] =
    "板块文件 %s 中有未能读入的内容（重名、无名或名称过长的板块，过长或不是成员的行，或超出上限的板块与成员）。"
    "为免其中的板块丢失，本次运行中对这些板块的修改不会写入该文件。";
constexpr char kPartlyReadCaption[] = "提示";
constexpr char kNotWrittenText[] = "板块文件 %s 无法写入，对板块的修改没有保存。  ";

// A whole listing of the profile functions (section names with a null
// section, else the section's lines), however long; `length` is set to the
// bytes of its items with their NULs, so that an empty item (a section
// without a name) is not taken for the end.
std::vector<char> ReadListing(const char* section, const char* file, DWORD* length = nullptr) {
  std::vector<char> listing(kFirstListingSize);
  for (;;) {
    const DWORD size = static_cast<DWORD>(listing.size());
    const DWORD got = section ? GetPrivateProfileSectionA(section, listing.data(), size, file)
                              : GetPrivateProfileSectionNamesA(listing.data(), size, file);
    if (got + 2 < size || size >= kLargestListing) {
      listing.resize(got + 2 <= size ? got + 2 : size);
      if (length) *length = got + 2 <= size ? got : size - 2;
      return listing;
    }
    listing.resize(listing.size() * 2);
  }
}

// The items of a listing of `length` bytes, empty ones included.
std::vector<const char*> ListingItems(const std::vector<char>& listing, DWORD length) {
  std::vector<const char*> items;
  for (DWORD at = 0; at < length && at < listing.size(); at += static_cast<DWORD>(strlen(&listing[at])) + 1) {
    items.push_back(&listing[at]);
  }
  return items;
}

// The section headers of the file ("[" first on a line after blanks), as
// the profile functions find them; -1 when it cannot be read whole.
int CountSectionHeaders(const char* path) {
  const int file = FileOpen(path, "rb");
  if (file == -1) return -1;
  const DWORD size = FileGetSize(file);
  std::vector<char> bytes(size <= kLargestListing ? size : 0);
  const int got = bytes.empty() ? 0 : FileRead(file, bytes.data(), 1, static_cast<int>(bytes.size()));
  FileClose(file);
  if (size > kLargestListing || got != static_cast<int>(bytes.size())) return -1;
  int headers = 0;
  bool lineStart = true;
  for (char c : bytes) {
    if (c == '\n') {
      lineStart = true;
    } else if (lineStart && c != ' ' && c != '\t') {
      headers += c == '[' ? 1 : 0;
      lineStart = false;
    }
  }
  return headers;
}

// Marks the set partly read when its file has sections the listing does
// not tell apart (two of one name) or a section without a name.
void CheckSectionNames(BLOCKSET& set, const std::vector<const char*>& names) {
  if (CountSectionHeaders(set.file) != static_cast<int>(names.size())) set.partlyRead = 1;
  for (const char* name : names) set.partlyRead |= *name ? 0 : 1;
}

// The member key "I<n>" (letter case aside) of a current-format line
// "key=value", and its number.
bool MemberKeyOf(const char* line, std::string& key, long& number) {
  if (line[0] != 'I' && line[0] != 'i') return false;
  if (line[1] < '0' || line[1] > '9') return false;
  char* end = nullptr;
  number = strtol(line + 1, &end, 10);
  if (*end != '=') return false;
  key.assign(line, static_cast<size_t>(end - line));
  return true;
}

// The member keys of a block section in the order of their numbers, gaps
// or not; false when a key is written twice (the profile functions read the
// first only) or the section holds a line other than a member, which a save
// would not write back.
bool MemberKeys(const char* section, const char* file, std::vector<std::string>& keys) {
  DWORD length = 0;
  const std::vector<char> lines = ReadListing(section, file, &length);
  std::vector<std::pair<long, std::string>> numbered;
  std::set<std::string> seen;  // "i" and the digits: the key as the profile functions compare it
  bool unique = true;
  for (const char* line : ListingItems(lines, length)) {
    std::string key;
    long number = 0;
    if (!MemberKeyOf(line, key, number)) {
      unique = false;
      continue;
    }
    unique = seen.insert("i" + key.substr(1)).second && unique;
    numbered.emplace_back(number, key);
  }
  std::stable_sort(numbered.begin(), numbered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  keys.clear();
  for (const auto& k : numbered) keys.push_back(k.second);
  return unique;
}

// True when a block of the set already has the name, letter case aside: the
// profile functions would read two such sections as one.
bool NameTaken(const BLOCKSET& set, const BLOCKINFO& block) {
  for (int b = 0; b < set.blockCount; ++b) {
    const BLOCKINFO& other = gBlocks[set.blockIds[b]];
    if (&other != &block && FieldEqualsNoCase(other.name, kBlockNameSize, block.name)) return true;
  }
  return false;
}

// Appends a member as the file lists it; duplicates stay as written.
void AppendMember(BLOCKINFO& block, const STKNAME& name) {
  block.members[block.memberCount] = {name.market, name.cls, name.index, block.memberCount};
  ++block.memberCount;
}

bool IsFull(const BLOCKINFO& block) { return block.memberCount + block.unresolvedCount >= kMaxBlockMembers; }

// "<market directory> <code>" of a loaded market; null when the first word
// names no loaded market.
TMarketData* MarketOfLine(const char* line, char* code, int codeSize) {
  char directory[kBlockLineSize];
  char format[32];
  snprintf(format, sizeof format, "%%%ds %%%ds", kBlockLineSize - 1, codeSize - 1);
  if (sscanf(line, format, directory, code) != 2) return nullptr;
  return FindMarketByName(directory);
}

// Adds the instrument of a current-format line, or keeps the line.
void AddCurrentLine(BLOCKINFO& block, const char* line) {
  char code[kBlockLineSize];
  TMarketData* market = MarketOfLine(line, code, sizeof code);
  const STKNAME* name = market ? market->FindInstrument(code) : nullptr;
  if (name) {
    AppendMember(block, *name);
  } else {
    KeepUnresolvedMember(block, line);
  }
}

// Adds the instrument of an old-format line ("<directory> <code>" or
// "NN  <code>"), or keeps the line.
void AddOldLine(BLOCKINFO& block, const char* line) {
  char code[kBlockLineSize];
  const STKNAME* name = nullptr;
  if (TMarketData* market = MarketOfLine(line, code, sizeof code)) {
    name = market->FindInstrument(code);
  } else if (strlen(line) > static_cast<size_t>(kOldCodeOffset)) {
    char digits[kOldMarketDigits + 1] = {};
    memcpy(digits, line, kOldMarketDigits);
    int number = atoi(digits);
    name = LookupInstrument(line + kOldCodeOffset, number, false);
  }
  if (name) {
    AppendMember(block, *name);
  } else {
    KeepUnresolvedMember(block, line);
  }
}

bool IsFileInfo(const char* section) {
  return FieldEqualsNoCase(section, static_cast<int>(strlen(section)), kFileInfoSection);
}

// True when [FileInfo] holds a line besides the version, which a save would
// not write back.
bool FileInfoHasMore(const char* file) {
  DWORD length = 0;
  const std::vector<char> lines = ReadListing(kFileInfoSection, file, &length);
  for (const char* line : ListingItems(lines, length)) {
    const size_t key = strlen(kVersionKey);
    if (!FieldEqualsNoCase(line, static_cast<int>(key), kVersionKey) || line[key] != '=') return true;
  }
  return false;
}

// Names the block after its section; a name that does not fit whole would be
// saved cut, so the set counts as partly read.
void NameBlock(BLOCKSET& set, BLOCKINFO& block, const char* section) {
  const size_t length = strlen(section);
  SetBlockName(block, section, static_cast<int>(length));
  if (strnlen(block.name, kBlockNameSize) != length || NameTaken(set, block)) set.partlyRead = 1;
}

void AppendMemberLine(std::string& text, int& number, const char* value) {
  char key[16];
  snprintf(key, sizeof key, kMemberKey, ++number);
  text.append(key).append("=").append(value).append("\r\n");
}

}  // namespace

BlockNameFit CheckBlockName(const char* name) {
  const size_t length = name ? strlen(name) : 0;
  if (length == 0 || name[0] == ' ' || name[0] == '\t' || name[length - 1] == ' ' || name[length - 1] == '\t')
    return BlockNameFit::kUnfit;
  for (size_t i = 0; i < length; ++i) {
    if (static_cast<unsigned char>(name[i]) >= kGbkLeadByteFirst) {
      ++i;  // a second byte may equal "]"
    } else if (name[i] == ']') {
      return BlockNameFit::kUnfit;
    }
  }
  return IsFileInfo(name) ? BlockNameFit::kReserved : BlockNameFit::kFits;
}

void TBlockGroup::LoadBlocksFile(BLOCKSET& set, BYTE origin) {
  // What is no settings file, or names a version this program cannot read,
  // would be converted as an old file and written over.
  if (SetAsideUnlessText(set.file)) return;
  if (GetPrivateProfileIntA(kFileInfoSection, kVersionKey, 0, set.file) == 0) {
    if (GetFileAttributesA(set.file) == INVALID_FILE_ATTRIBUTES) return;
    char version[2];
    if (GetPrivateProfileStringA(kFileInfoSection, kVersionKey, "", version, sizeof version, set.file) > 0 &&
        SetFileAside(set.file))
      return;
    LoadBlocksFileOld(set, origin);
    (void)SaveBlocksFile(set);  // tells the user itself; the blocks read stay in memory
    return;
  }
  DWORD length = 0;
  const std::vector<char> sections = ReadListing(nullptr, set.file, &length);
  const std::vector<const char*> names = ListingItems(sections, length);
  CheckSectionNames(set, names);
  if (FileInfoHasMore(set.file)) set.partlyRead = 1;
  for (const char* section : names) {
    if (!*section || IsFileInfo(section)) continue;
    BLOCKINFO* block = set.blockCount < kMaxBlocks ? AllocBlock() : nullptr;
    if (!block) {
      set.partlyRead = 1;
      continue;
    }
    block->setId = set.setId;
    block->key = set.blockCount;
    block->origin = origin;
    NameBlock(set, *block, section);
    std::vector<std::string> keys;
    if (!MemberKeys(section, set.file, keys)) set.partlyRead = 1;
    // Two bytes more than a line holds: a longer value shows even when the
    // read stops short of a double-byte character.
    char value[kBlockLineSize + 2];
    for (const std::string& key : keys) {
      const DWORD length = GetPrivateProfileStringA(section, key.c_str(), "", value, sizeof value, set.file);
      if (length == 0) continue;
      if (length >= static_cast<DWORD>(kBlockLineSize)) {
        set.partlyRead = 1;
        value[WholeCharactersLength(value, kBlockLineSize - 1)] = 0;
      }
      if (IsFull(*block)) {
        set.partlyRead = 1;
        break;
      }
      AddCurrentLine(*block, value);
    }
    set.blockIds[set.blockCount++] = block->blockId;
  }
}

void TBlockGroup::LoadBlocksFileOld(BLOCKSET& set, BYTE origin) {
  DWORD length = 0;
  const std::vector<char> sections = ReadListing(nullptr, set.file, &length);
  CheckSectionNames(set, ListingItems(sections, length));
  int remaining = static_cast<int>(sections.size());
  char section[kOldLineSize];
  WORD key = 0;
  for (const char* at = sections.data(); (at = NextListToken(at, section, sizeof section, remaining));) {
    BLOCKINFO* block = set.blockCount < kMaxBlocks ? AllocBlock() : nullptr;
    if (!block) {
      set.partlyRead = 1;
      break;
    }
    block->setId = set.setId;
    block->key = key++;
    block->origin = origin;
    NameBlock(set, *block, section);
    const std::vector<char> lines = ReadListing(section, set.file);
    int left = static_cast<int>(lines.size());
    char line[kOldLineSize];
    for (const char* p = lines.data(); (p = NextListToken(p, line, sizeof line, left));) {
      if (IsFull(*block)) {
        set.partlyRead = 1;
        break;
      }
      // A line that may not fit a kept line, whole.
      if (strlen(line) >= static_cast<size_t>(kBlockLineSize)) set.partlyRead = 1;
      AddOldLine(*block, line);
    }
    set.blockIds[set.blockCount++] = block->blockId;
  }
}

bool TBlockGroup::SaveBlocksFile(BLOCKSET& set) {
  if (!set.file[0]) return false;
  if (set.partlyRead) {
    if (!set.partlyReadTold) {
      set.partlyReadTold = 1;
      char text[kBlockFileSize + 256];
      snprintf(text, sizeof text, kPartlyReadText, set.file);
      MessageBoxA(nullptr, text, kPartlyReadCaption, MB_OK | MB_ICONWARNING | MB_TOPMOST);
    }
    return false;
  }
  std::string text = std::string("[") + kFileInfoSection + "]\r\n" + kVersionKey + "=" + kCurrentVersion + "\r\n";
  for (int b = 0; b < set.blockCount; ++b) {
    const BLOCKINFO* block = FindBlockById(set.blockIds[b]);
    if (!block) continue;
    text.append("\r\n[").append(block->name, strnlen(block->name, kBlockNameSize)).append("]\r\n");
    int number = 0;
    int kept = 0;
    char value[kBlockLineSize];
    for (int i = 0; i < block->memberCount; ++i) {
      for (; kept < block->unresolvedCount && block->unresolved[kept].position <= i; ++kept) {
        AppendMemberLine(text, number, block->unresolved[kept].line);
      }
      const BLOCKMEMBER& member = block->members[i];
      const STKNAME* name = GetInstrument(STKPTR(member.market, member.cls, member.instrument));
      if (!name) continue;
      const TMarketData* market = MarketAt(member.market);
      snprintf(value, sizeof value, "%.*s %.*s", static_cast<int>(strnlen(market->description.directory,
                                                                          sizeof market->description.directory)),
               market->description.directory, static_cast<int>(strnlen(name->code, kCodeSize)), name->code);
      AppendMemberLine(text, number, value);
    }
    for (; kept < block->unresolvedCount; ++kept) AppendMemberLine(text, number, block->unresolved[kept].line);
  }
  if (ReplaceFileContents(set.file, text.data(), text.size())) return true;
  // The blocks stay as they are in memory: the user hears that they are not on disk.
  char message[kBlockFileSize + 128];
  snprintf(message, sizeof message, kNotWrittenText, set.file);
  MessageBoxA(nullptr, message, "错误", MB_OK | MB_ICONERROR | MB_TOPMOST);
  return false;
}
