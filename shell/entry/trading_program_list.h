// What ..\CFG\TRADING.INI [CONSIGN] says of the outside trading programs:
// program n (0-3) is named by Name<n> and lives at Exe<n>. Read afresh each
// time, for the trading menu and for a start.
#pragma once

#include <vector>

constexpr int kTradingProgramSlots = 4;
constexpr int kTradingProgramPathSize = 1024;  // Exe<n>: at most 1,023 characters
// Name<n>: at most 255 bytes, as many as the trading settings dialog takes.
constexpr int kTradingProgramNameSize = 256;

struct TradingProgram {
  // One character more than a path may have: a longer one shows, and is
  // refused rather than cut to another program's path.
  char path[kTradingProgramPathSize + 1] = {};
  char name[kTradingProgramNameSize] = {};
  bool PathTooLong() const;
};

// Program `number`'s name and path; both empty when the file or the keys are
// missing; the name cut to its size by whole characters, the path to one
// character past its room.
TradingProgram ReadTradingProgram(int number);

// A trading program the menu lists: its number and its name, which is set.
struct TradingMenuProgram {
  int number;
  char name[kTradingProgramNameSize];
};
// The programs whose name is set, in number order.
std::vector<TradingMenuProgram> TradingMenuPrograms();

// The program's full path and the folder it lies in, with the folder's
// trailing separator kept. False when the path cannot be made full or
// needs the whole room or more.
bool TradingProgramLocation(const char* path, char (&full)[kTradingProgramPathSize],
                            char (&folder)[kTradingProgramPathSize]);
