/*
 * Registers one receiver object as Qt's URL handler for each given scheme, so that opened
 * addresses are added to a list. The destructor body unregisters the schemes while the receiver
 * still exists, as members are destroyed only after it.
 */
#include "platform/testing/process/desktop_handlers.h"

#include <QDesktopServices>
#include <QObject>
#include <QUrl>

namespace platform::testing {

struct DesktopHandlerRecorder::Receiver : QObject {
  Q_OBJECT

 public:
  // Qt calls this by the name given to setUrlHandler, so it must stay invokable and keep that
  // name.
  Q_INVOKABLE void open(const QUrl& url) { addresses.push_back(url.toEncoded().toStdString()); }
  std::vector<std::string> addresses;
};

DesktopHandlerRecorder::DesktopHandlerRecorder(const std::vector<std::string>& schemes)
    : schemes_(schemes), receiver_(std::make_unique<Receiver>()) {
  for (const std::string& scheme : schemes_)
    QDesktopServices::setUrlHandler(QString::fromStdString(scheme), receiver_.get(), "open");
}

DesktopHandlerRecorder::~DesktopHandlerRecorder() {
  for (const std::string& scheme : schemes_) QDesktopServices::unsetUrlHandler(QString::fromStdString(scheme));
}

const std::vector<std::string>& DesktopHandlerRecorder::addresses() const { return receiver_->addresses; }

}  // namespace platform::testing

#include "desktop_handlers.moc"
