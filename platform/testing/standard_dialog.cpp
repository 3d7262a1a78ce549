#include "platform/testing/standard_dialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QTimer>

#include "platform/win/text/text.h"

namespace platform::testing {
namespace {

std::string Gbk(const QString& text) { return Utf16ToGbk(text.toStdU16String()); }

}  // namespace

StandardDialogTexts TextsOfStandardDialog(const std::function<void()>& open) {
  StandardDialogTexts texts;
  QTimer watch;
  watch.setInterval(20);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!dialog || !dialog->isVisible()) return;
    watch.stop();
    for (QLabel* label : dialog->findChildren<QLabel*>())
      if (label->isVisible()) texts.labels.push_back(Gbk(label->text()));
    for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>())
      if (button->isVisible() && !button->text().isEmpty()) texts.buttons.push_back(Gbk(button->text()));
    for (QComboBox* combo : dialog->findChildren<QComboBox*>())
      for (int i = 0; i < combo->count(); ++i) texts.comboItems.push_back(Gbk(combo->itemText(i)));
    dialog->reject();
  });
  watch.start();
  open();
  watch.stop();
  return texts;
}

}  // namespace platform::testing
