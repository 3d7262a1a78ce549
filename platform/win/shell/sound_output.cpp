/*
 * Plays one sound at a time on a thread of its own, whose event loop serves the audio sink
 * whatever the caller's thread is doing. PlayOnOutput queues Output::Play there and blocks on a
 * Completion that both sides hold, first for the start and then, if asked, for the end. A new
 * sound or StopOutput goes through Output::Stop, which also releases a caller still waiting for
 * the previous sound.
 */
#include "platform/win/shell/sound_output.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QMediaDevices>
#include <QThread>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace platform {
namespace {

// How long a caller waits for the output to start, and beyond a sound's own
// length for it to end: a stalled device never holds a caller for longer.
constexpr auto kStartLimit = std::chrono::seconds(3);
constexpr auto kEndSlack = std::chrono::seconds(3);

// Handed from the output thread to the caller.
class Completion {
 public:
  void Start(bool ok) {
    std::lock_guard<std::mutex> lock(mutex_);
    started_ = true;
    ok_ = ok;
    // A sound that failed to start has no end to wait for.
    if (!ok) finished_ = true;
    changed_.notify_all();
  }
  void Finish() {
    std::lock_guard<std::mutex> lock(mutex_);
    started_ = finished_ = true;
    changed_.notify_all();
  }
  bool WaitStarted() {
    std::unique_lock<std::mutex> lock(mutex_);
    // The predicate covers a start reported before the wait began; when the limit passes first,
    // the caller gets false.
    changed_.wait_for(lock, kStartLimit, [this] { return started_; });
    return started_ && ok_;
  }
  void WaitFinished(std::chrono::milliseconds limit) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait_for(lock, limit, [this] { return finished_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool started_ = false, finished_ = false, ok_ = false;
};

QAudioFormat FormatOf(const WaveSound& sound) {
  QAudioFormat format;
  format.setSampleRate(sound.sampleRate);
  format.setChannelCount(sound.channels);
  switch (sound.bitsPerSample) {
    case 8: format.setSampleFormat(QAudioFormat::UInt8); break;
    case 16: format.setSampleFormat(QAudioFormat::Int16); break;
    default: format.setSampleFormat(sound.floatSamples ? QAudioFormat::Float : QAudioFormat::Int32); break;
  }
  return format;
}

// Lives on the output thread; every member is used there only.
class Output : public QObject {
 public:
  void Play(WaveSound sound, std::shared_ptr<Completion> completion) {
    Stop();
    QAudioDevice device = QMediaDevices::defaultAudioOutput();
    QAudioFormat format = FormatOf(sound);
    if (device.isNull() || !device.isFormatSupported(format)) {
      completion->Start(false);
      return;
    }
    // The buffer reads data_ in place and the sink reads the buffer, so both must stay alive and
    // unchanged while the sink runs.
    data_ = QByteArray(sound.samples.data(), static_cast<qsizetype>(sound.samples.size()));
    buffer_ = std::make_unique<QBuffer>(&data_);
    buffer_->open(QIODevice::ReadOnly);
    sink_ = std::make_unique<QAudioSink>(device, format);
    completion_ = completion;
    QObject::connect(sink_.get(), &QAudioSink::stateChanged, this, [this](QAudio::State state) {
      // Idle means the buffer has been played to its end, so this is also how a sound finishes by
      // itself.
      if (state == QAudio::IdleState || state == QAudio::StoppedState) Stop();
    });
    sink_->start(buffer_.get());
    bool ok = sink_->error() == QAudio::NoError;
    completion->Start(ok);
    if (!ok) Stop();
  }

  void Stop() {
    if (sink_) {
      // Disconnected first, because stop() changes the state and the handler above would enter
      // Stop again.
      sink_->disconnect(this);
      sink_->stop();
      // Deleted later: this may run inside the sink's own signal.
      sink_.release()->deleteLater();
    }
    buffer_.reset();
    if (completion_) completion_->Finish();
    completion_.reset();
  }

 private:
  QByteArray data_;
  std::unique_ptr<QBuffer> buffer_;
  std::unique_ptr<QAudioSink> sink_;
  std::shared_ptr<Completion> completion_;
};

// The thread and its output, made on first use and kept for the process.
Output* TheOutput() {
  static Output* output = [] {
    auto* thread = new QThread;
    thread->setObjectName(QStringLiteral("sound"));
    thread->start();
    auto* made = new Output;
    // Calls queued to the object from now on run on the sound thread.
    made->moveToThread(thread);
    return made;
  }();
  return output;
}

}  // namespace

bool PlayOnOutput(WaveSound sound, bool wait) {
  auto completion = std::make_shared<Completion>();
  // Taken before the sound is moved into the queued call.
  auto length = std::chrono::milliseconds(sound.DurationMs());
  Output* output = TheOutput();
  QMetaObject::invokeMethod(
      output, [output, sound = std::move(sound), completion]() mutable { output->Play(std::move(sound), completion); },
      Qt::QueuedConnection);
  if (!completion->WaitStarted()) return false;
  // A sound of 2000 ms holds the caller for 5000 ms at most.
  if (wait) completion->WaitFinished(length + std::chrono::duration_cast<std::chrono::milliseconds>(kEndSlack));
  return true;
}

// Returns without waiting. Queued calls keep their order, so a stop issued after a play on the
// same thread takes effect after it.
void StopOutput() {
  Output* output = TheOutput();
  QMetaObject::invokeMethod(output, [output] { output->Stop(); }, Qt::QueuedConnection);
}

}  // namespace platform
