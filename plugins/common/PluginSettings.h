#pragma once
// The settings of Blinkora's own plug-ins as data (GetLEDSettingsText, GetLEDSettingsInfo and
// SetLEDSettingsText of plugin.h): a table of each plug-in's keys, read from and written to
// the same .ini file its dialog uses.
#include <QByteArray>
#include <QCoreApplication>
#include <QHash>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "PluginFiles.h"

enum class SettingKind { Text, Integer, Boolean, Choice };

struct SettingDef {
    const char* key;
    SettingKind kind;
    QString fallback;
    int min = 0, max = 0;   // an integer's range
    QStringList choices;    // a choice's values
    const char* meaning;    // marked with QT_TRANSLATE_NOOP("PluginSettings", …)
    bool stored = true;     // kept in the file; one that is not only acts through check
    const char* label = nullptr;  // its row in the settings window (BuildSettingsForm); none: not there
};

// The setting of key in defs (the table must have it).
__attribute__((visibility("hidden"))) inline const SettingDef& SettingOf(const std::vector<SettingDef>& defs, const char* key)
{
    for (const SettingDef& d : defs)
        if (qstrcmp(d.key, key) == 0) return d;
    return defs.front();
}

// What the file holds for key, with the default of its row: as it is, or as a whole number
// within the row's range (one that is none is said on standard error, by who).
__attribute__((visibility("hidden"))) inline QVariant SettingIn(const QSettings& ini, const std::vector<SettingDef>& defs, const char* key)
{
    return ini.value(key, SettingOf(defs, key).fallback);
}
__attribute__((visibility("hidden"))) inline int SettingInteger(const QSettings& ini, const std::vector<SettingDef>& defs, const char* key,
                                                                const char* who)
{
    const SettingDef& d = SettingOf(defs, key);
    return IniInteger(ini, key, d.fallback.toInt(), d.min, d.max, who);
}

// The value of def in the file as the key's text ("0"/"1" for a boolean).
__attribute__((visibility("hidden"))) inline QString SettingValue(const QSettings& ini, const SettingDef& def)
{
    const QVariant v = ini.value(def.key, def.fallback);
    if (def.kind == SettingKind::Boolean) return v.toBool() ? "1" : "0";
    return v.toString();
}

__attribute__((visibility("hidden"))) inline const char* SettingsText(const QString& iniPath, const std::vector<SettingDef>& defs)
{
    static QByteArray text;
    const QSettings ini(iniPath, QSettings::IniFormat);
    text.clear();
    for (const SettingDef& d : defs) text += QByteArray(d.key) + '=' + (d.stored ? SettingValue(ini, d) : d.fallback).toUtf8() + '\n';
    return text.constData();
}

__attribute__((visibility("hidden"))) inline const char* SettingsInfo(const std::vector<SettingDef>& defs)
{
    static QByteArray text;
    static const char* kinds[] = {"text", "integer", "boolean", "choice"};
    text.clear();
    for (const SettingDef& d : defs) {
        QString range;
        if (d.kind == SettingKind::Integer) range = QStringLiteral("%1..%2").arg(d.min).arg(d.max);
        if (d.kind == SettingKind::Choice) range = d.choices.join('|');
        text += QByteArray(d.key) + '\t' + kinds[int(d.kind)] + '\t' + d.fallback.toUtf8() + '\t' + range.toUtf8() + '\t' +
                QCoreApplication::translate("PluginSettings", d.meaning).toUtf8() + '\n';
    }
    return text.constData();
}

