// The inputs of the reply fuzz targets, shared with the seed writer.
//
// Request replies: two bytes choose the requests put in flight before the
// parts (AwaitedRequest), then parts, each a head of kPartHeadSize bytes —
// type, part count (u16), part index (u16), body length (u16), little-endian —
// and its body; a body length beyond the input is cut to what is left.
//
// Real-time bodies: the same two bytes, then kRealtimeRaw (the rest is a run
// of records) or kRealtimeCompressed (the rest is a compressed body, decoded
// as the real-time link decodes it).
#pragma once

#include <cstring>

#include "feed/requests/reqinfo.h"
#include "feed/requests/request_kinds.h"
#include "foundation/files/packtime.h"

namespace fuzzinput {

constexpr int kPartHeadSize = 7;
constexpr int kAwaitedChoices = 22;
constexpr BYTE kRealtimeRaw = 0;
constexpr BYTE kRealtimeCompressed = 1;
// The news item and note whose texts are awaited.
constexpr DWORD kAwaitedNewsId = 7;
constexpr char kAwaitedNote[] = "n1.txt";

// One request of every kind the queue carries (sub-kinds and ranking modes
// apart), for the instrument `code` of market 0 where it names one.
inline REQINFO AwaitedRequest(int choice, const char* code) {
  struct Choice {
    BYTE kind;
    DWORD subKind;
    WORD market;
    DWORD value;
  };
  static constexpr Choice kChoices[kAwaitedChoices] = {
      {kReqNews, kNewsText, 1, kAwaitedNewsId},
      {kReqNews, kNewsList, 0, 0},
      {kReqNoteText, 0, 1, 0},
      {kReqNoteList, 0, 2, 0},
      {kReqRanking, 2, 0, 0},  // to a file, by the first sort field
      {kReqRanking, 2, 1, 0},  // fast change
      {kReqTrendDay, 0, 0, 0},
      {kReqHistory, 8, 0, 0},
      {kReqTicks, 0, 0, 0},
      {kReqTrades, 0, 0, 0},
      {kReqTickSummary, 0, 0, 1},
      {kReqWeights, 0, 0, 0},
      {kReqF10Text, 0, 0, 0},
      {kReqInstrumentInfo, 0, 0, 0},
      {kReqSystemMessages, 0, 0, 0},
      {kReqRealtimeMessages, 0, 0, 3},
      {kReqSnapshot, 0, 0, 0},
      {kReqPasswordChange, 0, 0, 0},
      {kReqAdvice, 0, 0, 0},
      {kReqBaseIndex, 0, 0, 3},
      {kReqBaseText, 3, 0, 0},
      {kReqNameTable, 0, 0, 0},
  };
  const Choice& c = kChoices[static_cast<unsigned>(choice) % kAwaitedChoices];
  REQINFO r;
  r.Kind = c.kind;
  r.SubKind = c.subKind;
  r.Market = c.market;
  r.Value = c.kind == kReqTrendDay ? MakePackTime(2026, 12, 10) : c.value;
  if (c.kind == kReqNoteText) {
    std::memcpy(r.Text, kAwaitedNote, sizeof kAwaitedNote);
  } else if (c.kind != kReqPasswordChange) {
    std::strncpy(r.Code, code, kReqCodeSize - 1);
  }
  r.Requester = static_cast<DWORD>(choice) + 1;
  return r;
}

}  // namespace fuzzinput
