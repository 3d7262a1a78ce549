// The inputs of the file fuzz targets, shared with the seed writer: the first
// byte picks the file (by the byte modulo the number of choices), the rest is
// its content.
//
// The cache-file target writes it where the program keeps that file for the
// first instrument of market 0. A base index input starts with the index's
// length (u16, little-endian); the bytes after the index are its text file.
//
// The user-file target writes it as that file of the user folder or of cfg\.
// A pages input is three parts, each after its length (u16, little-endian):
// the page index, LASTPAGE.DAT and a page file written as the user's page
// kPagesInputPage; the last part runs to the end.
//
// The market-file target writes the universe's market files, puts the input
// in place of the chosen one and loads the markets from them.
#pragma once

#include <string>

#include "platform/win/winapi.h"

namespace fuzzinput {

enum CacheFileChoice : BYTE {
  kFileOneMinuteBars,  // data\<dir>\min1\<code>.m1
  kFileFiveMinuteBars, // data\<dir>\min\<code>.min
  kFileHourBars,       // data\<dir>\hour\<code>.hr
  kFileDayBars,        // data\<dir>\day\<code>.day
  kFileTicks,          // data\<dir>\tick\<code>.tik
  kFileTickSummary,    // data\<dir>\tick\<code>.nnt
  kFileMinutes,        // data\<dir>\tick\<code>.trd
  kFileTrendHistory,   // data\<dir>\trend\<code>.trn
  kFileTrendDay,       // data\<dir>\trend\<code><date>.trn, merged into the history
  kFileNewsIndex,      // data\info\news.ntl
  kFileBaseIndex,      // data\<dir>\base\<code>3.idx and <code>3.txt
  kFileMessages,       // bin\sysmsg.txt
  kFileDropHandOff,    // the hand-off file of a drop
  kFileWeights,        // data\<dir>\weight\<code>.wgt
  kFileRanking,        // a ranking answer, read for every kind
  kFileNotesList,      // data\notes\notes0.ls2
  kCacheFiles
};

// The base section the base files are of.
constexpr int kBaseSection = 3;

// The choice of a file the reply handlers wrote, by its path below the tree
// (folders separated by '/', letter case aside); kCacheFiles for a file no
// choice reads.
inline BYTE CacheFileChoiceOf(const std::string& asWritten) {
  std::string path = asWritten;
  for (char& c : path) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  auto ends = [&](const char* tail) {
    const std::string t = tail;
    return path.size() >= t.size() && path.compare(path.size() - t.size(), t.size(), t) == 0;
  };
  auto in = [&](const char* folder) { return path.find(std::string("/") + folder + "/") != std::string::npos; };
  if (ends(".m1")) return kFileOneMinuteBars;
  if (ends(".min")) return kFileFiveMinuteBars;
  if (ends(".hr")) return kFileHourBars;
  if (ends(".day")) return kFileDayBars;
  if (ends(".tik")) return kFileTicks;
  if (ends(".nnt")) return kFileTickSummary;
  if (ends(".trd")) return kFileMinutes;
  if (in("trend") && ends(".trn")) return kFileTrendHistory;
  if (ends("news.ntl")) return kFileNewsIndex;
  if (in("notes") && ends(".ls2")) return kFileNotesList;
  if (ends("sysmsg.txt") || ends("rtmsg.txt")) return kFileMessages;
  if (ends(".wgt")) return kFileWeights;
  if (path.find("sortdata") != std::string::npos || (in("tmp") && ends(".tmp"))) return kFileRanking;
  return kCacheFiles;
}

enum UserFileChoice : BYTE {
  kUserAlarms,        // ALARM.SET
  kUserDeals,         // DEALLIST.SET
  kUserDealedLog,     // Dealed.dat
  kUserPresetBlocks,  // ..\cfg\blocks.ini
  kUserBlocks,        // <user folder>blocks.ini
  kUserSettings,      // <user folder>SETTING.INI: the column schemes
  kUserTrading,       // ..\CFG\TRADING.INI: the trading programs and the trading menu
  kUserPages,         // <user folder>ztpage.idx, LASTPAGE.DAT and ztpage<kPagesInputPage>.ppg
  kUserFiles
};

// The number of the user's page file a pages input writes.
constexpr int kPagesInputPage = 5;

enum MarketFileChoice : BYTE {
  kMarketInfo,    // ..\cfg\mkinfo.cfg
  kMarketZones,   // ..\cfg\systime.dat
  kMarketNames,   // data\<dir>\nametbl.<ext> of market 0
  kMarketQuotes,  // data\<dir>\real.<ext> of market 0
  kMarketFiles
};

}  // namespace fuzzinput