// Checks every line of text; writes them all to the file and returns nullptr, or returns
// why (nothing written). check, when given, sees the values as they would be and may
// refuse them with its reason, or change others (a controller chosen fills its address);
// every stored key given or changed so is written. applied runs after a write (the
// plug-in reads its file anew).
__attribute__((visibility("hidden"))) inline const char* ApplySettingsText(
    const QString& iniPath, const std::vector<SettingDef>& defs, const char* text,
    const std::function<QString(QHash<QString, QString>&)>& check, const std::function<void()>& applied)
{
    static QByteArray why;
    auto refuse = [](const QString& reason) {
        why = reason.toUtf8();
        return why.constData();
    };
    QHash<QString, QString> values;
    {
        const QSettings ini(iniPath, QSettings::IniFormat);
        for (const SettingDef& d : defs) values.insert(d.key, d.stored ? SettingValue(ini, d) : d.fallback);
    }
    const QHash<QString, QString> before = values;
    QStringList changed;
    for (const QString& raw : QString::fromUtf8(text ? text : "").split('\n', Qt::SkipEmptyParts)) {
        const QString line = raw.trimmed();
        if (line.isEmpty()) continue;
        const qsizetype eq = line.indexOf('=');
        const QString key = line.left(eq).trimmed(), value = eq < 0 ? QString() : line.mid(eq + 1).trimmed();
        const SettingDef* def = nullptr;
        for (const SettingDef& d : defs)
            if (key.compare(QLatin1String(d.key), Qt::CaseInsensitive) == 0) def = &d;
        QStringList keys;
        for (const SettingDef& d : defs) keys << d.key;
        if (!def) return refuse(QCoreApplication::translate("PluginSettings", "Neznámé nastavení „%1“; nastavení jsou %2").arg(key, keys.join(", ")));
        if (eq < 0) return refuse(QCoreApplication::translate("PluginSettings", "Nastavení „%1“ nemá hodnotu (%1=…)").arg(key));
        QString v = value;
        switch (def->kind) {
        case SettingKind::Integer: {
            bool ok = false;
            const int n = value.toInt(&ok);
            if (!ok || n < def->min || n > def->max)
                return refuse(QCoreApplication::translate("PluginSettings", "%1 je celé číslo od %2 do %3, ne „%4“").arg(def->key).arg(def->min).arg(def->max).arg(value));
            v = QString::number(n);
            break;
        }
        case SettingKind::Boolean:
            if (value == "1" || value.compare("true", Qt::CaseInsensitive) == 0 || value.compare("on", Qt::CaseInsensitive) == 0)
                v = "1";
            else if (value == "0" || value.compare("false", Qt::CaseInsensitive) == 0 || value.compare("off", Qt::CaseInsensitive) == 0)
                v = "0";
            else
                return refuse(QCoreApplication::translate("PluginSettings", "%1 je 0 nebo 1, ne „%2“").arg(def->key, value));
            break;
        case SettingKind::Choice: {
            if (def->choices.isEmpty())
                return refuse(QCoreApplication::translate("PluginSettings", "%1: není z čeho vybrat (nic nebylo nalezeno)").arg(def->key));
            qsizetype found = -1;
            for (qsizetype i = 0; i < def->choices.size(); ++i)
                if (def->choices[i].compare(value, Qt::CaseInsensitive) == 0) found = i;
            if (found < 0) return refuse(QCoreApplication::translate("PluginSettings", "%1 je jedno z %2, ne „%3“").arg(def->key, def->choices.join(", "), value));
            v = def->choices[found];
            break;
        }
        case SettingKind::Text:
            if (value.size() > 255) return refuse(QCoreApplication::translate("PluginSettings", "%1 je delší než 255 znaků").arg(def->key));
            break;
        }
        values[def->key] = v;
        changed << def->key;
    }
    if (check)
        if (const QString reason = check(values); !reason.isEmpty()) return refuse(reason);
    QSettings ini(iniPath, QSettings::IniFormat);
    for (const SettingDef& d : defs) {
        if (!d.stored || (!changed.contains(d.key) && values[d.key] == before[d.key])) continue;
        if (d.kind == SettingKind::Boolean)
            ini.setValue(d.key, values[d.key] == "1");
        else
            ini.setValue(d.key, values[d.key]);
    }
    ini.sync();
    if (ini.status() != QSettings::NoError) return refuse(QCoreApplication::translate("PluginSettings", "Soubor %1 nelze zapsat").arg(iniPath));
    if (applied) applied();
    return nullptr;
}

// The three exports of plugin.h for a plug-in whose keys defs() gives, kept in the file at
// path(); check (a function of the values, giving the reason to refuse them or nothing)
// and applied (the plug-in reads its file anew) as ApplySettingsText takes them.
#define BLINKORA_SETTINGS_EXPORTS(path, defs, check, applied)                                                            \
    const char* GetLEDSettingsText(void) { return SettingsText(path(), defs()); }                                       \
    const char* GetLEDSettingsInfo(void) { return SettingsInfo(defs()); }                                               \
    const char* SetLEDSettingsText(const char* text) { return ApplySettingsText(path(), defs(), text, check, applied); }
