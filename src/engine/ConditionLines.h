#pragma once
// The condition lines of a mode: as they are shown, one per line of the memo, and as the
// evaluator reads them.
#include <QStringList>
#include <string>
#include <vector>

namespace blinkora {

class ConditionLines {
public:
    const QStringList& shown() const { return shown_; }
    const std::vector<std::string>& evaluated() const { return evaluated_; }
    void set(const QStringList& lines)
    {
        shown_ = lines;
        evaluated_.clear();
        evaluated_.reserve(std::size_t(lines.size()));
        for (const QString& line : lines) evaluated_.push_back(line.toStdString());
    }

private:
    QStringList shown_;
    std::vector<std::string> evaluated_;
};

}  // namespace blinkora
