/*
 * Keeps a program-wide stack of the dialogs now running modally, innermost last. RunModal pushes a
 * dialog, runs it and pops it, while the other functions look at the part of the stack above a
 * given dialog. No lock guards the stack or the hook, so both belong to the user-interface thread.
 */
#include "ui/qt/modal_hook.h"

#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <vector>

#include "ui/desktop/box_title.h"

namespace reelout {

namespace {

ModalHook& Hook() {
  static ModalHook hook;
  return hook;
}

std::vector<QPointer<QDialog>>& OpenModals() {
  static std::vector<QPointer<QDialog>> open;
  return open;
}

}  // namespace

void SetModalHook(ModalHook hook) {
  Hook() = std::move(hook);
}

int RunModal(QDialog& dialog) {
  // The timer fires inside exec's own loop, when the window is up.
  QTimer::singleShot(0, &dialog, [&dialog] {
    if (Hook()) Hook()(dialog);
  });
  // Nested calls return innermost first, so the entry popped below is this dialog's own.
  OpenModals().emplace_back(&dialog);
  int result = dialog.exec();
  OpenModals().pop_back();
  return result;
}

void ShowMessageBox(QWidget* parent, const QString& text, MessageKind kind) {
  QMessageBox box(kind == MessageKind::kError ? QMessageBox::Critical : QMessageBox::NoIcon,
                  QString::fromLatin1(kBoxTitle), text, QMessageBox::Ok, parent);
  box.setTextFormat(Qt::PlainText);
  RunModal(box);
}

namespace {

// The modal windows opened after dialog, innermost last.
std::vector<QPointer<QDialog>> Above(const QDialog& dialog) {
  const auto& open = OpenModals();
  auto first = open.begin();
  for (auto it = open.begin(); it != open.end(); ++it) {
    // With A, B and C open, A yields B and C; a dialog not listed yields all three.
    if (it->data() == &dialog) first = it + 1;
  }
  return {first, open.end()};
}

}  // namespace

bool ModalsAbove(const QDialog& dialog) {
  for (const auto& open : Above(dialog)) {
    if (open) return true;
  }
  return false;
}

void RejectModalsAbove(const QDialog& dialog) {
  auto above = Above(dialog);
  // Above returned a copy, so a reject that changes the stack cannot upset this loop.
  for (auto it = above.rbegin(); it != above.rend(); ++it) {
    if (*it) (*it)->reject();
  }
}

}  // namespace reelout
