/*
 * Reads the server addresses and mail settings from the file ServersFile names, afresh on each
 * call, with a built-in default beside each key.
 */
#include "engine/settings/ServerSettings.h"

#include <QFile>

#include "engine/settings/SettingsFile.h"
#include "platform/AppPaths.h"
#include "platform/ProfileFile.h"

#ifndef BLINKORA_WEB_URL
// Used unless the build defines its own address.
#define BLINKORA_WEB_URL "https://www.blinkora.cz/"
#endif

namespace blinkora {

ServerSettings LoadServerSettings()
{
    QStringList lines;
    QFile file(ServersFile());
    // A file that cannot be opened is no error: the lines stay empty and the defaults below apply.
    if (file.open(QIODevice::ReadOnly)) lines = FileLines(file.readAll());
    const ProfileFile ini(lines);
    return {ini.ReadString("Servers", "UpdateUrl", "https://www.blinkora.cz/download/Blinkora.rar"),
            ini.ReadString("Servers", "SmtpHost", "mail.blinkora.cz"),
            ini.ReadInteger("Servers", "SmtpPort", 25),
            ini.ReadString("Servers", "MailFrom", "program@blinkora.cz"),
            ini.ReadString("Servers", "MailTo", "autori@blinkora.cz"),
            ini.ReadString("Servers", "WebUrl", BLINKORA_WEB_URL)};
}

}  // namespace blinkora
