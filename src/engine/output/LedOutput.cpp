#include "engine/output/LedOutput.h"

#include <cstdio>

#include <QCoreApplication>
#include <QFile>

#include <algorithm>

#include "engine/output/LedState.h"
#include "platform/AppPaths.h"
#include "platform/Convert.h"

namespace blinkora {

LedOutput::LedOutput(QObject* parent) : QObject(parent)
{
    // A plug-in's settings wait for it on the program's own thread, from its event loop.
    Host.Post = [this](std::function<void()> f) { QMetaObject::invokeMethod(this, std::move(f), Qt::QueuedConnection); };
    screen_.setGamma(1.0);
    // The plug-ins never get a lit LED as black; the screen keeps drawing the list's rule.
    Colouring.setLitNeverDark(true);
    refreshDue_.setSingleShot(true);
    refreshDue_.setTimerType(Qt::PreciseTimer);
    connect(&refreshDue_, &QTimer::timeout, this, [this] {
        refreshed_.start();
        if (std::exchange(refreshAlways_, false) || Host.WantsColours()) hand();
    });
    fadeFrames_.setTimerType(Qt::PreciseTimer);
    fadeFrames_.setInterval(kRefreshMs);
    connect(&fadeFrames_, &QTimer::timeout, this, [this] {
        if (fade_) hand();
    });
}

void LedOutput::BeginTransition(int ms, LookDrawer old)
{
    if (ms <= 0 || !Host.WantsColours()) {
        fade_.reset();
        fadeFrames_.stop();
        return;
    }
    Fade f;
    f.ms = ms;
    // From what the strip shows now: the blend of a fade under way, or the state in force.
    if (fade_ && !blended_.empty())
        f.from = blended_;
    else
        resolveForPlugin(f.from);
    f.old = std::move(old);
    f.clock.start();
    fade_ = std::move(f);
    fadeFrames_.start();
}

// The frame handed during a fade: each byte of the plug-in's colours (linear light, the
// levels being applied) on its way from the look left to the one in force; an LED is lit
// while it shows any light.
void LedOutput::blend(std::vector<std::uint8_t>& rgb, std::string& lit)
{
    const qint64 elapsed = fade_->clock.elapsed();
    if (elapsed >= fade_->ms) {
        fade_.reset();
        fadeFrames_.stop();
        blended_.clear();
        return;
    }
    const std::vector<std::uint8_t>* from = &fade_->from;
    std::vector<std::uint8_t> drawn;
    if (fade_->old) {
        fade_->old(int(rgb.size() / 3), drawn);
        const auto& levels = Colouring.levels();
        for (std::uint8_t& v : drawn) v = levels[v];
        from = &drawn;
    }
    // 0 … 65536: the share of the new look, in whole steps so each byte is integer work.
    const std::uint32_t k = std::uint32_t((elapsed << 16) / fade_->ms);
    const std::size_t n = std::max(rgb.size(), from->size());
    rgb.resize(n, 0);
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint32_t a = i < from->size() ? (*from)[i] : 0, b = rgb[i];
        rgb[i] = std::uint8_t((a * (65536 - k) + b * k + 32768) >> 16);
    }
    const std::size_t leds = std::min(lit.size(), n / 3);
    for (std::size_t j = 0; j < leds; ++j) lit[j] = (rgb[3 * j] | rgb[3 * j + 1] | rgb[3 * j + 2]) ? '1' : '0';
    blended_ = rgb;
}

void LedOutput::setPalette(const Palette& palette)
{
    if (palette == Colouring.palette()) return;
    Colouring.setPalette(palette);
    screen_.setPalette(palette);
    Refresh();
    emit paletteChanged();
}

void LedOutput::setSystemColours(const SystemColours& colours)
{
    Colouring.setSystemColours(colours);
    screen_.setSystemColours(colours);
}

void LedOutput::ScreenColours(std::vector<std::uint8_t>& rgb) const { ScreenColours(CurrentFormat, rgb); }

