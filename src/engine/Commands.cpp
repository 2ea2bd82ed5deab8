#include "Commands.h"

#include <QCoreApplication>

#include "engine/ConditionMode.h"
#include "engine/Engine.h"
#include "engine/ModeTable.h"
#include "engine/SchemeFile.h"
#include "engine/SettingsFile.h"

namespace blinkora {

CommandLayer::CommandLayer(Engine& engine) : engine_(engine)
{
    frame_.setInterval(16);
    frame_.setSingleShot(true);
    connect(&frame_, &QTimer::timeout, this, [this] {
        if (!framePending_) return;
        framePending_ = false;
        emit stateShown();
        frame_.start();
    });
    connect(&engine_.Output, &LedOutput::formatSent, this, [this] {
        emit stateSent();
        if (frame_.isActive()) {
            framePending_ = true;
            return;
        }
        emit stateShown();
        frame_.start();
    });
    // Told once for each change of the name a way in sees (a mode stopped for another
    // may pass through none, or come back to the same name).
    connect(&engine_.Modes, &ModeSwitch::modeChanged, this, [this] {
        const QString name = ModeName();
        if (name == lastMode_) return;
        lastMode_ = name;
        emit modeChanged(name);
    });
    connect(&engine_.Sequence, &SequencePlayer::rowsLoaded, this, &CommandLayer::rowsChanged);
    for (const ModeRow& row : ModeTable())
        if (auto* lines = qobject_cast<ConditionMode*>(&row.runner(engine_)))
            connect(lines, &ConditionMode::linesLoaded, this, [this, mode = row.mode] { emit linesChanged(mode); });
}

// Rows and lines are kept in Settings.ini one to a line, between block markers.
void CommandLayer::checkLines(const QStringList& lines)
{
    try {
        CheckListLines(lines);
    } catch (const AppError& e) {
        throw CommandError(CommandError::Kind::BadArgument, QString::fromUtf8(e.what()));
    }
}

CommandOutcome CommandLayer::Run(const std::function<void()>& call)
{
    try {
        call();
    } catch (const CommandError& e) {
        return {false, e.kind(), QString::fromUtf8(e.what())};
    } catch (const AppError& e) {
        return {false, CommandError::Kind::Failed, QString::fromUtf8(e.what())};
    }
    return {};
}

void CommandLayer::refuseWhileEnding() const
{
    if (engine_.ShuttingDown)
        throw CommandError(CommandError::Kind::Failed, QCoreApplication::translate("Commands", kEnding));
}

QString CommandLayer::Start(const QString& name)
{
    refuseWhileEnding();
    const ModeStart* start = nullptr;
    if (!ModeRowOfName(name, &start))
        throw CommandError(CommandError::Kind::BadArgument,
                           QCoreApplication::translate("Commands", "Neznámý režim „%1“; režimy jsou %2").arg(name, ModeNames()));
    const Started started = start->start(engine_);
    if (!started.running) throw CommandError(CommandError::Kind::Failed, started.problem);
    return started.problem;
}

void CommandLayer::Stop()
{
    refuseWhileEnding();
    engine_.Modes.StopAll();
}

void CommandLayer::SendFormat(std::string_view state)
{
    refuseWhileEnding();
    // A plug-in gets the state as a C string: a NUL would end it there.
    if (state.find('\0') != std::string_view::npos)
        throw CommandError(CommandError::Kind::BadArgument, QCoreApplication::translate("Commands", "Stav obsahuje znak NUL; ten žádnou diodu nepopisuje."));
    try {
        engine_.Output.SendFormat(state);
    } catch (const AppError& e) {
        throw CommandError(CommandError::Kind::BadArgument, QString::fromUtf8(e.what()));
    }
}

void CommandLayer::Open(const QString& path)
{
    refuseWhileEnding();
    engine_.OpenSchemeFile(path);
}

void CommandLayer::ChoosePlugin(int index)
{
    refuseWhileEnding();
    if (index < 0 || std::size_t(index) >= engine_.Output.Host.PluginList.size())
        throw CommandError(CommandError::Kind::BadArgument, QCoreApplication::translate("Commands", "Plugin číslo %1 není načten").arg(index));
    engine_.Output.Host.PluginIndex = index;
    emit pluginChanged(index);
}

void CommandLayer::OpenPluginSettings()
{
    refuseWhileEnding();
    engine_.Output.Host.SetLEDSettings();
}

void CommandLayer::SetRows(const QStringList& rows)
{
    refuseWhileEnding();
    checkLines(rows);
    engine_.Sequence.loadRows(rows);
}

void CommandLayer::SetLines(Mode mode, const QStringList& lines)
{
    refuseWhileEnding();
    const ModeRow* row = ModeRowOf(mode);
    auto* runner = row ? qobject_cast<ConditionMode*>(&row->runner(engine_)) : nullptr;
    if (!runner) throw CommandError(CommandError::Kind::BadArgument, QCoreApplication::translate("Commands", "Režim nemá podmínky"));
    checkLines(lines);
    runner->loadLines(lines);
}

void CommandLayer::SetStopOff(bool on)
{
    refuseWhileEnding();
    if (engine_.Output.StopOff == on) return;
    engine_.Output.StopOff = on;
    emit optionsChanged();
}

void CommandLayer::SetOffAfterFlash(bool on)
{
    refuseWhileEnding();
    if (engine_.Keyboard.OffAfterFlash == on) return;
    engine_.Keyboard.OffAfterFlash = on;
    emit optionsChanged();
}

QString CommandLayer::ModeName() const
{
    const ModeRow* row = ModeRowOf(engine_.Modes.current());
    return row ? row->runningName(engine_) : QString();
}

}  // namespace blinkora
