#include "feed/login/session_credentials.h"

#include "foundation/files/text_buffer.h"
#include "marketdata/cache/data_paths.h"
#include "platform/win/winapi.h"

namespace {

char gUser[kSessionFieldSize];
char gPassword[kSessionFieldSize];

}  // namespace

void SetSessionCredentials(const char* user, const char* password) {
  CopyTextToBuffer(user, gUser, sizeof gUser);
  CopyTextToBuffer(password, gPassword, sizeof gPassword);
}

const char* SessionUser() { return gUser; }
const char* SessionPassword() { return gPassword; }

void SessionAccount(char* user, int userSize, char* password, int passwordSize) {
  if (gUser[0]) {
    CopyTextToBuffer(gUser, user, userSize);
    CopyTextToBuffer(gPassword, password, passwordSize);
    return;
  }
  char file[MAX_PATH];
  UserFilePath("SERVER.INI", file, sizeof file);
  GetPrivateProfileStringA("Server", "UserName", "", user, static_cast<DWORD>(userSize), file);
  GetPrivateProfileStringA("Server", "Password", "", password, static_cast<DWORD>(passwordSize), file);
}