void LedOutput::FrameOfNow(int leds, std::string& lit, std::vector<std::uint8_t>& rgb) const
{
    const std::size_t n = std::size_t(std::max(leds, 0));
    std::string plain;
    PlainState(CurrentFormat, plain);
    ScreenColours(rgb);
    plain.resize(n, '0');
    rgb.resize(3 * n, 0);
    lit = plain;
    for (std::size_t k = 0; k < n; ++k)
        if (lit[k] != '1') std::fill_n(rgb.begin() + std::ptrdiff_t(3 * k), 3, std::uint8_t(0));
}

void LedOutput::ScreenColours(std::string_view state, std::vector<std::uint8_t>& rgb) const
{
    screen_.Resolve(state, Colors, background_, rgb);
    if (!framed_.empty() && state.data() == CurrentFormat.data()) overFrame(rgb, nullptr);
}

namespace {
[[noreturn]] void tooLong(std::size_t leds)
{
    throw AppError(QCoreApplication::translate("LedOutput", "Stav LED má %1 znaků, nejvýše jich může mít %2 (jeden na LED): neodeslán.")
                       .arg(leds)
                       .arg(kMaxLeds)
                       .toStdString());
}
}  // namespace

void LedOutput::SendFrame(std::string_view lit, const std::vector<std::uint8_t>& rgb)
{
    if (lit.size() > kMaxLeds) tooLong(lit.size());
    CurrentFormat.assign(lit);
    framed_.assign(lit.size(), '1');
    frameRgb_.assign(rgb.begin(), rgb.begin() + std::ptrdiff_t(std::min(rgb.size(), 3 * lit.size())));
    frameRgb_.resize(3 * lit.size(), 0);
    hand();
    emit stateSent();
}

// The LEDs that still show the last frame take its colours, through levels (the plug-ins'
// gamma and brightness) or as they are (the screen).
void LedOutput::overFrame(std::vector<std::uint8_t>& rgb, const std::array<std::uint8_t, 256>* levels) const
{
    const std::size_t n = std::min({framed_.size(), CurrentFormat.size(), rgb.size() / 3});
    for (std::size_t k = 0; k < n; ++k) {
        if (framed_[k] != '1') continue;
        for (int c = 0; c < 3; ++c) {
            const std::uint8_t v = frameRgb_[3 * k + std::size_t(c)];
            rgb[3 * k + std::size_t(c)] = levels ? (*levels)[v] : v;
        }
    }
}

void LedOutput::SendFormat(std::string_view format)
{
    // Every character typed is one LED, whatever its encoding (at most four bytes each).
    // A '?' keeps an LED of the last frame in its frame colour; any other character takes it.
    auto unframe = [this](std::string_view sent) {
        if (framed_.empty()) return;
        framed_.resize(std::min(framed_.size(), sent.size()));
        for (std::size_t k = 0; k < framed_.size(); ++k)
            if (sent[k] != '?') framed_[k] = '0';
        if (framed_.find('1') == std::string::npos) framed_.clear();
    };
    if (IsAsciiText(format)) {
        if (format.size() > kMaxLeds) tooLong(format.size());
        unframe(format);
        MergeState(format, CurrentFormat, CurrentFormat);
    } else {
        if (format.size() > 4 * kMaxLeds) tooLong(QString::fromUtf8(format.data(), qsizetype(format.size())).size());
        const std::string bytes = StateBytes(format);
        if (bytes.size() > kMaxLeds) tooLong(bytes.size());
        unframe(bytes);
        MergeState(bytes, CurrentFormat, CurrentFormat);
    }
    hand();
    emit stateSent();
}

