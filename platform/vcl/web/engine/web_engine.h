// The web engine's side of TCppWebBrowser, built as a module of its own (libkxweb.so) and loaded
// the first time a page window is made. Linked into the program, the engine would run its start-up
// with the application's, loading OpenGL and its software renderer and mapping the engine's
// libraries: tens of megabytes in every session, also where no page is ever shown.
#pragma once

#include <functional>

class QString;
class QUrl;
class QWidget;

namespace platform::web {

// Every navigation the page asks for, before the engine acts on it (also one the engine would hand
// to the desktop's handler of its scheme): whether the user clicked a link to it; true lets it go on.
using NavigationFilter = std::function<bool(const QUrl& url, bool linkClicked)>;

struct EngineModule {
  // A page view as a child of parent; busyChanged(true) when a load starts, (false) when it ends.
  QWidget* (*createView)(QWidget* parent, std::function<void(bool busy)> busyChanged, NavigationFilter filter);
  // Loads an address as a user types it ("http://...", "file://...", "about:blank").
  void (*load)(QWidget* view, const QString& address);
};

// The module's one exported symbol: extern "C" const EngineModule* KxWebEngineModule().
inline constexpr char kEngineModuleSymbol[] = "KxWebEngineModule";
inline constexpr char kEngineModuleFile[] = "libkxweb.so";

}  // namespace platform::web
