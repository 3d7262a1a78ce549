// Checking the hot keys typed into the editor: every row is parsed into a
// copy of the table; the live table changes only when every row is accepted.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "marketdata/hotkey_table.h"

constexpr int kHotkeyCellSize = 256;

// Asked for a row whose text is not the canonical form of its key; true
// (Yes) takes the canonical form, false (No) stops for manual correction.
using HotkeyQuestion = std::function<bool(const std::string& question)>;

// The question for a row: its caption, the typed text and the offered text.
std::string HotkeyFormatQuestion(const char* caption, const char* typed, const char* canonical);

// `cells` holds the key text of each list position. Parses the rows in
// hot-key number order into a copy of `table`; a row that differs from its
// canonical text (case ignored) is asked about, and on Yes its cell is
// rewritten. True when every row was accepted: `table` then holds the new
// keys. False after a No: `table` is unchanged.
bool AcceptHotkeyCells(HOTKEYREC* table, std::vector<std::string>& cells, const HotkeyQuestion& ask);
