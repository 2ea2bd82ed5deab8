#pragma once
// What Blinkora's own plug-ins share: a settings file beside the plug-in, and the OK and
// Cancel row of their settings windows.
#include <dlfcn.h>

#include <QDialog>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QString>

// The file named fileName in the folder of the library that holds anchor.
inline QString FileBesidePlugin(const void* anchor, const char* fileName)
{
    Dl_info info{};
    dladdr(anchor, &info);
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname ? info.dli_fname : "")).absolutePath() + '/' + fileName;
}

inline void AddOkCancel(QDialog& dialog, QFormLayout* form)
{
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    form->addRow(buttons);
}
