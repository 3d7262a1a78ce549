// PlaySoundA and Beep over the audio output, or the test responder.
#include "platform/win/shell/sound.h"

#include <cmath>
#include <cstdio>
#include <mutex>
#include <numbers>

#include "platform/win/files/paths.h"
#include "platform/win/files/program_location.h"
#include "platform/win/shell/sound_output.h"
#include "platform/win/shell/wave_file.h"

namespace platform {
namespace {

// Wave files larger than this are not played.
constexpr long kLargestWave = 64L << 20;
constexpr DWORD kLowestTone = 37, kHighestTone = 32767;
constexpr int kToneRate = 44100;
constexpr double kToneAmplitude = 0.4 * 32767;
// Bounds the memory of a tone: 60000 ms at 44100 frames of two bytes is about 5.3 MB.
constexpr DWORD kLongestTone = 60000;

struct ResponderSlot {
  std::mutex lock;
  SoundResponder responder;
};

// Allocated on first use and never freed, so a sound call made while the process exits still finds
// a live lock.
ResponderSlot& Slot() {
  static auto* slot = new ResponderSlot;
  return *slot;
}

// Returns a copy, so the lock is already released when the responder runs and the responder may
// itself call SetSoundResponder.
SoundResponder CurrentResponder() {
  std::lock_guard<std::mutex> guard(Slot().lock);
  return Slot().responder;
}

bool ReadFile(const std::string& host, std::string* bytes) {
  std::FILE* f = std::fopen(host.c_str(), "rb");
  if (!f) return false;
  char buffer[65536];
  size_t n;
  bool fits = true;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
    // Tested before appending, so the string never grows past the limit; a larger file is reported
    // as unreadable.
    if (static_cast<long>(bytes->size() + n) > kLargestWave) {
      fits = false;
      break;
    }
    bytes->append(buffer, n);
  }
  std::fclose(f);
  return fits;
}

// In the folder /tmp a relative "./a.wav" becomes "/tmp/a.wav"; an empty host path is returned as
// it is.
std::string AbsoluteHostPath(const char* programPath) {
  std::string host = HostPath(programPath);
  if (host.empty() || host[0] == '/') return host;
  while (host.compare(0, 2, "./") == 0) host.erase(0, 2);
  return CurrentFolder() + '/' + host;
}

WaveSound Tone(DWORD frequency, DWORD durationMs) {
  WaveSound tone;
  tone.channels = 1;
  tone.sampleRate = kToneRate;
  tone.bitsPerSample = 16;
  // 500 ms gives 44100 * 500 / 1000 = 22050 frames, which take 44100 bytes.
  size_t frames = static_cast<size_t>(kToneRate) * std::min(durationMs, kLongestTone) / 1000;
  tone.samples.resize(frames * 2);
  for (size_t i = 0; i < frames; ++i) {
    double phase = 2 * std::numbers::pi * frequency * static_cast<double>(i) / kToneRate;
    auto sample = static_cast<int16_t>(std::lround(kToneAmplitude * std::sin(phase)));
    // Wave samples are stored low byte first.
    tone.samples[i * 2] = static_cast<char>(sample & 0xFF);
    tone.samples[i * 2 + 1] = static_cast<char>((sample >> 8) & 0xFF);
  }
  return tone;
}

}  // namespace

void SetSoundResponder(SoundResponder responder) {
  std::lock_guard<std::mutex> guard(Slot().lock);
  Slot().responder = std::move(responder);
}

}  // namespace platform

BOOL PlaySoundA(LPCSTR sound, HMODULE, DWORD flags) {
  using platform::SoundRequest;
  platform::SoundResponder responder = platform::CurrentResponder();
  if (!sound || (flags & SND_PURGE)) {
    if (responder) return responder(SoundRequest{SoundRequest::Kind::kStop, {}, flags, 0, 0});
    platform::StopOutput();
    return TRUE;
  }
  // Refused before the responder is asked, so it never hears of these requests. It does hear of a
  // missing or unplayable file, because nothing is read until later.
  if (flags & (SND_MEMORY | SND_LOOP | SND_NOSTOP)) return FALSE;
  std::string host = platform::AbsoluteHostPath(sound);
  if (responder) return responder(SoundRequest{SoundRequest::Kind::kPlay, host, flags, 0, 0});
  std::string bytes;
  if (host.empty() || !platform::ReadFile(host, &bytes)) return FALSE;
  std::optional<platform::WaveSound> wave = platform::ParseWave(bytes);
  if (!wave) return FALSE;
  // SND_SYNC is zero and cannot be tested for; a call is synchronous when SND_ASYNC is absent.
  return platform::PlayOnOutput(std::move(*wave), !(flags & SND_ASYNC)) ? TRUE : FALSE;
}

BOOL Beep(DWORD frequency, DWORD durationMs) {
  using platform::SoundRequest;
  // Checked ahead of the responder, so a bad frequency fails the same way with or without one.
  if (frequency < platform::kLowestTone || frequency > platform::kHighestTone) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (platform::SoundResponder responder = platform::CurrentResponder())
    return responder(SoundRequest{SoundRequest::Kind::kBeep, {}, 0, frequency, durationMs});
  return platform::PlayOnOutput(platform::Tone(frequency, durationMs), true) ? TRUE : FALSE;
}
