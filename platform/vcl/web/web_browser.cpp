#include "platform/vcl/web/web_browser.h"

#include <unistd.h>

#include <QPointer>
#include <QUrl>
#include <QWebEngineView>

#include "platform/vcl/core/qt_bridge.h"
#include "platform/win/window/window_system.h"
#include "platform/win/window/window_widget.h"

namespace {

constexpr int kDefaultWidth = 300;
constexpr int kDefaultHeight = 150;

// Chromium's sandbox refuses to run as root; there the engine runs without it.
void AllowEngineToStart() {
  if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

}  // namespace

struct TCppWebBrowser::Engine {
  QPointer<QWebEngineView> view;
  QString pending;  // the address to load once the view exists
  bool busy = false;
};

TCppWebBrowser::TCppWebBrowser(TComponent* owner) : TWinControl(owner), engine_(std::make_unique<Engine>()) {
  SetBounds(0, 0, kDefaultWidth, kDefaultHeight);
}

TCppWebBrowser::~TCppWebBrowser() { delete engine_->view.data(); }

void TCppWebBrowser::Navigate(const AnsiString& url) {
  engine_->busy = true;
  engine_->pending = platform::vcl::ToQt(url);
  if (engine_->view) {
    engine_->view->load(QUrl::fromUserInput(engine_->pending));
    engine_->pending.clear();
  }
}

bool TCppWebBrowser::Busy() const { return engine_->busy; }

void TCppWebBrowser::CreateWnd() {
  platform::Window* w = platform::FindWindowRecord(Handle());
  if (!w) return;
  AllowEngineToStart();
  auto* view = new QWebEngineView(w->widget);
  engine_->view = view;
  Engine* engine = engine_.get();
  QObject::connect(view, &QWebEngineView::loadStarted, [engine] { engine->busy = true; });
  QObject::connect(view, &QWebEngineView::loadFinished, [engine](bool) { engine->busy = false; });
  view->setGeometry(0, 0, ClientWidth(), ClientHeight());
  view->show();
  if (!engine_->pending.isEmpty()) {
    view->load(QUrl::fromUserInput(engine_->pending));
    engine_->pending.clear();
  }
}

void TCppWebBrowser::DestroyWnd() {
  delete engine_->view.data();
  engine_->busy = false;
}

void TCppWebBrowser::ClientResized() {
  if (engine_->view) engine_->view->setGeometry(0, 0, ClientWidth(), ClientHeight());
}
