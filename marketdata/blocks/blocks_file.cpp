// TBlockGroup's blocks files: reading the current and the old format and
// writing the current one.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "marketdata/blocks/block_group.h"
#include "marketdata/instruments/field_text.h"
#include "marketdata/instruments/instrument_lookup.h"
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

// A whole listing of the profile functions (section names with a null
// section, else the section's lines), however long.
std::vector<char> ReadListing(const char* section, const char* file) {
  std::vector<char> listing(kFirstListingSize);
  for (;;) {
    const DWORD size = static_cast<DWORD>(listing.size());
    const DWORD got = section ? GetPrivateProfileSectionA(section, listing.data(), size, file)
                              : GetPrivateProfileSectionNamesA(listing.data(), size, file);
    if (got + 2 < size || size >= kLargestListing) {
      listing.resize(got + 2 <= size ? got + 2 : size);
      return listing;
    }
    listing.resize(listing.size() * 2);
  }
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

void AppendMemberLine(std::string& text, int& number, const char* value) {
  char key[16];
  snprintf(key, sizeof key, kMemberKey, ++number);
  text.append(key).append("=").append(value).append("\r\n");
}

}  // namespace

void TBlockGroup::LoadBlocksFile(BLOCKSET& set, BYTE origin) {
  if (GetPrivateProfileIntA(kFileInfoSection, kVersionKey, 0, set.file) == 0) {
    if (GetFileAttributesA(set.file) == INVALID_FILE_ATTRIBUTES) return;
    LoadBlocksFileOld(set, origin);
    SaveBlocksFile(set);
    return;
  }
  const std::vector<char> sections = ReadListing(nullptr, set.file);
  for (const char* section = sections.data(); *section; section += strlen(section) + 1) {
    if (IsFileInfo(section)) continue;
    BLOCKINFO* block = AllocBlock();
    if (!block) continue;
    block->setId = set.setId;
    block->key = set.blockCount;
    block->origin = origin;
    SetBlockName(*block, section, static_cast<int>(strlen(section)));
    char key[16];
    char value[kBlockLineSize];
    for (int k = 1; !IsFull(*block); ++k) {
      snprintf(key, sizeof key, kMemberKey, k);
      if (GetPrivateProfileStringA(section, key, "", value, sizeof value, set.file) == 0) break;
      AddCurrentLine(*block, value);
    }
    if (set.blockCount < kMaxBlocks) set.blockIds[set.blockCount++] = block->blockId;
  }
}

void TBlockGroup::LoadBlocksFileOld(BLOCKSET& set, BYTE origin) {
  const std::vector<char> sections = ReadListing(nullptr, set.file);
  int remaining = static_cast<int>(sections.size());
  char section[kOldLineSize];
  WORD key = 0;
  for (const char* at = sections.data(); (at = NextListToken(at, section, sizeof section, remaining));) {
    BLOCKINFO* block = AllocBlock();
    if (!block) break;
    block->setId = set.setId;
    block->key = key++;
    block->origin = origin;
    SetBlockName(*block, section, static_cast<int>(strlen(section)));
    const std::vector<char> lines = ReadListing(section, set.file);
    int left = static_cast<int>(lines.size());
    char line[kOldLineSize];
    for (const char* p = lines.data(); !IsFull(*block) && (p = NextListToken(p, line, sizeof line, left));) {
      AddOldLine(*block, line);
    }
    if (set.blockCount < kMaxBlocks) set.blockIds[set.blockCount++] = block->blockId;
  }
}

bool TBlockGroup::SaveBlocksFile(const BLOCKSET& set) {
  if (!set.file[0]) return false;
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
  return ReplaceFileContents(set.file, text.data(), text.size());
}
