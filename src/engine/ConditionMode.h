#pragma once
// What the three condition modes share: their lines, as shown (one per line of the memo)
// and as the evaluator reads them, replaced from elsewhere with the views told, and the
// pass over them that sends the state of every line that holds and reports an error of
// a line once while the mode runs.
#include <QStringList>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ModeSwitch.h"

namespace blinkora {

class LedOutput;

class ConditionMode : public ModeRunner {
    Q_OBJECT
public:
    ConditionMode(ModeSwitch& modes, Mode mode, LedOutput& output, const QStringList& lines);

    // setLines puts lines in force and tells no one (the mode's first lines); loadLines
    // replaces them from every way in (the command layer's SetLines, a file, the settings)
    // and tells the views (linesLoaded).
    const QStringList& Lines() const { return shown_; }
    void setLines(const QStringList& lines);
    void loadLines(const QStringList& lines);
    const QStringList& List() const override { return Lines(); }
    void LoadList(const QStringList& lines) override { loadLines(lines); }

signals:
    void linesLoaded();

protected:
    // One pass: evaluate gets each line from the top down (and sends its state when it
    // holds). An error ends the pass, the lines below it wait for the next one, and it is
    // reported once while the mode runs (a changed error or line is new). False when an
    // error ended it.
    bool EvaluateLines(const std::function<void(std::string_view line)>& evaluate);
    LedOutput& output_;

private:
    QStringList shown_;
    std::vector<std::string> evaluated_;
};

}  // namespace blinkora
