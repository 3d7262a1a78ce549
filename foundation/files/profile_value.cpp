/*
 * Adds a pair of double quotes around a value whose ends would be stripped on reading, and passes
 * others straight through.
 */
#include "foundation/files/profile_value.h"

#include <cstring>
#include <string>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsQuote(char c) { return c == '"' || c == '\''; }

bool LosesOnReading(const char* value, size_t length) {
  if (length == 0) return false;
  const char first = value[0];
  const char last = value[length - 1];
  return IsBlank(first) || IsBlank(last) || (length >= 2 && IsQuote(first) && last == first);
}

}  // namespace

BOOL WriteProfileValueAsIs(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file) {
  // A null value must stay null: the profile call takes it as a request to delete the key.
  if (!value || !LosesOnReading(value, std::strlen(value)))
    return WritePrivateProfileStringA(section, key, value, file);
  const std::string quoted = std::string("\"") + value + "\"";
  return WritePrivateProfileStringA(section, key, quoted.c_str(), file);
}
