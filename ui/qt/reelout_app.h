#pragma once
// The application: chooses the interface language, runs the main dialog for the program's
// whole life and cleans up after it.

#include <QStringList>
#include <QTranslator>
#include <memory>

namespace reelout {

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
  // Qt's own Japanese texts under the Japanese interface; null otherwise or when they are not
  // installed.
  std::unique_ptr<QTranslator> toolkitLibrary;
};

}  // namespace reelout
