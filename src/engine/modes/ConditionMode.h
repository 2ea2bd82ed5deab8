#pragma once
// What the three condition modes share: their lines, as shown (one per line of the memo)
// and as the evaluator reads them, replaced from elsewhere with the views told, and the
// pass over them that sends the state of every line that holds and reports an error of
// a line once while the mode runs.
#include <QElapsedTimer>
#include <QTimer>
#include <QStringList>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/effects/Effects.h"
#include "engine/modes/ModeSwitch.h"

namespace blinkora {

class LedOutput;

// The effects' frame rate in the condition modes between their passes, as a sent effect's.
inline constexpr int kEffectFrameMs = 25;

// The rule values the lines of a mode have (an effect's parameter may follow them).
std::array<bool, kRuleValues> RuleValuesOf(Mode mode);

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
    // A pass between the full ones (a fragment of sound between two ticks): the plain
    // states of the lines that hold, merged as the LEDs would show them one after the
    // other, sent once when the result changes the LEDs; effect lines draw at the next
    // full pass.
    bool EvaluateLinesQuietly(const std::function<void(std::string_view line)>& evaluate);
    // Sends the state of a line that holds: a plain state as it is, an effect as its frame
    // now, drawn on the clock since its line began to hold, with the rule values of in. A
    // flash runs out its decay after its line stops holding; a new hold starts it again.
    // Effects of several lines draw into one frame (each its segment), sent once for the
    // lines that hold one after another: a pass of effect lines is one frame however many
    // hold (a plain state between them goes out in its turn, as every plain state does).
    void SendLineState(std::string_view state, const EffectInputs& in);
    // A tick with no pass (the keyboard's poll in which no key went down): the flashes
    // that fade go on fading. Whether one still fades.
    void FadeWithoutPass();
    bool Fading() const { return !running_.empty(); }
    LedOutput& output_;

private:
    struct Running {
        Effect effect;
        qint64 began = 0;
        bool held = false;      // its line holds in this pass
        bool heldLast = false;  // and held in the pass before
    };
    void drawRunning(Running& r, const EffectInputs& in);
    // The frame the effect lines drew, once, if they drew since it was last sent.
    void flushFrame();
    bool inPass_ = false;
    bool frameDrawn_ = false;
    // Between the passes (the CPU and RAM mode's half second, a long Music interval) the
    // effects that hold or fade go on at the effects' frame rate, with the last values;
    // unless a plain line after them decided what the pass left on the LEDs.
    void betweenPasses();
    void keepDrawing();
    QTimer frames_;
    QElapsedTimer drawn_;
    bool plainAfterEffects_ = false;
    // The frame sent last, and whether a quiet pass met a plain line that holds.
    std::string sentLit_;
    std::vector<std::uint8_t> sentRgb_;
    bool quietPlain_ = false;
    bool quietEffects_ = true;  // the quiet pass's first round: the effects draw
    // The preset line shown last and its look.
    std::string appliedPreset_;
    std::optional<std::string> presetLook_;
    // Each line to evaluate, from the top; an error ends it, reported. False then.
    bool pass(const std::function<void(std::string_view line)>& evaluate);
    // After a pass: the flashes whose lines no longer hold fade on.
    void afterPass();
    std::map<std::string, Running, std::less<>> running_;
    EffectInputs lastInputs_;
    QElapsedTimer clock_;
    std::vector<std::uint8_t> frameRgb_;
    std::string frameLit_;
    QStringList shown_;
    std::vector<std::string> evaluated_;
    bool quiet_ = false;
    std::string merged_;
};

}  // namespace blinkora
