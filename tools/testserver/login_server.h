// The login and data server's side of the session start: logins (first stage,
// data-server stage and single server), the version answer, the download of
// the market configuration files, name tables (with the second codes that
// market 3 keeps), the password change and the keep-alive, over a generated Universe. Install it on one server to play a
// single server, or on a login server and a data server for two stages.
// It can refuse and misbehave on request.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "tools/testserver/server.h"
#include "tools/testserver/universe.h"

namespace testserver {

// Wire types of the session start.
constexpr uint8_t kTypeKeepAlive = 1;
constexpr uint8_t kTypeNotice = 2;
constexpr uint8_t kTypeLogin = 3;
constexpr uint8_t kTypeNameTable = 6;
constexpr uint8_t kTypePasswordChange = 30;
constexpr uint8_t kTypeVersion = 202;
constexpr uint8_t kTypeMarketConfig = 206;
constexpr uint8_t kTypeDataServerLogin = 207;
constexpr uint8_t kTypeNameExtras = 34;

// The login record and the login server's answer.
constexpr size_t kLoginSize = 64;
constexpr size_t kDataServerLoginSize = 160;
constexpr size_t kLoginInfoSize = 128;
constexpr size_t kUserFieldSize = 16;
constexpr size_t kPasswordFieldSize = 12;
constexpr size_t kLoginModeAt = 60;
constexpr size_t kMarketRightsSize = 96;
constexpr size_t kNewsRightsSize = 16;
// The header in front of a configuration request and of every part of its answer.
constexpr size_t kConfigHeadSize = 38;
constexpr size_t kConfigNameSize = 32;
constexpr size_t kConfigSizeAt = 32;
constexpr size_t kConfigDateAt = 34;
constexpr char kMarketConfigName[] = "MKINFO.CFG";
constexpr char kZoneConfigName[] = "SYSTIME.DAT";

enum class LoginMisbehaviour {
  kNone,
  kUnknownReply,       // answer logins and the version request with an unknown type
  kShortRefusal,       // refuse with a 2-byte body
  kUnterminatedText,   // refuse with 600 bytes of text and no terminator
  kShortLoginInfo,     // accept with 20 bytes of the login answer
  kShortVersion,       // answer the version with 2 bytes
  kCloseOnLogin,       // close the link instead of answering a login
};

struct LoginOptions {
  uint32_t seed = 1;
  std::map<std::string, std::string> accounts = {{"trader", "secret"}};
  std::string refusal = "用户名或密码错误。";
  uint16_t accountDate = (26 << 9) | (12 << 5) | 12;  // year, month, day
  uint8_t dataServerAddress[4] = {127, 0, 0, 1};
  uint32_t valueA = 0x1234567;
  uint16_t valueB = 0xBEEF;
  uint32_t valueC = 0x89ABCDEF;
  int32_t version = 100;
  // The date the configuration files carry, year * 10000 + month * 100 + day.
  uint32_t configDate = 20261201;
  // Bytes of a configuration file per answer part.
  size_t configPartSize = 8192 - kConfigHeadSize;
  LoginMisbehaviour misbehaviour = LoginMisbehaviour::kNone;
};

class LoginService {
 public:
  explicit LoginService(LoginOptions options);

  // Registers the handlers; call before the server starts.
  void Install(Server& server);

  const Universe& universe() const { return universe_; }
  // The 128-byte answer to an accepted first-stage or single-server login.
  std::vector<uint8_t> LoginInfo() const;
  // Every frame the handlers received, in order.
  std::vector<Frame> Received() const;
  // The account's password now (after password changes); "" when unknown.
  std::string PasswordOf(const std::string& user) const;
  // The account's password from now on, as a server started again with other accounts would have it.
  void SetPassword(const std::string& user, const std::string& password);

 private:
  void OnLogin(Link& link, const Frame& frame);
  void OnDataServerLogin(Link& link, const Frame& frame);
  void OnVersion(Link& link, const Frame& frame);
  void OnMarketConfig(Link& link, const Frame& frame);
  void OnPasswordChange(Link& link, const Frame& frame);
  void SendNameTable(Link& link, size_t market);
  void SendNameExtras(Link& link, size_t market);
  void Refuse(Link& link, const std::string& text);
  bool Accepts(const uint8_t* record) const;
  void Record(const Frame& frame);

  LoginOptions options_;
  Universe universe_;
  mutable std::mutex mutex_;
  std::map<std::string, std::string> accounts_;
  std::vector<Frame> received_;
};

}  // namespace testserver
