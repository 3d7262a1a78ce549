// The generated market's one source of prices: every instrument's price is
// one random walk in trading time, the same for the same seed, read at any
// moment without running it from the start. Day bars, intraday bars, minute
// series, ticks, rankings and the real-time feed's quotes all read it, so
// that every chart agrees with the quote panel.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/testserver/today_clock.h"
#include "tools/testserver/universe.h"

namespace testserver {

// An instrument's trading day as it stands after some of its trading seconds.
struct DayState {
  uint32_t previousClose = 0;  // the last price of the trading day before
  uint32_t open = 0;
  uint32_t high = 0;
  uint32_t low = 0;
  uint32_t last = 0;
  float volume = 0;  // cumulative lots, the opening auction's included
  float level = 0;   // the quote's level field: open interest on a futures market, else the cumulative amount
  float amount = 0;  // cumulative amount, price units x lots
  float traded = 0;  // lots of the last trade: of the minute under way, else of the minute last run
};

// Lots waiting at the five bid and ask levels of an instrument's book: its
// own, drawn anew whenever its day moves on, the same for the same day.
struct Book {
  float bid[5];
  float ask[5];
  float BidTotal() const { return bid[0] + bid[1] + bid[2] + bid[3] + bid[4]; }
  float AskTotal() const { return ask[0] + ask[1] + ask[2] + ask[3] + ask[4]; }
};
Book BookOf(const std::string& code, const DayState& day);

class PriceWalk {
 public:
  PriceWalk(const Universe& universe, uint32_t seed);

  // The price at `minute` (fractions move on a straight line) of trading day `day`.
  uint32_t PriceAt(uint8_t market, uint16_t instrument, int64_t day, double minute) const;
  // The day after `second` of its trading seconds (at most the whole day).
  DayState At(uint8_t market, uint16_t instrument, int64_t day, int second) const;
  // The day's minute records: the opening, then the day at the end of each
  // minute, `count` in all, none later than `second`.
  std::vector<DayState> Minutes(uint8_t market, uint16_t instrument, int64_t day, size_t count, int second) const;
  // Lots traded in the day's minute `minute`.
  float MinuteVolume(uint8_t market, uint16_t instrument, int64_t day, int minute) const;

  const Universe& universe() const { return universe_; }
  // The instrument's class; false for an instrument the universe does not have.
  bool Has(uint8_t market, uint16_t instrument) const;
  const InstrumentClass& ClassOfInstrument(uint8_t market, uint16_t instrument) const;

  // A day run forward minute by minute, for callers that read one day at
  // moments that mostly only move on (the feed): each read costs the minutes
  // run since the one before.
  class Run {
   public:
    Run(const PriceWalk& walk, uint8_t market, uint16_t instrument) : walk_(&walk), market_(market), instrument_(instrument) {}
    DayState At(int64_t day, int second);

   private:
    void Start(int64_t day);
    const PriceWalk* walk_;
    uint8_t market_;
    uint16_t instrument_;
    bool started_ = false;
    int64_t day_ = 0;
    int minutesRun_ = 0;
    DayState whole_{};  // at the end of minutesRun_ minutes
  };

 private:
  uint64_t Noise(uint8_t market, uint16_t instrument, uint64_t what, int64_t n) const;
  double Level(uint8_t market, uint16_t instrument, double position) const;
  // Open interest at the start of the day's minute `minute` (the day's
  // whole minutes: the next day's opening), on one line through the days.
  float Interest(uint8_t market, uint16_t instrument, int64_t day, int minute) const;
  // Open-interest change of a minute, never beyond the minute's lots.
  float InterestChange(uint8_t market, uint16_t instrument, int64_t day, int minute) const;

  const Universe& universe_;
  uint32_t seed_;
};

}  // namespace testserver
