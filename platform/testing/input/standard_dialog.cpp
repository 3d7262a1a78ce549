#include "platform/testing/input/standard_dialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QKeyEvent>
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
    watch.stop();
    for (QLabel* label : dialog->findChildren<QLabel*>())
      if (label->isVisible()) texts.labels.push_back(Gbk(label->text()));
    for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>())
      if (button->isVisible() && !button->text().isEmpty()) texts.buttons.push_back(Gbk(button->text()));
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

bool AnswerFileDialog(const std::function<void()>& open, int typeIndex, const std::string& fileName) {
  bool answered = false;
  QTimer watch;
  watch.setInterval(20);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dialog || !dialog->isVisible()) return;
    watch.stop();
    auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (!types || !name || typeIndex < 0 || typeIndex >= types->count()) {
      dialog->reject();
      return;
    }
    // What a pick from the list does: the index changes, then the list says
    // it was activated.
    types->setCurrentIndex(typeIndex);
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

bool TypeIntoStandardDialog(const std::function<void()>& open, const std::string& text) {
  bool answered = false;
  QTimer watch;
  watch.setInterval(20);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!dialog || !dialog->isVisible()) return;
    // A box the answer brought up (a name refused) is closed, never waited on.
    if (answered) return dialog->reject();
    answered = true;
    QWidget* focus = dialog->focusWidget();
    if (!focus) focus = dialog;
    auto press = [&](int key, const QString& typed) {
      QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, typed);
      QApplication::sendEvent(focus, &down);
      QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, typed);
      QApplication::sendEvent(focus, &up);
    };
    for (QChar c : QString::fromStdU16String(GbkToUtf16(text))) press(0, QString(c));
    // A box the Enter brings up (the question before a file is replaced) runs
    // its own loop inside the press, where this timer's handler, still
    // running, never fires again: a second one closes it.
    QTimer closer;
    closer.setInterval(20);
    QObject::connect(&closer, &QTimer::timeout, [dialog] {
      auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (box && box != dialog && box->isVisible()) box->reject();
    });
    closer.start();
    press(Qt::Key_Return, QStringLiteral("\r"));
    closer.stop();
    // A dialog that took no Enter is left as a person would leave it.
    if (dialog->isVisible()) dialog->reject();
  });
  watch.start();
  open();
  watch.stop();
  return answered;
}

}  // namespace platform::testing
