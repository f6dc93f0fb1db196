#pragma once
// The application: chooses the interface language, runs the main dialog for the program's
// whole life and cleans up after it.

#include <QStringList>
#include <QTranslator>
#include <memory>

namespace reelout {

// What the program's command line asks: a disc image to pre-fill in the drive selection
// dialog, the output folder ("--output DIR", "-o DIR" or "--output=DIR"), the movies a job
// from an image extracts at once ("--jobs N", "-j N" or "--jobs=N"; 0 when not given), and the
// hidden screenshot folder. error tells what of it could not be taken.
struct AppArguments {
  QString imagePath;
  QString outputFolder;
  int jobs = 0;
  QString screenshotFolder;
  QString error;
};
AppArguments ParseArguments(const QStringList& arguments);

class CReeloutApp {
 public:
  CReeloutApp() = default;
  CReeloutApp(const CReeloutApp&) = delete;
  CReeloutApp& operator=(const CReeloutApp&) = delete;

  // arguments as the program got them: an optional disc image path, which the drive selection
  // dialog shows pre-filled, and "--output DIR", the folder the files go to. Returns the exit
  // code.
  int Run(const QStringList& arguments);

 private:
  bool InitInstance(const QStringList& arguments);
  int ExitInstance();

  // The English texts, installed while the program runs; null on a Japanese locale or when
  // the language file cannot be found.
  std::unique_ptr<QTranslator> languageLibrary;
};

}  // namespace reelout
