// Output plug-in for the LEDs of the kernel's LED class: the keyboard's Caps, Num and
// Scroll Lock LEDs, the LEDs of a board, and others the kernel lists in /sys/class/leds.
// Its settings (which entry each LED drives) live in SysfsLeds.ini beside the plug-in.
#include <blinkora/plugin.h>
#include <dlfcn.h>

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QMessageBox>
#include <QSettings>
#include <cstdio>
#include <memory>

#include "../common/PluginDialogs.h"
#include "../common/PluginFiles.h"
#include "../common/PluginSettings.h"
#include "LedClass.h"

namespace {

constexpr int kLeds = 8;

QString settingsPath() { return PluginFile(reinterpret_cast<const void*>(&GetName), "SysfsLeds.ini"); }

struct State {
    std::unique_ptr<LedClass> leds;
    bool errorShown = false;
};

State& state()
{
    static State s;
    return s;
}

void load()
{
    QSettings ini(settingsPath(), QSettings::IniFormat);
    auto leds = std::make_unique<LedClass>(ini.value("Root", "/sys/class/leds").toString().toStdString());
    std::vector<std::string> names;
    for (int k = 1; k <= kLeds; ++k) names.push_back(ini.value(QString("LED%1").arg(k)).toString().toStdString());
    leds->SetMapping(names);
    state().leds = std::move(leds);
}

}  // namespace

void Init(void* hostModule)
{
    HostModule() = hostModule;
    load();
}

const char* GetName(void) { return TranslatedName("SysfsLeds", QT_TRANSLATE_NOOP("SysfsLeds", "LED diody systému")); }

void SetLED(const char* format)
{
    State& s = state();
    if (!s.leds) return;
    // Writing needs the right to the brightness files; say so once and run on.
    if (!s.leds->Apply(format) && !s.errorShown) {
        s.errorShown = true;
        std::fprintf(stderr, "%s: %s\n", GetName(),
                     QCoreApplication::translate("SysfsLeds", "%1 (zápis vyžaduje právo k souborům brightness, např. pravidlo udev nebo skupinu)")
                         .arg(QString::fromStdString(s.leds->error()))
                         .toLocal8Bit()
                         .constData());
    }
}

void SetLEDSettings(void)
{
    if (!qApp) return;
    State& s = state();
    QDialog dialog(QApplication::activeWindow());
    dialog.setObjectName("SysfsLedsSettings");
    dialog.setWindowTitle(QCoreApplication::translate("SysfsLeds", "LED diody systému – nastavení"));
    auto* form = new QFormLayout(&dialog);
    form->addRow(new QLabel(QCoreApplication::translate("SysfsLeds", "Která LED dioda systému svítí za kterou LEDku:")));
    const auto entries = s.leds->Entries();
    std::vector<QComboBox*> boxes;
    for (int k = 0; k < kLeds; ++k) {
        auto* box = new QComboBox(&dialog);
        box->setObjectName(QString("LED%1").arg(k + 1));
        box->addItem(QCoreApplication::translate("SysfsLeds", "(žádná)"), QString());
        for (const auto& e : entries) box->addItem(QString::fromStdString(e), QString::fromStdString(e));
        const auto& current = s.leds->Mapping()[std::size_t(k)];
        const int at = box->findData(QString::fromStdString(current));
        box->setCurrentIndex(at >= 0 ? at : 0);
        form->addRow(QCoreApplication::translate("SysfsLeds", "LED %1:").arg(k + 1), box);
        boxes.push_back(box);
    }
    AddOkCancel(dialog, form);
    if (dialog.exec() != QDialog::Accepted) return;
    QSettings ini(settingsPath(), QSettings::IniFormat);
    for (int k = 0; k < kLeds; ++k) ini.setValue(QString("LED%1").arg(k + 1), boxes[std::size_t(k)]->currentData());
    ini.sync();
    load();
    s.errorShown = false;
}

// The settings as data: the keys of SysfsLeds.ini, which the dialog writes too.
namespace {
const std::vector<SettingDef>& settingDefs()
{
    using K = SettingKind;
    static const std::vector<SettingDef> defs = [] {
        std::vector<SettingDef> d = {{"Root", K::Text, "/sys/class/leds", 0, 0, {}, QT_TRANSLATE_NOOP("PluginSettings", "složka diod jádra")}};
        static const char* keys[kLeds] = {"LED1", "LED2", "LED3", "LED4", "LED5", "LED6", "LED7", "LED8"};
        for (const char* key : keys) d.push_back({key, K::Text, "", 0, 0, {}, QT_TRANSLATE_NOOP("PluginSettings", "jméno diody jádra pro tuto LED (capslock, input3::numlock, …), prázdné: žádná")});
        return d;
    }();
    return defs;
}

// The values refused, with the reason, before anything is written.
QString checkSettings(const QHash<QString, QString>& v)
{
    for (int k = 1; k <= kLeds; ++k)
        if (v[QString("LED%1").arg(k)].contains('/'))
            return QCoreApplication::translate("SysfsLeds", "LED%1 je jméno diody v %2, ne cesta").arg(k).arg(v["Root"]);
    return QString();
}
}  // namespace

BLINKORA_SETTINGS_EXPORTS(settingsPath, settingDefs, checkSettings, load)
