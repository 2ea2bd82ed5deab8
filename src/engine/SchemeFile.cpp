#include "SchemeFile.h"

#include <QFile>
#include <QSaveFile>

#include "engine/SettingsFile.h"
#include "platform/Convert.h"
#include "platform/SaveFile.h"

namespace blinkora {

QStringList ReadSchemeFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("Cannot open file \"%1\". %2").arg(path, file.errorString()).toStdString());
    return FileLines(file.readAll());
}

void WriteSchemeFile(const QString& path, const QStringList& rows)
{
    QSaveFile file(path);
    const QByteArray bytes = FileText(rows);
    if (!file.open(kSaveFileMode) || file.write(bytes) != bytes.size() || !file.commit())
        throw AppError(QStringLiteral("Cannot create file \"%1\". %2").arg(path, file.errorString()).toStdString());
}

void CheckSchemeName(const QString& name)
{
    // An empty name would be the hidden file ".cl".
    if (name.isEmpty() || name.contains('/') || name.contains(QChar(0)) || name == "." || name == "..")
        throw AppError(QString::fromUtf8("Název schématu „%1“ nelze použít: nesmí být prázdný, obsahovat znak / ani být . nebo ..")
                           .arg(name)
                           .toStdString());
}

SchemeTargets SchemeTargetsOf(const QString& argument)
{
    const QString p = argument.toLower();
    return {p.contains(".ml"), p.contains(".kl"), p.contains(".crl"), p.contains(".cl")};
}

}  // namespace blinkora
