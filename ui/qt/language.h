#pragma once
// The interface language: Japanese is built in; on any other locale the English texts come
// from the language file "Reelout.ENG" when it can be found.

#include <QStringList>

class QTranslator;

namespace reelout {

inline constexpr char kLanguageFileName[] = "Reelout.ENG";

// Whether the user's locale asks for the Japanese interface: its language is Japanese.
bool InterfaceIsJapanese();
// Where the language file may lie: beside the program, then the program's data folders.
QStringList LanguageFileFolders();
// Loads the first language file found in folders; false when there is none usable.
bool LoadLanguageFile(QTranslator& translator, const QStringList& folders);
// Loads Qt's own Japanese texts, those of the standard dialogs (the file and folder choosers,
// the buttons of the boxes), from the folder Qt keeps its translations in; false when they are
// not installed, and those dialogs stay English.
bool LoadToolkitJapanese(QTranslator& translator);

}  // namespace reelout
