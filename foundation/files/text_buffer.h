// Copying counted strings into fixed buffers, and in-place trimming of
// NUL-terminated GBK text. Only bytes 1-32 and 127 count as blank: bytes of
// 128 and above (GBK characters) and the terminating NUL stop a trim.
#pragma once

#include <string_view>

constexpr int kStaticTextSize = 512;
// The shared buffer of AnsiStringToStatic; GUI thread only.
extern char gStaticText[kStaticTextSize];

// Copies the first min(length, capacity - 1) bytes and a NUL; returns the bytes
// copied. Nothing is written for capacity <= 0 or a null buffer (0).
int AnsiStringToBuffer(std::string_view text, char* buffer, int capacity);
// The same for a NUL-terminated text, of which at most capacity - 1 bytes are
// read: a source without a NUL in that reach is cut, not overrun.
int CopyTextToBuffer(const char* text, char* buffer, int capacity);
// Copies the text, cut to 511 bytes, into gStaticText and returns it; the next
// call overwrites it.
char* AnsiStringToStatic(std::string_view text);

// A GBK text cut to fit a buffer may end in the first byte of a double-byte
// character: that byte is removed. Null is ignored.
void DropHalfCharacter(char* text);

// Remove leading / trailing / both blanks in place; null is ignored.
void TrimLeft(char* text);
void TrimRight(char* text);
void TrimSpaces(char* text);
