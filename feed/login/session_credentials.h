// The user name and password typed into the login dialog for this run. They
// live in memory whether or not the user chose to save them, so that the
// clients and the main frame need not read the password back from a file.
#pragma once

constexpr int kSessionFieldSize = 32;

void SetSessionCredentials(const char* user, const char* password);
// Zero-terminated, at most kSessionFieldSize - 1 characters; "" before a login.
const char* SessionUser();
const char* SessionPassword();

// The account that requests of this run present: what was typed into the
// login dialog; before any dialog, %sSERVER.INI [Server] UserName and
// Password. Both zero-terminated and cut to their buffers.
void SessionAccount(char* user, int userSize, char* password, int passwordSize);

// The account's password once a server accepted a change to `fresh`: every
// later login, reconnection and change of this run presents it, and where
// %sSERVER.INI held the old password for this account it now holds the new
// one. Safe from the password-change worker.
void ReplaceSessionPassword(const char* fresh);
// A change sent as a queued request: `fresh` waits for the server's
// acceptance, which CommitPendingSessionPassword then applies.
void SetPendingSessionPassword(const char* fresh);
void CommitPendingSessionPassword();
