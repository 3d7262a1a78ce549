/*
 * Joins the request client to the shared route code and the reply handlers: both connecting calls
 * pass on its own error buffer and step timeout, and received frames go to DispatchReply.
 */
#include "feed/link/normal_clnt.h"

#include "marketdata/custom_messages.h"
#include "feed/replies/reply_dispatch.h"

TNormalClnt* gNormalClnt = nullptr;

TNormalClnt::TNormalClnt() : TFrameClnt(false, kRequestLink) {}

int TNormalClnt::OpenLink(const char* host, int port) {
  return OpenRoutedLink(*this, host, port, errorText_, handshakeTimeoutMs_);
}

int TNormalClnt::ProxyConnect(const char* host, int port, int proxyKind) {
  return ConnectThroughProxy(*this, host, port, proxyKind, errorText_, handshakeTimeoutMs_);
}

int TNormalClnt::DispatchInfo(const INFOHEAD& head, const BYTE* body, int length) {
  return DispatchReply(head, body, length, errorText_);
}
