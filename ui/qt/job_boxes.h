#pragma once
// The boxes around a job as Qt draws them: the questions (files would be overwritten, the
// window is closed during a job) and the job's last box, which tells how it ended and offers
// to open the output folder.

#include <QCoreApplication>

#include "ui/desktop/desktop_view.h"

class QWidget;

namespace reelout {

class JobBoxes {
  Q_DECLARE_TR_FUNCTIONS(reelout::CReeloutDlg)

 public:
  static Answer Ask(QWidget* parent, const Question& question);
  // True when the user asks for the output folder.
  static bool ShowOutcome(QWidget* parent, const OutcomeBox& box);
};

}  // namespace reelout
