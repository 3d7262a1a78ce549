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

// An instrument's trading day as it stands after some of its trading seconds:
// the sum of its trades so far.
struct DayState {
  uint32_t previousClose = 0;  // the last price of the trading day before
  uint32_t open = 0;
  uint32_t high = 0;
  uint32_t low = 0;
  uint32_t last = 0;
  float volume = 0;  // cumulative lots, the opening auction's included
  float level = 0;   // the quote's level field: open interest on a futures market, else the cumulative amount
  float amount = 0;  // cumulative amount, price units x lots
  float traded = 0;  // lots of the last trade
  // The minute under way (else the one last run; the opening at the day's
  // start): its first trade's price and its extremes; the last price before
  // it while it has no trade yet.
  uint32_t minuteOpen = 0;
  uint32_t minuteHigh = 0;
  uint32_t minuteLow = 0;
};

// One trade of a day, as a tick gives it: the day's trading minute it falls
// in (-1: the opening auction), its price and lots, which way it went (0 up
// from the trade before, at the ask; 1 down, at the bid; 2 unchanged), and
// the day after it: cumulative lots, the level (open interest on a futures
// market, else the cumulative amount).
struct Tick {
  int minute;
  uint32_t price;
  float lots;
  uint8_t side;
  float volume;
  float level;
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
  // Lots traded in the day's minute `minute` (at least its open-interest change).
  float MinuteVolume(uint8_t market, uint16_t instrument, int64_t day, int minute) const;
  // The day's trades after `second` of its trading seconds, the opening auction first.
  std::vector<Tick> Ticks(uint8_t market, uint16_t instrument, int64_t day, int second) const;

  const Universe& universe() const { return universe_; }
  // The instrument's class; false for an instrument the universe does not have.
  bool Has(uint8_t market, uint16_t instrument) const;
  const InstrumentClass& ClassOfInstrument(uint8_t market, uint16_t instrument) const;

  // A day run forward trade by trade, for callers that read one day at
  // moments that mostly only move on (the feed): each read costs the minutes
  // run since the one before. A minute's trades fall at even steps through
  // it, the last at its end; between two minute ends the price runs on a
  // straight line, so the trades' prices lie between the minute closes.
  class Run {
   public:
    Run(const PriceWalk& walk, uint8_t market, uint16_t instrument) : walk_(&walk), market_(market), instrument_(instrument) {}
    // With `ticks`, the trades run from the day's start are appended to it (a fresh run's whole day so far).
    DayState At(int64_t day, int second, std::vector<Tick>* ticks = nullptr);

   private:
    struct Trade {
      int second;  // within its minute, 1 to 60
      uint32_t price;
      float lots;
      float interestChange;  // since the minute's start, after this trade
    };
    // Enough that a demo clock stretched over a day still shows trades every few seconds across a list.
    static constexpr int kMaxTrades = 12;
    // The trades of the day's minute `minute`, whose price runs from `from` to `to` and whose open interest
    // changes by `change`; returns how many.
    int TradesOf(int64_t day, int minute, double from, double to, float change, Trade (&trades)[kMaxTrades]) const;
    // The state after `trade` of minute `minute`, which began with open interest `interest`.
    void Apply(DayState& state, const Trade& trade, bool firstOfMinute, float interestBefore, int minute,
               std::vector<Tick>* ticks) const;
    void Start(int64_t day, std::vector<Tick>* ticks);
    const PriceWalk* walk_;
    uint8_t market_;
    uint16_t instrument_;
    bool started_ = false;
    int64_t day_ = 0;
    int minutesRun_ = 0;
    DayState whole_{};  // at the end of minutesRun_ minutes
    double priceAt_ = 0;    // the walk's exact price then
    float interestAt_ = 0;  // and the open interest
  };

 private:
  uint64_t Noise(uint8_t market, uint16_t instrument, uint64_t what, int64_t n) const;
  double Level(uint8_t market, uint16_t instrument, double position) const;
  // The walk's price before rounding at `minute` of trading day `day`.
  double ExactPrice(uint8_t market, uint16_t instrument, int64_t day, double minute) const;
  // Open interest at the start of the day's minute `minute` (the day's
  // whole minutes: the next day's opening), on one line through the days.
  float Interest(uint8_t market, uint16_t instrument, int64_t day, int minute) const;
  // Open-interest change of a minute, never beyond the minute's lots.
  float InterestChange(uint8_t market, uint16_t instrument, int64_t day, int minute) const;
  // The minute's lots as drawn, before the open interest's change raises them.
  float DrawnLots(uint8_t market, uint16_t instrument, int64_t day, int minute) const;

  const Universe& universe_;
  uint32_t seed_;
};

}  // namespace testserver
