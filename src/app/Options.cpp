#include "Options.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <cstdio>

#include "app/Remote.h"
#include "engine/BusService.h"

namespace blinkora {
namespace {
void print(FILE* to, const QString& text) { std::fprintf(to, "%s", text.toLocal8Bit().constData()); }
}  // namespace

Options::Options() : help(parser.addHelpOption())
{
    parser.setApplicationDescription(QString::fromUtf8("Blinkora: světelné efekty na LED diodách."));
    parser.addOptions({headless, send, start, stop, open});
    parser.addPositionalArgument(QString::fromUtf8("SOUBOR"),
                                 QString::fromUtf8("Soubor schématu (.cl, .kl, .ml, .crl), který se otevře."),
                                 QString::fromUtf8("[SOUBOR]"));
}

int Options::Parse(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    if (!parser.parse(arguments)) {
        print(stderr, "blinkora: " + parser.errorText() + "\n" + QString::fromUtf8("Nápověda: blinkora --help\n"));
        return 2;
    }
    if (parser.isSet(help)) {
        QCoreApplication app(argc, argv);
        print(stdout, parser.helpText());
        return 0;
    }
    file = parser.positionalArguments().value(0);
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

bool HandedOver(const QString& file)
{
    if (BusService::TakeName() || !InstanceRuns()) return false;
    QString error;
    if (!file.isEmpty() && !CallInstance("Open", QFileInfo(file).absoluteFilePath(), &error))
        print(stderr, "blinkora: " + error + "\n");
    CallInstance("Raise", {}, &error);
    return true;
}

}  // namespace blinkora
