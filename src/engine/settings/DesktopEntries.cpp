/*
 * Turns the mode table into two freedesktop texts and returns them as strings, writing nothing to
 * disk itself. Both builders walk the one list that SchemeKinds derives from the table, so the
 * MIME types declared in the package and those the desktop entry claims to open stay the same. A
 * new row in the mode table reaches both texts without a change here.
 */
#include "engine/settings/DesktopEntries.h"

#include <QStringList>

#include "engine/modes/ModeTable.h"
#include "platform/Autostart.h"

namespace blinkora {
namespace {
QString escapeXml(QString s)
{
    // The ampersand has to go first: replaced later, it would turn an already written &lt; into
    // &amp;lt;.
    return s.replace('&', "&amp;").replace('<', "&lt;").replace('>', "&gt;").replace('"', "&quot;");
}
}  // namespace

const std::vector<SchemeKind>& SchemeKinds()
{
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    static const std::vector<SchemeKind> kinds = [] {
        std::vector<SchemeKind> out;
        for (const ModeRow& row : ModeTable())
            out.push_back({QString(".") + row.extension, row.mimeType, QString::fromUtf8(row.description), row.iconFile});
        return out;
    }();
    return kinds;
}

QString SchemeIconName(const SchemeKind& kind) { return QString(kind.mimeType).replace('/', '-'); }

// Scheme files are plain text. The globs weigh more than the usual 50: ".crl" is also the
// extension of certificate revocation lists and ".cl" of OpenCL sources, and a scheme
// file must open with this program.
QString MimePackage()
{
    QString xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                  "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n";
    // The extension carries its own dot, so the star before it gives "*.cl". Of the values put in,
    // the description alone is escaped; the others must stay free of XML special characters.
    for (const SchemeKind& k : SchemeKinds())
        xml += "  <mime-type type=\"" + k.mimeType + "\">\n    <sub-class-of type=\"text/plain\"/>\n    <comment>" +
               escapeXml(k.description) +
               "</comment>\n    <icon name=\"" + SchemeIconName(k) + "\"/>\n    <glob pattern=\"*" + k.extension +
               "\" weight=\"60\" case-sensitive=\"false\"/>\n  </mime-type>\n";
    return xml + "</mime-info>\n";
}

QString SchemeDesktopEntry(const QString& executable)
{
    QStringList types;
    for (const SchemeKind& k : SchemeKinds()) types << k.mimeType;
    // The %f stands outside the quoted executable, since field codes do not belong inside a quoted
    // argument, and passes one file per start. The MIME types are joined by semicolons and the
    // list ends with one too.
    return QString::fromUtf8("[Desktop Entry]\nType=Application\nName=Blinkora\n"
                             "GenericName=LED light effects\nGenericName[cs]=Světelné efekty LED\n"
                             "Comment=Lights LEDs wired to the computer by sequences, keys, sound and load\n"
                             "Comment[cs]=Rozsvěcuje LED diody připojené k počítači podle sestav, kláves, zvuku a zátěže\n"
                             "Keywords=LED;light;effects;sequence;DMX;lighting;RGB;strip;WLED;DDP;E1.31;\n"
                             "Keywords[cs]=LED;diody;světelné;efekty;sestava;DMX;RGB;pásek;WLED;DDP;E1.31;\n") +
           "Exec=" + DesktopExecQuote(executable) + " %f\nIcon=blinkora\nTerminal=false\n"
           "Categories=Utility;\nMimeType=" + types.join(';') + ";\n";
}

}  // namespace blinkora
