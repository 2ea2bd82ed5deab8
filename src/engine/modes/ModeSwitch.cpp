/*
 * Keeps the current mode over all registered runners: a start calls BeginStart, which stops every
 * runner and announces None, then Started, which announces the new mode.
 */
#include "engine/modes/ModeSwitch.h"

#include "platform/Errors.h"

namespace blinkora {

ModeRunner::ModeRunner(ModeSwitch& modes, Mode mode) : QObject(&modes), modes_(modes), mode_(mode) { modes.add(this); }

void ModeRunner::BeginStart() { modes_.StopAll(); }

void ModeRunner::Started() { modes_.setCurrent(mode_); }

void ModeRunner::reportModeError(const QString& message, std::string_view line)
{
    // The line is part of the key, so one message from two lines counts as two errors.
    const QString key = message + '\n' + QString::fromUtf8(line.data(), qsizetype(line.size()));
    if (reportedErrors_.contains(key)) return;
    // Told to every way in that watches (the web page's live stream) as well as shown.
    if (!toldErrors_.contains(key)) {
        // Kept apart from reportedErrors_, so an error whose box was not shown is tried again
        // without a second signal.
        toldErrors_.insert(key);
        emit modes_.errorMet(message);
    }
    if (ReportError(message)) reportedErrors_.insert(key);
}

void ModeRunner::StopRun()
{
    Stop();
    reportedErrors_.clear();
    toldErrors_.clear();
}

void ModeSwitch::StopAll()
{
    for (ModeRunner* runner : runners_) runner->StopRun();
    setCurrent(Mode::None);
}

void ModeSwitch::setCurrent(Mode mode)
{
    current_ = mode;
    emit modeChanged(mode);
}

}  // namespace blinkora
