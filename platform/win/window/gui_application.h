// Qt's application object, which everything that shows or measures needs.
// Internal to platform/.
#pragma once

namespace platform {

// Creates it when there is none: the program's start-up, or the first font
// of a tool that measures text; with no display named, on the offscreen
// platform.
void NeedGuiApplication();

}  // namespace platform
