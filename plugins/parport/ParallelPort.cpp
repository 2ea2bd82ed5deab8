// Output plug-in for LEDs on the parallel port's eight data lines (pins 2 to 9), through
// the kernel's ppdev driver. Its setting (the port device) lives in ParallelPort.ini
// beside the plug-in.
#include <blinkora/plugin.h>
#include <dlfcn.h>

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QSettings>
#include <cstdio>
#include <memory>

#include "../common/PluginDialogs.h"
#include "../common/PluginFiles.h"
#include "../common/PluginSettings.h"
#include "ParPort.h"

namespace {

QString settingsPath() { return PluginFile(reinterpret_cast<const void*>(&GetName), "ParallelPort.ini"); }

struct State {
    std::unique_ptr<ParPort> port;
    QString device;
    bool reported = false;
};

State& state()
{
    static State s;
    return s;
}

void load()
{
    State& s = state();
    s.device = QSettings(settingsPath(), QSettings::IniFormat).value("Device", "/dev/parport0").toString();
    s.port = std::make_unique<ParPort>(s.device.toStdString());
    s.reported = false;
}

}  // namespace

void Init(void* hostModule)
{
    HostModule() = hostModule;
    load();
}

const char* GetName(void) { return TranslatedName("ParallelPort", QT_TRANSLATE_NOOP("ParallelPort", "Paralelní port (LPT)")); }

void SetLED(const char* format)
{
    State& s = state();
    // A port that cannot be used is reported once; the program runs on.
    if (s.port && !s.port->Write(format) && !s.reported) {
        s.reported = true;
        std::fprintf(stderr, "%s: %s\n", QCoreApplication::translate("ParallelPort", "Paralelní port").toLocal8Bit().constData(),
                     s.port->why().c_str());
    }
}

void SetLEDSettings(void)
{
    if (!qApp) return;
    State& s = state();
    QDialog dialog(QApplication::activeWindow());
    dialog.setObjectName("ParallelPortSettings");
    dialog.setWindowTitle(QCoreApplication::translate("ParallelPort", "Paralelní port – nastavení"));
    auto* form = new QFormLayout(&dialog);
    auto* device = new QComboBox(&dialog);
    device->setObjectName("Device");
    device->setEditable(true);
    const QStringList ports = QDir("/dev").entryList({"parport*"}, QDir::System);
    for (const QString& p : ports) device->addItem("/dev/" + p);
    device->setCurrentText(s.device);
    form->addRow(new QLabel(QCoreApplication::translate("ParallelPort", "LED 1 až 8 svítí na datových vodičích D0 až D7 (piny 2 až 9)."),
                            &dialog));
    form->addRow(QString::fromUtf8("Port:"), device);
    AddOkCancel(dialog, form);
    if (dialog.exec() != QDialog::Accepted) return;
    QSettings ini(settingsPath(), QSettings::IniFormat);
    ini.setValue("Device", device->currentText());
    ini.sync();
    load();
}

// The settings as data: the key of ParallelPort.ini, which the dialog writes too.
namespace {
const std::vector<SettingDef>& settingDefs()
{
    static const std::vector<SettingDef> defs = {{"Device", SettingKind::Text, "/dev/parport0", 0, 0, {}, QT_TRANSLATE_NOOP("PluginSettings", "zařízení paralelního portu (ppdev)")}};
    return defs;
}
}  // namespace

BLINKORA_SETTINGS_EXPORTS(settingsPath, settingDefs, {}, load)
