/*
 * Turns a queued request record into the bytes the data server expects and hands the frame to the
 * link. SendRequest lets BuildRequestBody pick the wire type and lay out the body through
 * BodyWriter, then checks the send buffer before anything is queued. The order of the writes in a
 * case is the wire layout, so it cannot be rearranged. The same record field can mean different
 * things by kind: Value may be a date, a count, an id or a section.
 */
#include "feed/requests/request_kinds.h"

#include <cstring>

#include "feed/replies/reply_sinks.h"
#include "feed/login/session_credentials.h"
#include "foundation/files/packtime.h"

namespace {

// Field ids 2-29 of the quote columns; -1 where the server has no order.
constexpr int kFirstSortField = 2;
// Indexed by field id minus 2: field 2 gives 0, field 9 gives -1 and field 29, the last, gives 11.
constexpr int kSortCodes[] = {0,  1,  2,  3,  4,  5,  6,  -1, 14, 15, 13, 16, 17, 19,
                              20, 21, 22, 23, 18, 24, 25, 26, 7,  8,  9,  12, 10, 11};
constexpr int kSortFieldCount = sizeof kSortCodes / sizeof kSortCodes[0];

constexpr int kKeyListBytes = kMaxKeysPerList * static_cast<int>(sizeof(STKMS));
constexpr int kNameFieldSize = 16;
constexpr int kPasswordSize = 12;
constexpr int kSectionTextSize = 80;

constexpr char kRealtimeMessagesTrace[] = "申请即时消息 (SendRequest)";

// Appends little-endian values and fixed fields to a body.
class BodyWriter {
 public:
  // No bound is checked while writing, so the buffer must hold kMaxRequestBody bytes.
  explicit BodyWriter(BYTE* body) : body_(body) {}
  void Byte(DWORD value) { body_[at_++] = static_cast<BYTE>(value); }
  void Word(DWORD value) {
    Byte(value);
    Byte(value >> 8);
  }
  void Dword(DWORD value) {
    Word(value);
    Word(value >> 16);
  }
  // `size` bytes: the text up to its terminator (at most size - 1 bytes), then zeros.
  void Text(const char* text, int size) {
    std::memset(body_ + at_, 0, size);
    std::memcpy(body_ + at_, text, strnlen(text, size - 1));
    at_ += size;
  }
  void Code(const char* code) {
    // The extra zero byte ends a code that fills its field. Since the wire field has 8 bytes, 7
    // characters at most are sent.
    char bounded[kReqCodeSize + 1] = {};
    std::memcpy(bounded, code, kReqCodeSize);
    Text(bounded, kWireCodeSize);
  }
  // A key list: the keys, then empty slots.
  void Keys(const STKMS* keys, int count) {
    // The list takes its full width whatever the count, which keeps the fields after it at a fixed
    // offset. `count` must already be clamped.
    std::memset(body_ + at_, 0, kKeyListBytes);
    if (count > 0) std::memcpy(body_ + at_, keys, count * sizeof(STKMS));
    at_ += kKeyListBytes;
  }
  int Length() const { return at_; }

 private:
  BYTE* body_;
  int at_ = 0;
};

int ClampKeys(DWORD count) { return count > kMaxKeysPerList ? kMaxKeysPerList : static_cast<int>(count); }

}  // namespace

int ServerSortCode(DWORD fieldId) {
  // Ids 0 and 1 and those from 30 up are refused before the table is read.
  if (fieldId < kFirstSortField || fieldId >= kFirstSortField + kSortFieldCount) return -1;
  return kSortCodes[fieldId - kFirstSortField];
}

