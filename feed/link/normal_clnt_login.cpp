// The request client's blocking session start: login, version check,
// market-configuration download, the password change on the server, and the
// keep-alive of the running link.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "marketdata/custom_messages.h"
#include "feed/login/account_library.h"
#include "feed/login/login_messages.h"
#include "feed/link/normal_clnt.h"
#include "feed/requests/request_queue.h"
#include "feed/login/session_credentials.h"
#include "foundation/files/file_io.h"
#include "foundation/files/text_buffer.h"
#include "marketdata/cache/data_paths.h"
#include "marketdata/cache/replace_file.h"
#include "marketdata/program_clock.h"

namespace {

constexpr char kServerIni[] = ".\\server.ini";
constexpr char kSection[] = "Server";
constexpr int kDefaultDataPort = 13152;
constexpr int kDefaultNetwork = 1;
// Host names of a single server may be this long.
constexpr int kHostSize = 64;

constexpr char kLoginInfoFile[] = "..\\cfg\\dsinfo.dat";
constexpr char kVersionFile[] = ".\\version.txt";
constexpr int kVersionTextSize = 12;
constexpr char kUpdaterCommand[] = ".\\update.exe -Silently -runbyzeto";
constexpr char kDownloadFile[] = ".\\updt.tmp";

constexpr char kTextSocketFailed[] = "网络初始化失败。";
constexpr char kTextExchangeBroken[] = "网络连接发生错误。";
constexpr char kTextUnknown[] = "未知错误。";
constexpr char kTextUpdaterFailed[] = "客户端软件已更新，但无法启动自动升级程序。请稍后手动下载更新。  ";
constexpr char kCaptionNotice[] = "提示";

// Wire types of the session start.
constexpr BYTE kMsgLogin = 3;
constexpr BYTE kMsgPasswordChange = 30;
constexpr BYTE kMsgVersion = 202;
constexpr BYTE kMsgMarketConfig = 206;
constexpr BYTE kMsgDataServerLogin = 207;

// First-stage and single-server login record.
constexpr int kLoginSize = 64;
// Follows directly on the credentials: 16 bytes of user name plus 12 of password make 28.
constexpr int kNetworkAt = 28;
constexpr int kLoginModeAt = 60;
constexpr DWORD kLoginModeFirstStage = 0;
constexpr DWORD kLoginModeSingleServer = 2;
// Data-server login record.
constexpr int kDataServerLoginSize = 160;
constexpr int kDataServerMarkAt = 28;
constexpr WORD kDataServerMark = 2;
constexpr int kEchoMarketRightsAt = 30;
constexpr int kEchoNewsRightsAt = 126;
// The three echoed values lie without gaps: four bytes at 142, two at 146, four at 148. They end
// at 152, so the last 8 of the record's 160 bytes stay zero.
constexpr int kEchoValueAAt = 142;
constexpr int kEchoValueBAt = 146;
constexpr int kEchoValueCAt = 148;
// With the outside account library loaded, logins carry this fixed pair.
constexpr char kLibraryUser[] = "qerptlov#%58_kz";
constexpr char kLibraryPassword[] = "vmt382pqa61";
// Refusals and notices: the text starts here.
constexpr int kNoticeTextAt = 3;
// Password change record: user, old password, new password.
constexpr int kPasswordChangeSize = 40;
constexpr int kNewPasswordAt = 28;
// Market configuration request, and the header in front of each answer part.
constexpr int kConfigHeadSize = 38;
constexpr int kConfigNameSize = 32;
// The size takes two bytes after the 32-byte name and the date four more from 34, which ends the
// header at 38. File data in an answer starts there.
constexpr int kConfigSizeAt = 32;
constexpr int kConfigDateAt = 34;

// wireName is what the server is asked for; localPath is the copy whose size and date go into the
// request and which a complete download replaces.
struct ConfigFile {
  const char* wireName;
  const char* localPath;
};
constexpr ConfigFile kConfigFiles[] = {
    {"MKINFO.CFG", "..\\CFG\\MKINFO.CFG"},
    {"SYSTIME.DAT", "..\\CFG\\SYSTIME.DAT"},
};

// Copies bytes instead of storing through a cast pointer, because some record fields are not
// aligned to their size, such as the four-byte date at offset 34.
void PutWord(BYTE* at, WORD value) { std::memcpy(at, &value, sizeof value); }
void PutDword(BYTE* at, DWORD value) { std::memcpy(at, &value, sizeof value); }

void ReadServerString(const char* key, char* out, int size) {
  GetPrivateProfileStringA(kSection, key, "", out, size, kServerIni);
}

int ReadServerInt(const char* key, int defaultValue) {
  return static_cast<int>(GetPrivateProfileIntA(kSection, key, defaultValue, kServerIni));
}

// User name and password of the login records: with the outside account
// library loaded, its fixed pair; else the session's account (typed in this
// run, kept in memory whether or not the user saves it).
void ReadCredentials(char (&user)[kUserNameFieldSize], char (&password)[kPasswordFieldSize], bool allowLibrary) {
  // GetModuleHandleA finds the library only if it is already loaded in this process; it does not
  // load it.
  if (allowLibrary && GetModuleHandleA(kAccountLibraryPath)) {
    CopyTextToBuffer(kLibraryUser, user, sizeof user);
    CopyTextToBuffer(kLibraryPassword, password, sizeof password);
    return;
  }
  SessionAccount(user, sizeof user, password, sizeof password);
}

// The user name and password fields that open the login and password-change records.
void PutCredentials(BYTE* record, bool allowLibrary) {
  // Both buffers start zeroed, so the bytes after a short name or password go out as zeros and not
  // as stack contents.
  char user[kUserNameFieldSize] = {};
  char password[kPasswordFieldSize] = {};
  ReadCredentials(user, password, allowLibrary);
  std::memcpy(record, user, sizeof user);
  std::memcpy(record + kUserNameFieldSize, password, sizeof password);
}

// SendMessage returns after the window has handled the message, so the progress display is up to
// date before the next blocking network call.
void Notify(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
  if (window) SendMessage(window, message, wParam, lParam);
}

// Size (low 16 bits) and UTC last-write date (year * 10000 + month * 100 +
// day) of a file; both 0 when it is missing.
void LocalFileStamp(const char* path, WORD* size, DWORD* date) {
  *size = 0;
  *date = 0;
  HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  FILETIME written{};
  SYSTEMTIME day{};
  *size = static_cast<WORD>(GetFileSize(file, nullptr));
  // A file last written on 7 March 2024 UTC gives 2024 * 10000 + 3 * 100 + 7 = 20240307. If the
  // time cannot be read the date stays 0 while the size is kept.
  if (GetFileTime(file, nullptr, nullptr, &written) && FileTimeToSystemTime(&written, &day))
    *date = day.wYear * 10000u + day.wMonth * 100u + day.wDay;
  CloseHandle(file);
}

// A date as year * 10000 + month * 100 + day, at 00:00 UTC.
bool DateToFileTime(DWORD date, FILETIME* out) {
  // Takes the number apart again: 20240307 / 10000 is 2024, 202403 % 100 is 3 and 20240307 % 100
  // is 7. A number that is no calendar date, such as 0, makes SystemTimeToFileTime fail and the
  // result false.
  SYSTEMTIME day{};
  day.wYear = static_cast<WORD>(date / 10000);
  day.wMonth = static_cast<WORD>(date / 100 % 100);
  day.wDay = static_cast<WORD>(date % 100);
  return SystemTimeToFileTime(&day, out);
}

// Reads at most 11 characters into a zeroed 12-byte buffer, so the text is always terminated for
// atoi. A missing file, or one that does not start with a number, counts as version 0, which is
// older than every positive server version.
int LocalVersion() {
  char text[kVersionTextSize] = {};
  HANDLE file = CreateFileA(kVersionFile, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 0;
  DWORD read = 0;
  ReadFile(file, text, kVersionTextSize - 1, &read, nullptr);
  CloseHandle(file);
  return std::atoi(text);
}

// CreateProcessA takes a writable command line, hence the local copy of the constant. Closing the
// two handles afterwards only gives up our references; the updater keeps running.
bool StartUpdater() {
  char commandLine[sizeof kUpdaterCommand];
  std::memcpy(commandLine, kUpdaterCommand, sizeof kUpdaterCommand);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessA(nullptr, commandLine, nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr, &startup,
                      &process))
    return false;
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return true;
}

}  // namespace

