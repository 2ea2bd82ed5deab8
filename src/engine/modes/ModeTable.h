#pragma once
// What the program knows of each mode, in one table that every way in reads: its names on
// the bus, the web and the command line and how each starts, its place in the window (the
// navigation list, its page's title, its drawing), the ComboBox1 item that starts it with
// the program, its list block in Settings.ini, and the scheme files that load into it.
// A new mode is its runner, its page and one row here: the row names its number (a Mode from
// kFirstAddedMode on), makes its runner (make), brings its own rule values with their live
// readings (ownValues), and its page registers itself on the window's side (ui/ModePages.h).
// No mode's name is written anywhere else (tests/layers/check_layers.sh holds this).
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include <string_view>

#include "engine/effects/Effects.h"
#include "engine/modes/ModeSwitch.h"

namespace blinkora {

class Engine;
class LedOutput;

// How a start went: running false when the mode was refused (problem says why, and
// nothing changed); a problem with running true leaves the mode running but unable to
// hear anything yet (no sound server).
struct Started {
    bool running = true;
    QString problem;
};

// A name of a mode on the bus and the command line, and how the mode starts under it.
struct ModeStart {
    const char* name;
    const char* label;  // its button on the web page, in Czech (the page translates it)
    std::function<Started(Engine&)> start;
};

struct ModeRow {
    Mode mode;
    std::vector<ModeStart> starts;  // the light show has two: down and up
    // The name it runs under now, for the bus.
    std::function<QString(const Engine&)> runningName;
    // In the window, to be translated in context "ModeTable": its entry in the navigation
    // list and its page's title; its drawing (in the icons), the entry's and the file kind's.
    const char* navText;
    const char* pageTitle;
    const char* drawing;
    int playItem;              // the ComboBox1 item that starts it with the program
    const char* playItemText;  // that item's text, to be translated in context "ModeTable"
    int listBlock;             // its block's place among the blocks of Settings.ini
    const char* blockHeader;   // that block's header line
    // The scheme files of the mode, as the desktop is told of them.
    const char* extension;  // "cl": a file whose own name ends in it loads into the mode
    const char* mimeType;
    const char* description;
    const char* iconFile;  // in the Icons folder
    ModeRunner& (*runner)(Engine&);
    // The rule values its lines (and their effects' parameters) may follow.
    std::vector<RuleValue> rules;
    // A row of its list tried on values of zero, as a way in checks what it sends: throws
    // the error the mode would meet (AppError) for one it could not run.
    void (*checkLine)(std::string_view line);
    // A value of the mode's own beyond the built-in ones (its id from RuleValue::BuiltIn on),
    // with how its live value is read for the page, the web and MQTT; it is one of rules too.
    struct OwnValue {
        RuleValueDef def;
        int (*live)(const Engine&);
    };
    std::vector<OwnValue> ownValues = {};
    // A mode added later: its runner, made and kept by the engine (runner then reaches it
    // through Engine::MadeRunner). The four built-in runners are the engine's own members.
    std::unique_ptr<ModeRunner> (*make)(ModeSwitch&, LedOutput&) = nullptr;
};

// The runner of a mode, to read.
inline const ModeRunner& RunnerView(const ModeRow& row, const Engine& e) { return row.runner(const_cast<Engine&>(e)); }

// The modes, in the order of the window's pages and of the file kinds.
const std::vector<ModeRow>& ModeTable();
const ModeRow* ModeRowOf(Mode mode);
// The row and the start of a name ("down"); nullptr for a name of no mode.
const ModeRow* ModeRowOfName(const QString& name, const ModeStart** start = nullptr);
// The row of the ComboBox1 item; nullptr for "nic" and for an index of no item.
const ModeRow* ModeRowOfPlayItem(int item);
// The row of a scheme file, by the last extension of the file's own name, any letter
// case (the folders on the way decide nothing); nullptr for a name of no scheme kind.
const ModeRow* ModeRowOfScheme(const QString& path);
// The mode names, as a message lists them: "down, up, keyboard, music, cpuram".
QString ModeNames();
// The name a mode starts under from its page (its first start).
QString StartName(Mode mode);

}  // namespace blinkora
