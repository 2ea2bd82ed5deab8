#include "Options.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <cstdio>

#include "app/Remote.h"

namespace blinkora {
namespace {
void print(FILE* to, const QString& text) { std::fprintf(to, "%s", text.toLocal8Bit().constData()); }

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
}  // namespace

Options::Options()
{
    parser.setApplicationDescription(QCoreApplication::translate("Options", "Blinkora: světelné efekty na LED diodách."));
    helpAll.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOptions({help, helpAll, version, headless, send, start, stop, open});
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
        return usageError(QString::fromUtf8("--headless nelze spojit s --send, --start, --stop ani --open"));
    if (CallsInstance() && !positional.isEmpty())
        return usageError(QCoreApplication::translate("Options", "nadbytečný argument „%1“: volby --send, --start, --stop a --open jiný nepřijímají")
                              .arg(positional.first()));
    if (positional.size() > 1) return usageError(QCoreApplication::translate("Options", "nadbytečný argument „%1“").arg(positional[1]));
    file = positional.value(0);
    return -1;
}

bool Options::CallsInstance() const
{
    return parser.isSet(send) || parser.isSet(start) || parser.isSet(stop) || parser.isSet(open);
}

int Options::CallInstance() const
{
    QString error;
    bool ok = true;
    if (parser.isSet(send)) ok = ok && blinkora::CallInstance("SendFormat", parser.value(send), &error);
    if (ok && parser.isSet(open))
        ok = blinkora::CallInstance("Open", QFileInfo(parser.value(open)).absoluteFilePath(), &error);
    if (ok && parser.isSet(start)) ok = blinkora::CallInstance("Start", parser.value(start), &error);
    if (ok && parser.isSet(stop)) ok = blinkora::CallInstance("Stop", {}, &error);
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
