#pragma once
// The OK and Cancel row of the settings windows of Blinkora's own plug-ins.
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>

inline void AddOkCancel(QDialog& dialog, QFormLayout* form)
{
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    form->addRow(buttons);
}
