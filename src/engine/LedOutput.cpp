#include "LedOutput.h"

#include <QCoreApplication>
#include <QFile>

#include <algorithm>

#include "engine/Format.h"
#include "platform/AppPaths.h"
#include "platform/Convert.h"

namespace blinkora {

LedOutput::LedOutput(QObject* parent) : QObject(parent)
{
    // A plug-in's settings wait for it on the program's own thread, from its event loop.
    Host.Post = [this](std::function<void()> f) { QMetaObject::invokeMethod(this, std::move(f), Qt::QueuedConnection); };
    screen_.setGamma(1.0);
}

void LedOutput::setSystemColours(const SystemColours& colours)
{
    Colouring.setSystemColours(colours);
    screen_.setSystemColours(colours);
}

void LedOutput::ScreenColours(std::vector<std::uint8_t>& rgb) { screen_.Resolve(CurrentFormat, Colors, background_, rgb); }

namespace {
[[noreturn]] void tooLong(std::size_t leds)
{
    throw AppError(QCoreApplication::translate("LedOutput", "Stav LED má %1 znaků, nejvýše jich může mít %2 (jeden na LED): neodeslán.")
                       .arg(leds)
                       .arg(kMaxLeds)
                       .toStdString());
}
}  // namespace

void LedOutput::SendFormat(std::string_view format)
{
    // Every character typed is one LED, whatever its encoding (at most four bytes each).
    if (IsAsciiText(format)) {
        if (format.size() > kMaxLeds) tooLong(format.size());
        MergeFormat(format, CurrentFormat, CurrentFormat);
    } else {
        if (format.size() > 4 * kMaxLeds) tooLong(QString::fromUtf8(format.data(), qsizetype(format.size())).size());
        const std::string bytes = FormatBytes(format);
        if (bytes.size() > kMaxLeds) tooLong(bytes.size());
        MergeFormat(bytes, CurrentFormat, CurrentFormat);
    }
    // The colours are worked out only for a plug-in that takes them.
    if (Host.WantsColours()) {
        std::vector<unsigned char> rgb;
        Colouring.Resolve(CurrentFormat, Colors, background_, rgb);
        Host.SetLED(CurrentFormat.c_str(), std::move(rgb));
    } else {
        Host.SetLED(CurrentFormat.c_str());
    }
    emit formatSent();
}

void LedOutput::InitCurrentFormat() { CurrentFormat = InitialFormat(LedCount()); }

void LedOutput::LoadPlugins(const QString& programDir) { Host.LoadPlugins(PluginFolder(programDir).toStdString()); }

void LedOutput::LoadPlugins()
{
    std::vector<std::string> folders;
    for (const QString& f : PluginFolders()) folders.push_back(QFile::encodeName(f).toStdString());
    Host.LoadPlugins(folders);
}

void LedOutput::ChoosePlugin() { Host.ChooseByFileName(PluginName); }

void LedOutput::setLedNumber(const QString& text)
{
    ledNumber_ = text;
    std::int32_t n = 0;
    if (TryStrToInt(text.toStdString(), n)) ledCount_ = std::max(n, 0);
}

void LedOutput::setBackground(TColor value)
{
    background_ = value;
    emit backgroundChanged();
}

}  // namespace blinkora
