#include "feed/login/session_credentials.h"

#include <cstring>

#include "foundation/containers/critical_section.h"
#include "foundation/files/private_file.h"
#include "foundation/files/text_buffer.h"
#include "marketdata/cache/data_paths.h"
#include "marketdata/custom_messages.h"
#include "platform/win/winapi.h"

namespace {

constexpr char kSavedPasswordNotReplaced[] = "设置文件无法写入，保存的仍是旧密码，下次登录时请输入新密码。  ";

char gUser[kSessionFieldSize];
char gPassword[kSessionFieldSize];
char gPending[kSessionFieldSize];

// The password-change worker writes the account while the GUI thread reads it.
CRITICAL_SECTION* AccountLock() {
  static ECriticalSection section;
  return section.Section();
}

void ReadSavedAccount(char* user, int userSize, char* password, int passwordSize) {
  char file[MAX_PATH];
  UserFilePath("SERVER.INI", file, sizeof file);
  GetPrivateProfileStringA("Server", "UserName", "", user, static_cast<DWORD>(userSize), file);
  GetPrivateProfileStringA("Server", "Password", "", password, static_cast<DWORD>(passwordSize), file);
}

}  // namespace

void SetSessionCredentials(const char* user, const char* password) {
  EAutoLock lock(AccountLock());
  CopyTextToBuffer(user, gUser, sizeof gUser);
  CopyTextToBuffer(password, gPassword, sizeof gPassword);
}

const char* SessionUser() { return gUser; }
const char* SessionPassword() { return gPassword; }

void SessionAccount(char* user, int userSize, char* password, int passwordSize) {
  EAutoLock lock(AccountLock());
  if (gUser[0]) {
    CopyTextToBuffer(gUser, user, userSize);
    CopyTextToBuffer(gPassword, password, passwordSize);
    return;
  }
  ReadSavedAccount(user, userSize, password, passwordSize);
}

namespace {

// False when the saved password was this account's and could not be replaced.
bool ReplaceUnderLock(const char* fresh) {
  bool kept = true;
  EAutoLock lock(AccountLock());
  char savedUser[kSessionFieldSize];
  char savedPassword[kSessionFieldSize];
  ReadSavedAccount(savedUser, sizeof savedUser, savedPassword, sizeof savedPassword);
  // The run logged in with the saved account: it stays this run's user.
  if (!gUser[0]) {
    CopyTextToBuffer(savedUser, gUser, sizeof gUser);
    CopyTextToBuffer(savedPassword, gPassword, sizeof gPassword);
  }
  // Where the old password was saved for this account, the one that now
  // works takes its place, so that the next login dialog offers it.
  if (savedPassword[0] && std::strcmp(savedUser, gUser) == 0 && std::strcmp(savedPassword, gPassword) == 0) {
    char file[MAX_PATH];
    UserFilePath("SERVER.INI", file, sizeof file);
    char field[kSessionFieldSize];
    CopyTextToBuffer(fresh, field, sizeof field);
    kept = WriteSecretProfileValue("Server", "Password", field, file);
  }
  CopyTextToBuffer(fresh, gPassword, sizeof gPassword);
  return kept;
}

}  // namespace

void ReplaceSessionPassword(const char* fresh) {
  // Told outside the lock: the box's loop may run a login that takes it.
  if (!ReplaceUnderLock(fresh)) MessageBoxA(gMainFrameWnd, kSavedPasswordNotReplaced, "错误", MB_OK | MB_ICONERROR | MB_TOPMOST);
}

void SetPendingSessionPassword(const char* fresh) {
  EAutoLock lock(AccountLock());
  CopyTextToBuffer(fresh, gPending, sizeof gPending);
}

void CommitPendingSessionPassword() {
  char fresh[kSessionFieldSize];
  {
    EAutoLock lock(AccountLock());
    if (!gPending[0]) return;
    CopyTextToBuffer(gPending, fresh, sizeof fresh);
    gPending[0] = 0;
  }
  ReplaceSessionPassword(fresh);
}
