// REQINFO: one request to the data server as the request builders fill it in
// and the request queue keeps it. What each field means depends on the kind.
#pragma once

#include "foundation/containers/earray.h"
#include "marketdata/instruments/stkptr.h"
#include "platform/win/winapi.h"

constexpr int kReqCodeSize = 12;
// Base-text sections carry up to 79 characters; note names 15.
constexpr int kReqTextSize = 80;
constexpr int kNoteNameSize = 16;

// Request kinds the queue treats specially.
constexpr BYTE kReqRetired = 0;  // needs no reply any more
constexpr BYTE kReqHistory = 6;
constexpr BYTE kReqHistoryOlder = 7;
constexpr BYTE kReqNews = 9;
constexpr BYTE kReqTrades = 10;
constexpr BYTE kReqTickSummary = 11;
constexpr BYTE kReqWeights = 13;
constexpr BYTE kReqTicks = 14;
constexpr BYTE kReqRanking = 25;
constexpr BYTE kReqNoteText = 27;
constexpr BYTE kReqSnapshot = 28;
constexpr BYTE kReqAdvice = 32;
constexpr BYTE kReqTrendDay = 33;
constexpr BYTE kReqBaseIndex = 35;
constexpr BYTE kReqBaseText = 36;
// SubKind of a news request: the list of a type, or one item's text.
constexpr DWORD kNewsList = 0;
constexpr DWORD kNewsText = 2;

// Pointers cannot share the 32-bit Value and Data fields on our hosts, so the
// two owned buffers have fields of their own.
struct REQINFO {
  BYTE Kind = 0;
  DWORD SubKind = 0;
  WORD Market = 0;
  char Code[kReqCodeSize] = {};  // zero-terminated, compared case-sensitively
  DWORD Value = 0;
  DWORD Data = 0;
  DWORD Extra = 0;
  char Text[kReqTextSize] = {};
  DWORD Requester = 0;
  // Kind 28: the instruments whose snapshots are asked for (new-allocated).
  EArray<STKMS>* Instruments = nullptr;
  // Kind 25: Value keys from MemAlloc.
  STKMS* Keys = nullptr;
};

// Frees what the record owns and clears the pointers.
void ReleaseRequest(REQINFO& request);