// The three steps run in order and stop at the first failure. After true, Head() and Body()
// describe the answer until the next read, so callers must take what they need before another
// exchange.
bool TNormalClnt::Exchange(BYTE type, const BYTE* body, int length) {
  return SendRequestFrame(type, body, length) >= 0 && ReadHeaderBlocking() == 1 && ReadBodyBlocking() >= 0;
}

// A body of 10 bytes leaves at most 7 for the text, and strnlen stops earlier at a zero byte, so
// the text need not be terminated. A body of exactly 3 bytes yields an empty text and still counts
// as a notice.
bool TNormalClnt::TakeNoticeText() {
  if (BodyLength() < kNoticeTextAt) return false;
  const char* text = reinterpret_cast<const char*>(Body() + kNoticeTextAt);
  AnsiStringToBuffer(std::string_view(text, strnlen(text, BodyLength() - kNoticeTextAt)), errorText_, kErrorTextSize);
  return true;
}

// The general failure text is set first, so every return of 1 already has a message; a refusal
// writes over it and an accepted login clears it. In the second stage loginInfo is an input, the
// record from the first stage or the cache, and must not be null.
int TNormalClnt::LoginExchange(bool firstStage, DSINFO* loginInfo) {
  CopyTextToBuffer(kTextExchangeBroken, errorText_, kErrorTextSize);
  // A single server never gets the data-server record, whatever firstStage says.
  const bool dataServer = twoStage_ && !firstStage;
  BYTE body[kDataServerLoginSize] = {};
  PutCredentials(body, true);
  int length = kLoginSize;
  BYTE type = kMsgLogin;
  if (dataServer) {
    if (!loginInfo) return 1;
    PutWord(body + kDataServerMarkAt, kDataServerMark);
    // Hands the login server's rights and values on to the data server unchanged.
    std::memcpy(body + kEchoMarketRightsAt, loginInfo->marketRights, kMarketRightsSize);
    std::memcpy(body + kEchoNewsRightsAt, loginInfo->newsRights, kNewsRightsSize);
    PutDword(body + kEchoValueAAt, loginInfo->loginValueA);
    PutWord(body + kEchoValueBAt, loginInfo->loginValueB);
    PutDword(body + kEchoValueCAt, loginInfo->loginValueC);
    length = kDataServerLoginSize;
    type = kMsgDataServerLogin;
  } else {
    PutWord(body + kNetworkAt, static_cast<WORD>(ReadServerInt("Network", kDefaultNetwork)));
    // Tells the server whether this login is the first of two stages or the whole login on a
    // single server.
    PutDword(body + kLoginModeAt, twoStage_ ? kLoginModeFirstStage : kLoginModeSingleServer);
  }
  if (!Exchange(type, body, length)) return 1;

  switch (Head().type) {
    case kMsgServerNotice:
      return TakeNoticeText() ? 2 : 1;
    case kMsgLogin:
      // Only a first-stage or single-server answer carries the record. When a data server answers
      // with this type its body is ignored, and the rights taken earlier stay in force.
      if (!dataServer) {
        // Checked before the copy, which would otherwise read past the end of a short body.
        if (BodyLength() < kDsInfoSize) return 1;
        DSINFO info;
        std::memcpy(&info, Body(), kDsInfoSize);
        rights_ = RightsOf(info);
        if (loginInfo) *loginInfo = info;
      }
      errorText_[0] = 0;
      return 0;
    case kMsgDataServerLogin:
      errorText_[0] = 0;
      return 0;
    default:
      // An answer of an unexpected type counts as a refusal with its own text, so callers have a
      // message to show.
      CopyTextToBuffer(kTextUnknown, errorText_, kErrorTextSize);
      return 2;
  }
}

