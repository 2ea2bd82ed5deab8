#pragma once
// The language of the program's texts. The texts are written in Czech, the program's own
// language; an English translation is compiled in. Which one a run speaks: [Main]
// Language of Settings.ini when it is "cs" or "en", else the user's locale. Qt's own texts
// (the buttons of its dialogs, the colour and file dialogs) follow the same choice.
#include <QString>
#include <QStringList>
#include <optional>

class QCoreApplication;

namespace blinkora {

enum class Language { Czech, English };

// The language a locale's list of languages asks for, in the user's order of preference
// (QLocale::system().uiLanguages(): LANGUAGE, then LC_ALL, LC_MESSAGES, LANG): the first
// entry that is English or Czech decides (Slovak counts as Czech, which Slovaks read); a
// language the program does not speak is passed over, and a list with none (the C and
// POSIX locales among them) gives English.
Language LanguageOfLocale(const QStringList& uiLanguages);
// "cs" or "en", in any case and with blanks around it; anything else is no choice.
std::optional<Language> LanguageOfSetting(const QString& value);

// The run's language, decided at the first question (once the application object exists:
// Settings.ini is found through it) from Settings.ini and the locale.
Language ProgramLanguage();
// Tests speak the language they check.
void SetProgramLanguageForTesting(Language language);

// Installs the translations of the run's language into app: the program's texts and Qt's
// own. False when Qt's translation of its own texts is not installed on the system (they
// then stay in English); the program's own is compiled in.
bool InstallLanguage(QCoreApplication& app);

}  // namespace blinkora
