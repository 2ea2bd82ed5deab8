// The scheme files by name: listed, opened and saved, for every way in.
#include "engine/controls/Commands.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>

#include "engine/Engine.h"
#include "engine/modes/ModeTable.h"
#include "engine/settings/SchemeFile.h"
#include "platform/AppPaths.h"

namespace blinkora {

namespace {
// Every scheme file by its lower-case name: the user's first, then the shipped ones.
QMap<QString, QString> schemeFiles()
{
    // One pattern for each mode's extension, so a file with an extension no mode uses is not
    // found.
    QStringList patterns;
    for (const ModeRow& row : ModeTable()) patterns << QString("*.") + row.extension;
    QMap<QString, QString> files;
    // The first folder to hold a name wins, and case does not count: Rain in the first folder
    // hides rain in a later one. The value keeps the file's own spelling. Folder and name are
    // joined without a separator, so a folder has to end in one.
    for (const QString& folder : SchemeFolders())
        for (const QString& name : QDir(folder).entryList(patterns, QDir::Files))
            if (!files.contains(name.toLower())) files.insert(name.toLower(), folder + name);
    return files;
}
}  // namespace

QByteArray CommandLayer::SchemesJson() const
{
    QJsonArray list;
    const QString user = SchemesFolder();
    // The map is walked in key order, so the schemes come out sorted by lower-case name.
    for (const QString& path : schemeFiles()) {
        const ModeRow* row = ModeRowOfScheme(path);
        list.append(QJsonObject{{"name", QFileInfo(path).fileName()},
                                {"mode", row ? QString::fromLatin1(row->starts.front().name) : QString()},
                                {"shipped", !path.startsWith(user)}});
    }
    return QJsonDocument(QJsonObject{{"schemes", list}}).toJson(QJsonDocument::Compact);
}

void CommandLayer::OpenScheme(const QString& name)
{
    refuseWhileEnding();
    try {
        // The name is checked before the lookup, so a refused one gets its own reason. After that
        // the path comes from schemeFiles, not from what the caller wrote.
        CheckSchemeName(name);
    } catch (const AppError& e) {
        throw CommandError(CommandError::Kind::BadArgument, QString::fromUtf8(e.what()));
    }
    const QString path = schemeFiles().value(name.toLower());
    if (path.isEmpty())
        throw CommandError(CommandError::Kind::BadArgument, QCoreApplication::translate("Commands", "Schéma „%1“ není mezi schématy").arg(name));
    Open(path, true);
}

void CommandLayer::SaveScheme(const QString& name, const QString& modeName, bool replace)
{
    refuseWhileEnding();
    const ModeRow* row = ModeRowOfName(modeName);
    if (!row) throw CommandError(CommandError::Kind::BadArgument, QCoreApplication::translate("Commands", "Neznámý režim „%1“; režimy jsou %2").arg(modeName, ModeNames()));
    try {
        CheckSchemeName(name);
    } catch (const AppError& e) {
        throw CommandError(CommandError::Kind::BadArgument, QString::fromUtf8(e.what()));
    }
    QDir().mkpath(SchemesFolder());
    // The extension is added where it is missing, whatever its case: for an extension ext, Rain
    // becomes Rain.ext and Rain.EXT stays. The checks below then work with the final file name.
    const QString file = name.endsWith(QString(".") + row->extension, Qt::CaseInsensitive) ? name : name + "." + row->extension;
    // Tested before replace is looked at, so asking for a replacement does not lift this refusal.
    if (IsShippedScheme(file))
        throw CommandError(CommandError::Kind::Failed, QCoreApplication::translate("Commands", "Schéma „%1“ je dodané s programem a nepřepisuje se; uložte seznam pod jiným jménem.").arg(file));
    // A scheme of the same name is replaced only when that is asked for (replacescheme).
    if (!replace && schemeFiles().contains(file.toLower()))
        throw CommandError(CommandError::Kind::Failed, QCoreApplication::translate("Commands", "Schéma „%1“ už existuje; nahrazuje ho replacescheme (ReplaceScheme, --replace-scheme).").arg(file));
    WriteSchemeFile(SchemesFolder() + file, row->runner(engine_).List());
}

}  // namespace blinkora
