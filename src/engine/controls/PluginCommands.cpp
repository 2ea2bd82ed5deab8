// The output plug-ins from outside: chosen by index or name, the outputs set together, the
// plug-ins' settings as text, and the plug-ins and outputs as JSON.
#include "engine/controls/Commands.h"
#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include "engine/modes/ConditionMode.h"
#include "engine/modes/ConditionRules.h"
#include "engine/output/LedState.h"
#include "engine/modes/Sequence.h"
#include "engine/Engine.h"
#include "engine/modes/ModeTable.h"
#include "engine/output/PluginCrash.h"
#include "engine/settings/SchemeFile.h"
#include "engine/settings/SettingsFile.h"
#include "platform/AppPaths.h"
#include "platform/ProfileFile.h"
#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>

namespace blinkora {

// Chooses which loaded plug-ins drive the LEDs, passes their settings as text and describes them
// as JSON. Names are resolved to an index in the host's PluginList, and both the choice by name
// and SetOutputs end in the choice by index, which sets the host's index and the saved name
// together and emits pluginChanged. Text settings go through withSettingsText, which calls the
// plug-in only when the host finds it idle. The commands that change something first call
// refuseWhileEnding; the ones that read do not.
void CommandLayer::ChoosePlugin(int index)
{
    refuseWhileEnding();
    if (index < 0 || std::size_t(index) >= engine_.Output.Host.PluginList.size())
        throw CommandError(CommandError::Kind::BadArgument, QCoreApplication::translate("Commands", "Plugin číslo %1 není načten").arg(index));
    PluginHost& host = engine_.Output.Host;
    host.PluginIndex = index;
    // Chosen, it is the saved one: a line that found none is replaced now.
    engine_.Output.Missing.removeAll(QString::fromStdString(engine_.Output.PluginName));
    // Must come after the removal above, which looks for the old PluginName.
    engine_.Output.PluginName = host.PluginList[std::size_t(index)]->FileName;
    emit pluginChanged(index);
}

namespace {

// The loaded plug-ins for a refusal's message, by the last part of the path: "plugins/a.so" is
// shown as "a.so".
QString pluginNames(const PluginHost& host)
{
    QStringList names;
    for (const auto& p : host.PluginList) names << QString::fromStdString(p->FileName).section('/', -1);
    return names.join(", ");
}

// Throws when nothing is found, so callers may use the result as an index into PluginList without
// a further test.
int pluginNamed(const PluginHost& host, const QString& name)
{
    const int found = host.FindPlugin(name.trimmed().toStdString());
    if (found < 0)
        throw CommandError(CommandError::Kind::BadArgument,
                           QCoreApplication::translate("Commands", "Plugin „%1“ není načten; pluginy jsou %2").arg(name, pluginNames(host)));
    return found;
}

}  // namespace

// Only the extra outputs are checked: a plug-in already among them would become the main output as
// well. Naming the present main plug-in again is allowed.
void CommandLayer::ChoosePlugin(const QString& name)
{
    refuseWhileEnding();
    const int index = pluginNamed(engine_.Output.Host, name);
    for (const PluginHost::Extra& e : engine_.Output.Host.Extras())
        if (e.plugin == index)
            throw CommandError(CommandError::Kind::BadArgument,
                               QCoreApplication::translate("Commands", "Plugin „%1“ už je dalším výstupem; výstupy nastavte spolu (SetOutputs)").arg(name));
    ChoosePlugin(index);
}

// The first entry becomes the main output and the rest the extras, in the order given. With
// "a.so@1-150" and "b.so@151-300", a.so is the main output for LEDs 1 to 150 and b.so the one
// extra.
void CommandLayer::SetOutputs(const QStringList& outputs)
{
    refuseWhileEnding();
    PluginHost& host = engine_.Output.Host;
    if (outputs.isEmpty())
        throw CommandError(CommandError::Kind::BadArgument, QCoreApplication::translate("Commands", "Výstup musí být aspoň jeden."));
    // Collects the parsed entries first; nothing in the engine changes until the whole list has
    // passed, so a bad last entry leaves the outputs as they were.
    std::vector<std::pair<int, LedRange>> chosen;
    for (const QString& spec : outputs) {
        const QString name = spec.section('@', 0, 0).trimmed();
        const QString rangeText = spec.contains('@') ? spec.section('@', 1).trimmed() : QString();
        const auto range = ParseLedRange(rangeText.toStdString());
        // An '@' must bring a real part of the LEDs. A range that covers the whole is written by
        // leaving the '@' out.
        if (!range || (spec.contains('@') && range->whole()))
            throw CommandError(CommandError::Kind::BadArgument,
                               QCoreApplication::translate("Commands", "Rozsah LED „%1“ není od-do, LEDky počítané od 1 (151-300)").arg(rangeText));
        const int index = pluginNamed(host, name);
        // Compares indexes, not the text, so two spellings that find the same plug-in count as a
        // duplicate.
        for (const auto& c : chosen)
            if (c.first == index)
                throw CommandError(CommandError::Kind::BadArgument, QCoreApplication::translate("Commands", "Plugin „%1“ je mezi výstupy dvakrát").arg(name));
        chosen.emplace_back(index, *range);
    }
    LedOutput& out = engine_.Output;
    // The main range is kept twice, in LedOutput and in the host, and both have to change
    // together.
    out.MainRange = chosen.front().second;
    host.MainRange = out.MainRange;
    out.ExtraNames.clear();
    std::vector<PluginHost::Extra> extras;
    // Starts at 1, as entry 0 is the main output. Each extra is stored by file name in ExtraNames
    // and by index for the host.
    for (std::size_t i = 1; i < chosen.size(); ++i) {
        out.ExtraNames.push_back({host.PluginList[std::size_t(chosen[i].first)]->FileName, chosen[i].second});
        extras.push_back({chosen[i].first, chosen[i].second});
    }
    host.SetExtras(extras);
    // Comes last, so that the ranges and extras are already in place when pluginChanged is
    // emitted.
    ChoosePlugin(chosen.front().first);
    // The outputs get the state as it is now, each its LEDs.
    out.Refresh(true);
}

namespace {

// Runs call on the plug-in once it takes no state; refused when it has no text settings
// or does not come to a pause.
void withSettingsText(PluginHost& host, const QString& name, const std::function<void(TTestPlugIn&)>& call)
{
    // A blank name means the main plug-in, which may be null when there is none; an unknown name
    // throws in pluginNamed.
    TTestPlugIn* plugin = name.trimmed().isEmpty() ? host.Current() : host.PluginList[std::size_t(pluginNamed(host, name))].get();
    if (!plugin) throw CommandError(CommandError::Kind::Failed, QCoreApplication::translate("Commands", "Není načten žádný plugin"));
    const QString file = QString::fromStdString(plugin->FileName).section('/', -1);
    if (!plugin->HasSettingsText())
        throw CommandError(CommandError::Kind::BadArgument,
                           QCoreApplication::translate("Commands", "Plugin %1 nemá nastavení jako text; nastavte ho v jeho okně (Nastavit)").arg(file));
    // A false result is reported as Failed, not BadArgument: the request was right, but the
    // plug-in could not take it at this moment. The lambda holds references to locals, so it has
    // to run before CallWhenIdle returns.
    if (!host.CallWhenIdle(plugin, [&] { call(*plugin); }))
        throw CommandError(CommandError::Kind::Failed,
                           QCoreApplication::translate("Commands", "Plugin %1 právě nepřijímá nastavení (dosud nepřevzal stavy nebo má otevřené okno)").arg(file));
}

}  // namespace

namespace {
// What one of the plug-in's text exports gives, called as it is named.
QString askPlugin(PluginHost& host, const QString& plugin, GetLEDSettingsTextFn TTestPlugIn::*export_, const char* name)
{
    // Filled inside the call, where fromUtf8 copies the plug-in's text, so the result does not
    // depend on the plug-in's buffer afterwards. A null answer becomes an empty text.
    QString text;
    withSettingsText(host, plugin, [&](TTestPlugIn& p) {
        // Nothing ties the name to the export pointer; the caller has to pass a matching pair.
        const PluginCallScope scope(p.FileName, name);
        const char* got = (p.*export_)();
        text = QString::fromUtf8(got ? got : "");
    });
    return text;
}
}  // namespace

QString CommandLayer::PluginSettings(const QString& plugin)
{
    return askPlugin(engine_.Output.Host, plugin, &TTestPlugIn::GetLEDSettingsTextProc, "GetLEDSettingsText");
}

QString CommandLayer::PluginSettingsInfo(const QString& plugin)
{
    return askPlugin(engine_.Output.Host, plugin, &TTestPlugIn::GetLEDSettingsInfoProc, "GetLEDSettingsInfo");
}

void CommandLayer::SetPluginSettings(const QString& plugin, const QStringList& settings)
{
    refuseWhileEnding();
    // The lines are joined with '\n' and passed as a C string: a line break inside one would make
    // two settings of it, and a zero character would cut off the rest.
    for (const QString& line : settings)
        if (line.contains('\n') || line.contains(QChar(0)))
            throw CommandError(CommandError::Kind::BadArgument, QCoreApplication::translate("Commands", "Nastavení je jeden řádek klíč=hodnota"));
    // The refusal is carried out of the call and thrown after it, so no exception from it passes
    // through CallWhenIdle.
    QString why;
    withSettingsText(engine_.Output.Host, plugin, [&](TTestPlugIn& p) {
        const PluginCallScope scope(p.FileName, "SetLEDSettingsText");
        // "a=1" and "b=2" become "a=1\nb=2\n". The array is a named local because the plug-in
        // reads from its constData during the call.
        const QByteArray text = settings.join('\n').toUtf8() + '\n';
        if (const char* refused = p.SetLEDSettingsTextProc(text.constData())) why = QString::fromUtf8(refused);
    });
    if (!why.isEmpty()) throw CommandError(CommandError::Kind::BadArgument, why);
    // The output sends the state as it is now, through its new settings.
    engine_.Output.Refresh(true);
    // Reached only when the plug-in accepted the text; a refusal brings neither a refresh nor this
    // signal.
    emit pluginSettingsChanged();
}

QByteArray CommandLayer::PluginsJson()
{
    PluginHost& host = engine_.Output.Host;
    QJsonArray plugins;
    QStringList outputs;
    // Writes an output the way SetOutputs reads it, "b.so@151-300". The '@' is left out for the
    // whole range, since SetOutputs refuses an '@' with one.
    auto spec = [&](int index, const LedRange& r) {
        QString s = QString::fromStdString(host.PluginList[std::size_t(index)]->FileName).section('/', -1);
        if (!r.whole()) s += '@' + QString::fromStdString(LedRangeText(r));
        return s;
    };
    // The main output first, then the extras, which is also the order SetOutputs expects.
    if (host.Current()) outputs << spec(host.PluginIndex, host.MainRange);
    for (const PluginHost::Extra& e : host.Extras()) outputs << spec(e.plugin, e.range);
    for (int i = 0; i < int(host.PluginList.size()); ++i) {
        const TTestPlugIn& p = *host.PluginList[std::size_t(i)];
        // 0 is a plug-in that is no output, 1 the main one, and the extras follow from 2: the
        // first extra has k = 0 and so gets 2.
        int output = i == host.PluginIndex ? 1 : 0;
        LedRange range = output ? host.MainRange : LedRange{};
        for (std::size_t k = 0; k < host.Extras().size(); ++k)
            if (host.Extras()[k].plugin == i) {
                output = int(k) + 2;
                range = host.Extras()[k].range;
            }
        QJsonObject o{{"file", QString::fromStdString(p.FileName).section('/', -1)},
                      {"path", QString::fromStdString(p.FileName)},
                      {"name", QString::fromStdString(p.Name)},
                      {"output", output},
                      {"range", QString::fromStdString(LedRangeText(range))}};
        if (p.HasSettingsText()) {
            const QString file = o["file"].toString();
            QString text, info;
            // Both texts are read in one pause, so the values and the description of the keys
            // belong together.
            const bool read = host.CallWhenIdle(&p, [&] {
                const PluginCallScope scope(p.FileName, "GetLEDSettingsText");
                text = QString::fromUtf8(p.GetLEDSettingsTextProc());
                info = QString::fromUtf8(p.GetLEDSettingsInfoProc());
            });
            QJsonObject settings;
            // Split at the first '=' only, so "a=b=c" gives key "a" and value "b=c". When a key is
            // repeated, the last line wins.
            for (const QString& line : text.split('\n', Qt::SkipEmptyParts)) settings[line.section('=', 0, 0)] = line.section('=', 1);
            QJsonArray keys;
            for (const QString& line : info.split('\n', Qt::SkipEmptyParts)) {
                const QStringList f = line.split('\t');
                // The fields are separated by tabs, and their order is fixed. value() gives an
                // empty string for a field that is absent, so a short line still makes a full
                // object.
                keys.append(QJsonObject{{"key", f.value(0)}, {"kind", f.value(1)}, {"default", f.value(2)}, {"range", f.value(3)}, {"meaning", f.value(4)}});
            }
            // When the plug-in was not idle, both members are left out instead of being sent
            // empty; the plug-in itself is still listed.
            if (read) {
                o["settings"] = settings;
                o["keys"] = keys;
            }
        }
        plugins.append(o);
    }
    QJsonArray missing;
    for (const QString& m : engine_.Output.Missing) missing.append(m);
    return QJsonDocument(QJsonObject{{"plugins", plugins}, {"outputs", QJsonArray::fromStringList(outputs)}, {"missing", missing}})
        .toJson(QJsonDocument::Compact);
}

// Takes no plug-in name and leaves it to the host whose settings are opened; this is the way for
// plug-ins without text settings.
void CommandLayer::OpenPluginSettings()
{
    refuseWhileEnding();
    engine_.Output.Host.SetLEDSettings();
}

}  // namespace blinkora
