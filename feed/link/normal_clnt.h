// TNormalClnt: the request client, the one link over which the program logs
// in, downloads its configuration and asks for history, texts and rankings.
// The main frame owns one instance while the user is logged in.
#pragma once

#include "feed/login/dsinfo.h"
#include "feed/link/frame_client.h"
#include "feed/link/link_route.h"
#include "foundation/files/packtime.h"

constexpr int kUserNameFieldSize = 16;
constexpr int kPasswordFieldSize = 12;

// The password change as the password dialog hands it over.
struct PasswordChange {
  char user[kUserNameFieldSize];
  char oldPassword[kPasswordFieldSize];
  char newPassword[kPasswordFieldSize];
};

class TNormalClnt : public TFrameClnt {
 public:
  TNormalClnt();

  // Connects the created socket to host:port along the configured route:
  // kLinkConnected, or kLinkNotConnected / kLinkNetworkFailure / kLinkRefused
  // (feed/link/link_route.h), the last two with ErrorText() set.
  int OpenLink(const char* host, int port);
  // The proxy part of OpenLink alone; proxyKind as [ProxyServer] UseProxy.
  int ProxyConnect(const char* host, int port, int proxyKind);

  // Logs in (feed/link/normal_clnt_login.cpp), two-stage or on a single server as
  // .\server.ini says; sends the login progress messages to `progress` when
  // given. With `useCached` a two-stage login skips the login server and uses
  // ..\cfg\dsinfo.dat. 0 logged in (socket blocking and connected); 1 first
  // server not reached (or no whole cached record); 2 data server not reached;
  // 3 network or set-up failure; 4 refused, ErrorText() set.
  int ConnectAndLogin(HWND progress, bool useCached);
  // One login request and its answer. `loginInfo` (first stage) receives the
  // login server's record. 0 accepted; 1 not sent or not read, or an answer
  // too short for what it must carry; 2 refused, ErrorText() set.
  int LoginExchange(bool firstStage, DSINFO* loginInfo);
  // Compares the server's version with .\version.txt and starts the updater
  // when ours is older: 1 the updater was started (the caller stops the
  // login), 0 done, -1 the exchange failed.
  int CheckVersion(HWND progress);
  // Brings ..\cfg\mkinfo.cfg and ..\cfg\systime.dat up to date through
  // .\updt.tmp, never leaving a partial file: 0 done, -1 the exchange failed.
  int DownloadMarketConfig();
  // On its own connection to the login server: 0 changed; 1 login server not
  // reached; 2 proxy or relay failure; 3 network or set-up failure; 4
  // refused, ErrorText() set; 5 not available with a single server.
  int ChangePasswordOnServer(const PasswordChange& change);
  // Queues a header-only frame: 1 sent or queued, 0 the link was closed.
  int SendKeepAlive();

  // What the last login handed over, and when it succeeded (gClock).
  const UserRights& Rights() const { return rights_; }
  PACKTIME LoginTime() const { return loginTime_; }

  // The message of the last failure, zero-terminated GBK; "" when none.
  const char* ErrorText() const { return errorText_; }

  // How long each handshake step may wait for its answer (kHandshakeStepTimeoutMs).
  void SetHandshakeTimeout(DWORD ms) { handshakeTimeoutMs_ = ms; }

 protected:
  // Replies are handed to the reply handlers; a type that none handles
  // closes the link.
  int DispatchInfo(const INFOHEAD& head, const BYTE* body, int length) override;

 private:
  // Sends one request and reads one answer frame; false when either failed.
  bool Exchange(BYTE type, const BYTE* body, int length);
  // The answer's text from its body offset 3 into ErrorText(), bounded by the
  // body and the buffer; false when the body is too short to hold one.
  bool TakeNoticeText();
  int DownloadConfigFile(const char* wireName, const char* localPath);

  DWORD handshakeTimeoutMs_ = kHandshakeStepTimeoutMs;
  bool twoStage_ = true;
  UserRights rights_{};
  PACKTIME loginTime_ = 0;
  char errorText_[kErrorTextSize] = {};
};

// The request client while one exists, else null.
extern TNormalClnt* gNormalClnt;
