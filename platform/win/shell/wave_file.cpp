/*
 * Turns the bytes of a RIFF wave file into a WaveSound. ParseWave walks the chunks in file order,
 * lets ReadFormat fill in and check the format, and returns at the first data chunk. The format
 * must come before the data, because the frame size decides how many sample bytes are kept.
 */
#include "platform/win/shell/wave_file.h"

#include <cstdint>
#include <cstring>

namespace platform {
namespace {

constexpr size_t kRiffHeaderBytes = 12;  // "RIFF", size, "WAVE"
constexpr size_t kChunkHeaderBytes = 8;  // id, size
constexpr size_t kFormatBytes = 16;      // the PCM part of "fmt "
constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;
constexpr size_t kExtensibleSubFormatOffset = 24;  // in "fmt ": the sub-format's first two bytes
constexpr int kMostChannels = 8;
constexpr int kHighestRate = 384000;

uint32_t Read32(const std::string& b, size_t at) {
  uint32_t v;
  std::memcpy(&v, b.data() + at, sizeof v);
  return v;
}

uint16_t Read16(const std::string& b, size_t at) {
  uint16_t v;
  std::memcpy(&v, b.data() + at, sizeof v);
  return v;
}

// Needs size already cut to what the file holds, since the reads are not checked again. On success
// FrameBytes() is at least 1, which ParseWave relies on when it divides by it.
bool ReadFormat(const std::string& bytes, size_t at, size_t size, WaveSound* sound) {
  if (size < kFormatBytes) return false;
  uint16_t tag = Read16(bytes, at);
  // A chunk too short for the sub-format keeps the extensible tag and is refused below.
  if (tag == kFormatExtensible && size >= kExtensibleSubFormatOffset + 2)
    tag = Read16(bytes, at + kExtensibleSubFormatOffset);
  sound->channels = Read16(bytes, at + 2);
  // A rate above the int range turns negative here and fails the range check.
  sound->sampleRate = static_cast<int>(Read32(bytes, at + 4));
  sound->bitsPerSample = Read16(bytes, at + 14);
  sound->floatSamples = tag == kFormatFloat;
  if (tag != kFormatPcm && tag != kFormatFloat) return false;
  if (sound->channels < 1 || sound->channels > kMostChannels) return false;
  if (sound->sampleRate < 1 || sound->sampleRate > kHighestRate) return false;
  if (sound->floatSamples) return sound->bitsPerSample == 32;
  return sound->bitsPerSample == 8 || sound->bitsPerSample == 16 || sound->bitsPerSample == 32;
}

}  // namespace

long long WaveSound::DurationMs() const {
  int frame = FrameBytes();
  // A default-constructed sound has a frame size of 0 and would divide by zero.
  if (frame <= 0 || sampleRate <= 0) return 0;
  return static_cast<long long>(samples.size() / frame) * 1000 / sampleRate;
}

std::optional<WaveSound> ParseWave(const std::string& bytes) {
  if (bytes.size() < kRiffHeaderBytes || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0)
    return std::nullopt;
  WaveSound sound;
  bool haveFormat = false;
  size_t at = kRiffHeaderBytes;
  while (at + kChunkHeaderBytes <= bytes.size()) {
    std::string id = bytes.substr(at, 4);
    size_t size = Read32(bytes, at + 4);
    size_t body = at + kChunkHeaderBytes;
    size_t available = std::min(size, bytes.size() - body);
    if (id == "fmt ") {
      if (!ReadFormat(bytes, body, available, &sound)) return std::nullopt;
      haveFormat = true;
    } else if (id == "data") {
      if (!haveFormat) return std::nullopt;
      // Drops a partial last frame: 7 available bytes with 2-byte frames keep 6.
      size_t whole = available - available % static_cast<size_t>(sound.FrameBytes());
      sound.samples = bytes.substr(body, whole);
      return sound;
    }
    // Compares with the bytes left rather than adding size to body, so a huge claim cannot
    // overflow the offset.
    if (size > bytes.size() - body) break;
    at = body + size + (size & 1);  // chunks are padded to even lengths
  }
  return std::nullopt;
}

}  // namespace platform
