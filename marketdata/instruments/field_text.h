// Text in fixed-size record fields, which need not hold a NUL.
#pragma once

// Bytes before the first NUL, at most `size`.
int FieldLength(const char* field, int size);
// True when the field of `size` bytes holds exactly `text`, ASCII letters
// compared without regard to case.
bool FieldEqualsNoCase(const char* field, int size, const char* text);
