// TNormalClnt: the request client, the one link over which the program logs
// in, downloads its configuration and asks for history, texts and rankings.
// The main frame owns one instance while the user is logged in.
#pragma once

#include "feed/frame_client.h"
#include "feed/link_route.h"

class TNormalClnt : public TFrameClnt {
 public:
  TNormalClnt();

  // Connects the created socket to host:port along the configured route:
  // kLinkConnected, or kLinkNotConnected / kLinkNetworkFailure / kLinkRefused
  // (feed/link_route.h), the last two with ErrorText() set.
  int OpenLink(const char* host, int port);
  // The proxy part of OpenLink alone; proxyKind as [ProxyServer] UseProxy.
  int ProxyConnect(const char* host, int port, int proxyKind);

  // The message of the last failure, zero-terminated GBK; "" when none.
  const char* ErrorText() const { return errorText_; }

  // How long each handshake step may wait for its answer (kHandshakeStepTimeoutMs).
  void SetHandshakeTimeout(DWORD ms) { handshakeTimeoutMs_ = ms; }

 protected:
  // Replies are handed to the reply handlers; a type that none handles
  // closes the link.
  int DispatchInfo(const INFOHEAD& head, const BYTE* body, int length) override;

 private:
  DWORD handshakeTimeoutMs_ = kHandshakeStepTimeoutMs;
  char errorText_[kErrorTextSize] = {};
};

// The request client while one exists, else null.
extern TNormalClnt* gNormalClnt;