// The LEDs of a strip past the state's end are dark, as the screen draws them, never
// what they showed before: a plug-in gets at least the LED count's colours.
void LedOutput::resolveForPlugin(std::vector<unsigned char>& rgb)
{
    Colouring.Resolve(CurrentFormat, Colors, background_, rgb);
    if (!framed_.empty()) overFrame(rgb, &Colouring.levels());
    if (ledCount_ > 0 && rgb.size() < 3 * std::size_t(ledCount_)) rgb.resize(3 * std::size_t(ledCount_), 0);
}

// The plug-in gets the state as it always did when it is made of 0 and 1; otherwise
// every lit character as 1 and every dark one as 0 (SetLED), and, for a plug-in that takes
// them, the colours (worked out only then).
void LedOutput::hand()
{
    // A state handed now carries every change made before it.
    refreshDue_.stop();
    refreshAlways_ = false;
    const char* text = CurrentFormat.c_str();
    if (!IsPlainState(CurrentFormat)) {
        PlainState(CurrentFormat, plain_);
        text = plain_.c_str();
    }
    if (Host.WantsColours()) {
        std::vector<unsigned char> rgb;
        resolveForPlugin(rgb);
        if (fade_) {
            if (text != plain_.c_str()) plain_ = CurrentFormat;
            blend(rgb, plain_);
            text = plain_.c_str();
        }
        Host.SetLED(text, std::move(rgb));
    } else {
        Host.SetLED(text);
    }
}

void LedOutput::Refresh(bool always)
{
    if (!always && !Host.WantsColours()) return;
    if (!refreshed_.isValid() || refreshed_.elapsed() >= kRefreshMs) {
        refreshed_.start();
        hand();
        return;
    }
    refreshAlways_ = refreshAlways_ || always;
    if (!refreshDue_.isActive()) refreshDue_.start(int(kRefreshMs - refreshed_.elapsed()));
}

void LedOutput::setBrightness(int percent)
{
    Colouring.setBrightness(percent);
    Refresh();
}

void LedOutput::setGamma(double gamma)
{
    Colouring.setGamma(gamma);
    Refresh();
}

void LedOutput::InitCurrentFormat() { CurrentFormat = InitialState(LedCount()); }

void LedOutput::LoadPlugins(const QString& programDir) { Host.LoadPlugins(PluginFolder(programDir).toStdString()); }

void LedOutput::LoadPlugins()
{
    std::vector<std::string> folders;
    for (const QString& f : PluginFolders()) folders.push_back(QFile::encodeName(f).toStdString());
    Host.LoadPlugins(folders);
}

void LedOutput::ChoosePlugin()
{
    Missing.clear();
    if (!Host.ChooseByFileName(PluginName)) Missing << QString::fromStdString(PluginName);
    Host.MainRange = MainRange;
    std::vector<PluginHost::Extra> extras;
    for (const OutputName& o : ExtraNames) {
        const int found = Host.FindPlugin(o.plugin);
        if (found < 0)
            Missing << QString::fromStdString(o.plugin);
        else if (found != Host.PluginIndex && std::none_of(extras.begin(), extras.end(), [&](const auto& e) { return e.plugin == found; }))
            extras.push_back({found, o.range});
    }
    Host.SetExtras(extras);
    for (const QString& path : Missing)
        std::fprintf(stderr, "blinkora: %s\n",
                     QCoreApplication::translate("LedOutput", "plugin %1 nenalezen (Settings.ini ho jmenuje; řádek zůstává, jak je)")
                         .arg(path)
                         .toLocal8Bit()
                         .constData());
}

void LedOutput::setLedNumber(const QString& text)
{
    ledNumber_ = text;
    std::int32_t n = 0;
    if (!TryStrToInt(text.toStdString(), n)) return;
    const int before = ledCount_;
    ledCount_ = std::max(n, 0);
    // An off state of all LEDs dark follows their count; one typed otherwise is the user's.
    if (ledCount_ != before && OffFormat == QString(before, '0')) OffFormat = QString(ledCount_, '0');
}

void LedOutput::setBackground(TColor value)
{
    background_ = value;
    emit backgroundChanged();
}

}  // namespace blinkora
