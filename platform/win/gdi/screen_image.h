// The screen as GetDC(NULL) shows it, internal to platform/.
#pragma once

#include <QImage>

namespace platform {

// Paints the screen into `image` (resized to the primary screen): the desktop
// colour, then every visible, unminimised top-level window of the program
// from the bottom of the Z order up, each as the host shows it (child windows
// and hosted controls included) at its screen place.
void ComposeScreen(QImage* image);

}  // namespace platform
