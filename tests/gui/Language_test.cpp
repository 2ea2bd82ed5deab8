// The program in English: the choice of the language, and no text of the window, its
// pages, menus and dialogs left in Czech when the English translation is in force.
#include <QAbstractButton>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTranslator>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include "MainFormFixture.h"
#include "platform/Language.h"
#include "ui/CustomPage.h"
#include "ui/KeyboardPage.h"
#include "ui/SettingsPage.h"

using namespace blinkora;

namespace {

// The Czech texts that the translation gives another text in English, from its source.
QSet<QString> czechSources()
{
    QFile file(SOURCE_DIR "/translations/blinkora_en.ts");
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    QSet<QString> texts;
    QString source;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        if (xml.name() == u"source") source = xml.readElementText();
        if (xml.name() == u"translation" && xml.readElementText() != source) texts << source;
    }
    return texts;
}

// Every text a user can read in w and the widgets in it: captions, titles, hints, items,
// the entries of menus, and the text of read-only boxes (what can be typed is the user's).
QStringList textsOf(QWidget* w)
{
    QStringList texts;
    QList<QWidget*> widgets = w->findChildren<QWidget*>();
    widgets.prepend(w);
    for (QWidget* c : widgets) {
        texts << c->toolTip();
        if (c->isWindow()) texts << c->windowTitle();
        if (auto* l = qobject_cast<QLabel*>(c)) texts << l->text();
        if (auto* b = qobject_cast<QAbstractButton*>(c)) texts << b->text();
        if (auto* g = qobject_cast<QGroupBox*>(c)) texts << g->title();
        if (auto* e = qobject_cast<QLineEdit*>(c)) texts << e->placeholderText();
        if (auto* m = qobject_cast<QPlainTextEdit*>(c); m && m->isReadOnly()) texts << m->toPlainText();
        if (auto* box = qobject_cast<QComboBox*>(c))
            for (int i = 0; i < box->count(); ++i) texts << box->itemText(i);
        if (auto* list = qobject_cast<QListWidget*>(c))
            for (int i = 0; i < list->count(); ++i) texts << list->item(i)->text();
        if (auto* tabs = qobject_cast<QTabBar*>(c))
            for (int i = 0; i < tabs->count(); ++i) texts << tabs->tabText(i);
        if (auto* menu = qobject_cast<QMenu*>(c))
            for (QAction* a : menu->actions()) texts << a->text();
    }
    texts.removeAll(QString());
    return texts;
}

// The texts among these that are still a Czech source text, whole or as the start of a
// text put together (a caption and a value).
QStringList leftInCzech(const QStringList& texts, const QSet<QString>& czech)
{
    QStringList left;
    for (const QString& t : texts)
        for (const QString& source : czech)
            if (t == source || (source.size() > 3 && source.endsWith(' ') && t.startsWith(source))) left << t;
    left.removeDuplicates();
    return left;
}

// The texts among these that no English translation gives: each translation (its %1 … %9
// standing for anything) is a pattern; names that are the same in every language and
// texts without a letter pass. Text in a plug-in's dialog that is outside the translation
// is caught so, whatever its language.
QStringList outsideTheTranslation(const QStringList& texts, const QStringList& sameInEveryLanguage)
{
    QFile file(SOURCE_DIR "/translations/blinkora_en.ts");
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    QList<QRegularExpression> patterns;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != u"translation") continue;
        QStringList parts = xml.readElementText().split(QRegularExpression("%[1-9]"));
        for (QString& part : parts) part = QRegularExpression::escape(part);
        const QString pattern = parts.join(".*");
        patterns << QRegularExpression(QRegularExpression::anchoredPattern(pattern), QRegularExpression::DotMatchesEverythingOption);
    }
    QStringList left;
    for (const QString& t : texts) {
        if (t.contains(QRegularExpression("[áčďéěíňóřšťúůýž]", QRegularExpression::CaseInsensitiveOption))) {
            left << t;  // Czech, whatever pattern it fits
            continue;
        }
        if (!t.contains(QRegularExpression("[[:alpha:]]")) || sameInEveryLanguage.contains(t)) continue;
        if (std::none_of(patterns.begin(), patterns.end(), [&](const QRegularExpression& p) { return p.match(t).hasMatch(); }))
            left << t;
    }
    left.removeDuplicates();
    return left;
}

class EnglishTest : public MainFormTest {
protected:
    QTranslator english;
    void SetUp() override
    {
        MainFormTest::SetUp();
        SetProgramLanguageForTesting(Language::English);
        ASSERT_TRUE(english.load(":/i18n/blinkora_en.qm"));
        QCoreApplication::installTranslator(&english);
    }
    void TearDown() override
    {
        MainFormTest::TearDown();
        QCoreApplication::removeTranslator(&english);
        SetProgramLanguageForTesting(Language::Czech);
    }
};

}  // namespace

