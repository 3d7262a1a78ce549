// The indicator's heap texts (formula, help): buffers that never shrink.
#pragma once

#include <cstddef>

// Copies `length` bytes and a terminating NUL into `buffer`, which is kept
// when it holds max(length + 1, minimum) bytes and replaced otherwise.
// False, with the buffer freed, when no memory can be had.
bool CopyHeapText(char*& buffer, const char* text, size_t length, size_t minimum);
