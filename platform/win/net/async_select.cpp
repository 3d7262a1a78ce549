// WSAAsyncSelect: readiness from Qt socket notifiers on the GUI thread, turned
// into posted window messages with WinSock's re-enabling rules.
#include <QSocketNotifier>

#include "platform/win/net/host_socket.h"
#include "platform/win/window/messages.h"
#include "platform/win/net/socket_table.h"

namespace platform {
namespace {

// Ties one socket's three notifiers to one window and message. Each FD_READ, FD_WRITE, FD_ACCEPT
// or FD_OOB post clears an armed flag, and that event stays silent until Reenable sets the flag
// again. The record holds this object as its notifier, so the pointer back to the record is a
// plain one.
class AsyncSelection final : public SocketNotifier {
 public:
  AsyncSelection(SOCKET socket, SocketRecord* record, HWND window, UINT message, long events)
      : socket_(socket),
        record_(record),
        window_(window),
        message_(message),
        events_(events),
        read_(record->fd, QSocketNotifier::Read),
        write_(record->fd, QSocketNotifier::Write),
        exception_(record->fd, QSocketNotifier::Exception) {
    // The lambdas capture this, which is sound because the notifiers are members and their
    // connections end with them.
    QObject::connect(&read_, &QSocketNotifier::activated, [this] { OnReadable(); });
    QObject::connect(&write_, &QSocketNotifier::activated, [this] { OnWritable(); });
    QObject::connect(&exception_, &QSocketNotifier::activated, [this] { OnException(); });
    // Qt creates socket notifiers enabled, so they are cut down to what the socket's state calls
    // for before the event loop can fire them.
    Update();
  }

  // Since the notifiers are level-triggered, re-arming FD_READ while data is still unread makes
  // the loop fire again and post another message. FD_CLOSE and FD_CONNECT have no flag, so passing
  // them changes nothing.
  void Reenable(long event) override {
    switch (event) {
      case FD_READ: readArmed_ = true; break;
      case FD_WRITE: writeArmed_ = true; break;
      case FD_ACCEPT: acceptArmed_ = true; break;
      case FD_OOB: oobArmed_ = true; break;
    }
    Update();
  }

  void StateChanged() override { Update(); }

  // The accepted socket takes over window, message and event mask, but starts with all its flags
  // armed.
  std::unique_ptr<SocketNotifier> InheritFor(SOCKET accepted, SocketRecord* record) const override {
    return std::make_unique<AsyncSelection>(accepted, record, window_, message_, events_);
  }

 private:
  bool Wants(long events) const { return (events_ & events) != 0; }

  // The event goes in the low word of lParam and the error in the high word: FD_CLOSE (0x20) with
  // WSAECONNRESET (10054, 0x2746) gives 0x27460020.
  void Post(long event, int error) {
    PostMessageA(window_, message_, socket_, WSAMAKESELECTREPLY(static_cast<WORD>(event), static_cast<WORD>(error)));
  }

  // Level-triggered notifiers stay enabled only while an event may be posted,
  // so that unread data or free buffer space does not wake the loop again.
  void Update() {
    SocketState state = record_->state;
    // A socket at end of stream stays readable for good, so closeReported has to switch the read
    // notifier off.
    bool readable = state == SocketState::Connected && !record_->closeReported;
    // A peer that closed only its sending half still takes data.
    bool writable = state == SocketState::Connected && record_->connectionError == 0;
    // On a listening socket, readable means a connection is waiting. On a connected one the same
    // notifier serves both FD_READ and FD_CLOSE.
    read_.setEnabled(state == SocketState::Listening ? acceptArmed_ && Wants(FD_ACCEPT)
                                                     : readable && readArmed_ && Wants(FD_READ | FD_CLOSE));
    // While connecting, this is on whatever events were asked for, because OnWritable is what
    // moves the state onward.
    write_.setEnabled(state == SocketState::Connecting || (writable && writeArmed_ && Wants(FD_WRITE)));
    exception_.setEnabled(readable && oobArmed_ && Wants(FD_OOB));
  }

  void OnReadable() {
    if (record_->state == SocketState::Listening) {
      acceptArmed_ = false;
      Post(FD_ACCEPT, 0);
      Update();
      return;
    }
    int hostError = 0;
    // Readability alone does not tell data from end of stream or an error, so the socket is peeked
    // without consuming anything.
    switch (host_socket::PeekReadiness(record_->fd, &hostError)) {
      case host_socket::Readiness::Nothing: return;
      case host_socket::Readiness::Data:
        // Also without FD_READ wanted: FD_CLOSE waits until the data is read.
        readArmed_ = false;
        if (Wants(FD_READ)) Post(FD_READ, 0);
        break;
      case host_socket::Readiness::EndOfStream:
        record_->closeReported = true;
        if (Wants(FD_CLOSE)) Post(FD_CLOSE, 0);
        break;
      case host_socket::Readiness::Failed: {
        // The host reports a reset only once; recv and send keep reporting it.
        int error = WsaErrorFromHost(hostError);
        record_->connectionError = error;
        record_->closeReported = true;
        if (Wants(FD_CLOSE)) Post(FD_CLOSE, error);
        break;
      }
    }
    Update();
  }

  void OnWritable() {
    if (record_->state == SocketState::Connecting) {
      int hostError = 0;
      // A connect attempt ends in writability whether it worked or not. Reading the error option
      // tells which, and also clears it, so the value is fetched once and kept.
      host_socket::GetOption(record_->fd, host_socket::Option::Error, &hostError);
      record_->state = hostError == 0 ? SocketState::Connected : SocketState::Idle;
      // writeArmed_ is untouched here, so after a successful connect the Update below lets
      // FD_WRITE follow FD_CONNECT.
      if (Wants(FD_CONNECT)) Post(FD_CONNECT, hostError == 0 ? 0 : WsaErrorFromHost(hostError));
    } else {
      writeArmed_ = false;
      Post(FD_WRITE, 0);
    }
    Update();
  }

  void OnException() {
    oobArmed_ = false;
    Post(FD_OOB, 0);
    Update();
  }

  SOCKET socket_;
  SocketRecord* record_;
  HWND window_;
  UINT message_;
  long events_;
  bool readArmed_ = true;
  bool writeArmed_ = true;
  bool acceptArmed_ = true;
  bool oobArmed_ = true;
  QSocketNotifier read_;
  QSocketNotifier write_;
  QSocketNotifier exception_;
};

}  // namespace
}  // namespace platform

int WSAAsyncSelect(SOCKET s, HWND window, UINT message, long events) {
  if (!platform::WinSockStarted()) {
    WSASetLastError(WSANOTINITIALISED);
    return SOCKET_ERROR;
  }
  std::shared_ptr<platform::SocketRecord> record = platform::FindSocket(s);
  if (!record) {
    WSASetLastError(WSAENOTSOCK);
    return SOCKET_ERROR;
  }
  // A new call replaces the earlier selection. The old notifiers must go before new ones are made
  // for the same descriptor, and with events of 0 none take their place.
  record->notifier.reset();
  if (int error = platform::host_socket::SetNonBlocking(record->fd, true)) {
    WSASetLastError(platform::WsaErrorFromHost(error));
    return SOCKET_ERROR;
  }
  // The socket stays non-blocking even when events is 0 and the selection is only being cancelled.
  record->nonBlocking = true;
  if (events != 0) {
    record->notifier = std::make_unique<platform::AsyncSelection>(s, record.get(), window, message, events);
  }
  return 0;
}