TEST(LanguageTest, TheSettingThenTheLocaleChooseTheLanguage)
{
    using L = Language;
    const struct {
        QStringList uiLanguages;
        Language expected;
    } locales[] = {
        {{"C"}, L::English},  // LANG=C, POSIX and C.UTF-8 all read as "C": no language of ours
        {{}, L::English},
        {{"en-US", "en-Latn-US", "en"}, L::English},
        {{"en-GB", "en-Latn-GB"}, L::English},
        {{"cs-CZ", "cs-Latn-CZ", "cs"}, L::Czech},
        {{"sk-SK", "sk"}, L::Czech},
        {{"en", "en-Latn-US", "en-US", "cs", "cs-CZ"}, L::English},  // LANGUAGE=en:cs
        {{"de", "de-DE", "en", "en-US"}, L::English},                  // LANGUAGE=de:en: the first spoken
        {{"de-DE", "de-Latn-DE", "de"}, L::English},
        {{"fr", "cs", "en"}, L::Czech},
    };
    for (const auto& c : locales) EXPECT_EQ(LanguageOfLocale(c.uiLanguages), c.expected) << c.uiLanguages.join(',').toStdString();
    EXPECT_EQ(LanguageOfSetting("en"), L::English);
    EXPECT_EQ(LanguageOfSetting(" EN "), L::English);
    EXPECT_EQ(LanguageOfSetting("cs"), L::Czech);
    for (const char* none : {"", "de", "english", "cs_CZ"}) EXPECT_EQ(LanguageOfSetting(none), std::nullopt) << none;
}

TEST_F(EnglishTest, NoTextOfTheWindowItsPagesMenusOrDialogsIsLeftInCzech)
{
    const QSet<QString> czech = czechSources();
    ASSERT_GT(czech.size(), 250);
    start();
    // Every page, menu and dialog the window has made, and what a started mode shows.
    QStringList texts = textsOf(form.get());
    form->keyboardPage->StartKeyboard->click();
    texts << textsOf(form.get());
    form->keyboardPage->Stop2->click();
    // The input box for a state, made when it opens.
    whenModal([&](QWidget* w) {
        texts << textsOf(w);
        static_cast<QDialog*>(w)->reject();
    });
    QTest::mouseDClick(form->StrPanel, Qt::LeftButton);
    // The broker's dialog, made when it opens.
    whenModal([&](QWidget* w) {
        texts << textsOf(w);
        static_cast<QDialog*>(w)->reject();
    });
    QTest::mouseClick(form->settingsPage->MqttButton, Qt::LeftButton);
    EXPECT_TRUE(texts.contains("Home Assistant (MQTT)"));
    EXPECT_EQ(leftInCzech(texts, czech).join(" | ").toStdString(), "");
    // And the translation is the one in force: a few texts the user meets first.
    EXPECT_TRUE(texts.contains("Program settings"));
    EXPECT_TRUE(texts.contains("Enter a state"));
    EXPECT_TRUE(texts.contains("Quit Blinkora"));
}

TEST_F(EnglishTest, TheCommandLayersMessagesAreInEnglish)
{
    start();
    form->customPage->Sestava->clear();
    QString text;
    whenModal([&](QWidget* w) {
        text = static_cast<QMessageBox*>(w)->text();
        static_cast<QMessageBox*>(w)->button(QMessageBox::Cancel)->click();
    });
    QTest::mouseClick(form->customPage->PrehratDolu, Qt::LeftButton);
    EXPECT_EQ(text, "The sequence is empty");
}

TEST_F(EnglishTest, ThePluginsSettingsWindowsAreInEnglish)
{
    // The protocols' own names, and Qt's own buttons (Qt speaks English by itself).
    const QStringList kSameInEveryLanguage{"E1.31", "Art-Net", "DDP", "WLED", "OK", "Cancel"};
    const QSet<QString> czech = czechSources();
    QDir().mkpath(dir.path() + "/Plugins");
    for (const char* file : {"Network.xdll", "Ola.xdll", "Gpio.xdll", "SysfsLeds.xdll", "ParallelPort.xdll"})
        ASSERT_TRUE(QFile::copy(QString(TEST_PLUGIN_DIR "/../../Plugins/") + file, dir.path() + "/Plugins/" + file));
    start({});
    ASSERT_EQ(form->settingsPage->Plugs->actions().size(), 5);
    QStringList names;  // the plug-ins' names, in the menu that chooses them
    for (QAction* plugin : form->settingsPage->Plugs->actions()) names << plugin->text();
    EXPECT_EQ(leftInCzech(names, czech).join(" | ").toStdString(), "");
    EXPECT_TRUE(names.contains("Network (E1.31, Art-Net, DDP, WLED)")) << names.join(", ").toStdString();
    QStringList windows;
    for (QAction* plugin : form->settingsPage->Plugs->actions()) {
        plugin->trigger();  // the current plug-in, whose settings window "Configure" opens
        QStringList texts;
        whenModal([&](QWidget* w) {
            texts = textsOf(w);
            windows << w->windowTitle();
            static_cast<QDialog*>(w)->reject();
        });
        QTest::mouseClick(form->settingsPage->Button1, Qt::LeftButton);
        EXPECT_FALSE(texts.isEmpty()) << plugin->text().toStdString();
        EXPECT_EQ(leftInCzech(texts, czech).join(" | ").toStdString(), "") << plugin->text().toStdString();
        EXPECT_EQ(outsideTheTranslation(texts, kSameInEveryLanguage).join(" | ").toStdString(), "") << plugin->text().toStdString();
    }
    EXPECT_TRUE(windows.contains("OLA – settings")) << windows.join(", ").toStdString();
}

TEST_F(EnglishTest, APluginWithoutQtSpeaksTheProgramsLanguage)
{
    QDir().mkpath(dir.path() + "/Plugins");
    ASSERT_TRUE(QFile::copy(TEST_PLUGIN_DIR "/../../Plugins/Console.xdll", dir.path() + "/Plugins/Console.xdll"));
    start({});
    ASSERT_EQ(form->settingsPage->Plugs->actions().size(), 1);
    EXPECT_EQ(form->settingsPage->Plugs->actions().at(0)->text(), "Console (standard output)");
}
