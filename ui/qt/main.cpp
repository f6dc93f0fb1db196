/*
 * Creates QApplication first, since widgets need it, then runs CReeloutApp.
 */
#include <QApplication>

#include "ui/qt/reelout_app.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  reelout::CReeloutApp reelout;
  return reelout.Run(QApplication::arguments());
}