int TNormalClnt::ConnectAndLogin(HWND progress, bool useCached) {
  // Used for both links of a two-stage login. It closes after a failed Create, so the same object
  // can be used for another attempt.
  auto created = [this] {
    if (Create()) return true;
    CopyTextToBuffer(kTextSocketFailed, errorText_, kErrorTextSize);
    Close();
    return false;
  };
  if (!created()) return 3;
  // A nonzero NOJH selects the single server. It is read at each login, and LoginExchange relies
  // on the member being set before it is called.
  twoStage_ = ReadServerInt("NOJH", 0) == 0;
  char address[kHostSize] = {};
  ReadServerString("Address", address, sizeof address);
  const int dataPort = ReadServerInt("Port1", kDefaultDataPort);
  // The first link uses Port in a two-stage login and Port1 on a single server; the second link,
  // to the data server, uses Port1 as well.
  const int port = twoStage_ ? ReadServerInt("Port", 0) : dataPort;
  Notify(progress, WM_LOGIN_SEARCHING);

  // A single server has no first stage to skip, so useCached has no effect there.
  const bool fromCache = twoStage_ && useCached;
  if (!fromCache) {
    const int opened = OpenLink(address, port);
    if (opened != kLinkConnected) {
      Close();
      return opened == kLinkNotConnected ? 1 : 3;
    }
  }
  gReqQueue.RestartLink();
  // Turns a failed LoginExchange into this method's own codes and drops the link: 1 (not sent or
  // not read) becomes 3, 2 (refused) becomes 4.
  auto mapExchange = [this](int result) {
    if (result != 0) Close();
    return result == 1 ? 3 : 4;
  };

  if (!twoStage_) {
    // One exchange is the whole login here, and the same link stays open for the requests that
    // follow. The record is not needed afterwards, hence the null.
    const int result = LoginExchange(true, nullptr);
    if (result != 0) return mapExchange(result);
    (void)WritePrivateProfileStringA(kSection, "dsAddr", address, kServerIni);  // taken again at each login
  } else {
    DSINFO info{};
    if (fromCache) {
      const int file = FileOpen(kLoginInfoFile, "rb");
      const int read = file > 0 ? FileRead(file, &info, 1, kDsInfoSize) : 0;
      FileClose(file);
      // A missing or short cache file ends the login before rights_ is touched. The caller gets
      // the same code as for a login server that was not reached.
      if (read != kDsInfoSize) {
        Close();
        return 1;
      }
      rights_ = RightsOf(info);
    } else {
      const int result = LoginExchange(true, &info);
      if (result != 0) return mapExchange(result);
      (void)ReplaceFileContents(kLoginInfoFile, &info, kDsInfoSize);  // a cache: without it the next login asks the server
    }
    // Writes the record's address as dotted text, the form OpenLink takes. The realtime client
    // reads the same text from dsAddr when it opens its own link.
    char dataServer[kHostSize];
    std::snprintf(dataServer, sizeof dataServer, "%u.%u.%u.%u", info.dataServer[0], info.dataServer[1],
                  info.dataServer[2], info.dataServer[3]);
    (void)WritePrivateProfileStringA(kSection, "dsAddr", dataServer, kServerIni);  // taken again at each login
    // The second stage reuses this object, so the first socket must be closed before Create makes
    // a new one. With a cached record that socket was created but never connected.
    Close();

    if (!created()) return 3;
    Notify(progress, WM_LOGIN_CONNECTING);
    const int opened = OpenLink(dataServer, dataPort);
    if (opened != kLinkConnected) {
      Close();
      return opened == kLinkNotConnected ? 2 : 3;
    }
    gReqQueue.RestartLink();
    // info holds either the fresh or the cached record, and its rights and values go into this
    // request.
    const int result = LoginExchange(false, &info);
    if (result != 0) return mapExchange(result);
  }
  // Set only after the last stage has been accepted; a failed login leaves the previous time in
  // place.
  loginTime_ = gClock;
  return 0;
}

