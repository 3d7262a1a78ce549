// Numbers at fixed places of the wire's records, in the host's byte order
// (little-endian, as on the wire).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace testserver {

// The record must reach past at + sizeof(T).
template <typename T>
void Put(std::vector<uint8_t>& out, size_t at, T value) {
  std::memcpy(out.data() + at, &value, sizeof value);
}

// Zero where the record ends before the value does.
template <typename T>
T Read(const std::vector<uint8_t>& in, size_t at) {
  T value{};
  if (at + sizeof(T) <= in.size()) std::memcpy(&value, in.data() + at, sizeof(T));
  return value;
}

}  // namespace testserver
