#include "Language.h"

#include <QCoreApplication>
#include <QFile>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "platform/AppPaths.h"
#include "platform/ProfileFile.h"

namespace blinkora {
namespace {

std::optional<Language>& chosen()
{
    static std::optional<Language> language;
    return language;
}

QString settingOfFile()
{
    QFile file(SettingsFile());
    if (!file.open(QIODevice::ReadOnly)) return {};
    // Only [Main] is looked at, and the lines of the lists never hold a section's header.
    return ProfileFile(QString::fromUtf8(file.readAll()).split(QLatin1Char('\n')))
        .ReadString(QStringLiteral("Main"), QStringLiteral("Language"), QString());
}

}  // namespace

Language LanguageOfLocale(const QStringList& uiLanguages)
{
    for (const QString& entry : uiLanguages) {
        const QString language = entry.section(QLatin1Char('-'), 0, 0).section(QLatin1Char('_'), 0, 0).toLower();
        if (language == u"en") return Language::English;
        if (language == u"cs" || language == u"sk") return Language::Czech;
    }
    // No language of ours (C, POSIX, C.UTF-8 or another language): English, which most
    // users without Czech read.
    return Language::English;
}

std::optional<Language> LanguageOfSetting(const QString& value)
{
    const QString v = value.trimmed().toLower();
    if (v == u"cs") return Language::Czech;
    if (v == u"en") return Language::English;
    return std::nullopt;
}


Language ProgramLanguage()
{
    if (!chosen()) chosen() = LanguageOfSetting(settingOfFile()).value_or(LanguageOfLocale(QLocale::system().uiLanguages()));
    return *chosen();
}

void SetProgramLanguageForTesting(Language language) { chosen() = language; }

bool InstallLanguage(QCoreApplication& app)
{
    if (ProgramLanguage() == Language::Czech) {
        // The program's texts are Czech already; Qt's own come from the system's Qt.
        auto* qt = new QTranslator(&app);
        if (!qt->load(QStringLiteral("qtbase_cs"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
            !QCoreApplication::installTranslator(qt)) {
            delete qt;
            return false;
        }
        return true;
    }
    // English: the program's translation, compiled in; Qt's own texts are English.
    auto* program = new QTranslator(&app);
    if (!program->load(QStringLiteral(":/i18n/blinkora_en.qm")) || !QCoreApplication::installTranslator(program))
        delete program;
    return true;
}

}  // namespace blinkora

// For plug-ins that have no Qt of their own (written in C): the program's language, looked
// up through the host module that Init gets (dlsym(hostModule, "BlinkoraLanguage")).
extern "C" __attribute__((visibility("default"))) const char* BlinkoraLanguage(void)
{
    return blinkora::ProgramLanguage() == blinkora::Language::English ? "en" : "cs";
}
