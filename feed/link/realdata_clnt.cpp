/*
 * Runs the realtime link: it connects to the address that the request client's login stored as
 * dsAddr, sends the opening message while still blocking, and then works by socket events.
 * Incoming bodies are decoded and quote records passed to the record handler, while outgoing
 * frames share one send path that closes the link on failure. Tick times of traffic and frames are
 * kept along the way. The login must therefore have run before ConnectAndLogin.
 */
#include "feed/link/realdata_clnt.h"

#include <cstring>

#include "marketdata/custom_messages.h"
#include "feed/realtime/realtime_decoder.h"
#include "feed/login/server_list.h"
#include "feed/realtime/realtime_records.h"
#include "foundation/files/packtime.h"
#include "marketdata/cache/data_paths.h"
#include "marketdata/program_clock.h"

TRealDataClnt* gRealDataClnt = nullptr;

namespace {

constexpr char kServerIni[] = ".\\server.ini";
// Read with the same room as the request link's address.
constexpr int kAddressSize = 64;
constexpr DWORD kOpeningBody = 4;
// The subscription body: the key slots, then u16 key count, u16 new-key count, u16 flag.
constexpr int kSubscribeBodySize = kMaxKeysPerList * sizeof(STKMS) + 3 * sizeof(WORD);

void PutWord(BYTE* at, WORD value) { std::memcpy(at, &value, sizeof value); }

// yyyymmdd of the local date.
int TodayNumber() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  return now.wYear * 10000 + now.wMonth * 100 + now.wDay;
}

}  // namespace

TRealDataClnt::TRealDataClnt()
    : TFrameClnt(true, kRealtimeLink), LastTrafficTime(RealtimeTickNow()), LastFrameTime(LastTrafficTime) {}

TRealDataClnt::~TRealDataClnt() {
  OnClose(0);
  delete Subscription;
}

// Clears the slow-network state of the previous link, so the first notice on the new one is acted
// on without waiting for the interval.
int TRealDataClnt::OpenLink(const char* host, int port) {
  LastSlowNoticeTime = 0;
  SlowNetwork = 0;
  return OpenRoutedLink(*this, host, port, errorText_, handshakeTimeoutMs_);
}

int TRealDataClnt::ProxyConnect(const char* host, int port, int proxyKind) {
  return ConnectThroughProxy(*this, host, port, proxyKind, errorText_, handshakeTimeoutMs_);
}

int TRealDataClnt::ConnectAndLogin() {
  if (!Create(SOCK_STREAM, 0, AF_INET)) {
    Close();
    return 0;
  }
  char address[kAddressSize] = {};
  GetPrivateProfileStringA(kServerSection, "dsAddr", "", address, sizeof address, kServerIni);
  const int port =
      static_cast<int>(GetPrivateProfileIntA(kServerSection, "Port2", kDefaultRealtimePort, kServerIni));
  if (OpenLink(address, port) != kLinkConnected) {
    Close();
    return 0;
  }
  BYTE body[sizeof kOpeningBody];
  std::memcpy(body, &kOpeningBody, sizeof body);
  // A plain AsyncSelect first: a failure here closes without the lost-link notice.
  if (SendRequestFrame(kMsgSubscribeAll, body, sizeof body) != kInfoHeadSize + static_cast<int>(sizeof body) ||
      !AsyncSelect(kLinkEvents)) {
    Close();
    return 0;
  }
  RearmSelect();
  // The feed steps a client on from the date of its own clock at the opening
  // (by the clock records); a date the clock records stepped to before, on
  // another link, must not stand in for it.
  RefreshClockDate();
  // Reset together with the clock date, so no late-night state carries over from an earlier link.
  gClockLateNight = 0;
  RealtimeTrace("已连接 (ConnectAndLogin)");
  // Both times start from the finished opening, so time spent connecting does not count as
  // silence.
  LastTrafficTime = RealtimeTickNow();
  LastFrameTime = LastTrafficTime;
  return 1;
}

// The traffic time is set before the attempt, so it also moves when sending fails. After false the
// link is already closed, and callers need not close it.
bool TRealDataClnt::SendFrame(BYTE type, const BYTE* body, int length) {
  LastTrafficTime = RealtimeTickNow();
  if (Handle() == INVALID_SOCKET || SendRequestFrame(type, body, length) < 0) {
    OnClose(0);
    return false;
  }
  return true;
}

