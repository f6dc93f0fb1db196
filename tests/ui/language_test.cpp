// The interface language: the decision from the locale, the language file, and the dialogs'
// texts in both languages.

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QTranslator>
#include <algorithm>
#include <cstdlib>

#include "engine/catalogue.h"
#include "tests/ui/ui_test_support.h"
#include "ui/qt/about_dialog.h"
#include "ui/qt/drive_select_dialog.h"
#include "ui/qt/elided_line.h"
#include "ui/qt/language.h"
#include "ui/qt/main_dialog.h"
#include "ui/qt/movie_list.h"

namespace reelout::testing {
namespace {

// Checks the choice of interface language at three levels: the locale variables, the search for a
// translation file, and the texts dialogs show once a translator is installed. The Japanese texts
// are the source strings in the code, so that language needs no application translator, while
// English is loaded from the folder found here. Modal dialogs are met by ModalScript handlers,
// which copy out the texts to check and then close the dialog. A translator must be installed
// before a dialog is built and stay so until its last text is read.
QString BuiltLanguageFolder() {
  const char* build = std::getenv("REELOUT_BUILD_DIR");
  // With REELOUT_BUILD_DIR=/b the folder is /b/ui/qt; when the variable is unset, getenv returns
  // null and the path falls back to ./ui/qt, relative to the working directory.
  return QString::fromLocal8Bit(build ? build : ".") + QStringLiteral("/ui/qt");
}

TEST(Language, TheLocaleOfTheEnvironmentDecides) {
  struct Case {
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    bool japanese;
  };
  // An empty variable counts as unset, and the first one with a value wins: LC_ALL, then
  // LC_MESSAGES, then LANG. In the first row ja_JP in LC_ALL beats en_US in LANG; in the third, a
  // bare "ja" without territory or encoding beats de_DE.
  const Case cases[] = {
      {"ja_JP.UTF-8", "", "en_US.UTF-8", true}, {"", "", "ja_JP.eucJP", true},
      {"", "ja", "de_DE.UTF-8", true},          {"en_US.UTF-8", "", "ja_JP.UTF-8", false},
      {"", "", "de_DE.UTF-8", false},           {"", "", "C", false},
  };
  for (const Case& c : cases) {
    // All three are overwritten on each pass, so neither the previous case nor the environment of
    // the test run can decide the result.
    setenv("LC_ALL", c.lcAll, 1);
    setenv("LC_MESSAGES", c.lcMessages, 1);
    setenv("LANG", c.lang, 1);
    EXPECT_EQ(InterfaceIsJapanese(), c.japanese) << c.lcAll << "|" << c.lcMessages << "|" << c.lang;
    // The movie names follow the same locale.
    EXPECT_EQ(UserLocaleIsJapanese(), c.japanese)
        << c.lcAll << "|" << c.lcMessages << "|" << c.lang;
  }
}

TEST(Language, TheLanguageFileIsTakenFromTheFirstFolderThatHoldsIt) {
  App();
  TemporaryWorkingDirectory empty;
  QTranslator translator;
  const QString none = QString::fromStdString(empty.Path().string());
  EXPECT_FALSE(LoadLanguageFile(translator, {none}));
  // The empty folder comes first again, so this passes only if the search goes on after a folder
  // without the file.
  EXPECT_TRUE(LoadLanguageFile(translator, {none, BuiltLanguageFolder()}));
  // The lookup needs the class name with its namespace as context and the Japanese source text as
  // key. It asks the translator directly, so nothing has to be installed.
  EXPECT_EQ(translator.translate("reelout::CReeloutDlg", "変換開始"), QStringLiteral("Start"));
}

struct Texts {
  bool english;
  // The names reach the dialog through its constructor, not through the translator, so each row
  // has to pair them with its language.
  const MovieNames* names;
  const char* start;
  const char* abort;
  const char* status;
  const char* menus[4];
  const char* jobsItem;
  const char* ejectItem;
  const char* markedLine;     // with the first movie marked, on a disc not read
  const char* filesItems[3];  // in the order of kFileChoices
  const char* filesLines[3];
  const char* prompt;
  const char* select;
  const char* aboutCaption;
};

TEST(Language, EveryDialogShowsTheTextsOfItsLanguage) {
  const Texts cases[] = {
      {false,
       &movieNamesJapanese,
       "変換開始",
       "中断",
       "状態 :",
       {"ファイル(&F)", "編集(&E)", "環境設定(&S)", "ヘルプ(&H)"},
       "同時に変換する動画の数...",
       "変換後にディスクを取り出す",
       "1 本選択",
       {"MPEG-2 と WAV ファイル", "Matroska (.mkv)", "両方"},
       {"ファイル: MPEG-2 と WAV", "ファイル: Matroska (.mkv)",
        "ファイル: MPEG-2 と WAV、Matroska (.mkv)"},
       "使用するドライブを選択してください",
       "選択",
       "Reeloutのﾊﾞｰｼﾞｮﾝ情報"},
      {true,
       &movieNamesEnglish,
       "Start",
       "Abort",
       "Status:",
       {"&File", "&Edit", "&Settings", "&Help"},
       "Movies at once...",
       "Eject the disc when done",
       "1 marked",
       {"MPEG-2 and WAV files", "Matroska (.mkv)", "Both"},
       {"Files: MPEG-2 and WAV", "Files: Matroska (.mkv)",
        "Files: MPEG-2 and WAV, Matroska (.mkv)"},
       "Select the drive to use",
       "Select",
       "About Reelout"},
  };
  ModalScript script;
  for (const Texts& c : cases) {
    // One translator for each pass, declared before the dialog so that it outlives it. If an
    // ASSERT leaves the test early, QTranslator's destructor takes it off the application.
    QTranslator translator;
    if (c.english) {
      ASSERT_TRUE(LoadLanguageFile(translator, {BuiltLanguageFolder()}));
      QCoreApplication::installTranslator(&translator);
    }
    QString prompt;
    QString select;
    // OnInitDialog opens this dialog, so the handler must be set before it. It is set anew on each
    // pass because it captures that pass's strings, which are checked after the drive dialog has
    // gone.
    script.onDriveDialog = [&](CDriveSelectDlg& dialog) {
      prompt = dialog.findChild<QLabel*>()->text();
      select = dialog.SelectButton().text();
      dialog.reject();
    };
    SelectedRows rows;
    CReeloutDlg dialog(*c.names, ListingBackend({}, rows));
    dialog.OnInitDialog();
    EXPECT_EQ(dialog.StartButton().text(), QString::fromUtf8(c.start));
    EXPECT_EQ(dialog.AbortButton().text(), QString::fromUtf8(c.abort));
    QStringList labels;
    // The status label is looked for among all labels, which keeps the check independent of its
    // place in the layout.
    for (QLabel* label : dialog.findChildren<QLabel*>()) labels << label->text();
    EXPECT_TRUE(labels.contains(QString::fromUtf8(c.status)));
    const QList<QAction*> menus = dialog.MenuBar().actions();
    // The loop below indexes four menus, so a wrong count has to stop the test here.
    ASSERT_EQ(menus.size(), 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(menus[i]->text(), QString::fromUtf8(c.menus[i]));
    EXPECT_NE(MenuItem(dialog.MenuBar(), QString::fromUtf8(c.jobsItem)), nullptr);
    EXPECT_NE(MenuItem(dialog.MenuBar(), QString::fromUtf8(c.ejectItem)), nullptr);
    // Each file choice's item, and its line shown whole in this language's window.
    for (size_t i = 0; i < kFileChoices.size(); ++i) {
      QAction* item = MenuItem(dialog.MenuBar(), QString::fromUtf8(c.filesItems[i]));
      ASSERT_NE(item, nullptr) << c.filesItems[i];
      item->trigger();
      EXPECT_EQ(dialog.FilesLine().text(), QString::fromUtf8(c.filesLines[i]));
      EXPECT_TRUE(dialog.FilesLine().Fits()) << c.filesLines[i];
    }
    EXPECT_EQ(prompt, QString::fromUtf8(c.prompt));
    EXPECT_EQ(select, QString::fromUtf8(c.select));
    EXPECT_EQ(dialog.List().topLevelItem(0)->text(0),
              QStringLiteral("01 : ") + QString::fromUtf8((*c.names)[0]));
    // The dialog is new in this pass and has no marks, so one toggle makes the count in the line
    // exactly 1.
    dialog.List().ToggleMark(0);
    EXPECT_EQ(dialog.List().MarkText(0), QString::fromUtf8("★"));
    EXPECT_EQ(dialog.MarkedLine().text(), QString::fromUtf8(c.markedLine));
    EXPECT_EQ(CAboutDlg().windowTitle(), QString::fromUtf8(c.aboutCaption));
    // This comes after the about box, whose caption is translated while it is built. In the
    // Japanese pass nothing was installed and the call merely returns false.
    QCoreApplication::removeTranslator(&translator);
  }
}

// Under the Japanese interface the output folder's chooser, Qt's own dialog, is Japanese too:
// its labels and its buttons.
TEST(Language, TheStandardDialogsSpeakTheJapaneseInterfacesLanguage) {
  ModalScript script;
  QTranslator translator;
  // Qt's own texts come from a translation separate from the application's, so they need a
  // translator even where the application's Japanese needs none.
  ASSERT_TRUE(LoadToolkitJapanese(translator)) << "Qt's Japanese texts are not installed";
  QCoreApplication::installTranslator(&translator);
  QString lookIn;
  QStringList buttons;
  script.onFileDialog = [&](QFileDialog& chooser) {
    lookIn = chooser.labelText(QFileDialog::LookIn);
    for (QAbstractButton* button : chooser.findChild<QDialogButtonBox*>()->buttons()) {
      buttons << button->text();
    }
    chooser.reject();
  };
  SelectedRows rows;
  CReeloutDlg dialog(movieNamesJapanese, ListingBackend({}, rows));
  dialog.OnOutputFolder();
  QCoreApplication::removeTranslator(&translator);
  // Without this check, a chooser that lost its buttons would leave only the label for the loop to
  // examine.
  ASSERT_EQ(buttons.size(), 2);
  for (const QString& text : QStringList{lookIn} + buttons) {
    // Qt's English texts are ASCII; every Japanese one holds at least one kana or kanji.
    EXPECT_TRUE(std::any_of(text.begin(), text.end(), [](QChar c) {
      // One such character is enough, since a Japanese button may also carry an ASCII mnemonic.
      // For example 開 is U+958B and passes, while O is U+004F and does not.
      return c.unicode() >= 0x3000;
    })) << text.toStdString();
  }
}

}  // namespace
}  // namespace reelout::testing
