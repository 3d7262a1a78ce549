/*
 * Answers a client's login, version, configuration, password and name requests from one set of
 * options, a generated universe and an account map. Install binds each request type to a handler,
 * which records the frame before any answer or refusal. The login answer carries rights and values
 * that the data-server login must echo, and both are checked against the same options. The account
 * map and the received frames are also reached through public calls, so mutex_ guards both. The
 * misbehaviour option makes chosen answers malformed or of an unknown type, or closes the link
 * instead.
 */
#include "tools/testserver/login_server.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "tools/testserver/byte_fields.h"

namespace testserver {

namespace {

// The login answer.
constexpr size_t kAccountDateAt = 0;
constexpr size_t kMarketRightsAt = 2;
constexpr size_t kNewsRightsAt = 98;
constexpr size_t kAddressAt = 114;
constexpr size_t kValueAAt = 118;
constexpr size_t kValueBAt = 122;
constexpr size_t kValueCAt = 124;
// The data-server login carries this mark, then echoes the rights and values at these places.
constexpr size_t kDataServerMarkAt = 28;
constexpr uint16_t kDataServerMark = 2;
// The two rights fields lie together in the same order in both messages: 112 bytes from 2 to 114
// in the answer, from 30 to 142 in the echo.
constexpr size_t kEchoRightsAt = 30;
constexpr size_t kEchoValueAAt = 142;
constexpr size_t kEchoValueBAt = 146;
constexpr size_t kEchoValueCAt = 148;
// Password change: user, old password, new password.
constexpr size_t kPasswordChangeSize = 40;
constexpr size_t kNewPasswordAt = 28;
// A refusal: two unread bytes, a level, then the text.
constexpr size_t kRefusalTextAt = 3;
constexpr uint8_t kUnknownType = 99;
constexpr size_t kLongTextSize = 600;
constexpr size_t kShortLoginInfoSize = 20;
// A name-table answer part: the market byte, then records.
constexpr size_t kRecordsPerPart = (kMaxBodySize - 1) / kNameRecordSize;
// The second codes: the market byte, then per instrument the 7-byte second
// code and the 7-byte code it belongs to. Only this market keeps them.
constexpr size_t kMarketWithExtras = 3;
constexpr size_t kExtraFieldSize = 7;

// A zero-terminated field of at most `size` bytes.
std::string Field(const uint8_t* at, size_t size) {
  // A field that fills all its bytes has no terminator and is taken whole; otherwise whatever
  // follows the first zero is ignored.
  const void* end = std::memchr(at, 0, size);
  return std::string(reinterpret_cast<const char*>(at),
                     end ? static_cast<const uint8_t*>(end) - at : size);
}

Frame Answer(uint8_t type, std::vector<uint8_t> body, uint16_t partCount = 1, uint16_t partIndex = 0) {
  Frame frame;
  frame.type = type;
  frame.partCount = partCount;
  frame.partIndex = partIndex;
  frame.body = std::move(body);
  return frame;
}

}  // namespace

// universe_ and accounts_ are built from options_ because the parameter has been moved from, so
// options_ must be declared before both in the class.
LoginService::LoginService(LoginOptions options)
    : options_(std::move(options)), universe_(options_.seed), accounts_(options_.accounts) {}

// The handlers keep a pointer to this service, so it must outlive the server's use of them.
void LoginService::Install(Server& server) {
  server.Handle(kTypeLogin, [this](Link& link, const Frame& frame) { OnLogin(link, frame); });
  server.Handle(kTypeDataServerLogin, [this](Link& link, const Frame& frame) { OnDataServerLogin(link, frame); });
  server.Handle(kTypeVersion, [this](Link& link, const Frame& frame) { OnVersion(link, frame); });
  server.Handle(kTypeMarketConfig, [this](Link& link, const Frame& frame) { OnMarketConfig(link, frame); });
  server.Handle(kTypePasswordChange, [this](Link& link, const Frame& frame) { OnPasswordChange(link, frame); });
  server.Handle(kTypeNameTable, [this](Link& link, const Frame& frame) {
    Record(frame);
    if (!frame.body.empty()) SendNameTable(link, frame.body[0]);
  });
  server.Handle(kTypeNameExtras, [this](Link& link, const Frame& frame) {
    Record(frame);
    if (!frame.body.empty()) SendNameExtras(link, frame.body[0]);
  });
  server.Handle(kTypeKeepAlive, [this](Link&, const Frame& frame) { Record(frame); });
}

std::vector<uint8_t> LoginService::LoginInfo() const {
  std::vector<uint8_t> info(kLoginInfoSize);
  Put<uint16_t>(info, kAccountDateAt, options_.accountDate);
  std::memset(info.data() + kMarketRightsAt, 0xFF, kMarketRightsSize);
  std::memset(info.data() + kNewsRightsAt, 0xFF, kNewsRightsSize);
  std::memcpy(info.data() + kAddressAt, options_.dataServerAddress, 4);
  Put<uint32_t>(info, kValueAAt, options_.valueA);
  Put<uint16_t>(info, kValueBAt, options_.valueB);
  Put<uint32_t>(info, kValueCAt, options_.valueC);
  return info;
}

std::vector<Frame> LoginService::Received() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return received_;
}

