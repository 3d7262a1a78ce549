// Qt's own texts (the standard file, colour, font and print dialogs and the
// context menus of edit boxes) in the program's language: Qt's Chinese
// translations, where the system has them installed.
#pragma once

namespace platform {

// Installs the translations into the running application, once per
// application object; true when they were found.
bool UseQtChineseTranslations();

}  // namespace platform
