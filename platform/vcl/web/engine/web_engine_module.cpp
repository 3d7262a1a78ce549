#include <QOpenGLContext>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <utility>

#include "platform/vcl/web/engine/web_engine.h"

// Qt's own, exported by its GUI library but declared only in its private headers, which are not
// installed.
QT_BEGIN_NAMESPACE
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);
QT_END_NAMESPACE

namespace {

// The engine renders through the application's shared OpenGL context, which the application makes
// at its start only when asked to before it. Loaded later, the engine has it made here, before its
// first view; it lives as long as the application.
void EnsureSharedContext() {
  if (QOpenGLContext::globalShareContext()) return;
  auto* context = new QOpenGLContext;
  context->create();
  qt_gl_set_global_share_context(context);
}

// A page that asks the filter about every navigation. The engine asks it also before it hands an
// address of a scheme it does not load itself to the desktop's handler.
class FilteredPage : public QWebEnginePage {
 public:
  FilteredPage(platform::web::NavigationFilter filter, QObject* parent)
      : QWebEnginePage(parent), filter_(std::move(filter)) {}

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool) override {
    return filter_(url, type == NavigationTypeLinkClicked);
  }

 private:
  platform::web::NavigationFilter filter_;
};

QWidget* CreateView(QWidget* parent, std::function<void(bool)> busyChanged, platform::web::NavigationFilter filter) {
  EnsureSharedContext();
  auto* view = new QWebEngineView(parent);
  view->setPage(new FilteredPage(std::move(filter), view));
  QObject::connect(view, &QWebEngineView::loadStarted, [busyChanged] { busyChanged(true); });
  QObject::connect(view, &QWebEngineView::loadFinished, [busyChanged](bool) { busyChanged(false); });
  return view;
}

void Load(QWidget* view, const QString& address) {
  static_cast<QWebEngineView*>(view)->load(QUrl::fromUserInput(address));
}

constexpr platform::web::EngineModule kModule{CreateView, Load};

}  // namespace

extern "C" __attribute__((visibility("default"))) const platform::web::EngineModule* KxWebEngineModule() {
  return &kModule;
}
