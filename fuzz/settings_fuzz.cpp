// Settings.ini as another program, an older version or a damaged disk left it: the keys
// the program reads, the five list blocks, and a save of what was read, read back.
#include <QByteArray>
#include <QStringList>

#include "FuzzCheck.h"
#include "engine/settings/SettingsFile.h"
#include "platform/ProfileFile.h"

using namespace blinkora;

namespace {

struct Key {
    const char* section;
    const char* name;
};
const Key kKeys[] = {{"Settings", "Led_Count"}, {"Settings", "Off_Format"}, {"Settings", "Extern"},
                     {"Settings", "ExternTop"}, {"Settings", "SendOff"},    {"Settings", "Play"},
                     {"Settings", "ExternBlendValue"}, {"Settings", "PlugIn"}, {"Settings", "Minimize"},
                     {"ExternWnd", "Top"},      {"ExternWnd", "Left"},      {"Main", "Page"},
                     {"Main", "BackColor"},     {"Key", "Gain"},            {"Music", "Buf_Size"},
                     {"Music", "Frame_Rate"},   {"Music", "Buf_Cnt"},       {"Music", "Bits"},
                     {"Music", "Wave_Device"},  {"Music", "Gain"},          {"Music", "Max"},
                     {"Music", "Timer"}};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QStringList lines = FileLines(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    for (const QString& line : lines) FUZZ_CHECK(!line.contains('\r') && !line.contains('\n'));
    const ProfileFile ini(lines);

    // The save writes every key afresh, in the program's order, then the lists.
    ProfileFile saved;
    QStringList values;
    for (const Key& k : kKeys) {
        const QString v = ini.ReadString(k.section, k.name, "default");
        FUZZ_CHECK(v == v.trimmed());
        (void)ini.ReadInteger(k.section, k.name, 0);
        (void)ini.ReadBool(k.section, k.name, false);
        values << v;
        saved.WriteString(k.section, k.name, v);
    }
    const auto blocks = LoadListBlocks(lines);
    FUZZ_CHECK(blocks.size() == BlockHeaders().size());
    QList<QStringList> lists;
    for (const auto& b : blocks) {
        if (b) FUZZ_CHECK(!b->contains(kBlockTerminator));
        lists << b.value_or(QStringList());
    }

    // What was read is what a save keeps: every key's value and every list, but for lines
    // that would read back as block markers (a block's header read into an earlier block),
    // which are written so that they cannot.
    for (QStringList& list : lists)
        for (QString& line : list) line = ListLineAsWritten(line);
    const QStringList again = FileLines(FileText(WithListBlocks(saved.lines(), lists)));
    const ProfileFile reread(again);
    // A NUL or a line separator inside a value is written as a blank (no value can end its
    // line in the file); everything else comes back as it was.
    for (qsizetype i = 0; i < values.size(); ++i) {
        QString kept = values[i];
        for (QChar& c : kept)
            if (ProfileFile::BreaksLine(QString(c))) c = u' ';
        FUZZ_CHECK(reread.ReadString(kKeys[i].section, kKeys[i].name, "missing") == kept.trimmed());
    }
    const auto blocksAgain = LoadListBlocks(again);
    for (qsizetype i = 0; i < lists.size(); ++i) FUZZ_CHECK(blocksAgain[i] && *blocksAgain[i] == lists[i]);
    return 0;
}