std::string LoginService::PasswordOf(const std::string& user) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto found = accounts_.find(user);
  return found == accounts_.end() ? "" : found->second;
}

void LoginService::SetPassword(const std::string& user, const std::string& password) {
  std::lock_guard<std::mutex> lock(mutex_);
  accounts_[user] = password;
}

void LoginService::Record(const Frame& frame) {
  std::lock_guard<std::mutex> lock(mutex_);
  received_.push_back(frame);
}

// Reads both fields straight from the pointer, so the caller must first check that the body holds
// them.
bool LoginService::Accepts(const uint8_t* record) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto found = accounts_.find(Field(record, kUserFieldSize));
  return found != accounts_.end() && found->second == Field(record + kUserFieldSize, kPasswordFieldSize);
}

void LoginService::Refuse(Link& link, const std::string& text) {
  // The prefix stays zero, so the level sent is 0. A text of 10 bytes gives a body of 3 + 10 + 1 =
  // 14; the short form cuts off even the level, and the unterminated one is 603 bytes with no zero
  // after the text.
  std::vector<uint8_t> body(kRefusalTextAt);
  if (options_.misbehaviour == LoginMisbehaviour::kShortRefusal) {
    body.resize(2);
  } else if (options_.misbehaviour == LoginMisbehaviour::kUnterminatedText) {
    body.insert(body.end(), kLongTextSize, 'x');
  } else {
    body.insert(body.end(), text.begin(), text.end());
    body.push_back(0);
  }
  link.Send(Answer(kTypeNotice, std::move(body)));
}

void LoginService::OnLogin(Link& link, const Frame& frame) {
  Record(frame);
  if (options_.misbehaviour == LoginMisbehaviour::kCloseOnLogin) {
    // Closes without an answer, before the credentials are looked at.
    link.Close();
    return;
  }
  if (options_.misbehaviour == LoginMisbehaviour::kUnknownReply) {
    link.Send(Answer(kUnknownType, {0}));
    return;
  }
  if (frame.body.size() != kLoginSize || !Accepts(frame.body.data())) {
    Refuse(link, options_.refusal);
    return;
  }
  std::vector<uint8_t> info = LoginInfo();
  // Cut to 20 bytes, the answer ends inside the market rights, before the address and the values.
  if (options_.misbehaviour == LoginMisbehaviour::kShortLoginInfo) info.resize(kShortLoginInfoSize);
  link.Send(Answer(kTypeLogin, std::move(info)));
}

void LoginService::OnDataServerLogin(Link& link, const Frame& frame) {
  Record(frame);
  if (options_.misbehaviour == LoginMisbehaviour::kUnknownReply) {
    link.Send(Answer(kUnknownType, {0}));
    return;
  }
  const std::vector<uint8_t>& body = frame.body;
  const std::vector<uint8_t> info = LoginInfo();
  // The tests run left to right, so the size is known before any field is read. Nothing from an
  // earlier login is looked up: the echo is compared with a freshly built answer, so it need not
  // come from this same service object.
  const bool echoed = body.size() == kDataServerLoginSize && Accepts(body.data()) &&
                      Read<uint16_t>(body, kDataServerMarkAt) == kDataServerMark &&
                      std::memcmp(body.data() + kEchoRightsAt, info.data() + kMarketRightsAt,
                                  kMarketRightsSize + kNewsRightsSize) == 0 &&
                      Read<uint32_t>(body, kEchoValueAAt) == options_.valueA &&
                      Read<uint16_t>(body, kEchoValueBAt) == options_.valueB &&
                      Read<uint32_t>(body, kEchoValueCAt) == options_.valueC;
  if (!echoed) {
    Refuse(link, "登录信息无效，请重新登录。");
    return;
  }
  link.Send(Answer(kTypeDataServerLogin, {0, 0, 0, 0}));
}

void LoginService::OnVersion(Link& link, const Frame& frame) {
  Record(frame);
  std::vector<uint8_t> body(4);
  Put<int32_t>(body, 0, options_.version);
  if (options_.misbehaviour == LoginMisbehaviour::kShortVersion) body.resize(2);
  const bool unknown = options_.misbehaviour == LoginMisbehaviour::kUnknownReply;
  link.Send(Answer(unknown ? kUnknownType : kTypeVersion, std::move(body)));
}

