// TRealDataClnt: the real-time link. It keeps one connection to the data
// server, names the instruments whose quotes the user watches, and applies the
// records the server pushes (feed/realtime/realtime_records.h). The main frame owns the
// one instance, gRealDataClnt, and re-creates it to reconnect; everything runs
// on the GUI thread.
#pragma once

#include "feed/link/frame_client.h"
#include "feed/link/link_route.h"
#include "foundation/containers/earray.h"
#include "marketdata/instruments/stkptr.h"

// Wire types of the real-time link.
constexpr BYTE kMsgSubscribe = 100;
constexpr BYTE kMsgSubscribeAll = 202;
constexpr int kDefaultRealtimePort = 13153;
// At most 45 minutes between two requests for the slow-network notice text.
constexpr DWORD kSlowNoticeIntervalMs = 45 * 60 * 1000;

class TRealDataClnt : public TFrameClnt {
 public:
  TRealDataClnt();
  // Closes and reports an open link, then frees the subscription.
  ~TRealDataClnt() override;

  // Connects to .\server.ini [Server] dsAddr:Port2 along the configured
  // route, sends the opening frame and goes asynchronous. 1 when the link is
  // up, else 0 with the socket closed and nothing posted.
  int ConnectAndLogin();
  // As TNormalClnt::OpenLink and ProxyConnect; OpenLink also forgets the slow-network state.
  int OpenLink(const char* host, int port);
  int ProxyConnect(const char* host, int port, int proxyKind);

  // 1 sent or queued, 0 the link was closed instead.
  int SendKeepAlive();
  // Sends the subscription (at most kMaxKeysPerList keys; the rest do not
  // fit) and takes ownership of `list`, which replaces Subscription; on an
  // early failure the list is deleted. 0 sent or queued, -1 the link was closed.
  int SubscribeInstruments(EArray<STKMS>* list, SHORT newCount, BYTE flag);

  void OnRead(int error) override;
  void OnWrite(int error) override;

  // How long each proxy or relay handshake step may wait (kHandshakeStepTimeoutMs).
  void SetHandshakeTimeout(DWORD ms) { handshakeTimeoutMs_ = ms; }
  const char* ErrorText() const { return errorText_; }

  DWORD LastSlowNoticeTime = 0;  // tick of the last notice request; 0 none yet
  DWORD LastTrafficTime = 0;     // tick of the last send or receive
  DWORD LastFrameTime = 0;       // tick of the last whole frame received, or of the link's opening
  DWORD SlowNetwork = 0;         // 1 while the latest frame carried the slow-network marker
  bool FrameSeen = false;        // a whole frame came since the link opened
  EArray<STKMS>* Subscription = nullptr;  // last list sent; null before the first

 protected:
  int DispatchInfo(const INFOHEAD& head, const BYTE* body, int length) override;
  bool DecodeBody(const BYTE* body, int length, int* decodedLength) override;

 private:
  // A frame with the slow-network marker: asks for the notice text at most
  // once per kSlowNoticeIntervalMs, and not on a day the user declined it.
  void OnSlowNetworkNotice();
  // Queues one frame and offers the buffer; false when the link was closed.
  bool SendFrame(BYTE type, const BYTE* body, int length);

  DWORD handshakeTimeoutMs_ = kHandshakeStepTimeoutMs;
  char errorText_[kErrorTextSize] = {};
};

// The real-time client while one exists, else null.
extern TRealDataClnt* gRealDataClnt;
