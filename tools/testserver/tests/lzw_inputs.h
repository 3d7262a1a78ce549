// Inputs that drive an LZW stream through all its states.
#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

// Runs of 1 to 8 equal bytes: enough codes to widen to 15 bits and reset many times.
inline std::vector<uint8_t> RepeatedRuns(size_t size) {
  std::mt19937 random(7);
  std::vector<uint8_t> bytes;
  while (bytes.size() < size) bytes.insert(bytes.end(), 1 + random() % 8, static_cast<uint8_t>(random()));
  bytes.resize(size);
  return bytes;
}