int TNormalClnt::CheckVersion(HWND progress) {
  const BYTE body[4] = {};
  if (!Exchange(kMsgVersion, body, sizeof body)) return -1;
  // An answer of another type is taken as no version to compare, and the login goes on.
  if (Head().type != kMsgVersion) return 0;
  LONG serverVersion = 0;
  if (BodyLength() < static_cast<int>(sizeof serverVersion)) return -1;
  std::memcpy(&serverVersion, Body(), sizeof serverVersion);
  const int localVersion = LocalVersion();
  Notify(progress, WM_LOGIN_CHECK_VERSION, 1, 1);
  // Equal versions need no update; with 105 here and 106 on the server the updater starts.
  if (localVersion >= serverVersion) return 0;
  if (StartUpdater()) return 1;
  // When the updater cannot be started the user is told, and 0 lets the login continue with the
  // present version.
  MessageBoxA(gMainFrameWnd, kTextUpdaterFailed, kCaptionNotice, MB_OK | MB_ICONERROR | MB_TOPMOST);
  return 0;
}

int TNormalClnt::DownloadConfigFile(const char* wireName, const char* localPath) {
  BYTE request[kConfigHeadSize] = {};
  // Copies at most 31 characters into the zeroed request, so the name field always ends in a zero.
  std::strncpy(reinterpret_cast<char*>(request), wireName, kConfigNameSize - 1);
  WORD size = 0;
  DWORD date = 0;
  // The server gets the size and date of the copy we hold. Only the low 16 bits of the size fit: a
  // file of 70000 bytes is announced as 4464.
  LocalFileStamp(localPath, &size, &date);
  PutWord(request + kConfigSizeAt, size);
  PutDword(request + kConfigDateAt, date);
  if (SendRequestFrame(kMsgMarketConfig, request, sizeof request) < 0) return -1;

  HANDLE download = CreateFileA(kDownloadFile, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                nullptr);
  // Gives up the stage file but not the exchange. The invalid handle then marks the download as
  // abandoned, so later parts are not written and a second call does nothing.
  auto discard = [&download] {
    if (download == INVALID_HANDLE_VALUE) return;
    CloseHandle(download);
    (void)DeleteFileA(kDownloadFile);  // a stage file; the next download writes over it
    download = INVALID_HANDLE_VALUE;
  };
  // Reads on to the last part even after the download was abandoned. Parts left unread on the link
  // would be taken for the answer to the next request.
  for (;;) {
    if (ReadHeaderBlocking() != 1 || ReadBodyBlocking() < 0) {
      discard();
      return -1;
    }
    // Part indexes count from 0: with three parts, index 2 is the last. A part count of 0 or 1
    // ends the loop after one frame.
    const bool last = Head().partIndex + 1 >= Head().partCount;
    // A body with nothing after its 38-byte header brings no file data, so the stage file is
    // dropped and the local copy stays as it is.
    if (Head().type != kMsgMarketConfig || BodyLength() <= kConfigHeadSize) {
      discard();
    } else if (download != INVALID_HANDLE_VALUE) {
      const DWORD length = static_cast<DWORD>(BodyLength() - kConfigHeadSize);
      DWORD written = 0;
      // A short write counts as a failure too, since the stage file would then lack bytes in the
      // middle.
      if (!WriteFile(download, Body() + kConfigHeadSize, length, &written, nullptr) || written != length) discard();
    }
    if (last) {
      // The date comes from the last part's header and is set while the file is still open, after
      // the final write, because a later write would change the file time again.
      if (download != INVALID_HANDLE_VALUE && BodyLength() > kConfigHeadSize) {
        DWORD fileDate = 0;
        std::memcpy(&fileDate, Body() + kConfigDateAt, sizeof fileDate);
        FILETIME stamp{};
        // The request names the local copy by its date: one that kept today's would pass for newer
        // than the server's, and never be sent again. Unstamped, it is not installed.
        if (DateToFileTime(fileDate, &stamp) && !SetFileTime(download, nullptr, nullptr, &stamp)) discard();
      }
      break;
    }
  }
  // The handle is still valid only when no step abandoned the download. It was opened without
  // sharing, so it must be closed before the file can be copied.
  if (download != INVALID_HANDLE_VALUE) {
    CloseHandle(download);
    // A failed or interrupted install leaves the old file whole.
    // The server's copy: not installed, the old one serves and the next login downloads it again.
    (void)ReplaceFileWithCopyOf(kDownloadFile, localPath);
    (void)DeleteFileA(kDownloadFile);  // a stage file; the next download writes over it
  }
  return 0;
}

