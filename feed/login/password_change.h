// The password change command: asks for the passwords with TChangeDiag, then
// changes the quote account's password through the outside account library
// (directly or through the local relay), through a worker with a request
// client of its own (two-stage login), or as a queued request on the live
// request client (single server).
#pragma once

#include "feed/link/normal_clnt.h"
#include "platform/vcl/vcl.h"

// user and password: those kept from the login. Every outcome is a message box.
void ChangeLoginPassword(TComponent* owner, const char* user, const char* password);

// Thread procedure; argument a new-allocated PasswordChange, which it deletes.
DWORD WINAPI PasswordChangeThread(LPVOID change);

// The library's change; results as BIVerifyAccount's.
using BIModifyAccountPWProc = int (*)(char* message, const char* user, const char* current, const char* fresh,
                                      const char* host, int port, int flags);
