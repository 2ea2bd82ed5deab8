// The broker's settings from outside: checked, as Key=value lines, and read back without the password.
#include "engine/controls/Commands.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QRegularExpression>

#include "engine/Engine.h"
#include "platform/ProfileFile.h"

namespace blinkora {

// Takes the MQTT settings either as a whole struct or as text lines, and gives them back as text.
// SetMqtt holds the checks on the values; the text form parses its lines onto a copy of the
// engine's present settings and hands the result to it. A refusal throws a BadArgument
// CommandError before the engine is touched, and optionsChanged goes out once the engine has the
// new settings.
void CommandLayer::SetMqtt(const MqttSettings& settings)
{
    refuseWhileEnding();
    auto refuse = [](const QString& why) { throw CommandError(CommandError::Kind::BadArgument, why); };
    const MqttSettings& m = settings;
    static const QRegularExpression blank(QStringLiteral("[\\s\\x00-\\x1f]"));
    // An empty Host passes while Enabled is off; the checks below hold in either case.
    if (m.Enabled && m.Host.trimmed().isEmpty()) refuse(QCoreApplication::translate("Commands", "MQTT: chybí počítač brokera (Host)"));
    if (m.Host.contains(blank)) refuse(QCoreApplication::translate("Commands", "MQTT: „%1“ není jméno ani adresa počítače").arg(m.Host));
    if (m.Port < 1 || m.Port > 65535) refuse(QCoreApplication::translate("Commands", "MQTT: port je číslo od 1 do 65535, ne %1").arg(m.Port));
    if (const QString why = MqttPrefixProblem(m.Prefix); !why.isEmpty()) refuse(why);
    // Each is a line of Settings.ini, read back without the blanks at its ends.
    if (ProfileFile::HoldsControl(m.User) || ProfileFile::HoldsControl(m.Password) || ProfileFile::HoldsControl(m.CaFile))
        refuse(QCoreApplication::translate("Commands", "MQTT: jméno, heslo ani soubor autority nesmí obsahovat konec řádku ani jiný řídicí znak"));
    // Settings.ini gives back the trimmed text, so a password saved as "abc " would return as
    // "abc" and no longer match.
    if (m.User != m.User.trimmed() || m.Password != m.Password.trimmed())
        refuse(QCoreApplication::translate("Commands", "MQTT: jméno ani heslo nesmí začínat ani končit mezerou"));
    if (!m.CaFile.isEmpty() && !QFileInfo(m.CaFile).isReadable())
        refuse(QCoreApplication::translate("Commands", "MQTT: soubor certifikační autority „%1“ nelze číst").arg(m.CaFile));
    engine_.SetMqtt(m);
    emit optionsChanged();
}

void CommandLayer::SetMqttText(const QStringList& lines)
{
    refuseWhileEnding();
    // A copy, so that keys not named in the lines keep their present values and a bad line leaves
    // the engine as it was.
    MqttSettings m = engine_.Mqtt;
    auto refuse = [](const QString& why) { throw CommandError(CommandError::Kind::BadArgument, why); };
    for (const QString& line : lines) {
        const qsizetype eq = line.indexOf('=');
        // Refuses both a missing '=' (-1) and a line that starts with one (0).
        if (eq <= 0) refuse(QCoreApplication::translate("Commands", "MQTT: řádek „%1“ není KLÍČ=HODNOTA").arg(line));
        // Cut at the first '=' only: "Password=a=b" gives the value "a=b".
        const QString key = line.left(eq).trimmed(), value = line.mid(eq + 1);
        auto flag = [&] {
            const QString v = value.trimmed();
            if (v != "1" && v != "0") refuse(QCoreApplication::translate("Commands", "MQTT: %1 je 1 nebo 0, ne „%2“").arg(key, value));
            return v == "1";
        };
        if (key.compare("Enabled", Qt::CaseInsensitive) == 0) {
            m.Enabled = flag();
        } else if (key.compare("Host", Qt::CaseInsensitive) == 0) {
            m.Host = value.trimmed();
        } else if (key.compare("Port", Qt::CaseInsensitive) == 0) {
            bool ok = false;
            // Only the number's form is tested here; 70000 parses and is then refused by SetMqtt.
            m.Port = value.trimmed().toInt(&ok);
            if (!ok) refuse(QCoreApplication::translate("Commands", "MQTT: port je číslo od 1 do 65535, ne „%1“").arg(value));
        } else if (key.compare("User", Qt::CaseInsensitive) == 0) {
            // User and Password stay untrimmed, so that SetMqtt refuses a blank at their ends
            // instead of it being dropped unnoticed.
            m.User = value;
        } else if (key.compare("Password", Qt::CaseInsensitive) == 0) {
            m.Password = value;
        } else if (key.compare("TLS", Qt::CaseInsensitive) == 0) {
            m.Tls = flag();
        } else if (key.compare("CaFile", Qt::CaseInsensitive) == 0) {
            m.CaFile = value.trimmed();
        } else if (key.compare("Prefix", Qt::CaseInsensitive) == 0) {
            m.Prefix = value.trimmed();
        } else if (key.compare("Discovery", Qt::CaseInsensitive) == 0) {
            m.Discovery = flag();
        } else {
            // The list in the message is written by hand; a new key needs both a branch above and
            // a place here.
            refuse(QCoreApplication::translate("Commands", "MQTT: neznámé nastavení „%1“; nastavení jsou %2")
                       .arg(key, "Enabled, Host, Port, User, Password, TLS, CaFile, Prefix, Discovery"));
        }
    }
    SetMqtt(m);
}

// The password is given only as PasswordSet, 1 or 0. SetMqttText does not know that key, so this
// line must be left out when the text is sent back.
QStringList CommandLayer::MqttText() const
{
    const MqttSettings& m = engine_.Mqtt;
    auto flag = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
    return {"Enabled=" + flag(m.Enabled), "Host=" + m.Host, "Port=" + QString::number(m.Port), "User=" + m.User,
            "PasswordSet=" + flag(!m.Password.isEmpty()), "TLS=" + flag(m.Tls), "CaFile=" + m.CaFile, "Prefix=" + m.Prefix,
            "Discovery=" + flag(m.Discovery)};
}

}  // namespace blinkora
