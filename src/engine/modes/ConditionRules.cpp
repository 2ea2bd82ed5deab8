#include "engine/modes/ConditionRules.h"

#include <QCoreApplication>

#include "platform/Convert.h"

namespace blinkora {
namespace {

enum class Op { Greater, Less, NotEqual, Equal, GreaterOrEqual, LessOrEqual };

Op parseOperator(std::string_view op)
{
    if (op == ">") return Op::Greater;
    if (op == "<") return Op::Less;
    if (op == "<>") return Op::NotEqual;
    if (op == "=") return Op::Equal;
    if (op == ">=") return Op::GreaterOrEqual;
    if (op == "<=") return Op::LessOrEqual;
    throw AppError(QCoreApplication::translate("ConditionRules", "Neznámý operátor '%1' v podmínce (platí > < <> = >= <=)")
                       .arg(QString::fromUtf8(op.data(), qsizetype(op.size())))
                       .toStdString());
}

template <class T>
bool compare(T measured, Op op, T constant)
{
    switch (op) {
    case Op::Greater: return measured > constant;
    case Op::Less: return measured < constant;
    case Op::NotEqual: return measured != constant;
    case Op::Equal: return measured == constant;
    case Op::GreaterOrEqual: return measured >= constant;
    case Op::LessOrEqual: return measured <= constant;
    }
    return false;
}

// Splits a condition after its four-character head into operator and value text.
void splitCondition(std::string_view condition, std::string_view& op, std::string_view& value)
{
    const std::string_view rest = condition.size() > 4 ? condition.substr(4) : std::string_view();
    const std::size_t blank = rest.find(' ');
    if (blank == std::string_view::npos) {
        op = {};
        value = rest;
    } else {
        op = rest.substr(0, blank);
        value = rest.substr(blank + 1);
    }
}

// Runs test on every condition of the line (all of them, also after one failed) and
// returns the state when all held.
template <class Test>
std::optional<std::string_view> evaluate(std::string_view line, Test&& test)
{
    if (line.empty()) return std::nullopt;
    const std::size_t blank = line.find(' ');
    const std::string_view format = blank == std::string_view::npos ? std::string_view() : line.substr(0, blank);
    std::string_view conditions = blank == std::string_view::npos ? line : line.substr(blank + 1);
    bool holds = true;
    for (std::size_t semi; (semi = conditions.find(';')) != std::string_view::npos;) {
        if (!test(conditions.substr(0, semi))) holds = false;
        conditions.remove_prefix(semi + 1);
    }
    return holds ? std::optional<std::string_view>(format) : std::nullopt;
}

}  // namespace

std::optional<std::string_view> MatchKeyLine(std::string_view line, std::int32_t keyCode)
{
    return evaluate(line, [keyCode](std::string_view condition) {
        std::string_view op, value;
        splitCondition(condition, op, value);
        const std::int32_t constant = StrToInt(value);
        return compare(keyCode, parseOperator(op), constant);
    });
}

std::optional<std::string_view> MatchCpuRamLine(std::string_view line, std::int32_t cpuLoad, std::int32_t ramLoad)
{
    return MatchCpuRamLine(line, cpuLoad, ramLoad, cpuLoad, cpuLoad);
}

std::optional<std::string_view> MatchCpuRamLine(std::string_view line, std::int32_t cpuLoad, std::int32_t ramLoad,
                                                   std::int32_t allLoad, std::int32_t maxLoad)
{
    return MatchValuesLine(line, {{"CPU", cpuLoad}, {"VSE", allLoad}, {"MAX", maxLoad}, {"RAM", ramLoad}});
}

std::optional<std::string_view> MatchValuesLine(std::string_view line, const std::vector<std::pair<std::string_view, std::int32_t>>& values)
{
    return evaluate(line, [&](std::string_view condition) {
        std::string_view op, value;
        splitCondition(condition, op, value);
        // The value is converted first, so spacing mistakes give the conversion error.
        const std::int32_t constant = StrToInt(value);
        const std::string_view name = condition.substr(0, 3);
        for (const auto& [known, measured] : values)
            if (name == known) return compare(measured, parseOperator(op), constant);
        QStringList names;
        for (const auto& v : values) names << QString::fromUtf8(v.first.data(), qsizetype(v.first.size()));
        const QString last = names.takeLast();
        const QString all = names.isEmpty() ? last : QCoreApplication::translate("ConditionRules", "%1 nebo %2").arg(names.join(", "), last);
        throw AppError(QCoreApplication::translate("ConditionRules", "Neznámá veličina '%1' v podmínce (platí %2)")
                           .arg(QString::fromUtf8(name.data(), qsizetype(name.size())), all)
                           .toStdString());
    });
}

std::optional<std::string_view> MatchSoundLine(std::string_view line, double level, std::int32_t meterMax,
                                                  char32_t decimalSeparator)
{
    return MatchSoundLine(line, level, meterMax, SoundValues{}, decimalSeparator);
}

std::optional<std::string_view> MatchSoundLine(std::string_view line, double level, std::int32_t meterMax,
                                                  const SoundValues& values, char32_t decimalSeparator)
{
    if (decimalSeparator == 0) decimalSeparator = LocaleDecimalSeparator();
    // The percentage is computed once per line, before its first condition.
    const double percent = meterMax != 0 ? 100.0 * level / double(meterMax) : 0.0;
    return evaluate(line, [&](std::string_view condition) {
        std::string_view op, value;
        splitCondition(condition, op, value);
        // A number takes either separator, whatever the desktop's language: a line written
        // under another locale (or on a Czech Windows) means the same everywhere.
        double constant = 0;
        if (!TryStrToFloat(value, constant, decimalSeparator) &&
            !TryStrToFloat(value, constant, decimalSeparator == U',' ? U'.' : U','))
            constant = StrToFloat(value, decimalSeparator);
        const std::string_view name = condition.substr(0, 3);
        double measured = percent;
        if (name == "BAS")
            measured = values.bass;
        else if (name == "STR")
            measured = values.middle;
        else if (name == "VYS")
            measured = values.treble;
        else if (name == "TEP")
            measured = values.beat;
        else if (name == "BPM")
            measured = values.bpm;
        return compare(measured, parseOperator(op), constant);
    });
}

const std::vector<std::string>& DefaultKeyLines()
{
    static const std::vector<std::string> lines = {
        "10000000 KEY < 5;", "", "01000000 KEY > 64;KEY < 91;", "00100000 KEY > 95;KEY < 106;",
        "00010000 KEY > 111;KEY < 124;", "", "00001000 KEY = 13;", "00001000 KEY = 27;", "00001000 KEY = 32;", "",
        "00000100 KEY > 159;KEY < 166;", "", "00000100 KEY > 91;KEY < 94;", "00000100 KEY > 7;KEY < 10;",
        "00000100 KEY = 20;", "", "00000010 KEY > 36;KEY < 41;"};
    return lines;
}

const std::vector<std::string>& DefaultCpuLines()
{
    static const std::vector<std::string> lines = {
        "00000000 CPU = 0;", "10000000 CPU > 0;CPU < 12;", "11000000 CPU > 12;CPU < 24;",
        "11100000 CPU > 24;CPU < 36;", "11110000 CPU > 36;CPU < 48;", "11111000 CPU > 48;CPU < 60;",
        "11111100 CPU > 60;CPU < 72;", "11111110 CPU > 72;CPU < 94;", "11111111 CPU > 94;"};
    return lines;
}

std::vector<std::string> MemoLines(std::string_view text)
{
    std::vector<std::string> lines;
    if (text.empty()) return lines;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            lines.emplace_back(text.substr(start));
            break;
        }
        lines.emplace_back(text.substr(start, end - start));
        start = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
        if (start == text.size()) break;
    }
    return lines;
}

}  // namespace blinkora
