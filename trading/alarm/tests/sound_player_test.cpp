/*
 * Exercises the alarm sound player's queue and its playing thread. The recorder answers the
 * platform's sound requests, logs what is played and can hold a wave open, so a test decides when
 * it ends. It is declared before the player and so destroyed after it, which keeps the responder
 * in place for the player's whole life. The slot test never starts the thread and takes the sounds
 * itself.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "platform/win/shell/sound.h"
#include "trading/alarm/alarm_sound_player.h"

namespace {

// Hears what the player plays; a wave named "long" lasts until a stop comes.
class Recorder {
 public:
  Recorder() {
    platform::SetSoundResponder([this](const platform::SoundRequest& r) {
      std::unique_lock lock(mutex_);
      // A stop is not logged, so Heard() counts played sounds only. stopped_ is never reset: after
      // one stop, later long waves return at once.
      if (r.kind == platform::SoundRequest::Kind::kStop) {
        stopped_ = true;
        changed_.notify_all();
        return TRUE;
      }
      heard_.push_back(r.kind == platform::SoundRequest::Kind::kBeep ? "beep" : r.file);
      changed_.notify_all();
      // The wait gives up the mutex, which lets a stop or Release() in from another thread. The
      // five seconds keep a missed stop from hanging the test.
      if (r.file.find("long") != std::string::npos)
        changed_.wait_for(lock, std::chrono::seconds(5), [this] { return stopped_ || released_; });
      return TRUE;
    });
  }
  ~Recorder() { platform::SetSoundResponder({}); }
  bool WaitFor(size_t count) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(20), [&] { return heard_.size() >= count; });
  }
  void Release() {
    std::lock_guard lock(mutex_);
    released_ = true;
    changed_.notify_all();
  }
  std::vector<std::string> Heard() {
    std::lock_guard lock(mutex_);
    return heard_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> heard_;
  bool stopped_ = false;
  bool released_ = false;
};

bool EndsWith(const std::string& s, const char* tail) {
  // The size test comes first because the unsigned subtraction would wrap for a string shorter
  // than the tail.
  return s.size() >= strlen(tail) && s.compare(s.size() - strlen(tail), std::string::npos, tail) == 0;
}

TEST(AlarmSoundPlayer, SoundsQueuedTogetherPlayInThreePasses) {
  Recorder recorder;
  AlarmSoundPlayer player;
  ASSERT_TRUE(player.Queue("w1.wav"));
  ASSERT_TRUE(player.Queue(kBeepSound));
  player.Start();
  player.Start();  // a second start does nothing
  // Two sounds in three passes make six requests; pass 1, for instance, is heard[2] and heard[3].
  ASSERT_TRUE(recorder.WaitFor(6));
  player.Stop();
  const std::vector<std::string> heard = recorder.Heard();
  ASSERT_EQ(heard.size(), 6u);
  for (int pass = 0; pass < 3; ++pass) {
    EXPECT_TRUE(EndsWith(heard[pass * 2], "w1.wav")) << heard[pass * 2];
    EXPECT_EQ(heard[pass * 2 + 1], "beep");
  }
}

TEST(AlarmSoundPlayer, TheTwentyFirstSoundIsDropped) {
  AlarmSoundPlayer player;
  for (int i = 0; i < kSoundSlots; ++i) ASSERT_TRUE(player.Queue("a.wav")) << i;
  EXPECT_FALSE(player.Queue("a.wav"));
  char path[kSoundPathSize];
  for (int i = 0; i < kSoundSlots; ++i) ASSERT_TRUE(player.Take(path));
  EXPECT_FALSE(player.Queue("a.wav")) << "a slot is free only after all three passes";
  player.StopAll();
  EXPECT_FALSE(player.Take(path));
  EXPECT_TRUE(player.Queue("a.wav"));
}

TEST(AlarmSoundPlayer, StoppingAllMidWaveLetsItEndAndNothingFollows) {
  Recorder recorder;
  AlarmSoundPlayer player;
  player.Queue("long.wav");
  player.Queue("next.wav");
  player.Start();
  // Without this wait StopAll() could empty the queue before the first wave began, and nothing
  // would be heard.
  ASSERT_TRUE(recorder.WaitFor(1));
  player.StopAll();
  recorder.Release();
  player.Stop();
  ASSERT_EQ(recorder.Heard().size(), 1u);
}

TEST(AlarmSoundPlayer, StoppingTheThreadEndsALongWavePromptly) {
  Recorder recorder;
  AlarmSoundPlayer player;
  player.Queue("long.wav");
  player.Start();
  ASSERT_TRUE(recorder.WaitFor(1));
  const auto start = std::chrono::steady_clock::now();
  player.Stop();
  // Two seconds is well under the recorder's five, so a wave that merely ran out its wait would
  // fail here.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  EXPECT_FALSE(player.Running());
}

}  // namespace
