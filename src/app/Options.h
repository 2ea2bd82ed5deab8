#pragma once
// The command line of the program, shared by the window's executable and the headless
// one: parsing, help, the calls to the running instance and the hand-over of a second
// start.
#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QStringList>

#include <utility>
#include <vector>

#include "engine/controls/Commands.h"
#include "engine/modes/ModeTable.h"

namespace blinkora {

// The texts are in the run's language once the application object exists (the window's
// executable parses before it, and has nothing to say then: see WantsHeadless).
struct Options {
    QCommandLineParser parser;
    QCommandLineOption help{{"h", "help"}, QCoreApplication::translate("Options", "Vypíše tuto nápovědu.")};
    // Qt's own name for the help with its options: the same help (there are no others).
    QCommandLineOption helpAll{"help-all", QCoreApplication::translate("Options", "Vypíše tuto nápovědu.")};
    QCommandLineOption version{{"v", "version"}, QCoreApplication::translate("Options", "Vypíše verzi programu.")};
    QCommandLineOption headless{"headless", QCoreApplication::translate("Options", "Běh bez okna (například po startu systému); bez X displeje.")};
    // The options of the table of commands, in its order: each calls the bus's method of
    // its row.
    std::vector<std::pair<const CommandRow*, QCommandLineOption>> commandOptions;
    // What the running program lists.
    QCommandLineOption plugins{"plugins", QCoreApplication::translate("Options", "Vypíše pluginy běžícího programu, jejich nastavení a výstupy.")};
    QCommandLineOption schemes{"schemes", QCoreApplication::translate("Options", "Vypíše soubory schémat (uživatele a dodané) s jejich režimy.")};
    QCommandLineOption effects{"effects", QCoreApplication::translate("Options", "Vypíše efekty (E=…) a jejich parametry.")};
    QCommandLineOption soundDevices{"sound-devices", QCoreApplication::translate("Options", "Vypíše vstupy zvuku s jejich čísly.")};
    QCommandLineOption presets{"presets", QCoreApplication::translate("Options", "Vypíše předvolby: jméno a co ukazují.")};
    QCommandLineOption pair{"pair", QCoreApplication::translate("Options", "Vypíše adresu webového ovladače s klíčem a její QR kód pro telefon; nabídne zapnout přístup z místní sítě.")};
    // Home Assistant's broker of the running program; the password never as an argument
    // (every account sees the arguments): read from standard input, without echo.
    QCommandLineOption mqtt{"mqtt", QCoreApplication::translate("Options", "Nastaví broker MQTT pro Home Assistant v běžícím programu (lze opakovat): KLÍČ=HODNOTA, klíče Enabled, Host, Port, User, TLS, CaFile, Prefix, Discovery (--mqtt Host=homeassistant.local --mqtt Enabled=1)."),
                            QCoreApplication::translate("Options", "KLÍČ=HODNOTA")};
    QCommandLineOption mqttPassword{"mqtt-password", QCoreApplication::translate("Options", "Přečte heslo brokera MQTT ze standardního vstupu (na terminálu bez ozvěny) a předá ho běžícímu programu; prázdné heslo to uložené smaže.")};
    QCommandLineOption mqttStatus{"mqtt-status", QCoreApplication::translate("Options", "Vypíše nastavení brokera MQTT běžícího programu (bez hesla) a stav spojení.")};
    QString file;  // the scheme file to open

    Options();
    // Parses the arguments (argv[0] first); -1 to go on, else the exit code: 0 after the
    // help or the version, 2 for an option or argument the program does not take.
    int Parse(const QStringList& arguments);
    int Parse(int argc, char** argv);
    bool Headless() const { return parser.isSet(headless); }
    bool CallsInstance() const;
    // The calls of the running instance: the table's options in the table's order, then
    // the broker's settings, then what is listed; the exit code.
    int CallInstance() const;
};

// A second start while the program runs for this user opens no plug-in: it hands its
// file to the running instance, which opens it and comes to the front. The exit code: 0
// when it was handed over, 1 with the reason when it could not be.
int HandOver(const QString& file);

}  // namespace blinkora
