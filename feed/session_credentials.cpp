/*
 * Keeps one copy of the user name and password per process; the getters return pointers into it,
 * so each set overwrites text already handed out.
 */
#include "feed/session_credentials.h"

#include "foundation/text_buffer.h"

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
