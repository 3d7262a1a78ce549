// A generated market universe: a handful of markets with their classes,
// trading sessions and instruments, the same for the same seed. It gives the
// images the server hands out: the market-description file, the time-zone
// file and each market's name table, in the client's record layouts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testserver {

// Market-description record and its class record.
constexpr size_t kMarketRecordSize = 1590;
constexpr size_t kClassRecordSize = 102;
constexpr size_t kMaxClassesPerMarket = 15;
constexpr size_t kMaxSessions = 4;
// Name-table record.
constexpr size_t kNameRecordSize = 32;
// Time-zone file.
constexpr size_t kZoneFileSize = 24872;
constexpr size_t kZoneEntrySize = 33;
constexpr size_t kMaxZones = 32;

struct Session {
  int16_t open;  // clock minutes
  int16_t close;
};

struct InstrumentClass {
  std::string name;  // GBK
  std::vector<Session> sessions;
  uint16_t rollMinute;
};

struct Instrument {
  uint8_t cls;
  std::string code;
  std::string name;  // GBK
  uint32_t priceDivisor;
  uint8_t decimals;
};

struct Market {
  uint8_t type;
  std::string name;       // GBK display name
  std::string directory;  // cache folder
  std::string extension;  // of the table files
  int16_t hourOffset;
  uint16_t capacity;
  std::vector<InstrumentClass> classes;
  std::vector<Instrument> instruments;
};

// The class an instrument of the market belongs to (the last one for a class number beyond them).
const InstrumentClass& ClassOf(const Market& market, size_t instrument);

struct TimeZone {
  int8_t hour;
  std::string name;  // GBK
};

class Universe {
 public:
  // The seed picks the contract months listed and the first of them.
  explicit Universe(uint32_t seed);
  // Scaled: `markets` markets (the generated ones repeated, names and folders
  // numbered) of `instruments` instruments each (the generated ones, then
  // numbered codes of class 0, or the first that many).
  Universe(uint32_t seed, size_t markets, size_t instruments);

  const std::vector<Market>& markets() const { return markets_; }
  const std::vector<TimeZone>& zones() const { return zones_; }

  // One market-description record per market.
  std::vector<uint8_t> MarketFile() const;
  std::vector<uint8_t> ZoneFile() const;
  // The market's name-table records; empty for a market that does not exist.
  std::vector<uint8_t> NameTable(size_t market) const;

 private:
  std::vector<Market> markets_;
  std::vector<TimeZone> zones_;
};

}  // namespace testserver
