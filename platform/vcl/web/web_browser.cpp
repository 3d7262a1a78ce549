#include "platform/vcl/web/web_browser.h"

#include <dlfcn.h>
#include <unistd.h>

#include <QPointer>
#include <QWidget>
#include <cstdio>
#include <string>

#include "platform/vcl/core/qt_bridge.h"
#include "platform/win/files/program_location.h"
#include "platform/vcl/web/engine/web_engine.h"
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

// The engine module, from beside the program, else from where the build made it; loaded once.
// Null when it cannot be loaded (reported once on standard error): pages then stay blank.
const platform::web::EngineModule* EngineModule() {
  static const platform::web::EngineModule* module = [] {
    const std::string beside = platform::OwnFolder() + "/" + platform::web::kEngineModuleFile;
    void* library = dlopen(beside.c_str(), RTLD_NOW | RTLD_LOCAL);
#ifdef KX_WEB_MODULE
    if (!library) library = dlopen(KX_WEB_MODULE, RTLD_NOW | RTLD_LOCAL);
#endif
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
  QWidget* view = module->createView(w->widget, [engine](bool busy) { engine->busy = busy; });
  engine_->view = view;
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
