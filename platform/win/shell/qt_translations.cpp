/*
 * Loads Qt's Chinese texts once per application object and repeats the remembered answer, found or
 * not, on later calls.
 */
#include "platform/win/shell/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

namespace platform {

bool UseQtChineseTranslations() {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return false;
  // Becomes null when the application is destroyed, so a new one at the same address is loaded
  // afresh.
  static QPointer<QCoreApplication> installedIn;
  static bool found = false;
  if (installedIn == app) return found;
  installedIn = app;
  auto* translator = new QTranslator(app);
  found = translator->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
  if (found)
    app->installTranslator(translator);
  else
    delete translator;
  return found;
}

}  // namespace platform
