// Output plug-in for LEDs on GPIO lines (a Raspberry Pi's header, other boards) through
// libgpiod. Its settings (chip, one line per LED, active-low) live in Gpio.ini beside
// the plug-in.
#include <blinkora/plugin.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <cstdio>
#include <memory>

#include "../common/PluginDialogs.h"
#include "../common/PluginFiles.h"
#include "../common/PluginSettings.h"
#include "GpioLeds.h"

namespace {

QString settingsPath() { return PluginFile(reinterpret_cast<const void*>(&GetName), "Gpio.ini"); }

struct State {
    std::unique_ptr<GpioLeds> leds;
    QString chip, lines;
    bool activeLow = false;
    bool reported = false;
};

State& state()
{
    static State s;
    return s;
}

// "17, 27,22" → {17, 27, 22}; what is no number is left out.
std::vector<unsigned> offsetsOf(const QString& text)
{
    std::vector<unsigned> out;
    for (const QString& part : text.split(',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const unsigned v = part.trimmed().toUInt(&ok);
        if (ok) out.push_back(v);
    }
    return out;
}

void load()
{
    State& s = state();
    s.leds.reset();  // releases the lines before they are requested anew
    const QSettings ini(settingsPath(), QSettings::IniFormat);
    s.chip = ini.value("Chip", "gpiochip0").toString();
    s.lines = ini.value("Lines", "").toString();
    s.activeLow = ini.value("ActiveLow", false).toBool();
    s.leds = std::make_unique<GpioLeds>(s.chip.toStdString(), offsetsOf(s.lines), s.activeLow);
    s.reported = false;
}

}  // namespace

void Init(void* hostModule)
{
    HostModule() = hostModule;
    load();
}

const char* GetName(void) { return TranslatedName("Gpio", QT_TRANSLATE_NOOP("Gpio", "GPIO piny")); }

void SetLED(const char* format)
{
    State& s = state();
    if (s.leds && !s.leds->Write(format) && !s.leds->why().empty() && !s.reported) {
        s.reported = true;
        std::fprintf(stderr, "%s: %s\n", GetName(), s.leds->why().c_str());
    }
}

void SetLEDSettings(void)
{
    if (!qApp) return;
    State& s = state();
    QDialog dialog(QApplication::activeWindow());
    dialog.setObjectName("GpioSettings");
    dialog.setWindowTitle(QCoreApplication::translate("Gpio", "GPIO piny – nastavení"));
    auto* form = new QFormLayout(&dialog);
    auto* chip = new QComboBox(&dialog);
    chip->setObjectName("Chip");
    chip->setEditable(true);
    for (const QString& c : QDir("/dev").entryList({"gpiochip*"}, QDir::System)) chip->addItem(c);
    chip->setCurrentText(s.chip);
    auto* lines = new QLineEdit(s.lines, &dialog);
    lines->setObjectName("Lines");
    lines->setPlaceholderText("17, 27, 22, 23, 24, 25, 5, 6");
    auto* activeLow = new QCheckBox(QCoreApplication::translate("Gpio", "Svítí při nízké úrovni (active-low)"), &dialog);
    activeLow->setObjectName("ActiveLow");
    activeLow->setChecked(s.activeLow);
    form->addRow(new QLabel(QCoreApplication::translate("Gpio", "Čísla linek pro LED 1, 2, 3, … oddělená čárkou."), &dialog));
    form->addRow(QCoreApplication::translate("Gpio", "Čip:"), chip);
    form->addRow(QCoreApplication::translate("Gpio", "Linky:"), lines);
    form->addRow(activeLow);
    AddOkCancel(dialog, form);
    if (dialog.exec() != QDialog::Accepted) return;
    QSettings ini(settingsPath(), QSettings::IniFormat);
    ini.setValue("Chip", chip->currentText());
    ini.setValue("Lines", lines->text());
    ini.setValue("ActiveLow", activeLow->isChecked());
    ini.sync();
    load();
}

// The settings as data: the keys of Gpio.ini, which the dialog writes too.
namespace {
const std::vector<SettingDef>& settingDefs()
{
    using K = SettingKind;
    static const std::vector<SettingDef> defs = {
        {"Chip", K::Text, "gpiochip0", 0, 0, {}, QT_TRANSLATE_NOOP("PluginSettings", "čip GPIO (gpiochip0)")},
        {"Lines", K::Text, "", 0, 0, {}, QT_TRANSLATE_NOOP("PluginSettings", "čísla linek pro LED 1, 2, … oddělená čárkou (17,18,27)")},
        {"ActiveLow", K::Boolean, "0", 0, 0, {}, QT_TRANSLATE_NOOP("PluginSettings", "LED svítí při nízké úrovni (0) linky")},
    };
    return defs;
}

// The values refused, with the reason, before anything is written.
QString checkSettings(const QHash<QString, QString>& v)
{
    for (const QString& part : v["Lines"].split(',', Qt::SkipEmptyParts)) {
        bool ok = false;
        part.trimmed().toUInt(&ok);
        if (!ok) return QCoreApplication::translate("Gpio", "Lines jsou čísla linek oddělená čárkou (17,18,27), ne „%1“").arg(v["Lines"]);
    }
    return QString();
}
}  // namespace

BLINKORA_SETTINGS_EXPORTS(settingsPath, settingDefs, checkSettings, load)
