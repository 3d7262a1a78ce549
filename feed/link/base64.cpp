/*
 * Encodes text in groups of three bytes to four characters, checking the room before each group so
 * that output is never overrun.
 */
#include "feed/link/base64.h"

#include <cstring>

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr int kGroupBytes = 3;
constexpr int kGroupChars = 4;
constexpr int kGroupsPerLine = 18;

}  // namespace

void Base64EncodeGroup(const BYTE* input, int count, char* output) {
  // Bytes fill the 24 bits from the top, missing ones as zero: a lone 'A' (0x41) gives the indexes
  // 16 and 16, thus "QQ==".
  DWORD group = static_cast<DWORD>(input[0]) << 16;
  if (count > 1) group |= static_cast<DWORD>(input[1]) << 8;
  if (count > 2) group |= input[2];
  output[0] = kAlphabet[group >> 18 & 63];
  output[1] = kAlphabet[group >> 12 & 63];
  output[2] = count > 1 ? kAlphabet[group >> 6 & 63] : '=';
  output[3] = count > 2 ? kAlphabet[group & 63] : '=';
}

int Base64Encode(const char* text, char* output, int outputSize, Base64Lines lines) {
  const BYTE* input = reinterpret_cast<const BYTE*>(text);
  int remaining = static_cast<int>(std::strlen(text));
  int written = 0;
  for (int groups = 1; remaining > 0; ++groups) {
    int count = remaining < kGroupBytes ? remaining : kGroupBytes;
    // A full 18th group breaks the line even when the text ends there: 54 bytes give 72 characters
    // and "\r\n".
    bool lineEnds = lines == Base64Lines::kWrapped && count == kGroupBytes && groups % kGroupsPerLine == 0;
    // ">=" keeps a place for the terminator: three bytes need an outputSize of 5.
    if (written + kGroupChars + (lineEnds ? 2 : 0) >= outputSize) {
      if (outputSize > 0) output[0] = '\0';
      return -1;
    }
    Base64EncodeGroup(input, count, output + written);
    written += kGroupChars;
    if (lineEnds) {
      output[written++] = '\r';
      output[written++] = '\n';
    }
    input += count;
    remaining -= count;
  }
  // Reached with no room only for an empty text and an outputSize of 0 or less.
  if (written >= outputSize) return -1;
  output[written] = '\0';
  return written;
}