int BuildRequestBody(const REQINFO& r, BYTE* body, BYTE* type) {
  BodyWriter w(body);
  const BYTE market = static_cast<BYTE>(r.Market);
  switch (r.Kind) {
    case kReqNameTable:
    case kReqNameExtras:
      *type = r.Kind == kReqNameTable ? kWireNameTable : kWireNameExtras;
      w.Byte(market);
      break;
    case kReqHistory:
    case kReqHistoryOlder:
      *type = kWireHistory;
      // SubKind is the bar file's kind; PrepareHistory puts a start date in Value for newer bars
      // or an end time in Data for older ones.
      w.Byte(r.SubKind);
      w.Byte(market);
      w.Code(r.Code);
      w.Dword(0);
      w.Dword(r.Value);
      w.Dword(r.Data);
      break;
    case kReqF10Text:
      *type = kWireF10Text;
      w.Byte(market);
      w.Dword(r.Value);
      w.Code(r.Code);
      break;
    case kReqNews:
      *type = kWireNews;
      if (r.SubKind == kNewsList) {
        w.Byte(0);
        w.Byte(market);
        w.Dword(r.Data);
        w.Dword(r.Value);
      } else {
        w.Byte(kNewsText);
        w.Byte(market);
        w.Dword(r.Value);
      }
      break;
    case kReqTrades:
    case kReqTicks:
      *type = r.Kind == kReqTrades ? kWireTrades : kWireTicks;
      w.Byte(r.SubKind);
      w.Byte(market);
      w.Code(r.Code);
      w.Dword(r.Value);
      break;
    case kReqTickSummary:
      *type = kWireTickSummary;
      w.Byte(market);
      w.Code(r.Code);
      w.Dword(r.Value);
      break;
    case kReqWeights:
      *type = kWireWeights;
      w.Byte(market);
      w.Dword(r.Value);
      w.Code(r.Code);
      break;
    case kReqInstrumentInfo:
      *type = kWireInstrumentInfo;
      w.Byte(market);
      w.Code(r.Code);
      break;
    case kReqSystemMessages:
      *type = kWireSystemMessages;
      w.Dword(0);
      break;
    case kReqRealtimeMessages:
      *type = kWireRealtimeMessages;
      w.Dword(r.Value);
      break;
    case kReqRanking: {
      const int code = ServerSortCode(r.SubKind);
      if (code < 0) return -1;
      // Without keys the whole block is ranked and the count field carries its id.
      const int count = r.Keys ? ClampKeys(r.Value) : 0;
      *type = kWireRanking;
      w.Byte(code);
      // Three keys give 0, 3 and the three keys; no keys with Value 5 give 1, 5 and an empty list,
      // at the same body length.
      w.Dword(r.Keys ? 0 : 1);
      w.Word(r.Keys ? count : static_cast<WORD>(r.Value));
      w.Keys(r.Keys, count);
      break;
    }
    case kReqNoteList:
      *type = kWireNotes;
      w.Byte(0);
      w.Byte(market);
      w.Dword(r.Value);
      w.Dword(r.Data);
      break;
    case kReqNoteText:
      *type = kWireNotes;
      w.Byte(1);
      w.Byte(market);
      w.Text(r.Text, kNoteNameSize);
      w.Word(r.SubKind);
      break;
    case kReqSnapshot: {
      const int count = r.Instruments ? ClampKeys(r.Instruments->GetCount()) : 0;
      *type = kWireQuoteSnapshot;
      // An absent or empty list must not be dereferenced; it is sent as empty slots with count 0.
      w.Keys(count ? r.Instruments->GetData() : nullptr, count);
      w.Word(count);
      break;
    }
    case kReqPasswordChange: {
      char user[kNameFieldSize] = {};
      char password[kPasswordSize] = {};
      // The account comes from the session, while Code carries the new password, cut to 11
      // characters so that a terminator fits.
      SessionAccount(user, sizeof user, password, sizeof password);
      *type = kWirePasswordChange;
      w.Text(user, kNameFieldSize);
      w.Text(password, kPasswordSize);
      char fresh[kPasswordSize + 1] = {};
      std::memcpy(fresh, r.Code, kPasswordSize - 1);
      w.Text(fresh, kPasswordSize);
      break;
    }
    case kReqAdvice:
      *type = kWireAdvice;
      w.Byte(market);
      w.Code(r.Code);
      w.Dword(r.Value);
      w.Dword(r.Data);
      break;
    case kReqTrendDay:
      *type = kWireTrendDay;
      w.Byte(1);
      w.Byte(market);
      w.Code(r.Code);
      // The time bits are cleared because the day alone is asked for.
      w.Dword(r.Value & ~kPackTimeBits);
      break;
    case kReqBaseIndex:
      *type = kWireBaseIndex;
      w.Byte(market);
      w.Code(r.Code);
      w.Byte(r.Value);
      w.Dword(r.Data);
      break;
    case kReqBaseText:
      *type = kWireBaseText;
      w.Byte(market);
      w.Code(r.Code);
      w.Byte(r.SubKind);
      w.Text(r.Text, kSectionTextSize);
      w.Dword(r.Value);
      w.Dword(r.Data);
      break;
    default:
      return -1;
  }
  return w.Length();
}

int SendRequest(TFrameClnt& link, const REQINFO& request) {
  BYTE body[kMaxRequestBody];
  BYTE type = 0;
  const int length = BuildRequestBody(request, body, &type);
  if (length < 0) return -1;
  // Tested before the frame is handed over, so a refusal leaves the send buffer unchanged and the
  // same request can be sent later.
  if (link.SendPending() + kInfoHeadSize + length > TFrameClnt::kSendBufferSize) return kSendNoRoom;
  if (request.Kind == kReqRealtimeMessages && gReplySinks.trace) gReplySinks.trace(kRealtimeMessagesTrace);
  return link.SendRequestFrame(type, body, length);
}
