// Wave files (RIFF "WAVE"): PCM samples of 8, 16 or 32 bits, or 32-bit
// floats, with their format. Internal to platform/.
#pragma once

#include <optional>
#include <string>

namespace platform {

struct WaveSound {
  int channels = 0;
  int sampleRate = 0;
  int bitsPerSample = 0;
  bool floatSamples = false;
  std::string samples;  // whole frames only

  int FrameBytes() const { return channels * bitsPerSample / 8; }
  // Playing time in milliseconds.
  long long DurationMs() const;
};

// Every chunk length is checked against the bytes: a data chunk that claims
// more than the file holds keeps what is there. Nothing for anything that is
// not a playable wave: another RIFF type, a compressed format, no "fmt " or
// "data" chunk, zero channels or rate.
std::optional<WaveSound> ParseWave(const std::string& bytes);

}  // namespace platform