int TRealDataClnt::SendKeepAlive() { return SendFrame(kMsgKeepAlive, nullptr, 0) ? 1 : 0; }

// Takes ownership of list, even on failure. It must not be the list already held in Subscription,
// because that one is deleted before the new one is stored. A null list sends zero keys.
int TRealDataClnt::SubscribeInstruments(EArray<STKMS>* list, SHORT newCount, BYTE flag) {
  // The whole frame must fit behind the bytes still waiting in the send buffer. If it does not,
  // the link is closed and the former subscription is kept.
  if (kInfoHeadSize + kSubscribeBodySize > kSendBufferSize - SendPending()) {
    delete list;
    OnClose(0);
    return -1;
  }
  delete Subscription;
  Subscription = list;
  BYTE body[kSubscribeBodySize] = {};
  // Keys beyond kMaxKeysPerList are left out of the message, though the stored list keeps them.
  // The body has a fixed size, and unused slots are zero.
  const int keys = list ? (list->GetCount() < kMaxKeysPerList ? list->GetCount() : kMaxKeysPerList) : 0;
  if (keys > 0) std::memcpy(body, list->GetData(), keys * sizeof(STKMS));
  BYTE* counts = body + kMaxKeysPerList * sizeof(STKMS);
  PutWord(counts, static_cast<WORD>(keys));
  PutWord(counts + sizeof(WORD), static_cast<WORD>(newCount));
  PutWord(counts + 2 * sizeof(WORD), flag ? 1 : 0);
  return SendFrame(kMsgSubscribe, body, sizeof body) ? 0 : -1;
}

void TRealDataClnt::OnRead(int error) {
  LastTrafficTime = RealtimeTickNow();
  TFrameClnt::OnRead(error);
}

void TRealDataClnt::OnWrite(int error) {
  // A write event counts as traffic only when queued bytes are waiting to go out.
  if (SendPending() > 0) LastTrafficTime = RealtimeTickNow();
  TFrameClnt::OnWrite(error);
}

bool TRealDataClnt::DecodeBody(const BYTE* body, int length, int* decodedLength) {
  // Taken before the call, so that the trace tells which decoder state the failed attempt began
  // with.
  const DWORD before = gRealtimeDecoder;
  if (DecodeRealtimeBody(Decoder(), body, length, DecodeBuffer(), kDecodeBufferSize, decodedLength)) return true;
  RealtimeTrace(before == kRealtimeDecoderUntried ? "解压失败1 (MakeData)"
                : before == kRealtimeDecoderLCompress ? "解压失败2 (MakeData)"
                                                      : "解压失败3 (MakeData)");
  return false;
}

int TRealDataClnt::DispatchInfo(const INFOHEAD& head, const BYTE* body, int length) {
  LastFrameTime = RealtimeTickNow();
  FrameSeen = true;
  // The marker can come on a frame of any type, and the body is still handled below. The next
  // frame without it clears the slow state.
  if (head.marker == kSlowNetworkMarker)
    OnSlowNetworkNotice();
  else
    SlowNetwork = 0;
  if (head.type == kMsgRealtimeQuotes && length > 0) HandleRealtimeRecords(body, length);
  return 0;
}

void TRealDataClnt::OnSlowNetworkNotice() {
  RealtimeTrace("收到网速慢通知 (MakeFrame)");
  SlowNetwork = 1;
  const DWORD now = RealtimeTickNow();
  // Zero means no notice yet on this link. The time is stored before the setting is read, so the
  // file is consulted at most once per interval.
  if (LastSlowNoticeTime && !TickElapsed(LastSlowNoticeTime, now, kSlowNoticeIntervalMs)) return;
  LastSlowNoticeTime = now;
  char settings[MAX_PATH];
  UserFilePath("SETTING.INI", settings, sizeof settings);
  const int declinedOn = static_cast<int>(GetPrivateProfileIntA("PARAMETER", "Networkblocked", 0, settings));
  // The setting holds a date as yyyymmdd: 20240307 suppresses the request through 7 March 2024 and
  // lets it through again on 20240308. A missing entry reads as 0 and never suppresses it.
  if (declinedOn >= TodayNumber()) return;
  RealtimeTrace("申请网速慢通知 (MakeFrame)");
  RequestRealtimeMessages(kSlowNetworkMessageClass);
}
