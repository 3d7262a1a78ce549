// Sounds: wave files (PlaySoundA) and tones (Beep), played on the default
// audio output. Without an audio output, or for a file that is not a
// playable wave, the calls return FALSE at once; nothing waits for a device.
#pragma once

#include <functional>
#include <string>

#include "platform/win/types.h"

#define SND_SYNC 0x0000
#define SND_ASYNC 0x0001
#define SND_NODEFAULT 0x0002
#define SND_MEMORY 0x0004
#define SND_LOOP 0x0008
#define SND_NOSTOP 0x0010
#define SND_PURGE 0x0040
#define SND_FILENAME 0x00020000

// A null sound, or SND_PURGE, stops the sound playing and returns TRUE.
// Otherwise `sound` is the program path of a wave file (SND_FILENAME; other
// sources are refused): it replaces whatever is playing, and the call returns
// once it has finished (SND_SYNC, from any thread) or once it has started
// (SND_ASYNC). SND_NODEFAULT changes nothing (no default sound is played
// instead of a missing one); SND_LOOP and SND_NOSTOP are refused.
BOOL PlaySoundA(LPCSTR sound, HMODULE module, DWORD flags);
#define PlaySound PlaySoundA

// A tone of `frequency` hertz (37 to 32767) for `durationMs`; returns when it
// has ended, or at once, FALSE, without an audio output.
BOOL Beep(DWORD frequency, DWORD durationMs);

namespace platform {

// What a sound call asked for.
struct SoundRequest {
  enum class Kind { kPlay, kStop, kBeep };
  Kind kind = Kind::kPlay;
  std::string file;  // kPlay: the host path of the wave file
  DWORD flags = 0;
  DWORD frequency = 0;  // kBeep
  DWORD durationMs = 0;
};
// While installed, sound calls play nothing: the responder hears each request
// (on the caller's thread) and answers the call's result. Pass an empty
// function to remove it. Tests install one to record what would be heard.
using SoundResponder = std::function<BOOL(const SoundRequest& request)>;
void SetSoundResponder(SoundResponder responder);

}  // namespace platform
