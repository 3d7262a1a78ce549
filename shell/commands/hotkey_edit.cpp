/*
 * Turns edited key texts back into hot keys, all of them or none. AcceptHotkeyCells works on
 * copies of the table and the cells, puts each doubtful row to the caller's callback with the text
 * HotkeyFormatQuestion builds, and stores the table only after the last row has passed.
 */
#include "shell/commands/hotkey_edit.h"

#include <cstdio>
#include <cstring>
#include "platform/win/winapi.h"

std::string HotkeyFormatQuestion(const char* caption, const char* typed, const char* canonical) {
  char first[64];
  snprintf(first, sizeof first, "“%.*s”的快捷键“", kHotKeyCaptionSize, caption);
  char second[kHotkeyCellSize + 2 * kHotKeyFullTextSize + 96];
  snprintf(second, sizeof second, "%.255s”格式不正确。点击“是”将其设置为“%s”，点击“否”手工修改。", typed, canonical);
  return std::string(first) + second;
}

bool AcceptHotkeyCells(HOTKEYREC* table, std::vector<std::string>& cells, const HotkeyQuestion& ask) {
  std::vector<HOTKEYREC> copy(table, table + kHotKeyCount);
  std::vector<std::string> rewritten = cells;
  for (HOTKEYREC& entry : copy) {
    // An entry whose position lies outside the cells keeps the key it has.
    if (entry.position < 0 || static_cast<size_t>(entry.position) >= rewritten.size()) continue;
    std::string& cell = rewritten[entry.position];
    char text[kHotkeyCellSize];
    snprintf(text, sizeof text, "%s", cell.c_str());
    // typed keeps the row as entered for the comparison and the question, apart from the buffer
    // handed to ParseHotkeyText.
    char typed[kHotkeyCellSize];
    snprintf(typed, sizeof typed, "%s", text);
    ParseHotkeyText(entry, text);
    char canonical[kHotKeyFullTextSize];
    GetHotkeyText(entry, canonical, sizeof canonical);
    if (_stricmp(typed, canonical) == 0) continue;
    char caption[kHotKeyCaptionSize + 1] = {};
    memcpy(caption, entry.caption, kHotKeyCaptionSize);
    if (!ask(HotkeyFormatQuestion(caption, typed, canonical))) {
      // Rows corrected before the No still go back to the caller, although the table stays as it
      // was.
      cells = rewritten;
      return false;
    }
    cell = canonical;
  }
  std::copy(copy.begin(), copy.end(), table);
  cells = rewritten;
  return true;
}
