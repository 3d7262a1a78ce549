// Separators in GBK paths: the second byte of a double-byte character may
// equal "\", so a path is walked character by character.
#pragma once

#include <string_view>

// Position of the last "\" that is a character of its own, or -1.
int LastPathSeparator(std::string_view path);
// True when the last character of the path is "\".
bool EndsInPathSeparator(std::string_view path);
