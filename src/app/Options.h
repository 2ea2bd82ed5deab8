#pragma once
// The command line of the program, shared by the window's executable and the headless
// one: parsing, help, the calls to the running instance and the hand-over of a second
// start.
#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QStringList>

#include "engine/ModeTable.h"

namespace blinkora {

struct Options {
    QCommandLineParser parser;
    QCommandLineOption help{{"h", "help"}, QString::fromUtf8("Vypíše tuto nápovědu.")};
    // Qt's own name for the help with its options: the same help (there are no others).
    QCommandLineOption helpAll{"help-all", QString::fromUtf8("Vypíše tuto nápovědu.")};
    QCommandLineOption version{{"v", "version"}, QString::fromUtf8("Vypíše verzi programu.")};
    QCommandLineOption headless{"headless", QString::fromUtf8("Běh bez okna (například po startu systému); bez X displeje.")};
    QCommandLineOption send{"send", QString::fromUtf8("Pošle stav LED běžícímu programu (\"?\" ponechá LED)."),
                            QString::fromUtf8("STAV")};
    QCommandLineOption start{"start", QString::fromUtf8("Spustí režim běžícího programu: %1.").arg(ModeNames()),
                             QString::fromUtf8("REŽIM")};
    QCommandLineOption stop{"stop", QString::fromUtf8("Zastaví režim běžícího programu.")};
    QCommandLineOption open{"open", QString::fromUtf8("Otevře v běžícím programu soubor schématu."),
                            QString::fromUtf8("SOUBOR")};
    QString file;  // the scheme file to open

    Options();
    // Parses the arguments (argv[0] first); -1 to go on, else the exit code: 0 after the
    // help or the version, 2 for an option or argument the program does not take.
    int Parse(const QStringList& arguments);
    int Parse(int argc, char** argv);
    bool Headless() const { return parser.isSet(headless); }
    bool CallsInstance() const;
    // --send, --start, --stop and --open: calls of the running instance; the exit code.
    int CallInstance() const;
};

// A second start while the program runs for this user opens no plug-in: it hands its
// file to the running instance, which opens it and comes to the front. The exit code: 0
// when it was handed over, 1 with the reason when it could not be.
int HandOver(const QString& file);

}  // namespace blinkora
