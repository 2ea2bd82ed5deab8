// Every key of Settings.ini written with hostile values (line breaks of every kind, NUL,
// section headers, block markers, blanks at either end) and the file read back: each key
// holds what was written, as one line, and the file has no section, key or block that
// was not written.
#include <QByteArray>
#include <QSet>
#include <QStringList>

#include "FuzzCheck.h"
#include "engine/settings/SettingsFile.h"
#include "engine/settings/SettingsKeys.h"
#include "platform/ProfileFile.h"

using namespace blinkora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The input's pieces between 0x01 bytes are the values, given to the keys in turn.
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    QStringList pieces = text.split(QChar(1));
    ProfileFile ini;
    QList<QString> written;
    QSet<QString> sections;
    qsizetype next = 0;
    for (const SettingKey& k : settingKeys()) {
        const QString value = pieces[next++ % pieces.size()];
        ini.WriteString(k.section, k.key, value);
        written << value;
        sections << QString::fromLatin1(k.section).toLower();
    }
    // A list with the same values as lines, as the file's blocks hold them.
    QList<QStringList> lists;
    for (qsizetype i = 0; i < BlockHeaders().size(); ++i) lists << pieces;

    const QStringList lines = FileLines(FileText(WithListBlocks(ini.lines(), lists)));
    const ProfileFile reread(lines);
    qsizetype i = 0;
    for (const SettingKey& k : settingKeys()) {
        QString expected = written[i++];
        for (QChar& c : expected)
            if (ProfileFile::BreaksLine(QString(c))) c = u' ';
        FUZZ_CHECK(reread.ReadString(k.section, k.key, QStringLiteral("\x01missing")) == expected.trimmed());
    }
    // Only the sections written, each once, and only the keys written in them; then the
    // blocks, each whole.
    QSet<QString> seen;
    qsizetype keyLines = 0;
    qsizetype at = 0;
    for (; at < lines.size() && !BlockHeaders().contains(lines[at]); ++at) {
        const QString t = lines[at].trimmed();
        if (t.startsWith('[')) {
            const QString name = t.mid(1, t.indexOf(']') - 1).trimmed().toLower();
            FUZZ_CHECK(sections.contains(name) && !seen.contains(name));
            seen << name;
        } else {
            FUZZ_CHECK(t.contains('='));
            ++keyLines;
        }
    }
    FUZZ_CHECK(seen == sections);
    FUZZ_CHECK(keyLines == qsizetype(settingKeys().size()));
    const auto blocks = LoadListBlocks(lines);
    for (qsizetype b = 0; b < blocks.size(); ++b) {
        FUZZ_CHECK(blocks[b].has_value() && blocks[b]->size() == pieces.size());
        for (qsizetype l = 0; l < pieces.size(); ++l) FUZZ_CHECK((*blocks[b])[l] == ListLineAsWritten(pieces[l]));
    }
    return 0;
}
