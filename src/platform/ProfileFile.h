#pragma once
// Keys in INI form with the rules of the classic profile functions: section and key names
// compare without regard to letter case, blanks around names and values do not count,
// the first matching section and key win, and a key written to a section that is not
// there yet appends the section at the end.
#include <QString>
#include <QStringList>

namespace blinkora {

class ProfileFile {
public:
    ProfileFile() = default;
    explicit ProfileFile(const QStringList& lines) : lines_(lines) {}

    QString ReadString(const QString& section, const QString& key, const QString& fallback) const;
    // An integer key: decimal, "$" or "0x" hexadecimal; anything else gives fallback.
    int ReadInteger(const QString& section, const QString& key, int fallback) const;
    // A boolean key: an integer, any value but 0 being true; anything else gives fallback.
    bool ReadBool(const QString& section, const QString& key, bool fallback) const;

    // A value is one line of the file: a line break (CR, LF, U+2028, U+2029) or NUL in it
    // is written as a blank, so that no value can end its line and start a key or a section
    // of its own (the ways in refuse such values with their reason before they get here).
    void WriteString(const QString& section, const QString& key, const QString& value);
    // Whether text holds a character that cannot stand in a line of the file.
    static bool BreaksLine(const QString& text);
    // Whether text holds a control character (C0, DEL) or a line or paragraph separator:
    // what no name or login kept in a line may hold.
    static bool HoldsControl(const QString& text);
    void WriteInteger(const QString& section, const QString& key, int value);
    void WriteBool(const QString& section, const QString& key, bool value);

    const QStringList& lines() const { return lines_; }

private:
    // Index of the section's header line, or -1.
    qsizetype findSection(const QString& section) const;
    QStringList lines_;
};

}  // namespace blinkora
