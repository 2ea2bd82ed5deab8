#include "ConditionMode.h"

#include "platform/Convert.h"

namespace blinkora {

ConditionMode::ConditionMode(ModeSwitch& modes, Mode mode, LedOutput& output, const QStringList& lines)
    : ModeRunner(modes, mode), output_(output)
{
    setLines(lines);
}

void ConditionMode::setLines(const QStringList& lines)
{
    shown_ = lines;
    evaluated_.clear();
    evaluated_.reserve(std::size_t(lines.size()));
    for (const QString& line : lines) evaluated_.push_back(line.toStdString());
}

void ConditionMode::loadLines(const QStringList& lines)
{
    setLines(lines);
    emit linesLoaded();
}

bool ConditionMode::EvaluateLines(const std::function<void(std::string_view line)>& evaluate)
{
    std::string_view line;
    try {
        for (const std::string& l : evaluated_) {
            line = l;
            evaluate(line);
        }
        return true;
    } catch (const AppError& e) {
        reportModeError(QString::fromUtf8(e.what()), line);
        return false;
    }
}

}  // namespace blinkora
