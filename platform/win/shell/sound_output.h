// The audio output: one sound at a time, played by a thread of its own, so
// that callers on any thread may wait for it. Internal to platform/.
#pragma once

#include "platform/win/shell/wave_file.h"

namespace platform {

// Replaces what is playing with sound. False at once when there is no audio
// output or it refuses the format. With `wait`, returns when the sound has
// ended (or was stopped).
bool PlayOnOutput(WaveSound sound, bool wait);
void StopOutput();

}  // namespace platform
