#pragma once
// The command line of the program, shared by the window's executable and the headless
// one: parsing, help, the calls to the running instance and the hand-over of a second
// start.
#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QStringList>

namespace blinkora {

struct Options {
    QCommandLineParser parser;
    QCommandLineOption help;
    QCommandLineOption headless{"headless", "Běh bez okna (například po startu systému); bez X displeje."};
    QCommandLineOption send{"send", "Pošle stav LED běžícímu programu (\"?\" ponechá LED).", "STAV"};
    QCommandLineOption start{"start", "Spustí režim běžícího programu: down, up, keyboard, music, cpuram.", "REŽIM"};
    QCommandLineOption stop{"stop", "Zastaví režim běžícího programu."};
    QCommandLineOption open{"open", "Otevře v běžícím programu soubor schématu.", "SOUBOR"};
    QString file;  // the scheme file to open

    Options();
    // Parses argv; -1 to go on, else the exit code (help printed, an unknown option).
    int Parse(int argc, char** argv);
    bool CallsInstance() const;
    // --send, --start, --stop and --open: calls of the running instance; the exit code.
    int CallInstance() const;
};

// A second start while the program runs for this user opens no plug-in: it hands its
// file to the running instance, which opens it and comes to the front. True when it did.
bool HandedOver(const QString& file);

}  // namespace blinkora
