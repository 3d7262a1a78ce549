#include "platform/testing/input/longest_names.h"

namespace platform::testing {

std::vector<LongestName> LongestNames(size_t maxBytes) {
  // 開 東 孿 嶽 廬 顯 魚 華 錫: second bytes _ | \ [ ] @ ~ A a.
  static const char* const kCharacters[] = {"\xE9\x5F", "\x96\x7C", "\x8C\x5C", "\x8E\x5B", "\x8F\x5D",
                                            "\xEF\x40", "\xF4\x7E", "\xC8\x41", "\xE5\x61"};
  constexpr size_t kCount = sizeof kCharacters / sizeof kCharacters[0];
  std::vector<LongestName> names;
  for (const char* start : {"", "x"}) {
    LongestName name{start, {}};
    size_t next = 0;
    while (name.kept.size() + 2 <= maxBytes) name.kept += kCharacters[next++ % kCount];
    name.typed = name.kept + kCharacters[next % kCount];
    names.push_back(name);
  }
  return names;
}

}  // namespace platform::testing
