/*
 * Changes the login password by one of three routes. ChangeLoginPassword asks for the new password
 * in a modal dialog, then takes the account library if it is loaded, else a request in
 * single-server mode, else a worker thread with its own TNormalClnt. The library and worker routes
 * replace the session password only once the result counts as success. The single-server route
 * merely records the new password as pending and sends the request.
 */
#include "feed/login/password_change.h"

#include <memory>
#include <new>

#include "feed/login/account_relay.h"
#include "feed/login/change_password_dialog.h"
#include "marketdata/custom_messages.h"
#include "feed/login/login_dialog.h"
#include "feed/link/realdata_clnt.h"
#include "feed/requests/request_operations.h"
#include "feed/login/server_list.h"
#include "feed/login/session_credentials.h"
#include "foundation/files/text_buffer.h"
#include "marketdata/cache/data_paths.h"

namespace {

constexpr UINT kErrorBox = MB_OK | MB_ICONERROR | MB_TOPMOST;
constexpr UINT kNoticeBox = MB_OK | MB_ICONINFORMATION | MB_TOPMOST;
// Length without the terminator: buffers and read sizes add 1, so a longer LoginServer value is
// cut to 15 characters.
constexpr int kLoginHostLength = 15;
constexpr int kFieldLength = 31;
constexpr char kSuccessText[] = "修改密码成功，下次登录请使用新密码。  ";

// By RelayOutcome.
constexpr const char* kRelayFailureTexts[kRelayOutcomeCount] = {
    "",
    "网络初始化失败(1)，无法修改密码。  ",
    "网络初始化失败(2)，无法修改密码。  ",
    "网络错误，没有可用的端口。无法修改密码。  ",
    "网络初始化失败(3)，无法修改密码。  ",
    "网络初始化失败(4)，无法修改密码。  ",
    "网络初始化失败(5)，无法修改密码。  ",
    "网络初始化失败(6)，无法修改密码。  ",
    "网络初始化失败(7)，无法修改密码。  ",
    "网络初始化失败(8)，无法修改密码。  ",
    "网络初始化失败(9)，无法修改密码。  ",
};

// By the result of TNormalClnt::ChangePasswordOnServer; 4 shows the server's reason.
constexpr const char* kWorkerFailureTexts[] = {
    "",
    "无法连接服务器，修改密码失败。  ",
    "无法连接代理服务器或绿色通道，修改密码失败。  ",
    "网络错误，修改密码失败。  ",
    "服务器拒绝修改密码。  ",
    "内部错误，修改密码失败。  ",
};
constexpr int kWorkerRefused = 4;

// The sign of code picks the box: -1 shows text as the reason for failure, 1 shows it as a notice
// beside success, and 0 ignores text.
void ReportResult(int code, const char* text) {
  if (code < 0)
    MessageBoxA(gMainFrameWnd, text, "修改密码失败", kErrorBox);
  else if (code == 0)
    MessageBoxA(gMainFrameWnd, kSuccessText, "提示", kNoticeBox);
  else
    MessageBoxA(gMainFrameWnd, text, "修改密码成功", kNoticeBox);
}

// Calls the library directly when neither GreenWay nor UseProxy is set, otherwise through a local
// relay. GreenWay wins when both are set.
void ChangeThroughLibrary(HMODULE library, const char* user, const char* current, const char* fresh) {
  auto modify = reinterpret_cast<BIModifyAccountPWProc>(GetProcAddress(library, "BIModifyAccountPW"));
  if (!modify) {
    MessageBoxA(gMainFrameWnd, "VUDezurudEvi.dll 不正确，无法修改密码。  ", "错误", kErrorBox);
    return;
  }
  char userFile[kUserDirSize + 16];
  // The switches come from the user's SERVER.INI, while the server addresses below are read from
  // the program's own file.
  UserFilePath("SERVER.INI", userFile, sizeof userFile);
  const bool greenWay = GetPrivateProfileIntA("ProxyServer", "GreenWay", 0, userFile) != 0;
  const bool proxy = GetPrivateProfileIntA("ProxyServer", "UseProxy", 0, userFile) != 0;
  if (!greenWay && !proxy) {
    char host[kLoginHostLength + 1];
    GetPrivateProfileStringA(kServerSection, "LoginServer", "", host, sizeof host, kProgramServerIni);
    const int port = static_cast<int>(GetPrivateProfileIntA(kServerSection, "LoginPort", 0, kProgramServerIni));
    char message[kAccountMessageSize] = {};
    const int code = modify(message, user, current, fresh, host, port, kAccountLibraryFlags);
    // Keeps the text terminated even if the library fills all 512 bytes.
    message[kAccountMessageSize - 1] = 0;
    // A positive code is also a success, so the session password must follow it too.
    if (code >= 0) ReplaceSessionPassword(fresh);
    ReportResult(code, message);
    return;
  }
  char host[kServerAddressSize];
  int port;
  if (greenWay) {
    GetPrivateProfileStringA(kServerSection, "GC", "", host, sizeof host, kProgramServerIni);
    port = static_cast<int>(GetPrivateProfileIntA(kServerSection, "GCPort", 0, kProgramServerIni));
  } else {
    GetPrivateProfileStringA(kServerSection, "LoginServer", "", host, kLoginHostLength + 1, kProgramServerIni);
    port = static_cast<int>(GetPrivateProfileIntA(kServerSection, "LoginPort", 0, kProgramServerIni));
  }
  RelayReply reply;
  const int outcome = RunRelayedAccountCall(
      [&](int relayPort) {
        // The library is pointed at the relay's local port. Its return value and message are
        // dropped here; the verdict is taken from reply.
        char message[kAccountMessageSize] = {};
        modify(message, user, current, fresh, "127.0.0.1", relayPort, kAccountLibraryFlags);
      },
      host, port, &reply);
  if (outcome != kRelayDone) {
    MessageBoxA(gMainFrameWnd, kRelayFailureTexts[outcome], "错误", kErrorBox);
    return;
  }
  if (reply.code >= 0) ReplaceSessionPassword(fresh);
  ReportResult(reply.code, reply.text);
}

}  // namespace

