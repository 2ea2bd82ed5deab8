#pragma once
// The one path by which an LED state reaches the current plug-in, and the look of the
// LEDs as values. Whatever draws or forwards the states (the strips, the status panel,
// the external window) follows stateSent(); nothing here knows who listens.
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/output/ColorText.h"
#include "engine/output/LedColours.h"
#include "engine/output/PluginHost.h"

namespace blinkora {

class LedOutput : public QObject {
    Q_OBJECT
public:
    explicit LedOutput(QObject* parent = nullptr);

    // The state last sent, "?" resolved, one byte per LED.
    std::string CurrentFormat;
    // Resolves, stores and hands the state to the current plug-in, then tells the
    // followers; every producer of a state calls this. A state of more than kMaxLeds LEDs
    // is refused (AppError) and nothing changes.
    void SendFormat(std::string_view format);
    // N characters "0" for the LED count: the state at start.
    void InitCurrentFormat();
    // A frame of an effect: '1' or '0' a LED (it becomes CurrentFormat) and the colour of
    // each LED, R, G, B before gamma and brightness. The plug-ins and the screen show those
    // colours; a later state's '?' keeps an LED's frame colour.
    void SendFrame(std::string_view lit, const std::vector<std::uint8_t>& rgb);
    // The LEDs as they are shown now, as a frame of leds LEDs (dark past the state): what an
    // effect of a segment draws over, the rest keeping what it showed.
    void FrameOfNow(int leds, std::string& lit, std::vector<std::uint8_t>& rgb) const;

    // The output plug-ins.
    PluginHost Host;
    std::string PluginName;  // the saved path of the plug-in to make current at start
    // The further outputs as Settings.ini names them ([Outputs] PlugIn2=, Range2=, …), and
    // the first one's LED range (Range1=).
    struct OutputName {
        std::string plugin;
        LedRange range;
    };
    std::vector<OutputName> ExtraNames;
    LedRange MainRange;
    // What ChoosePlugin could not find, as written (kept so in Settings.ini): said once.
    QStringList Missing;
    void LoadPlugins(const QString& programDir);  // below programDir's Plugins/
    void LoadPlugins();                           // below every plug-in folder of the program
    // Makes the saved plug-in current and the further outputs live, each found by its
    // name as PlugIn= takes it; one that finds none is said on standard error, once.
    void ChoosePlugin();

    // The look of the LEDs. The LED count as typed, and its number: a text that is no
    // integer keeps the last count it held, so drawing and the modes go on without an
    // error on every tick; a negative count draws nothing.
    const QString& LedNumber() const { return ledNumber_; }
    void setLedNumber(const QString& text);
    int LedCount() const { return ledCount_; }
    QString OffFormat = "00000000";
    // How long a change of what the strip shows fades, in ms ([Colour] Transition): a state
    // sent from outside, a mode started or stopped, the brightness, the palette. 0: at once,
    // as the modes' own steps always are unless their row asks for a fade.
    int TransitionMs = 0;
    // A look that goes on drawing while the strip fades from it (an effect being left): the
    // colours of leds LEDs as the screen shows them, before gamma and brightness.
    using LookDrawer = std::function<void(int leds, std::vector<std::uint8_t>& rgb)>;
    // The changes that follow fade in over ms from what the strip shows now (the blend of a
    // fade under way included), per LED in linear light (the plug-in's levels, after gamma
    // and brightness), a frame each kRefreshMs; with old, the look left keeps drawing under
    // the fade. ms <= 0 ends any fade: the next change is there at once. A plug-in that takes
    // no colours gets each state as it comes.
    void BeginTransition(int ms, LookDrawer old = {});
    bool Fading() const { return fade_.has_value(); }
    // How long the fade under way has still to go (0: none).
    int FadeLeftMs() const { return fade_ ? int(std::max<qint64>(0, fade_->ms - fade_->clock.elapsed())) : 0; }
    bool SendOff = true;
    // One colour text per LED, and the background of the strips.
    QStringList Colors = {"clLime", "$000080FF", "clWhite", "clBlue", "clLime", "$000080FF", "clRed", "clBlue"};
    // The colour of every LED for the plug-ins that take colours, with their brightness
    // and gamma.
    LedColours Colouring;
    // The colours of the desktop for the system colours, for the plug-ins and the screen.
    void setSystemColours(const SystemColours& colours);
    // R, G, B of every LED of CurrentFormat as the strips show it: the rule of Colouring
    // without its brightness and gamma, for whoever shows the state elsewhere.
    void ScreenColours(std::vector<std::uint8_t>& rgb) const;
    // The same for any state (a preview), as the strips would show it.
    void ScreenColours(std::string_view state, std::vector<std::uint8_t>& rgb) const;
    // The 26 colours of the palette letters; a change goes to the plug-in at once.
    const Palette& palette() const { return Colouring.palette(); }
    void setPalette(const Palette& palette);
    Rgb ScreenBackground() const { return screen_.ColourOf(background_); }
    TColor Background() const { return background_; }
    void setBackground(TColor value);
    // The brightness and gamma of the colours, each applied at once: the current state's
    // colours go to the plug-in again.
    void setBrightness(int percent);
    void setGamma(double gamma);
    // Sends the current state's colours again (after a change of how they are worked
    // out), to a plug-in that takes colours (always: to every plug-in). A change is on the
    // strip at most once a frame (kRefreshMs): the first at once, those that follow it
    // within the frame together at its end, so that a burst of changes from outside (a
    // slider dragged on the page, a flood of commands) is a frame, not a frame each.
    void Refresh(bool always = false);
    static constexpr int kRefreshMs = 16;
    // When a mode stops: the off state is sent and the plug-in told that nothing runs
    // (a network strip is let go), a moment after the stop, unless a mode runs again.
    bool StopOff = false;

signals:
    // A state was sent: CurrentFormat holds it.
    void stateSent();
    // The background changed: the strips show it at once.
    void backgroundChanged();
    // A palette colour changed: the strips show it at once.
    void paletteChanged();

private:
    void resolveForPlugin(std::vector<unsigned char>& rgb);
    // The fade under way: the plug-in's colours when it began (or the look it leaves, drawn
    // on), its time, and what was handed last (where a new fade starts from).
    struct Fade {
        QElapsedTimer clock;
        int ms = 0;
        std::vector<std::uint8_t> from;
        LookDrawer old;
    };
    std::optional<Fade> fade_;
    std::vector<std::uint8_t> blended_;
    QTimer fadeFrames_;
    void blend(std::vector<std::uint8_t>& rgb, std::string& lit);
    void hand();
    QElapsedTimer refreshed_;
    QTimer refreshDue_;
    bool refreshAlways_ = false;
    std::string plain_;  // the state as a plug-in of the four functions gets it
    // The colours of the last frame, and which LEDs still show them ('1'): a state's
    // character other than '?' takes an LED back from the frame.
    std::vector<std::uint8_t> frameRgb_;
    std::string framed_;
    void overFrame(std::vector<std::uint8_t>& rgb, const std::array<std::uint8_t, 256>* levels) const;
    QString ledNumber_ = "8";
    int ledCount_ = 8;
    TColor background_ = 0;
    mutable LedColours screen_;  // its cache of the colour list changes as it is read
};

}  // namespace blinkora
