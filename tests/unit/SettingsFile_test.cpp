#include <QStringList>
#include <gtest/gtest.h>

#include "engine/settings/SettingsFile.h"
#include "platform/Convert.h"
#include "platform/ProfileFile.h"

using namespace blinkora;

TEST(ProfileFile, ReadsWithTheRulesOfTheProfileFunctions)
{
    const ProfileFile ini(QStringList{"", "[settings]", "  Led_Count =  12 ", "extern=True", "ExternTop=2",
                                      "SendOff=0", "Play = 0x3", "[Settings]", "Led_Count=99", "[ExternWnd]",
                                      "Top=0x20", "Left=$10", "Page=abc", "[>Sestava<]", "I=250"});
    EXPECT_EQ(ini.ReadString("SETTINGS", "led_count", "8"), "12");   // either case, blanks dropped, first wins
    EXPECT_EQ(ini.ReadBool("Settings", "Extern", false), false);     // True is no integer: the default
    EXPECT_EQ(ini.ReadBool("Settings", "ExternTop", false), true);   // 2 is true
    EXPECT_EQ(ini.ReadBool("Settings", "SendOff", true), false);
    EXPECT_EQ(ini.ReadInteger("Settings", "Play", 0), 3);
    EXPECT_EQ(ini.ReadInteger("ExternWnd", "Top", 10), 32);
    EXPECT_EQ(ini.ReadInteger("ExternWnd", "Left", 10), 16);
    EXPECT_EQ(ini.ReadInteger("ExternWnd", "Page", 7), 7);
    EXPECT_EQ(ini.ReadString("Main", "Page", "none"), "none");
    EXPECT_EQ(ini.ReadString("Settings", "Missing", "x"), "x");
}

TEST(ProfileFile, WritesSectionsInTheOrderOfTheirFirstKey)
{
    ProfileFile ini;
    ini.WriteString("Settings", "A", "1");
    ini.WriteInteger("Main", "Page", 3);
    ini.WriteBool("settings", "B", true);
    ini.WriteString("Settings", "a", "2");
    EXPECT_EQ(ini.lines(), (QStringList{"[Settings]", "a=2", "B=1", "[Main]", "Page=3"}));
}

TEST(SettingsFile, ListBlocks)
{
    using Blocks = QList<std::optional<QStringList>>;
    const std::optional<QStringList> none;
    const struct {
        const char* what;
        QStringList lines;
        Blocks blocks;
    } cases[] = {
        {"only the key part", {"[Settings]", "Led_Count=8"}, {none, none, none, none, none}},
        {"every block",
         {"[Main]", "[>Sestava<]", "I=250", "", "Řádek", "[><]", "[>MusicConditions<]", "[><]",
          "[>CPUConditions<]", "1 CPU > 5;", "[><]", "[>KEYConditions<]", "[><]", "[>Colors<]", "clRed", "[><]"},
         {QStringList{"I=250", "", "Řádek"}, QStringList{}, QStringList{"1 CPU > 5;"}, QStringList{},
          QStringList{"clRed"}}},
        {"colours before the sequence are not read",
         {"[>Colors<]", "clRed", "[><]", "[>Sestava<]", "1", "[><]"}, {QStringList{"1"}, none, none, none, none}},
        {"a list line [><] ends its block",
         {"[>Sestava<]", "1", "[><]", "2", "[><]"}, {QStringList{"1"}, none, none, none, none}},
        {"a header with a blank or in other case is no header",
         {"[>Sestava<] ", "1", "[><]", "[>sestava<]", "2", "[><]"}, {none, none, none, none, none}},
        {"a block without terminator runs to the end", {"[>Colors<]", "clRed", "clLime"},
         {none, none, none, none, QStringList{"clRed", "clLime"}}},
    };
    for (const auto& c : cases) EXPECT_EQ(LoadListBlocks(c.lines), c.blocks) << c.what;
    EXPECT_EQ(WithListBlocks({"[Main]"}, {{"a"}, {}, {}, {}, {"b"}}),
              (QStringList{"[Main]", "[>Sestava<]", "a", "[><]", "[>MusicConditions<]", "[><]", "[>CPUConditions<]",
                           "[><]", "[>KEYConditions<]", "[><]", "[>Colors<]", "b", "[><]"}));
    // A list line that would read back as other lines or as a marker is refused with its
    // reason, and the writer cannot emit it as such: every block reads back as it was
    // written, line for line.
    const QStringList bad[] = {{"1", "2\r\n[><]"}, {"[><]"}, {"a\rb"}, {"[>MusicConditions<]", "1"}, {"x\u2028y"}};
    for (const QStringList& rows : bad) {
        EXPECT_THROW(CheckListLines(rows), AppError) << rows.join('|').toStdString();
        const QStringList file = FileLines(FileText(WithListBlocks({"[Main]"}, {rows, {"11 SND > 1;"}, {}, {}, {}})));
        const auto blocks = LoadListBlocks(file);
        ASSERT_TRUE(blocks[0] && blocks[1]);
        EXPECT_EQ(blocks[0]->size(), rows.size()) << rows.join('|').toStdString();
        EXPECT_EQ(*blocks[1], QStringList{"11 SND > 1;"});
    }
    EXPECT_NO_THROW(CheckListLines({"I=250", "", "[>Sestava<] ", "0101"}));
}

TEST(SettingsFile, LinesOfAFile)
{
    EXPECT_EQ(FileLines("a\r\nb\r\n\r\nc\r\n"), (QStringList{"a", "b", "", "c"}));
    EXPECT_EQ(FileLines("a\nb"), (QStringList{"a", "b"}));
    // Not UTF-8: the Windows program's code page, Windows-1250.
    EXPECT_EQ(FileLines("\xe8\x61 \xf8\x9a\x9e\xf9"), QStringList{QString::fromUtf8("ča řšžů")});
    EXPECT_EQ(FileText({"a", "ř"}), QByteArray("a\r\n\xc5\x99\r\n"));
}
