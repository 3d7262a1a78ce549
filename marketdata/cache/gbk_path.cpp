/*
 * Builds both separator queries on one character-aware backward search.
 */
#include "marketdata/cache/gbk_path.h"

#include "foundation/files/gbk_text.h"

int LastPathSeparator(std::string_view path) {
  const size_t at = FindLastGbkByte(path, '\\');
  return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

bool EndsInPathSeparator(std::string_view path) {
  // Without the empty check, an empty path would match: -1 equals 0 - 1.
  return !path.empty() && LastPathSeparator(path) == static_cast<int>(path.size()) - 1;
}
