#pragma once
// The command line of the program, shared by the window's executable and the headless
// one: parsing, help, the calls to the running instance and the hand-over of a second
// start.
#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QStringList>

#include "engine/ModeTable.h"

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
    QCommandLineOption send{"send", QCoreApplication::translate("Options", "Pošle stav LED běžícímu programu (\"?\" ponechá LED)."),
                            QCoreApplication::translate("Options", "STAV")};
    QCommandLineOption start{"start", QCoreApplication::translate("Options", "Spustí režim běžícího programu: %1.").arg(ModeNames()),
                             QCoreApplication::translate("Options", "REŽIM")};
    QCommandLineOption stop{"stop", QCoreApplication::translate("Options", "Zastaví režim běžícího programu.")};
    QCommandLineOption open{"open", QCoreApplication::translate("Options", "Otevře v běžícím programu soubor schématu."),
                            QCoreApplication::translate("Options", "SOUBOR")};
    QCommandLineOption plugin{"plugin", QCoreApplication::translate("Options", "Vybere v běžícím programu výstupní plugin (cesta nebo jméno souboru, např. Network.xdll)."),
                              QCoreApplication::translate("Options", "PLUGIN")};
    QCommandLineOption outputs{"outputs", QCoreApplication::translate("Options", "Nastaví všechny výstupy najednou, první je vybraný plugin: PLUGIN[@OD-DO],… (Network.xdll@1-150,ParallelPort.xdll@1-8)."),
                               QCoreApplication::translate("Options", "VÝSTUPY")};
    QCommandLineOption pluginSet{"plugin-set", QCoreApplication::translate("Options", "Změní nastavení vybraného pluginu (lze opakovat): KLÍČ=HODNOTA, např. Protocol=WLED."),
                                 QCoreApplication::translate("Options", "KLÍČ=HODNOTA")};
    QCommandLineOption plugins{"plugins", QCoreApplication::translate("Options", "Vypíše pluginy běžícího programu, jejich nastavení a výstupy.")};
    // The output's values of the running program, each as the bus's method of its name takes it.
    QCommandLineOption brightness{"brightness", QCoreApplication::translate("Options", "Nastaví jas LED běžícího programu (0 až 100 %)."), "0-100"};
    QCommandLineOption gamma{"gamma", QCoreApplication::translate("Options", "Nastaví gamu barev běžícího programu (1,0 až 3,0)."), "1.0-3.0"};
    QCommandLineOption ledCount{"led-count", QCoreApplication::translate("Options", "Nastaví počet LEDek běžícího programu."),
                                QCoreApplication::translate("Options", "POČET")};
    QCommandLineOption offFormat{"off-format", QCoreApplication::translate("Options", "Nastaví stav, který LEDky zhasíná (Off formát)."),
                                 QCoreApplication::translate("Options", "STAV")};
    QCommandLineOption interval{"interval", QCoreApplication::translate("Options", "Nastaví interval běžící sestavy v ms (do jejího dalšího řádku I=)."), "MS"};
    QCommandLineOption stopOff{"stop-off", QCoreApplication::translate("Options", "Po Stop zhasnout (1) nebo ne (0): při zastavení režimu poslat OffFormat a pustit pásek."), "1|0"};
    QCommandLineOption sendOff{"send-off", QCoreApplication::translate("Options", "Při vypnutí poslat OffFormat (1) nebo ne (0)."), "1|0"};
    QCommandLineOption offAfterFlash{"off-after-flash", QCoreApplication::translate("Options", "Interval zhasnutí klávesnice počítat od posledního bliknutí (1) nebo ne (0)."), "1|0"};
    QCommandLineOption delay{"delay", QCoreApplication::translate("Options", "Nastaví zpoždění režimu hudby v ms (reproduktory daleko od zvuku, Bluetooth)."), "MS"};
    QCommandLineOption soundDevice{"sound-device", QCoreApplication::translate("Options", "Vybere vstup zvuku režimu hudby: -1 výchozí, -2 co počítač hraje, jinak číslo vstupu (viz --sound-devices)."), "N"};
    QCommandLineOption soundDevices{"sound-devices", QCoreApplication::translate("Options", "Vypíše vstupy zvuku s jejich čísly.")};
    QCommandLineOption gain{"gain", QCoreApplication::translate("Options", "Nastaví přírůstek režimu hudby (přičte se k úrovni zvuku, -32768 až 32767)."), "N"};
    QCommandLineOption max{"max", QCoreApplication::translate("Options", "Nastaví max. hodnotu režimu hudby (úroveň, která je 100 %)."), "N"};
    QCommandLineOption pair{"pair", QCoreApplication::translate("Options", "Vypíše adresu webového ovladače s klíčem a její QR kód pro telefon; nabídne zapnout přístup z místní sítě.")};
    QCommandLineOption colours{"colors", QCoreApplication::translate("Options", "Nastaví seznam barev LEDek běžícího programu: BARVA,… (#ff0000,clLime,$000080FF)."),
                               QCoreApplication::translate("Options", "BARVY")};
    QCommandLineOption palette{"palette", QCoreApplication::translate("Options", "Změní barvu písmene palety (lze opakovat): PÍSMENO=#rrggbb, např. R=#ff2000."),
                               QCoreApplication::translate("Options", "PÍSMENO=#rrggbb")};
    QCommandLineOption schemes{"schemes", QCoreApplication::translate("Options", "Vypíše soubory schémat (uživatele a dodané) s jejich režimy.")};
    QCommandLineOption openScheme{"open-scheme", QCoreApplication::translate("Options", "Otevře v běžícím programu soubor schématu podle jména (viz --schemes)."),
                                  QCoreApplication::translate("Options", "JMÉNO")};
    QCommandLineOption saveScheme{"save-scheme", QCoreApplication::translate("Options", "Uloží seznam režimu běžícího programu jako nové schéma: REŽIM:JMÉNO (down:Večer)."),
                                  QCoreApplication::translate("Options", "REŽIM:JMÉNO")};
    QCommandLineOption replaceScheme{"replace-scheme", QCoreApplication::translate("Options", "Jako --save-scheme, ale nahradí schéma téhož jména (dodané se nenahrazuje)."),
                                     QCoreApplication::translate("Options", "REŽIM:JMÉNO")};
    QCommandLineOption effects{"effects", QCoreApplication::translate("Options", "Vypíše efekty (E=…) a jejich parametry.")};
    QCommandLineOption line{"line", QCoreApplication::translate("Options", "Nahradí podmínky režimu běžícího programu (lze opakovat, jeden řádek každé): --line 'music:11111111 SND > 10;' --line 'music:00000000 SND < 10;'."),
                            QCoreApplication::translate("Options", "REŽIM:ŘÁDEK")};
    QCommandLineOption row{"row", QCoreApplication::translate("Options", "Nahradí řádky sestavy běžícího programu (lze opakovat, jeden řádek každé): --row I=100 --row E=chase."),
                           QCoreApplication::translate("Options", "ŘÁDEK")};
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
    // --plugin, --outputs, --plugin-set, --plugins, --send, --start, --stop and --open:
    // calls of the running instance, in that order; the exit code.
    int CallInstance() const;
};

// A second start while the program runs for this user opens no plug-in: it hands its
// file to the running instance, which opens it and comes to the front. The exit code: 0
// when it was handed over, 1 with the reason when it could not be.
int HandOver(const QString& file);

}  // namespace blinkora
