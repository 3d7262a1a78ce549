// Request kinds as the data server knows them: which frame each kind becomes
// and the bytes of its body. Every kind names the reply type that answers it.
#pragma once

#include "feed/link/frame_client.h"
#include "feed/requests/reqinfo.h"

// Wire types of requests and replies of the request link.
constexpr BYTE kWireNameTable = 6;
constexpr BYTE kWireQuoteSnapshot = 9;
constexpr BYTE kWireTrades = 10;
constexpr BYTE kWireTickSummary = 11;
constexpr BYTE kWireHistory = 12;
constexpr BYTE kWireNews = 15;
constexpr BYTE kWireNotes = 16;
constexpr BYTE kWireWeights = 18;
constexpr BYTE kWireTicks = 20;
constexpr BYTE kWireF10Text = 21;
constexpr BYTE kWirePasswordChange = 30;
constexpr BYTE kWireTrendDay = 31;
constexpr BYTE kWireAdvice = 33;
constexpr BYTE kWireNameExtras = 34;
constexpr BYTE kWireBaseIndex = 40;
constexpr BYTE kWireBaseText = 41;
constexpr BYTE kWireRanking = 101;
constexpr BYTE kWireInstrumentInfo = 102;
constexpr BYTE kWireSystemMessages = 203;
constexpr BYTE kWireRealtimeMessages = 204;

// Request kinds not named in reqinfo.h.
constexpr BYTE kReqNameTable = 3;
constexpr BYTE kReqF10Text = 8;
constexpr BYTE kReqInstrumentInfo = 16;
constexpr BYTE kReqSystemMessages = 22;
constexpr BYTE kReqRealtimeMessages = 23;
constexpr BYTE kReqNoteList = 26;
constexpr BYTE kReqPasswordChange = 29;
constexpr BYTE kReqNameExtras = 34;

// The reply type that completes each kind the request queue carries.
struct ReplyOfKind {
  BYTE kind;
  BYTE replyType;
};
inline constexpr ReplyOfKind kReplyOfKind[] = {
    {3, 6},   {6, 12},  {7, 12},  {8, 21},   {9, 15},   {10, 10},  {11, 11},
    {13, 18}, {14, 20}, {16, 102}, {22, 203}, {23, 204}, {25, 101}, {26, 16},
    {27, 16}, {28, 9},  {29, 30}, {32, 33},  {33, 31},  {35, 40},  {36, 41},
};

// 0 for a kind the queue does not carry.
inline BYTE ExpectedReply(BYTE kind) {
  for (const ReplyOfKind& row : kReplyOfKind)
    if (row.kind == kind) return row.replyType;
  return 0;
}

// Instrument codes travel in fields of this size, zero-terminated and padded.
constexpr int kWireCodeSize = 8;
// The largest request body (a quote snapshot's or a ranking's key list).
constexpr int kMaxRequestBody = 775;

// The server's sort code of a quote field id, or -1 when the server cannot
// sort by that field.
int ServerSortCode(DWORD fieldId);

// Writes the kind's body into `body` (at least kMaxRequestBody bytes) and
// its wire type into `type`: the body length, or -1 for a kind that has no
// frame or a ranking on a field outside the sort table. Key lists longer than
// kMaxKeysPerList are cut to that many.
int BuildRequestBody(const REQINFO& request, BYTE* body, BYTE* type);

// SendRequest's result when the frame does not fit beside the bytes still
// waiting in the send buffer: nothing was queued and the link is sound, so
// the request should wait for the buffer to drain.
constexpr int kSendNoRoom = -2;
// The queue's send result while no request link is open: the request waits
// for the next one.
constexpr int kSendLinkDown = -3;

// Builds and sends one request on the link: bytes sent (0 when the socket
// would block and the frame waits in the send buffer), kSendNoRoom, or -1
// (no frame for the request, or the send failed).
int SendRequest(TFrameClnt& link, const REQINFO& request);
