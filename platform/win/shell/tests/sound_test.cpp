/*
 * Builds small wave files in memory and checks two layers with them. The first test hands the
 * bytes straight to ParseWave. The SoundCalls tests write them into a temporary folder and go
 * through PlaySoundA and Beep. With a responder installed, those calls are recorded as
 * SoundRequests; without one the outcome depends on the machine's audio, so only refusals, elapsed
 * time and the thread's end are checked.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/testing/process/temp_dir.h"
#include "platform/win/shell/wave_file.h"
#include "platform/win/winapi.h"

namespace {

using platform::SoundRequest;

// Copies the bytes in host order, so a little-endian host is needed to match RIFF, as for Read32
// in the parser.
void Put32(std::string* out, uint32_t v) { out->append(reinterpret_cast<const char*>(&v), 4); }
void Put16(std::string* out, uint16_t v) { out->append(reinterpret_cast<const char*>(&v), 2); }

// The 16-byte PCM layout with two derived fields, bytes per second and bytes per frame: 8000 Hz,
// mono, 16 bits gives 16000 and 2. ParseWave reads neither of them.
std::string Format(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits) {
  std::string fmt;
  Put16(&fmt, tag);
  Put16(&fmt, channels);
  Put32(&fmt, rate);
  Put32(&fmt, rate * channels * bits / 8);
  Put16(&fmt, static_cast<uint16_t>(channels * bits / 8));
  Put16(&fmt, bits);
  return fmt;
}

// A nonzero claimed replaces the true length in the header; 0 means the body's own size. The
// padding byte after an odd body is not counted: "INFOxyz" is recorded as 7 bytes but takes 8.
std::string Chunk(const char* id, const std::string& body, uint32_t claimed = 0) {
  std::string chunk(id, 4);
  Put32(&chunk, claimed ? claimed : static_cast<uint32_t>(body.size()));
  chunk += body;
  if (body.size() % 2) chunk += '\0';
  return chunk;
}

std::string Riff(const std::string& chunks) {
  std::string file = "RIFF";
  // The size field counts "WAVE" and the chunks, but not the 8 bytes up to its own end.
  Put32(&file, static_cast<uint32_t>(chunks.size() + 4));
  return file + "WAVE" + chunks;
}

// A 16-bit mono wave of `ms` milliseconds of silence at 8000 Hz.
std::string ShortWave(int ms) {
  return Riff(Chunk("fmt ", Format(1, 1, 8000, 16)) + Chunk("data", std::string(8000 * 2 * ms / 1000, '\0')));
}

TEST(WaveFile, ReadsPlayableWavesAndRefusesTheRest) {
  struct Case {
    const char* name;
    std::string bytes;
    bool playable;
    // Compared only when a wave is returned. The data chunk that claims 1000000 bytes has 7 behind
    // it, and whole 2-byte frames leave 6.
    size_t sampleBytes;
  } cases[] = {
      {"16-bit mono", ShortWave(100), true, 1600},
      {"8-bit stereo with a list chunk first",
       Riff(Chunk("LIST", "INFOxyz") + Chunk("fmt ", Format(1, 2, 11025, 8)) + Chunk("data", std::string(10, 'a'))),
       true, 10},
      {"float samples", Riff(Chunk("fmt ", Format(3, 1, 44100, 32)) + Chunk("data", std::string(8, '\0'))), true, 8},
      {"data claims more than the file holds",
       Riff(Chunk("fmt ", Format(1, 1, 8000, 16)) + Chunk("data", "", 1000000) + std::string(7, 'a')), true, 6},
      {"compressed", Riff(Chunk("fmt ", Format(2, 1, 8000, 4)) + Chunk("data", "ab")), false, 0},
      {"no channels", Riff(Chunk("fmt ", Format(1, 0, 8000, 16)) + Chunk("data", "ab")), false, 0},
      {"24-bit", Riff(Chunk("fmt ", Format(1, 1, 8000, 24)) + Chunk("data", "abc")), false, 0},
      {"data before format", Riff(Chunk("data", "ab") + Chunk("fmt ", Format(1, 1, 8000, 16))), false, 0},
      {"no data", Riff(Chunk("fmt ", Format(1, 1, 8000, 16))), false, 0},
      {"short format", Riff(Chunk("fmt ", "abc") + Chunk("data", "ab")), false, 0},
      {"not RIFF", "RIFX" + ShortWave(10).substr(4), false, 0},
      {"truncated header", "RIFF\x10", false, 0},
      {"empty", "", false, 0},
  };
  for (const Case& c : cases) {
    auto wave = platform::ParseWave(c.bytes);
    EXPECT_EQ(wave.has_value(), c.playable) << c.name;
    if (wave) EXPECT_EQ(wave->samples.size(), c.sampleBytes) << c.name;
  }
  // 250 ms is 4000 bytes or 2000 frames, and 2000 * 1000 / 8000 gives 250 back.
  EXPECT_EQ(platform::ParseWave(ShortWave(250))->DurationMs(), 250);
}

class SoundCalls : public ::testing::Test {
 protected:
  // The recorder test's responder captures a local vector by reference, so it must not stay
  // installed for a later test, which would also keep that test from real playback.
  ~SoundCalls() override { platform::SetSoundResponder({}); }
  platform::ScopedTempDir folder;
};

TEST_F(SoundCalls, TheRecorderHearsWhatWouldBePlayed) {
  std::vector<SoundRequest> heard;
  platform::SetSoundResponder([&](const SoundRequest& request) {
    heard.push_back(request);
    return TRUE;
  });
  // Stored with a capital A although the first call asks for alarm.wav: the request must carry the
  // name as it is on disk.
  std::ofstream(folder.path() + "/Alarm.wav") << ShortWave(10);
  struct Case {
    const char* name;
    std::function<BOOL()> call;
    SoundRequest::Kind kind;
    std::string file;
    DWORD flags;
  } cases[] = {
      {"test button", [] { return PlaySoundA(".\\alarm.wav", nullptr, SND_FILENAME | SND_ASYNC); },
       SoundRequest::Kind::kPlay, folder.path() + "/Alarm.wav", SND_FILENAME | SND_ASYNC},
      {"alarm thread", [] { return PlaySoundA(".\\Alarm.wav", nullptr, SND_FILENAME); }, SoundRequest::Kind::kPlay,
       folder.path() + "/Alarm.wav", SND_FILENAME},
      {"stop by null", [] { return PlaySoundA(nullptr, nullptr, 0); }, SoundRequest::Kind::kStop, "", 0},
      {"stop by purge", [] { return PlaySoundA(".\\alarm.wav", nullptr, SND_PURGE); }, SoundRequest::Kind::kStop, "",
       SND_PURGE},
      {"beep", [] { return Beep(597, 500); }, SoundRequest::Kind::kBeep, "", 0},
  };
  for (const Case& c : cases) {
    heard.clear();
    EXPECT_TRUE(c.call()) << c.name;
    // Ends the test on a mismatch, because the checks below index heard[0].
    ASSERT_EQ(heard.size(), 1u) << c.name;
    EXPECT_EQ(heard[0].kind, c.kind) << c.name;
    EXPECT_EQ(heard[0].file, c.file) << c.name;
    EXPECT_EQ(heard[0].flags, c.flags) << c.name;
  }
  heard.clear();
  EXPECT_EQ(heard.size(), 0u);
  // back() is evaluated only when Beep returned TRUE; a refused beep compares 0 with 597 and
  // fails.
  EXPECT_EQ(Beep(597, 500) ? heard.back().frequency : 0u, 597u);
  // Beep's range starts at 37 Hz, and SND_LOOP needs SND_ASYNC, so both calls must fail although
  // the responder would answer TRUE.
  EXPECT_FALSE(Beep(20, 500));
  EXPECT_FALSE(PlaySoundA(".\\alarm.wav", nullptr, SND_FILENAME | SND_LOOP));
}

// Whatever the machine's audio, the calls come back: at once without an
// output, after the short sound with one.
TEST_F(SoundCalls, PlayingReturnsPromptlyAndRefusesWhatCannotBePlayed) {
  std::ofstream(folder.path() + "/short.wav") << ShortWave(50);
  std::ofstream(folder.path() + "/broken.wav") << "RIFF\x04\0\0\0WAVEjunk";
  struct Case {
    const char* name;
    std::function<BOOL()> call;
    // False demands a refusal. True demands nothing of the result, since a machine without an
    // output may refuse as well.
    bool mayPlay;
  } cases[] = {
      {"synchronous", [] { return PlaySoundA(".\\short.wav", nullptr, SND_FILENAME); }, true},
      {"asynchronous", [] { return PlaySoundA(".\\short.wav", nullptr, SND_FILENAME | SND_ASYNC); }, true},
      {"stop", [] { return PlaySoundA(nullptr, nullptr, 0); }, true},
      {"beep", [] { return Beep(597, 50); }, true},
      {"missing file", [] { return PlaySoundA(".\\absent.wav", nullptr, SND_FILENAME); }, false},
      {"not a wave", [] { return PlaySoundA(".\\broken.wav", nullptr, SND_FILENAME); }, false},
  };
  for (const Case& c : cases) {
    DWORD start = GetTickCount();
    BOOL played = c.call();
    // The unsigned difference stays right even if the tick count wraps between the two readings.
    EXPECT_LT(GetTickCount() - start, 5000u) << c.name;
    if (!c.mayPlay) EXPECT_FALSE(played) << c.name;
  }
}

TEST_F(SoundCalls, AWorkerThreadPlaysSynchronouslyWhileTheGuiThreadStopsIt) {
  std::ofstream(folder.path() + "/long.wav") << ShortWave(3000);
  // A stop sent before the sound has begun ends nothing, so the loop below repeats it after each
  // 50 ms wait until the thread returns.
  HANDLE thread = CreateThread(
      nullptr, 0, [](LPVOID) -> DWORD { return PlaySoundA(".\\long.wav", nullptr, SND_FILENAME); }, nullptr, 0,
      nullptr);
  ASSERT_NE(thread, nullptr);
  // Stopping ends a sound that plays; with no output there is nothing to stop.
  while (WaitForSingleObject(thread, 50) == WAIT_TIMEOUT) PlaySoundA(nullptr, nullptr, 0);
  // A finished thread's handle stays signaled, so this wait succeeds at once; it fails if the loop
  // ended on a wait error instead.
  EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_OBJECT_0);
  CloseHandle(thread);
}

}  // namespace
