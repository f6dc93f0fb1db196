/*
 * Draws the desktop layer's questions and outcomes as Qt message boxes and turns the button
 * pressed back into an answer. Ask() makes one button for each answer the question offers and
 * remembers which is which; ShowOutcome() only tells whether the folder button was pressed. Both
 * run their box through RunModal() and return once it has closed.
 */
#include "ui/qt/job_boxes.h"

#include <map>

#include <QMessageBox>
#include <QPushButton>

#include "ui/desktop/box_title.h"
#include "ui/qt/modal_hook.h"

namespace reelout {

namespace {

// The role tells Qt what a button means, and the platform's style orders the buttons by it.
QMessageBox::ButtonRole RoleOf(Answer answer) {
  switch (answer) {
    case Answer::kSkip:
      return QMessageBox::ActionRole;
    case Answer::kCancel:
    case Answer::kNo:
      return QMessageBox::RejectRole;
    default:
      return QMessageBox::AcceptRole;
  }
}

}  // namespace

Answer JobBoxes::Ask(QWidget* parent, const Question& question) {
  // The text for closing the window during a job; an overwrite question replaces it below.
  QString text = tr("変換を中止して終了しますか?");
  if (question.kind == Question::Kind::kOverwrite) {
    QStringList listed;
    for (const std::string& file : question.files) listed << QString::fromStdString(file);
    // With 12 names listed and 3 more files, a last line reads "ほか 3 個".
    if (question.moreFiles > 0) listed << tr("ほか %1 個").arg(question.moreFiles);
    text = tr("出力先フォルダに次のファイルが既にあります。置き換えますか?\n\n%1")
               .arg(listed.join(QLatin1Char('\n')));
  }
  QMessageBox box(QMessageBox::Question, QString::fromLatin1(kBoxTitle), text,
                  QMessageBox::NoButton, parent);
  // File names go into the text, and Qt would otherwise guess whether it is rich text and could
  // read a name as markup.
  box.setTextFormat(Qt::PlainText);
  const std::map<Answer, QString> labels{{Answer::kReplace, tr("置き換える")},
                                         {Answer::kSkip, tr("それらの動画を飛ばす")},
                                         {Answer::kCancel, tr("キャンセル")}};
  std::map<QAbstractButton*, Answer> answers;
  for (Answer answer : question.answers) {
    QPushButton* button = nullptr;
    if (answer == Answer::kYes || answer == Answer::kNo) {
      // Qt labels its standard buttons itself, so Yes and No need no entry in labels.
      button = box.addButton(answer == Answer::kYes ? QMessageBox::Yes : QMessageBox::No);
    } else {
      // at() throws for an answer without a label, so a new kind of answer must be added to labels
      // first.
      button = box.addButton(labels.at(answer), RoleOf(answer));
    }
    answers[button] = answer;
    if (answer == question.defaultAnswer) box.setDefaultButton(button);
    if (answer == question.escapeAnswer) box.setEscapeButton(button);
  }
  RunModal(box);
  const auto pressed = answers.find(box.clickedButton());
  // A box closed without one of these buttons counts as the escape answer.
  return pressed == answers.end() ? question.escapeAnswer : pressed->second;
}

bool JobBoxes::ShowOutcome(QWidget* parent, const OutcomeBox& outcome) {
  QMessageBox box(outcome.warning ? QMessageBox::Warning : QMessageBox::NoIcon,
                  QString::fromLatin1(kBoxTitle), QString::fromStdString(outcome.text),
                  QMessageBox::Ok, parent);
  box.setTextFormat(Qt::PlainText);
  if (outcome.explainStop) {
    box.setInformativeText(
        tr("挙げた動画のファイルには、止まったところまでのフレームだけが入っています。"));
  }
  // Stays null when no folder is offered, which the return below tests first: clickedButton() may
  // be null as well, and the two would compare equal.
  QPushButton* open = nullptr;
  if (outcome.offerFolder)
    open = box.addButton(tr("出力先フォルダを開く"), QMessageBox::ActionRole);
  box.setDefaultButton(QMessageBox::Ok);
  RunModal(box);
  return open && box.clickedButton() == open;
}

}  // namespace reelout
