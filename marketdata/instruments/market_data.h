// TMarketData: everything kept in memory about one market: its description,
// name table, real-time quotes, recent trade prices, per-instrument
// information, the market clock and, per class, the sessions and the date of
// the last trading-day roll. Every per-instrument table has `capacity` slots
// indexed by the instrument index of STKPTR.
#pragma once

#include "foundation/files/packtime.h"
#include "marketdata/instruments/mkinfo.h"
#include "marketdata/instruments/stkinfo.h"
#include "marketdata/instruments/stkname.h"
#include "marketdata/instruments/stkreal.h"

// `error` of a market whose tables could not be allocated.
constexpr int kMarketTableAllocError = 3001;
// The only market number that keeps STKEXTRA codes.
constexpr int kMarketWithExtras = 3;

class TMarketData {
 public:
  // Copies the description, allocates the zero-filled tables (error
  // kMarketTableAllocError when one cannot be had; construction stops there),
  // computes the classes' minutes per day, the market time from gClock and the
  // classes' roll dates. A market number of 48 or more is taken as 0.
  TMarketData(int marketNumber, const MKINFO& description);
  // Writes the quote file when the tables were loaded, then frees the tables.
  ~TMarketData();
  TMarketData(const TMarketData&) = delete;
  TMarketData& operator=(const TMarketData&) = delete;

  // Loads the name table (when `withNameTable`: downloaded by the request
  // client, or read from the cache when offline) and the quote file over
  // empty quotes, recent prices and per-instrument information (a reload
  // clears what the last load and the server wrote). 0 after the reason was
  // shown in a message box, else 1.
  int LoadTables(bool withNameTable);
  // Reads nametbl.<ext> (and nametble.<ext> for market 3) from the cache:
  // min(capacity, size / 32) records, indexes set, classes clamped to the
  // market's classes, trailing blanks cut. A missing file leaves count 0.
  void ReadNameTable();
  // Writes count quote records to real.<ext> and ends the file there.
  void SaveQuotes() const;

  // The class of an instrument: its name-table class, or the last class when
  // the index is not in the table.
  BYTE ClassOfInstrument(int index) const;
  // Position of the code in the name table (any letter case), or -1.
  int FindInstrumentIndex(const char* code) const;
  // The record of the code, or null; an empty code gives null.
  STKNAME* FindInstrument(const char* code);

  // New trading day of a class: zeroes its instruments' quotes (keeping the
  // open interest for market type 2) and recent prices and rewrites the quote
  // file with `capacity` records; 0 when the file cannot be written.
  int ResetClassQuotes(int cls);
  // Zeroes the STKINFO records of the class's instruments.
  void ResetClassExtra(int cls);
  void ResetClass(int cls);

  // Sum of (close - open) over the class's sessions.
  WORD MinutesPerDay(int cls) const;
  // Trading-minute index of a clock minute: 0 up to the first open, the first
  // half of a break counting as the minute before it, at most minutes-per-day - 1.
  int ElapsedTradingMinutes(int clockMinute, int cls) const;
  // Clock minute of a trading-minute index; the inverse of ElapsedTradingMinutes
  // for every index below minutes-per-day, larger indexes giving the last minute.
  int ClockMinuteOfIndex(int index, int cls) const;
  // Stores in each class's elapsedMinute the trading-minute index of the day
  // its quotes stand for: the day begun at its last roll (rollMinute + 2 of
  // the roll date), counted from the roll on the market clock, so that
  // sessions past midnight that belong to it count; the day's last index once
  // it closed, a day after the roll, and at weekends.
  void UpdateClassMinuteIndex();
  // Sets the market time (gClock shifted by the hour offset) and clock minute,
  // then the classes' minute indexes.
  void SetMarketTime(PACKTIME programClock);
  // The previous trading day is over: the (given) clock minute has reached
  // the class's roll minute + 2, unsigned 16-bit.
  bool IsClassDayOver(int cls) const;
  bool IsMinuteDayOver(int cls, int clockMinute) const;
  // The class trades now: the market clock's minute lies inside one of its
  // sessions on a weekday (a session before the roll minute on a Saturday
  // morning ends Friday's night trading).
  bool IsClassInSession(int cls) const;
  // A day file written (UTC last-write time, packed) before today's roll, or
  // on another date, holds stale data.
  bool IsCacheFileStale(int cls, PACKTIME lastWriteUtc) const;

  // "%sdata\%s\<stem>.%s" of this market's table file `stem` (nametbl,
  // nametble, real); an empty text when the directory or extension is not a
  // plain name (MarketDataPath) or the path does not fit `size` bytes.
  char* TableFilePath(const char* stem, char* out, int size) const;

  BYTE market = 0;
  DWORD capacity = 0;
  MKINFO description;
  int error = 0;
  int count = 0;
  PACKTIME marketTime = 0;
  PACKTIME rollDates[kMaxClasses] = {};
  WORD clockMinute = 0;
  WORD longestDay = 0;
  STKNAME* names = nullptr;
  STKEXTRA* extras = nullptr;  // market 3 only
  STKREAL* quotes = nullptr;
  DWORD* recentPrices = nullptr;  // kRecentPriceSlots per instrument
  STKINFO* infos = nullptr;
  STKEXINFO* exInfos = nullptr;

 private:
  // Reads the quote file's records of the name table's instruments.
  void ReadQuotes();
  // True for a class number of this market.
  bool HasClass(int cls) const { return cls >= 0 && cls < description.classCount; }

  bool loaded_ = false;
};