// Takes ownership of the PasswordChange passed as change.
DWORD WINAPI PasswordChangeThread(LPVOID change) {
  std::unique_ptr<PasswordChange> record(static_cast<PasswordChange*>(change));
  std::unique_ptr<TNormalClnt> client(new (std::nothrow) TNormalClnt);
  // Stays 5, the internal error text, when the client cannot be allocated.
  int result = 5;
  if (client) result = client->ChangePasswordOnServer(*record);
  if (result == 0) ReplaceSessionPassword(record->newPassword);
  // Frees both passwords before the box, which blocks until the user closes it; newPassword must
  // have been used by now.
  record.reset();
  if (result == 0) {
    MessageBoxA(nullptr, kSuccessText, "成功", kNoticeBox);
  } else {
    const bool serverReason = result == kWorkerRefused && client && client->ErrorText()[0];
    // Results outside 1 to 5 would miss the table, so 7 or -1 becomes 5.
    const int index = result > 0 && result < static_cast<int>(std::size(kWorkerFailureTexts)) ? result : 5;
    MessageBoxA(nullptr, serverReason ? client->ErrorText() : kWorkerFailureTexts[index], "失败", kErrorBox);
  }
  // Comes after the box because the text shown may belong to the client.
  if (client) client->Close();
  return 0;
}

void ChangeLoginPassword(TComponent* owner, const char* user, const char* password) {
  if (!gNormalClnt && !gRealDataClnt) {
    MessageBoxA(gMainFrameWnd, "登录成功后才能修改密码。  ", "提示", kNoticeBox);
    return;
  }
  TChangeDiag dialog(owner);
  dialog.SetAccount(user, password);
  // gNormalClnt is tested after ShowModal because other handlers can run in the dialog's message
  // loop.
  if (dialog.ShowModal() != mrOk || !gNormalClnt) return;

  char fresh[kFieldLength + 1];
  CopyTextToBuffer(dialog.Edit3->Text().c_str(), fresh, sizeof fresh);
  // Finds the library only if it is already loaded and adds no reference, so nothing is freed
  // here.
  if (HMODULE library = GetModuleHandleA(kAccountLibraryPath)) {
    char userField[kFieldLength + 1];
    char current[kFieldLength + 1];
    CopyTextToBuffer(user, userField, sizeof userField);
    CopyTextToBuffer(dialog.Edit2->Text().c_str(), current, sizeof current);
    ChangeThroughLibrary(library, userField, current, fresh);
    return;
  }
  if (SingleServerMode()) {
    char field[kPasswordFieldSize] = {};
    CopyTextToBuffer(fresh, field, sizeof field);
    // Set before the request goes out, so it is in place whenever the answer is handled.
    SetPendingSessionPassword(field);
    RequestPasswordChange(field);
    return;
  }
  // On the heap because the thread can outlive this call. A started thread frees it; if
  // CreateThread fails, it is deleted here.
  auto* record = new (std::nothrow) PasswordChange{};
  if (!record) return;
  CopyTextToBuffer(user, record->user, sizeof record->user);
  CopyTextToBuffer(password, record->oldPassword, sizeof record->oldPassword);
  CopyTextToBuffer(fresh, record->newPassword, sizeof record->newPassword);
  HANDLE thread = CreateThread(nullptr, 0, PasswordChangeThread, record, 0, nullptr);
  if (thread)
    CloseHandle(thread);
  else
    delete record;
}
