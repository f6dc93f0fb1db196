#pragma once
// Every modal window of the program runs through here, so that a test (or the screenshot mode)
// can see each one once it is up and answer it, and so that closing the program can answer
// the ones still open.

#include <QString>
#include <functional>

#include "engine/job_ui.h"

class QDialog;
class QWidget;

namespace reelout {

// Called once per modal window, after it is shown and before the user can answer it.
using ModalHook = std::function<void(QDialog&)>;
void SetModalHook(ModalHook hook);

// Runs dialog modally; returns its result code.
int RunModal(QDialog& dialog);
// A message box with an OK button over parent: stop icon for errors, none for plain texts.
void ShowMessageBox(QWidget* parent, const QString& text, MessageKind kind);
// Whether RunModal runs modal windows opened after dialog (all of them when dialog is not
// running modally).
bool ModalsAbove(const QDialog& dialog);
// Rejects those windows, innermost first.
void RejectModalsAbove(const QDialog& dialog);

}  // namespace reelout
