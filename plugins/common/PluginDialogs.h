#pragma once
// The settings windows of Blinkora's own plug-ins, made from their tables of settings
// (PluginSettings.h): a row for each setting that has a label, in the table's order, each
// control named by its key and holding the value of the file; OK writes through the table,
// checked as the settings sent as text are. What a window has of its own (the controllers
// found on the network, which fields a protocol takes) it adds by the controls' keys.
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHash>
#include <QLineEdit>
#include <QMessageBox>
#include <QSettings>
#include <QSpinBox>

#include "PluginSettings.h"

inline void AddOkCancel(QDialog& dialog, QFormLayout* form)
{
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    form->addRow(buttons);
}

struct SettingsForm {
    QHash<QString, QWidget*> fields;  // by key
    template <class W>
    W* field(const char* key) const
    {
        return qobject_cast<W*>(fields.value(QLatin1String(key)));
    }
    // The values as "key=value" lines, as ApplySettingsText takes them.
    QByteArray text(const std::vector<SettingDef>& defs) const
    {
        QByteArray out;
        for (const SettingDef& d : defs) {
            QWidget* w = fields.value(QLatin1String(d.key));
            if (!w) continue;
            QString v;
            if (auto* box = qobject_cast<QCheckBox*>(w)) v = box->isChecked() ? "1" : "0";
            if (auto* spin = qobject_cast<QSpinBox*>(w)) v = QString::number(spin->value());
            if (auto* choice = qobject_cast<QComboBox*>(w)) v = choice->currentText();
            if (auto* line = qobject_cast<QLineEdit*>(w)) v = line->text();
            out += QByteArray(d.key) + '=' + v.toUtf8() + '\n';
        }
        return out;
    }
};

// The rows of the settings that have a label (translated in context), on form.
__attribute__((visibility("hidden"))) inline SettingsForm BuildSettingsForm(QDialog& dialog, QFormLayout* form,
                                                                            const std::vector<SettingDef>& defs,
                                                                            const QString& iniPath, const char* context)
{
    SettingsForm f;
    const QSettings ini(iniPath, QSettings::IniFormat);
    for (const SettingDef& d : defs) {
        if (!d.label) continue;
        const QString label = QCoreApplication::translate(context, d.label), value = SettingValue(ini, d);
        QWidget* w = nullptr;
        switch (d.kind) {
        case SettingKind::Boolean: {
            auto* box = new QCheckBox(label, &dialog);
            box->setChecked(value == "1");
            w = box;
            break;
        }
        case SettingKind::Integer: {
            auto* spin = new QSpinBox(&dialog);
            spin->setRange(d.min, d.max);
            spin->setValue(value.toInt());
            w = spin;
            break;
        }
        case SettingKind::Choice: {
            auto* choice = new QComboBox(&dialog);
            choice->addItems(d.choices);
            choice->setCurrentText(value);
            w = choice;
            break;
        }
        case SettingKind::Text: w = new QLineEdit(value, &dialog); break;
        }
        w->setObjectName(d.key);
        if (d.kind == SettingKind::Boolean)
            form->addRow(w);
        else
            form->addRow(label, w);
        f.fields.insert(QLatin1String(d.key), w);
    }
    return f;
}

// Runs the window with its OK and Cancel until it is left, or until what it holds is
// taken: OK writes the form's values through the table (check included, as for settings
// sent as text); a refusal is shown and the window stays open. True when written.
__attribute__((visibility("hidden"))) inline bool RunSettingsDialog(QDialog& dialog, QFormLayout* form, const SettingsForm& f,
                                                                    const QString& iniPath, const std::vector<SettingDef>& defs,
                                                                    const std::function<QString(QHash<QString, QString>&)>& check,
                                                                    const std::function<void()>& applied)
{
    AddOkCancel(dialog, form);
    while (dialog.exec() == QDialog::Accepted) {
        const char* why = ApplySettingsText(iniPath, defs, f.text(defs).constData(), check, applied);
        if (!why) return true;
        QMessageBox::warning(&dialog, dialog.windowTitle(), QString::fromUtf8(why));
    }
    return false;
}
