#include "Options.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>
#include <QUrl>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QVariantList>
#include <cstdio>
#include <string>
#include <termios.h>
#include <unistd.h>

#include "app/Remote.h"
#include "platform/QrCode.h"

namespace blinkora {
namespace {
void print(FILE* to, const QString& text) { std::fprintf(to, "%s", text.toLocal8Bit().constData()); }

// A line of standard input, without its end; on a terminal asked for with prompt (on
// standard error) and read without echo.
QString ReadSecretLine(const QString& prompt)
{
    const bool terminal = ::isatty(STDIN_FILENO);
    termios before{};
    if (terminal && ::tcgetattr(STDIN_FILENO, &before) == 0) {
        print(stderr, prompt);
        termios quiet = before;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    std::string line;
    for (int c; (c = std::getchar()) != EOF && c != '\n';) line += char(c);
    if (terminal) {
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &before);
        print(stderr, "\n");
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return QString::fromLocal8Bit(line.c_str());
}

int usageError(const QString& text)
{
    print(stderr, "blinkora: " + text + "\n" + QCoreApplication::translate("Options", "Nápověda: blinkora --help") + "\n");
    return 2;
}
// The scheme kinds' extensions, from the mode table: ".cl, .kl, .ml, .crl".
QString schemeKinds()
{
    QStringList extensions;
    for (const ModeRow& row : ModeTable()) extensions << QString(".") + row.extension;
    return extensions.join(", ");
}
// The plug-ins as people read them: each with its place among the outputs and its
// settings, then what Settings.ini names and no plug-in is.
QString PluginsText(const QString& json)
{
    const QJsonObject o = QJsonDocument::fromJson(json.toUtf8()).object();
    QString out;
    for (const QJsonValue& v : o["plugins"].toArray()) {
        const QJsonObject p = v.toObject();
        const int output = p["output"].toInt();
        QString place;
        if (output > 0) place = QCoreApplication::translate("Options", " (výstup %1%2)").arg(output).arg(p["range"].toString().isEmpty() ? QString() : ", LED " + p["range"].toString());
        out += QStringLiteral("%1 %2 – %3%4\n").arg(output == 1 ? "*" : " ", p["file"].toString(), p["name"].toString(), place);
        const QJsonObject settings = p["settings"].toObject();
        for (const QJsonValue& k : p["keys"].toArray()) {
            const QJsonObject key = k.toObject();
            const QString name = key["key"].toString();
            const QString range = key["range"].toString();
            out += QStringLiteral("    %1=%2    # %3%4\n").arg(name, settings[name].toString(), key["meaning"].toString(),
                                                             range.isEmpty() ? QString() : " (" + range + ")");
        }
    }
    for (const QJsonValue& m : o["missing"].toArray())
        out += QCoreApplication::translate("Options", "nenalezen: %1\n").arg(m.toString());
    return out;
}

// The scheme files, a line each: the name and its mode, the shipped ones marked.
QString SchemesText(const QString& json)
{
    QString out;
    for (const QJsonValue& v : QJsonDocument::fromJson(json.toUtf8()).object()["schemes"].toArray())
        out += QStringLiteral("%1\t%2%3\n").arg(v["name"].toString(), v["mode"].toString(),
                                                v["shipped"].toBool() ? QCoreApplication::translate("Options", "\tdodané") : QString());
    return out;
}

// The presets, each with its look: the state or effect row, or the mode and its list's size.
QString PresetsListText(const QString& json)
{
    QString out;
    for (const QJsonValue& v : QJsonDocument::fromJson(json.toUtf8()).object()["presets"].toArray()) {
        const int lines = int(v["list"].toArray().size());
        const QString mode = v["mode"].toString();
        const QString look = mode.isEmpty() ? v["state"].toString() : QCoreApplication::translate("Options", "režim %1, řádků: %2").arg(mode).arg(lines);
        out += QStringLiteral("%1\t%2\t%3 %\n").arg(v["name"].toString(), look).arg(v["brightness"].toInt());
    }
    return out;
}

// The effects, each with what it does and its parameters: the default, the range, the meaning.
QString EffectsText(const QString& json)
{
    const QJsonObject o = QJsonDocument::fromJson(json.toUtf8()).object();
    QString out;
    for (const QJsonValue& v : o["effects"].toArray()) {
        out += QStringLiteral("E=%1    # %2\n").arg(v["name"].toString(), v["meaning"].toString());
        for (const QJsonValue& p : v["params"].toArray()) {
            const QString kind = p["kind"].toString();
            const QString value = kind == "number" ? QStringLiteral("%1 (%2…%3)").arg(p["default"].toDouble()).arg(p["min"].toDouble()).arg(p["max"].toDouble())
                                  : kind == "colors" ? v["colors"].toString()
                                                     : QString();
            out += QStringLiteral("    %1=%2    # %3\n").arg(p["name"].toString(), value, p["meaning"].toString());
        }
    }
    const QJsonArray rules = o["rules"].toArray();
    QStringList names;
    for (const QJsonValue& r : rules) names << r.toString();
    out += QCoreApplication::translate("Options", "Číslo může sledovat hodnotu pravidel: %1 (speed=BPM).\n").arg(names.join(", "));
    return out;
}

// The web page for the user's phone: its address and key, and the QR code of the two. A
// server on this machine alone is of no use to a phone: it asks first whether to let the
// local network in (turned on with a yes, as "Z místní sítě" would).
bool Pair(QString* error)
{
    QVariant address;
    if (!ReadInstanceProperty("PageAddress", &address, error)) return false;
    QString text = address.toString();
    if (text.isEmpty()) {
        *error = QCoreApplication::translate("Options", "webový ovladač neběží (na stránce Nastavení nebo v [Web] Settings.ini: Enabled=1)");
        return false;
    }
    if (QUrl(text).host() == QLatin1String("127.0.0.1")) {
        print(stdout, QCoreApplication::translate("Options", "Webový ovladač přijímá jen z tohoto počítače; telefon se k němu nedostane.\nZapnout přístup z místní sítě (Z místní sítě, Lan=1)? [a/N] "));
        std::fflush(stdout);
        char answer[16] = {};
        const bool yes = std::fgets(answer, sizeof answer, stdin) && (answer[0] == 'a' || answer[0] == 'A' || answer[0] == 'y' || answer[0] == 'Y');
        if (yes) {
            if (!CallInstance("SetLan", QStringLiteral("1"), error)) return false;
            // The server listens anew on every interface: its new address, a moment later.
            QElapsedTimer waited;
            waited.start();
            while (waited.elapsed() < 3000) {
                if (!ReadInstanceProperty("PageAddress", &address, error)) return false;
                if (!address.toString().isEmpty() && QUrl(address.toString()).host() != QLatin1String("127.0.0.1")) break;
                QThread::msleep(50);
            }
            text = address.toString();
        }
    }
    const QString key = text.section('#', 1);
    print(stdout, QCoreApplication::translate("Options", "Adresa: %1\nKlíč: %2\n").arg(text.section('#', 0, 0), key));
    // The half blocks in UTF-8 whatever the locale says.
    std::fputs(QrTerminalText(EncodeQr(text.toUtf8())).toUtf8().constData(), stdout);
    print(stdout, QCoreApplication::translate("Options", "Naskenujte kód fotoaparátem telefonu: stránka se otevře i s klíčem.\n"));
    return true;
}

}  // namespace

Options::Options()
{
    parser.setApplicationDescription(QCoreApplication::translate("Options", "Blinkora: světelné efekty na LED diodách."));
    helpAll.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOptions({help, helpAll, version, headless});
    for (const CommandRow& row : CommandTable()) {
        const CommandLineUse& use = row.control.line;
        if (!use.option || !(row.ways & OnCommandLine)) continue;
        QString text = QCoreApplication::translate("Options", use.help);
        // The start's help names the modes there are.
        if (text.contains("%1")) text = text.arg(ModeNames());
        QCommandLineOption option(QString::fromLatin1(use.option), text);
        if (use.valueName) option.setValueName(QCoreApplication::translate("Options", use.valueName));
        parser.addOption(option);
        commandOptions.emplace_back(&row, option);
    }
    parser.addOptions({plugins, schemes, effects, soundDevices, presets, pair, mqtt, mqttPassword, mqttStatus});
    parser.addPositionalArgument(QCoreApplication::translate("Options", "SOUBOR"),
                                 QCoreApplication::translate("Options", "Soubor schématu (%1), který se otevře.").arg(schemeKinds()),
                                 QCoreApplication::translate("Options", "[SOUBOR]"));
}

int Options::Parse(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    return Parse(arguments);
}

int Options::Parse(const QStringList& arguments)
{
    if (!parser.parse(arguments)) return usageError(parser.errorText());
    if (parser.isSet(help) || parser.isSet(helpAll)) {
        // The program as people call it, whichever of its executables prints this.
        QString text = parser.helpText();
        const qsizetype at = text.indexOf(" " + QCoreApplication::arguments().value(0) + " ");
        if (at >= 0 && at < text.indexOf('\n')) text.replace(at + 1, QCoreApplication::arguments().value(0).size(), "blinkora");
        print(stdout, text);
        return 0;
    }
    if (parser.isSet(version)) {
        print(stdout, QStringLiteral("blinkora " BLINKORA_VERSION "\n"));
        return 0;
    }
    const QStringList positional = parser.positionalArguments();
    if (CallsInstance() && Headless())
        return usageError(QCoreApplication::translate("Options", "--headless nelze spojit s volbami, které volají běžící program (--send, --start, --stop, --open, --plugin, --brightness a další)"));
    if (CallsInstance() && !positional.isEmpty())
        return usageError(QCoreApplication::translate("Options", "nadbytečný argument „%1“: volby, které volají běžící program, jiný nepřijímají")
                              .arg(positional.first()));
    if (positional.size() > 1) return usageError(QCoreApplication::translate("Options", "nadbytečný argument „%1“").arg(positional[1]));
    for (const QString& entry : parser.values(mqtt))
        if (entry.section('=', 0, 0).trimmed().compare("Password", Qt::CaseInsensitive) == 0)
            return usageError(QCoreApplication::translate("Options", "heslo brokera se na příkazovém řádku nepředává (argumenty vidí každý účet počítače): použijte --mqtt-password, které ho přečte ze standardního vstupu"));
    file = positional.value(0);
    return -1;
}

bool Options::CallsInstance() const
{
    // Every option but these few calls the running program.
    const QStringList own = {"h", "help", "help-all", "v", "version", "headless"};
    for (const QString& name : parser.optionNames())
        if (!own.contains(name)) return true;
    return false;
}

int Options::CallInstance() const
{
    QString error;
    bool ok = true;
    using V = CommandLineUse::Values;
    for (const auto& [row, option] : commandOptions) {
        if (!ok) break;
        if (!parser.isSet(option)) continue;
        const CommandLineUse& use = row->control.line;
        const QStringList values = parser.values(option);
        QList<QVariantList> calls;
        switch (use.values) {
        case V::One: calls << QVariantList{values.last()}; break;
        case V::Split: calls << QVariantList{values.last().split(',')}; break;
        case V::Repeated: calls << QVariantList{values}; break;
        case V::Flag: calls << QVariantList{}; break;
        case V::Custom: ok = use.custom(values, calls, &error); break;
        }
        for (const QVariantList& arguments : calls)
            if (ok) ok = blinkora::CallInstance(QString::fromLatin1(row->busMethod), arguments, &error, false, nullptr);
    }
    if (ok && (parser.isSet(mqtt) || parser.isSet(mqttPassword))) {
        QStringList settings = parser.values(mqtt);
        if (parser.isSet(mqttPassword)) settings << "Password=" + ReadSecretLine(QCoreApplication::translate("Options", "Heslo brokera MQTT: "));
        ok = blinkora::CallInstance("SetMqtt", settings, &error);
    }
    auto list = [&](const QCommandLineOption& option, const char* property, const std::function<QString(const QVariant&)>& text) {
        if (!ok || !parser.isSet(option)) return;
        QVariant value;
        ok = ReadInstanceProperty(property, &value, &error);
        if (ok) print(stdout, text(value));
    };
    list(plugins, "Plugins", [](const QVariant& v) { return PluginsText(v.toString()); });
    list(schemes, "Schemes", [](const QVariant& v) { return SchemesText(v.toString()); });
    list(effects, "Effects", [](const QVariant& v) { return EffectsText(v.toString()); });
    list(presets, "Presets", [](const QVariant& v) { return PresetsListText(v.toString()); });
    list(soundDevices, "SoundDevices", [](const QVariant& v) {
        QStringList lines{"-1 " + QCoreApplication::translate("Options", "výchozí vstup"), "-2 " + QCoreApplication::translate("Options", "co počítač hraje")};
        return (lines + v.toStringList()).join('\n') + "\n";
    });
    if (ok && parser.isSet(mqttStatus)) {
        QVariant settings, status;
        ok = ReadInstanceProperty("Mqtt", &settings, &error) && ReadInstanceProperty("MqttStatus", &status, &error);
        if (ok) print(stdout, settings.toStringList().join('\n') + "\n" + status.toString() + "\n");
    }
    if (ok && parser.isSet(pair)) ok = Pair(&error);
    if (!ok) print(stderr, "blinkora: " + error + "\n");
    return ok ? 0 : 1;
}

int HandOver(const QString& file)
{
    // The running one may be taking its name on a bus that has just come back.
    QString error;
    bool ok = file.isEmpty() || CallInstance("Open", QFileInfo(file).absoluteFilePath(), &error, true);
    // The window comes to the front even when its file was refused: the user sees why there.
    QString raiseError;
    if (!CallInstance("Raise", {}, &raiseError, true) && ok) {
        ok = false;
        error = raiseError;
    }
    if (!ok)
        print(stderr, "blinkora: " +
                          (file.isEmpty() ? QCoreApplication::translate("Options", "Blinkora už běží, ale nelze ji přivolat: %1")
                                          : QCoreApplication::translate("Options", "Blinkora už běží, soubor jí nelze předat: %1"))
                              .arg(error) +
                          "\n");
    return ok ? 0 : 1;
}

}  // namespace blinkora