// The files are fetched one after the other over the same link and through the same stage file. A
// failed exchange stops the loop, and a file already installed stays installed.
int TNormalClnt::DownloadMarketConfig() {
  for (const ConfigFile& file : kConfigFiles)
    if (DownloadConfigFile(file.wireName, file.localPath) < 0) return -1;
  (void)DeleteFileA(kDownloadFile);  // a stage file; the next download writes over it
  return 0;
}

int TNormalClnt::ChangePasswordOnServer(const PasswordChange& change) {
  if (!Create()) return 3;
  // Changing the password needs the login server, which a single-server set-up does not have.
  if (ReadServerInt("NOJH", 0) != 0) {
    Close();
    return 5;
  }
  char address[kHostSize] = {};
  ReadServerString("Address", address, sizeof address);
  const int opened = OpenLink(address, ReadServerInt("Port", 0));
  if (opened != kLinkConnected) {
    Close();
    return opened == kLinkNotConnected ? 1 : 2;
  }
  BYTE body[kPasswordChangeSize] = {};
  // False keeps the account library's fixed pair out, so the change applies to the session's own
  // account.
  PutCredentials(body, false);
  // Copies 11 of the field's 12 bytes; the last one stays zero from the initialization and ends
  // the password.
  std::memcpy(body + kNewPasswordAt, change.newPassword, kPasswordFieldSize - 1);
  int result = 0;
  // Success is the absence of a refusal: any answer other than a server notice leaves the result
  // at 0. The link is closed in every case, since it served this one request.
  if (!Exchange(kMsgPasswordChange, body, sizeof body))
    result = 3;
  else if (Head().type == kMsgServerNotice)
    result = TakeNoticeText() ? 4 : 3;
  Close();
  return result;
}

int TNormalClnt::SendKeepAlive() {
  if (SendRequestFrame(kMsgKeepAlive, nullptr, 0) >= 0) return 1;
  // A frame that could neither be sent nor queued means the link is lost, so the close handler is
  // run directly.
  OnClose(0);
  return 0;
}
