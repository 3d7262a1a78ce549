// The broker queue of a forex instrument as its 244-byte detail record
// carries it: buy and sell counts, then 40 buy and 40 sell entries of a level
// flag and a number (a seat number, or the price steps of a level marker).
#pragma once

#include "platform/win/winapi.h"

constexpr int kBrokerEntries = 40;

struct BrokerEntry {
  BYTE level;   // non-zero: a level marker
  WORD number;  // seat number, or price steps of the marker
};

struct BrokerQueue {
  int buyCount = 0;
  int sellCount = 0;
  BrokerEntry buys[kBrokerEntries] = {};
  BrokerEntry sells[kBrokerEntries] = {};
};

// Reads the record; counts beyond the 40 entries are cut to them.
BrokerQueue ParseBrokerQueue(const BYTE* record, int size);
// The text of an entry: "%04d" of a seat, "  -%i" (buy) or "  +%i" (sell) of a marker.
void BrokerEntryText(const BrokerEntry& entry, bool buy, char* text, int size);
