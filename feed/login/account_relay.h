// The local relay of the account checks: the outside account library sends
// one line to a port of ours on 127.0.0.1, and we carry that line to the
// account server along the configured route and read its one-line answer.
// Both the login and the password change use it.
#pragma once

#include <functional>

#include "platform/win/winapi.h"

constexpr int kRelayLineSize = 127;
constexpr int kRelayFirstPort = 800;
constexpr int kRelayLastPort = 65535;
constexpr int kRelayReplySize = 512;
// How long the relay waits for the library to connect, and then for its line.
constexpr DWORD kRelayAcceptTimeoutMs = 15000;
constexpr DWORD kRelayLineTimeoutMs = 15000;
// How long the answer of the account server may take.
constexpr DWORD kRelayReplyTimeoutMs = 15000;

// Shared by a dialog and its relay thread, zero-filled before the thread starts.
struct RELAYBUF {
  BYTE received;                // the line arrived
  char line[kRelayLineSize];    // zero-terminated, ends in its line feed
  DWORD port;                   // 0 until listening
  DWORD error;                  // RelayError, 0 none
};

// The relay thread's error codes.
enum RelayError : DWORD {
  kRelayStartupFailed = 1,
  kRelaySocketFailed = 2,
  kRelayNoPort = 3,
  kRelayListenFailed = 4,
  kRelayAcceptFailed = 5,  // also: the library did not connect in time
  kRelayLineFailed = 6,    // closed, timed out, or no line feed within the buffer
};

// Thread procedure, argument the RELAYBUF. Listens on the first free port from
// kRelayFirstPort, takes one connection and one line, then ends. The
// listening socket is a blocking socket of this thread alone.
DWORD WINAPI AccountRelayThread(LPVOID relayBuffer);

// Reads from s into buffer (size bytes with the terminator) until the last
// byte received is a line feed; the length, or -1 when the peer closed or
// failed, the line does not fit, or it was not complete within timeoutMs in
// all (a peer trickling bytes cannot hold the reader past it).
int ReceiveLine(SOCKET s, char* buffer, int size, DWORD timeoutMs);

// Copies GBK text up to the next '|' that is a character of its own (not the
// second byte of a double-byte character) or the end into destination: at
// most size - 1 bytes of whole characters, trailing blanks removed,
// terminated. Returns the position after that '|' (or the end).
const char* NextField(const char* text, char* destination, int size);

// How a relayed account call ended. 1 to 6 are the relay's RelayError.
enum RelayOutcome : int {
  kRelayDone = 0,
  kRelayClientFailed = 7,    // no socket for the link
  kRelayConnectFailed = 8,
  kRelaySendFailed = 9,
  kRelayReplyFailed = 10,    // closed, timed out, or no line feed within kRelayReplySize
};
constexpr int kRelayOutcomeCount = 11;

struct RelayReply {
  int code;
  char text[kRelayReplySize];
};

// Splits the account server's answer, as ReceiveLine left it (`length` bytes
// ending in the line feed, then the terminator), "ignored|code|text": the
// line end is cut off in place; fields are bounded by the reply's.
void SplitRelayAnswer(char* answer, int length, RelayReply* reply);

// Runs the relay, lets callLibrary(port) make the library send its line, opens
// a request-client link to host:port, sends the line, and splits the answer
// "ignored|code|text". Blocks the calling (GUI) thread; every wait is bounded.
int RunRelayedAccountCall(const std::function<void(int relayPort)>& callLibrary, const char* host, int port,
                          RelayReply* reply);
