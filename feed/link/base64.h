// Base64 with the standard alphabet and "=" padding, as proxy authentication
// sends user and password.
#pragma once

#include "platform/win/winapi.h"

// One group: 1 to 3 input bytes as four characters, "=" in place of the
// characters that missing bytes would give. Writes no terminator.
void Base64EncodeGroup(const BYTE* input, int count, char* output);

enum class Base64Lines {
  kWrapped,  // "\r\n" after every 18 full groups (72 characters)
  kOneLine,  // no line breaks, as a header value needs
};

// Encodes a zero-terminated text into output[0, outputSize), zero-terminated.
// Returns the characters written, or -1 (output "") when they do not fit.
int Base64Encode(const char* text, char* output, int outputSize, Base64Lines lines = Base64Lines::kWrapped);
