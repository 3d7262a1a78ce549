/*
 * Steps through a block of characters one string at a time; the caller passes the returned
 * position and the same counter back in until null comes back.
 */
#include "marketdata/list_token.h"

const char* NextListToken(const char* position, char* token, int tokenSize, int& remaining) {
  if (!position || !token || tokenSize <= 0) return nullptr;
  while (remaining > 0 && (*position == '\0' || *position == ' ')) {
    ++position;
    --remaining;
  }
  if (remaining <= 0) return nullptr;
  int length = 0;
  while (remaining > 0 && *position != '\0') {
    // Text too long for the token is cut but still passed over, so the next call starts after it.
    if (length < tokenSize - 1) token[length++] = *position;
    ++position;
    --remaining;
  }
  token[length] = '\0';
  return position;
}
