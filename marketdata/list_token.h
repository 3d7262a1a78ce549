// Walking NUL-separated lists such as the section and line listings of the
// profile functions.
#pragma once

// Skips NULs and blanks, then copies the next string (up to its NUL, at most
// `remaining` characters and at most tokenSize - 1 bytes) into `token`.
// `remaining` counts down every character passed. Returns the position after
// the copied text, or null when nothing remains.
const char* NextListToken(const char* position, char* token, int tokenSize, int& remaining);