void LoginService::OnMarketConfig(Link& link, const Frame& frame) {
  Record(frame);
  if (frame.body.size() < kConfigHeadSize) {
    Refuse(link, "请求无效。");
    return;
  }
  const std::string name = Field(frame.body.data(), kConfigNameSize);
  std::vector<uint8_t> file;
  if (name == kMarketConfigName) file = universe_.MarketFile();
  if (name == kZoneConfigName) file = universe_.ZoneFile();
  // The answer's head starts as a copy of the request's, so bytes not overwritten below return as
  // the client sent them.
  std::vector<uint8_t> head(frame.body.begin(), frame.body.begin() + kConfigHeadSize);
  Put<uint16_t>(head, kConfigSizeAt, static_cast<uint16_t>(file.size()));
  Put<uint32_t>(head, kConfigDateAt, options_.configDate);
  // A request whose size and date both match the current file gets the head alone. An unknown name
  // leaves the file empty and ends the same way, with size 0. The file's size is cut to 16 bits
  // here just as in the head, so the two stay comparable.
  const bool current = Read<uint16_t>(frame.body, kConfigSizeAt) == static_cast<uint16_t>(file.size()) &&
                       Read<uint32_t>(frame.body, kConfigDateAt) == options_.configDate;
  if (file.empty() || current) {
    link.Send(Answer(kTypeMarketConfig, head));
    return;
  }
  const size_t partSize = options_.configPartSize ? options_.configPartSize : 1;
  // Rounds up: 2500 bytes in parts of 1000 give (2500 + 999) / 1000 = 3 parts, the last of 500.
  const size_t parts = (file.size() + partSize - 1) / partSize;
  for (size_t part = 0; part < parts; ++part) {
    std::vector<uint8_t> body = head;
    const size_t from = part * partSize;
    const size_t to = from + partSize < file.size() ? from + partSize : file.size();
    body.insert(body.end(), file.begin() + from, file.begin() + to);
    link.Send(Answer(kTypeMarketConfig, std::move(body), static_cast<uint16_t>(parts), static_cast<uint16_t>(part)));
  }
}

void LoginService::OnPasswordChange(Link& link, const Frame& frame) {
  Record(frame);
  if (frame.body.size() < kPasswordChangeSize || !Accepts(frame.body.data())) {
    Refuse(link, "原密码错误，密码未修改。");
    return;
  }
  {
    // Accepts has released the mutex by now; calling it under this lock would lock a std::mutex
    // twice. The braces end the lock before the answer is sent.
    std::lock_guard<std::mutex> lock(mutex_);
    accounts_[Field(frame.body.data(), kUserFieldSize)] =
        Field(frame.body.data() + kNewPasswordAt, kPasswordFieldSize);
  }
  link.Send(Answer(kTypePasswordChange, {0}));
}

void LoginService::SendNameTable(Link& link, size_t market) {
  const std::vector<uint8_t> table = universe_.NameTable(market);
  const size_t records = table.size() / kNameRecordSize;
  // An empty table still makes one part, holding only the market byte, so the request gets an
  // answer. Parts are counted in whole records, so no record is split between two.
  const size_t parts = records == 0 ? 1 : (records + kRecordsPerPart - 1) / kRecordsPerPart;
  for (size_t part = 0; part < parts; ++part) {
    std::vector<uint8_t> body{static_cast<uint8_t>(market)};
    const size_t from = part * kRecordsPerPart * kNameRecordSize;
    const size_t to = std::min(table.size(), from + kRecordsPerPart * kNameRecordSize);
    body.insert(body.end(), table.begin() + from, table.begin() + to);
    link.Send(Answer(kTypeNameTable, std::move(body), static_cast<uint16_t>(parts), static_cast<uint16_t>(part)));
  }
}

void LoginService::SendNameExtras(Link& link, size_t market) {
  std::vector<uint8_t> body{static_cast<uint8_t>(market)};
  // Any other market gets its market byte alone.
  if (market == kMarketWithExtras) {
    const std::vector<Instrument>& instruments = universe_.markets()[market].instruments;
    for (size_t i = 0; i < instruments.size(); ++i) {
      char extra[kExtraFieldSize + 1];
      // The second codes count from X00001; the instrument at index 99999 would wrap to X00000.
      // Six characters and the terminator fill the 7-byte field exactly.
      std::snprintf(extra, sizeof extra, "X%05u", static_cast<unsigned>((i + 1) % 100000));
      body.insert(body.end(), extra, extra + kExtraFieldSize);
      std::vector<uint8_t> code(kExtraFieldSize);
      // At most six characters are copied, so the last of the seven zeroed bytes stays as the
      // terminator.
      std::memcpy(code.data(), instruments[i].code.data(), std::min(instruments[i].code.size(), kExtraFieldSize - 1));
      body.insert(body.end(), code.begin(), code.end());
    }
  }
  link.Send(Answer(kTypeNameExtras, std::move(body)));
}

}  // namespace testserver
