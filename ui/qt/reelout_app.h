#pragma once
// The application: chooses the interface language, runs the main dialog for the program's
// whole life and cleans up after it.

#include <QStringList>
#include <QTranslator>
#include <memory>
#include <optional>
#include <string>

namespace reelout {

// What the program's command line asks (options/desktop_options.h): a disc image to pre-fill
// in the drive selection dialog, the output folder, the movies a job from an image extracts at
// once (0 when not given), the language of the movie names, the hidden screenshot folder, and
// whether only the usage or the version is asked for. error tells what could not be taken.
struct AppArguments {
  QString imagePath;
  QString outputFolder;
  int jobs = 0;
  std::optional<std::string> names;
  QString screenshotFolder;
  bool help = false;
  bool version = false;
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
