#include "feed/session_credentials.h"

#include <cstring>

namespace {

char gUser[kSessionFieldSize];
char gPassword[kSessionFieldSize];

void CopyBounded(char (&target)[kSessionFieldSize], const char* text) {
  const size_t length = strnlen(text, kSessionFieldSize - 1);
  std::memcpy(target, text, length);
  target[length] = 0;
}

}  // namespace

void SetSessionCredentials(const char* user, const char* password) {
  CopyBounded(gUser, user);
  CopyBounded(gPassword, password);
}

const char* SessionUser() { return gUser; }
const char* SessionPassword() { return gPassword; }
