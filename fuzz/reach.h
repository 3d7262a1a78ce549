// What a fuzz target reached: a reader or a layout, by name, with the largest
// count of records it was seen to take. With KX_FUZZ_REACH set in the
// environment, every new largest count is printed to standard error as
// "reached <name> <count>", which fuzz/run.sh checks over the seeds
// (fuzz/reach/<target>); without it nothing is kept or printed.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

namespace fuzzreach {

inline bool Watching() {
  static const bool watching = std::getenv("KX_FUZZ_REACH") != nullptr;
  return watching;
}

inline void Note(const char* name, long long count) {
  if (!Watching()) return;
  static std::map<std::string, long long> largest;
  auto [at, added] = largest.try_emplace(name, count);
  if (!added && count <= at->second) return;
  at->second = count;
  std::fprintf(stderr, "reached %s %lld\n", name, count);
}

}  // namespace fuzzreach
