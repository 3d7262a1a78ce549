// News types: the filter mask, names and branches of ..\CFG\NEWSTYPE.INI
// [NEWSTYPE] and the program-wide table of the enabled types 1-127.
#pragma once

#include <string>
#include <vector>

#include "platform/win/winapi.h"
#include "shell/entry/user_files.h"


constexpr char kNewsTypeSection[] = "NEWSTYPE";
constexpr int kNewsTypeCount = 128;
// Types with a table entry; type 128 is offered as a tab only.
constexpr int kNewsTableTypes = 127;

// The 128-bit mask of "Filter": type t (1..128) is bit (t-1) mod 32 of word (t-1) div 32.
struct NewsFilterMask {
  DWORD words[4] = {};
  bool Has(int type) const;
  void Set(int type);
};
// "Filter" read ("0,0,0,0" by default; words that do not parse stay 0).
NewsFilterMask ReadNewsTypeFilter();
// Written as four signed decimals.
void WriteNewsTypeFilter(const NewsFilterMask& filter);
// The value of "ID<type>": the type's name, empty when it does not exist.
std::string NewsTypeName(int type);

// The characters of `text` up to the first comma or its end go to `out`;
// the number consumed, the comma included.
int TakeCommaField(std::string& out, const char* text);

class cls_msg_branch {
 public:
  // "ID<type>_BRANCH<index + 1>": the name padded with a blank each side and
  // the keywords up to the end or the first empty field; false without a
  // name or without a keyword.
  bool Load(int type, int index);
  // The title holds one of the keywords (byte-exact).
  bool Matches(const char* title) const;

  std::string name;
  std::vector<std::string> keywords;
};

class cls_msg_search {
 public:
  // The type's name and its branches up to the first that fails; false
  // when the name is empty.
  bool Load(int type);

  BYTE id = 0;
  std::string name;
  std::vector<cls_msg_branch> branches;
};

extern std::vector<cls_msg_search> gNewsTypeTable;
// Rebuilds the table from the file: every enabled type 1-127 with a name.
void LoadNewsTypeTable();
// Loads the table the first time it is needed.
void EnsureNewsTypeTable();
const cls_msg_search* FindNewsType(int type);
