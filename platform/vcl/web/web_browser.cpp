#include "platform/vcl/web/web_browser.h"

#include <dlfcn.h>
#include <unistd.h>

#include <QChildEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QUrl>
#include <QWidget>
#include <cstdio>
#include <string>

#include "platform/vcl/core/qt_bridge.h"
#include "platform/win/files/program_location.h"
#include "platform/vcl/web/engine/web_engine.h"
#include "platform/vcl/web/navigation_rule.h"
#include "platform/win/input/input_internal.h"
#include "platform/win/window/window_system.h"
#include "platform/win/window/window_widget.h"
#include "platform/win/winapi.h"

namespace {

constexpr int kDefaultWidth = 300;
constexpr int kDefaultHeight = 150;

// The engine keeps its sandbox. Only as root, where the sandbox refuses to start at all, does the
// engine run without it, and standard error says so.
void AllowEngineToStart() {
  if (geteuid() != 0 || !qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX")) return;
  qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  std::fprintf(stderr, "Running as root: web pages are shown without the web engine's sandbox.\n");
}

// The engine module, from beside the program and nowhere else; loaded once. Null when it cannot be
// loaded (reported once on standard error): pages then stay blank.
const platform::web::EngineModule* EngineModule() {
  static const platform::web::EngineModule* module = [] {
    const std::string beside = platform::OwnFolder() + "/" + platform::web::kEngineModuleFile;
    void* library = dlopen(beside.c_str(), RTLD_NOW | RTLD_LOCAL);
    using Entry = const platform::web::EngineModule* (*)();
    auto entry = library ? reinterpret_cast<Entry>(dlsym(library, platform::web::kEngineModuleSymbol)) : nullptr;
    if (!entry) {
      const char* why = dlerror();
      std::fprintf(stderr, "The web engine module could not be loaded: %s\n", why ? why : "no entry");
    }
    return entry ? entry() : nullptr;
  }();
  return module;
}

// Links and other navigations of a page by the rule of navigation_rule.h; a followed mail address
// goes to the mail client through the shell, which passes on its address, subject and body only.
bool FilterNavigation(const QUrl& url, bool linkClicked) {
  using platform::web::NavigationAction;
  const NavigationAction action = platform::web::NavigationActionOf(
      url.scheme().toLower().toStdString(),
      linkClicked ? platform::web::NavigationKind::kLinkClicked : platform::web::NavigationKind::kOther);
  if (action == NavigationAction::kToMailClient) {
    const QByteArray address = url.toEncoded();
    ShellExecuteA(nullptr, "open", address.constData(), nullptr, nullptr, SW_SHOWNORMAL);
  }
  return action == NavigationAction::kLoad;
}

// Esc belongs to the window around the page, as in every other window: while
// the page has the keyboard, Esc still reaches the window's own key handling
// (a form's KeyPreview, a dialog's Cancel) and the page does not see it.
class EscapeToWindow : public QObject {
 public:
  explicit EscapeToWindow(HWND hwnd) : hwnd_(hwnd) {}
  // The page's own widgets come and go with its loads: each is watched.
  void Watch(QObject* object) {
    object->installEventFilter(this);
    for (QObject* child : object->children())
      if (child->isWidgetType()) Watch(child);
  }

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    switch (e->type()) {
      case QEvent::ChildAdded:
        if (QObject* child = static_cast<QChildEvent*>(e)->child(); child && child->isWidgetType()) Watch(child);
        return false;
      case QEvent::ShortcutOverride:
      case QEvent::KeyPress:
      case QEvent::KeyRelease: {
        auto* key = static_cast<QKeyEvent*>(e);
        if (key->key() != Qt::Key_Escape || !IsWindow(hwnd_)) return false;
        if (e->type() == QEvent::ShortcutOverride) {
          e->accept();  // a key press follows: the engine must not take it as a shortcut
          return true;
        }
        if (e->type() == QEvent::KeyRelease && key->isAutoRepeat()) return true;
        platform::KeyInput(hwnd_, VK_ESCAPE, e->type() == QEvent::KeyPress, false, std::string());
        return true;
      }
      default:
        return false;
    }
  }

 private:
  HWND hwnd_;
};

}  // namespace

struct TCppWebBrowser::Engine {
  QPointer<QWidget> view;
  QString pending;  // the address to load once the view exists
  bool busy = false;
};

TCppWebBrowser::TCppWebBrowser(TComponent* owner) : TWinControl(owner), engine_(std::make_unique<Engine>()) {
  SetBounds(0, 0, kDefaultWidth, kDefaultHeight);
}

TCppWebBrowser::~TCppWebBrowser() { delete engine_->view.data(); }

void TCppWebBrowser::Navigate(const AnsiString& url) {
  // Without the engine no load ever starts, so none is waited for.
  engine_->busy = EngineModule() != nullptr;
  engine_->pending = platform::vcl::ToQt(url);
  if (engine_->view) {
    EngineModule()->load(engine_->view, engine_->pending);
    engine_->pending.clear();
  }
}

bool TCppWebBrowser::Busy() const { return engine_->busy; }

void TCppWebBrowser::CreateWnd() {
  platform::Window* w = platform::FindWindowRecord(Handle());
  if (!w) return;
  AllowEngineToStart();
  const platform::web::EngineModule* module = EngineModule();
  if (!module) {
    engine_->busy = false;
    return;
  }
  Engine* engine = engine_.get();
  QWidget* view = module->createView(w->widget, [engine](bool busy) { engine->busy = busy; }, FilterNavigation);
  engine_->view = view;
  auto* escape = new EscapeToWindow(Handle());
  escape->setParent(view);
  escape->Watch(view);
  view->setGeometry(0, 0, ClientWidth(), ClientHeight());
  view->show();
  if (!engine_->pending.isEmpty()) {
    module->load(view, engine_->pending);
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
