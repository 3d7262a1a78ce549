/*
 * Works a modal Qt dialog from inside its own event loop. The call to `open` blocks until the
 * dialog closes, so a 20 ms timer, fired by that loop, finds the dialog, reads or fills it and
 * closes it, upon which `open` returns. The lambdas may use locals by reference because all of
 * this happens before the function returns.
 */
#include "platform/testing/standard_dialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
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
    // One dialog is handled per call; the timer must not fire again for it or for a later one.
    watch.stop();
    for (QLabel* label : dialog->findChildren<QLabel*>())
      if (label->isVisible()) texts.labels.push_back(Gbk(label->text()));
    for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>())
      if (button->isVisible() && !button->text().isEmpty()) texts.buttons.push_back(Gbk(button->text()));
    // Unlike labels and buttons, combo boxes and line edits are read even when hidden.
    for (QComboBox* combo : dialog->findChildren<QComboBox*>())
      for (int i = 0; i < combo->count(); ++i) texts.comboItems.push_back(Gbk(combo->itemText(i)));
    for (QLineEdit* edit : dialog->findChildren<QLineEdit*>()) texts.edits.push_back(Gbk(edit->text()));
    dialog->reject();
  });
  watch.start();
  open();
  watch.stop();
  return texts;
}

// True means that the name was entered and accept called, not that the dialog took the name.
bool AnswerFileDialog(const std::function<void()>& open, int typeIndex, const std::string& fileName) {
  bool answered = false;
  QTimer watch;
  watch.setInterval(20);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dialog || !dialog->isVisible()) return;
    watch.stop();
    // These are the object names inside Qt's own file dialog. Without them, or with typeIndex out
    // of range, the dialog is cancelled and the answer stays false.
    auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (!types || !name || typeIndex < 0 || typeIndex >= types->count()) {
      dialog->reject();
      return;
    }
    // What a pick from the list does: the index changes, then the list says
    // it was activated.
    types->setCurrentIndex(typeIndex);
    // setCurrentIndex emits no activated signal, as that is kept for a user's choice, so both
    // forms of it are sent by hand.
    emit types->activated(typeIndex);
    emit types->textActivated(types->itemText(typeIndex));
    name->setText(QString::fromStdU16String(GbkToUtf16(fileName)));
    answered = true;
    // The save button's work: QFileDialog's own accept, public through QDialog.
    static_cast<QDialog*>(dialog)->accept();
  });
  watch.start();
  open();
  watch.stop();
  return answered;
}

}  // namespace platform::testing
