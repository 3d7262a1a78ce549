// AlarmData, one price alarm, and DealData, one conditional order: the two
// records the alarm engine keeps. Thresholds and prices are floats in display
// units (an integer price divided by the instrument's price divisor); a NaN
// (stored as bytes FF FF FF FF) is a condition that is not set.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstring>

#include "marketdata/instruments/stkptr.h"
#include "platform/win/winapi.h"

constexpr int kSoundPathSize = 260;
constexpr int kMaxAlarms = 100;
// Orders added by the user; a split of fired spreads can double the list.
constexpr int kMaxDeals = 100;
constexpr int kMaxLoadedDeals = 2 * kMaxDeals;

// Trigger bits of an alarm.
constexpr DWORD kTriggerAbove = 0x01;
constexpr DWORD kTriggerBelow = 0x02;
constexpr DWORD kTriggerCurLots = 0x10;
constexpr DWORD kTriggerVolume = 0x20;
constexpr DWORD kTriggerAmount = 0x40;

inline float NotSetValue() {
  const DWORD bits = 0xFFFFFFFFu;
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}
inline bool IsSet(float value) { return !std::isnan(value); }

struct AlarmData {
  STKPTR instrument;
  DWORD triggerBits;  // 0 while armed; run-time only
  float priceUpper;
  float priceLower;
  float curLotsLimit;
  float volumeLimit;
  float amountLimit;
  char soundPath[kSoundPathSize];  // empty: the default sound
  SYSTEMTIME triggerTime;          // home time (UTC+8) of the trigger; run-time only
};
static_assert(sizeof(AlarmData) == 304);

// An armed alarm of the instrument with every condition off and no sound.
AlarmData EmptyAlarm(STKPTR instrument);

// What the order wizard lets the user enter: lots of a leg and of a batch,
// and the seconds between batches.
constexpr int kMaxDealLots = 1000;
constexpr int kMinBatchInterval = 5;
constexpr int kMaxBatchInterval = 32767;

// Kinds of conditional order.
constexpr SHORT kDealPrice = 1;
constexpr SHORT kDealSpread = 2;
constexpr SHORT kDealRatio = 3;
// States of conditional order.
constexpr SHORT kDealArmed = 0;
constexpr SHORT kDealFired = 1;
constexpr SHORT kDealSending = 2;

#pragma pack(push, 1)

// 72 bytes; its image is stored in DEALLIST.SET and Dealed.dat, so the
// layout is fixed.
struct DealData {
  SHORT kind;
  STKPTR instrument1;
  SHORT side1;       // 0 buy, 1 sell
  SHORT openClose1;  // 0 open, 1 close, 2 close today
  SHORT reserved10;
  WORD lots1;  // a price order sending batches: the lots still to send
  STKPTR instrument2;
  BYTE padding18[2];
  // Two-legged kinds: side and open/close of leg 2. Price orders keep the
  // tick of their last batch in these four bytes (LastBatchTick).
  SHORT side2;
  SHORT openClose2;
  WORD reserved24;
  WORD lots2;
  SHORT confirm;
  SHORT priceSource;  // 0 last, 1 best bid, 2 best ask
  SHORT compare;      // 0 fires at >=, 1 at <=
  BYTE padding34[2];
  float triggerValue;
  SHORT orderPriceMode;  // 0 last, 1 counterparty, 2 specified
  BYTE padding42[2];
  float orderPrice;
  SHORT batch;
  WORD batchLots;
  WORD batchInterval;  // seconds
  SHORT state;         // 0 armed, 1 fired, 2 sending batches
  BYTE runTime[16];

  DWORD LastBatchTick() const {
    DWORD tick;
    std::memcpy(&tick, reinterpret_cast<const BYTE*>(this) + 20, sizeof tick);
    return tick;
  }
  void SetLastBatchTick(DWORD tick) { std::memcpy(reinterpret_cast<BYTE*>(this) + 20, &tick, sizeof tick); }
  bool TwoLegged() const { return kind == kDealSpread || kind == kDealRatio; }
};

#pragma pack(pop)

static_assert(sizeof(DealData) == 72);
static_assert(offsetof(DealData, instrument2) == 14);
static_assert(offsetof(DealData, side2) == 20);
static_assert(offsetof(DealData, lots2) == 26);
static_assert(offsetof(DealData, triggerValue) == 36);
static_assert(offsetof(DealData, orderPrice) == 44);
static_assert(offsetof(DealData, state) == 54);

constexpr int kMarketNameField = 9;
constexpr int kCodeField = 7;

// The file form of an order: its image and both instruments by market name
// and code.
struct DealData_Save {
  BYTE image[72];
  char market1[kMarketNameField];
  char code1[kCodeField];
  char market2[kMarketNameField];
  char code2[kCodeField];
};
static_assert(sizeof(DealData_Save) == 104);
