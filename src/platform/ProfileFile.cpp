#include "ProfileFile.h"

#include "Convert.h"

namespace blinkora {
namespace {

bool isHeader(const QString& line, QString* name = nullptr)
{
    const QString t = line.trimmed();
    if (!t.startsWith('[')) return false;
    const qsizetype close = t.indexOf(']');
    if (close < 0) return false;
    if (name) *name = t.mid(1, close - 1).trimmed();
    return true;
}

// Splits "key = value" into its trimmed parts; false for a line without '='.
bool splitKey(const QString& line, QString& key, QString& value)
{
    const qsizetype eq = line.indexOf('=');
    if (eq < 0) return false;
    key = line.left(eq).trimmed();
    value = line.mid(eq + 1).trimmed();
    return true;
}

}  // namespace

qsizetype ProfileFile::findSection(const QString& section) const
{
    QString name;
    for (qsizetype i = 0; i < lines_.size(); ++i)
        if (isHeader(lines_[i], &name) && name.compare(section.trimmed(), Qt::CaseInsensitive) == 0) return i;
    return -1;
}

QString ProfileFile::ReadString(const QString& section, const QString& key, const QString& fallback) const
{
    const qsizetype start = findSection(section);
    if (start < 0) return fallback;
    QString k, v;
    for (qsizetype i = start + 1; i < lines_.size() && !isHeader(lines_[i]); ++i)
        if (splitKey(lines_[i], k, v) && k.compare(key.trimmed(), Qt::CaseInsensitive) == 0) return v;
    return fallback;
}

int ProfileFile::ReadInteger(const QString& section, const QString& key, int fallback) const
{
    return StrToIntDef(ReadString(section, key, QString()).toStdString(), fallback);
}

bool ProfileFile::ReadBool(const QString& section, const QString& key, bool fallback) const
{
    return ReadInteger(section, key, fallback ? 1 : 0) != 0;
}

bool ProfileFile::BreaksLine(const QString& text)
{
    for (const QChar c : text)
        if (c == u'\r' || c == u'\n' || c == QChar(0) || c == QChar(0x2028) || c == QChar(0x2029)) return true;
    return false;
}

bool ProfileFile::HoldsControl(const QString& text)
{
    for (const QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || c == QChar(0x2028) || c == QChar(0x2029)) return true;
    return false;
}

void ProfileFile::WriteString(const QString& section, const QString& key, const QString& value)
{
    QString safe = value;
    if (BreaksLine(safe))
        for (QChar& c : safe)
            if (BreaksLine(QString(c))) c = u' ';
    const QString line = key + '=' + safe;
    qsizetype start = findSection(section);
    if (start < 0) {
        lines_ << '[' + section + ']' << line;
        return;
    }
    QString k, v;
    qsizetype end = start + 1;
    for (; end < lines_.size() && !isHeader(lines_[end]); ++end)
        if (splitKey(lines_[end], k, v) && k.compare(key.trimmed(), Qt::CaseInsensitive) == 0) {
            lines_[end] = line;
            return;
        }
    // After the section's last key, before any blank lines that end it.
    while (end > start + 1 && lines_[end - 1].trimmed().isEmpty()) --end;
    lines_.insert(end, line);
}

void ProfileFile::WriteInteger(const QString& section, const QString& key, int value)
{
    WriteString(section, key, QString::number(value));
}

void ProfileFile::WriteBool(const QString& section, const QString& key, bool value)
{
    WriteString(section, key, value ? "1" : "0");
}

}  // namespace blinkora
