// Test fixture: a fresh installation tree (bin\, cfg\, data\) with the test
// running from bin\, the application-data folder inside it, message boxes
// recorded (answered from `answers` in order, then IDOK), the market
// globals reset afterwards, and the look of the quotes (theme, staleness) as
// the program has it before it reads the user's settings, whatever ran
// before. Writers for the configuration files that the market load reads.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "foundation/files/file_io.h"
#include "foundation/files/set_aside.h"
#include "marketdata/cache/data_paths.h"
#include "marketdata/instruments/markets.h"
#include "marketdata/instruments/name_table_source.h"
#include "marketdata/program_clock.h"
#include "marketdata/theme.h"
#include "marketdata/instruments/time_zones.h"
#include "marketdata/news_index.h"
#include "platform/testing/process/temp_dir.h"
#include "platform/win/winapi.h"

namespace kxtest {

struct Session {
  int open;   // clock minutes
  int close;
};

struct ClassLayout {
  std::vector<Session> sessions;
  int rollMinute = 0;
};

inline MKINFO MakeMarket(BYTE type, const char* directory, const char* extension, int hourOffset, int capacity,
                         const std::vector<ClassLayout>& classes) {
  MKINFO info{};
  info.type = type;
  strncpy(info.name, directory, sizeof info.name - 1);
  strncpy(info.directory, directory, sizeof info.directory - 1);
  strncpy(info.extension, extension, sizeof info.extension - 1);
  info.hourOffset = static_cast<SHORT>(hourOffset);
  info.capacity = static_cast<WORD>(capacity);
  info.classCount = static_cast<WORD>(classes.size());
  for (size_t c = 0; c < classes.size() && c < kMaxClasses; ++c) {
    MKCLASS& cls = info.classes[c];
    cls.sessionCount = static_cast<BYTE>(classes[c].sessions.size());
    for (size_t s = 0; s < classes[c].sessions.size() && s < kMaxSessions; ++s) {
      cls.openTimes[s] = static_cast<WORD>(classes[c].sessions[s].open);
      cls.closeTimes[s] = static_cast<WORD>(classes[c].sessions[s].close);
    }
    cls.rollMinute = static_cast<WORD>(classes[c].rollMinute);
  }
  return info;
}

// Night trading from 21:00 Beijing time: the markets' hour offset of -13
// puts the whole trading day, 21:00 to 15:00 Beijing time, on one market
// date, 00:00 to 18:00 market time.
constexpr int kNightMarketOffset = -13;
inline const std::vector<Session> kDaySessionsNight = {{720, 795}, {810, 870}, {990, 1080}};

// Three futures markets: metals with a night session to 01:00 Beijing time,
// grains with a night session to 23:00 and a day-only class, and a day-only
// market on Beijing time.
inline std::vector<MKINFO> FuturesMarkets(int capacity = 20) {
  return {
      MakeMarket(2, "SHFE", "shf", kNightMarketOffset, capacity,
                 {{{{0, 240}, {720, 795}, {810, 870}, {990, 1080}}, 1420}}),
      MakeMarket(2, "DCE", "dce", kNightMarketOffset, capacity,
                 {{{{0, 120}, {720, 795}, {810, 870}, {990, 1080}}, 1420}, {kDaySessionsNight, 1420}}),
      MakeMarket(7, "CZCE", "czc", 8, capacity, {{{{540, 615}, {630, 690}, {810, 900}}, 500}}),
  };
}

inline void WriteBytes(const std::string& path, const void* bytes, size_t size) {
  const int file = FileOpen(path.c_str(), "wb");
  ASSERT_NE(file, -1) << path;
  if (size) {
    ASSERT_EQ(FileWrite(file, bytes, 1, static_cast<int>(size)), static_cast<int>(size));
  }
  ASSERT_EQ(FileTruncate(file, static_cast<LONG>(size)), static_cast<LONG>(size));
  FileClose(file);
}

inline std::string ReadBytes(const std::string& path) {
  const int file = FileOpen(path.c_str(), "rb");
  if (file == -1) return "<missing>";
  std::string bytes(FileGetSize(file), '\0');
  bytes.resize(static_cast<size_t>(FileRead(file, bytes.data(), 1, static_cast<int>(bytes.size()))));
  FileClose(file);
  return bytes;
}

// A file as a box names it for the user: the full path in the desktop's form ("/tmp/.../cfg/user/ALARM.SET").
inline std::string HostFormOf(const std::string& path) {
  char shown[1024];
  const DWORD length = GetHostFormOfPathA(path.c_str(), sizeof shown, shown);
  return length > 0 && length < sizeof shown ? std::string(shown, length) : "<no host form of " + path + ">";
}

inline void WriteMkInfo(const std::vector<MKINFO>& markets, size_t strayBytes = 0) {
  std::string bytes(reinterpret_cast<const char*>(markets.data()), markets.size() * sizeof(MKINFO));
  bytes.append(strayBytes, '\x5A');
  WriteBytes("..\\cfg\\mkinfo.cfg", bytes.data(), bytes.size());
}

struct Instrument {
  std::string code;
  std::string name;
  BYTE cls;
};

inline std::string MarketFile(const MKINFO& market, const char* stem) {
  return std::string("..\\data\\") + market.directory + "\\" + stem + "." + market.extension;
}

inline void WriteNameTable(const MKINFO& market, const std::vector<Instrument>& instruments) {
  (void)CreateDirectoryA(("..\\data\\" + std::string(market.directory)).c_str(), nullptr);  // may exist already
  std::vector<STKNAME> records(instruments.size());
  for (size_t i = 0; i < instruments.size(); ++i) {
    STKNAME& r = records[i];
    r = STKNAME{};
    r.market = 0xEE;  // the loader puts the market's own number here
    r.cls = instruments[i].cls;
    strncpy(r.code, instruments[i].code.c_str(), sizeof r.code);
    strncpy(r.name, instruments[i].name.c_str(), sizeof r.name);
    r.priceDivisor = 1;
    r.index = 0xBEEF;
  }
  WriteBytes(MarketFile(market, "nametbl"), records.data(), records.size() * sizeof(STKNAME));
}

// Instruments "<prefix>0", "<prefix>1" ... of class 0.
inline std::vector<Instrument> Numbered(const char* prefix, int count) {
  std::vector<Instrument> list;
  for (int i = 0; i < count; ++i) list.push_back({prefix + std::to_string(i), "name", 0});
  return list;
}

inline SYSTEMTIME Utc(int year, int month, int day, int hour, int minute) {
  SYSTEMTIME t{};
  t.wYear = static_cast<WORD>(year);
  t.wMonth = static_cast<WORD>(month);
  t.wDay = static_cast<WORD>(day);
  t.wHour = static_cast<WORD>(hour);
  t.wMinute = static_cast<WORD>(minute);
  return t;
}

struct ShownBox {
  std::string text;
  std::string caption;
  UINT type;
  HWND owner = nullptr;  // recorded by fixtures that install an owned responder
};

class InstallationTree : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* data = std::getenv("XDG_DATA_HOME");
    savedDataHome_ = data ? data : "";
    hadDataHome_ = data != nullptr;
    setenv("XDG_DATA_HOME", (temp_.path() + "/share").c_str(), 1);
    for (const char* folder : {"bin", "cfg", "data", "cfg\\user"}) ASSERT_TRUE(CreateDirectoryA(folder, nullptr));
    ASSERT_TRUE(SetCurrentDirectoryA("bin"));
    strcpy(gUserDir, "..\\cfg\\user\\");
    memset(&gTimeZones, 0, sizeof gTimeZones);
    ResetQuoteLook();
    // Files an earlier test set aside are not this test's to tell.
    TakeUntoldSetAsides();
    platform::SetMessageBoxResponder([this](const char* text, const char* caption, UINT type) {
      boxes.push_back({text, caption, type});
      if (answers.empty()) return IDOK;
      const int answer = answers.front();
      answers.pop_front();
      return answer;
    });
  }

  void TearDown() override {
    ReleaseMarkets();
    gMarketCount = 0;
    gNameTableSource = nullptr;
    memset(&gTimeZones, 0, sizeof gTimeZones);
    // The news index as the program starts: empty, nothing to save, nothing being fetched.
    gNewsIndex.count = 0;
    gNewsIndex.dirty = 0;
    gNewsIndex.fetching = 0;
    ResetQuoteLook();
    TakeUntoldSetAsides();
    platform::SetMessageBoxResponder({});
    platform::SetClockOverride(nullptr);
    if (hadDataHome_) {
      setenv("XDG_DATA_HOME", savedDataHome_.c_str(), 1);
    } else {
      unsetenv("XDG_DATA_HOME");
    }
  }

  // Sets the system clock and gClock to a UTC time.
  void SetClock(int year, int month, int day, int hour, int minute) {
    const SYSTEMTIME t = Utc(year, month, day, hour, minute);
    platform::SetClockOverride(&t);
    RefreshClock();
  }

  const std::string& root() const { return temp_.path(); }

  // No theme (every colour black, every font the system's) and live quotes:
  // a scheme an earlier frame applied would set this test's text in other
  // fonts and colours, and a link it left silent would grey its prices.
  static void ResetQuoteLook() {
    gCurrentTheme = 0;
    memset(gColorTable, 0, sizeof gColorTable);
    memset(gFontTable, 0, sizeof gFontTable);
    gQuotesStale = false;
  }

  std::vector<ShownBox> boxes;
  std::deque<int> answers;

 private:
  platform::ScopedTempDir temp_;
  std::string savedDataHome_;
  bool hadDataHome_ = false;
};

}  // namespace kxtest
