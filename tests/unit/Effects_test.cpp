// Effect rows: their syntax and refusals, and each effect's frames as pure functions of the
// time, the parameters and the rule values.
#include "engine/effects/Effects.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace blinkora;

namespace {

Effect parse(const char* row, const std::array<bool, kRuleValues>& rules = AllRuleValues())
{
    QString why;
    const auto e = ParseEffect(row, &why, rules);
    EXPECT_TRUE(e) << row << ": " << why.toStdString();
    return e ? *e : Effect{};
}

struct Frame {
    std::vector<std::uint8_t> rgb;
    std::string lit;
    std::uint32_t at(int k) const { return std::uint32_t(rgb[3 * k]) << 16 | std::uint32_t(rgb[3 * k + 1]) << 8 | rgb[3 * k + 2]; }
};

Frame draw(const char* row, double ms, int leds, const EffectInputs& in = {})
{
    Frame f;
    DrawEffect(parse(row), ms, in, leds, f.rgb, f.lit);
    return f;
}

}  // namespace

TEST(Effects, RowsAreParsedOrRefusedWithTheirReason)
{
    EXPECT_TRUE(IsEffectRow("E=rainbow"));
    for (const char* old : {"", "E", "e=rainbow", "1111", "I=250", "EE=x"}) EXPECT_FALSE(IsEffectRow(old)) << old;
    for (const char* good : {"E=rainbow,speed=120", "E=chase,colors=R.G.B,size=3,speed=200", "E=meter,value=BAS,colors=G.Y.R",
                             "E=flash,colors=W,decay=300", "E=fire,seg=1-75", "E=solid,colors=#ff8000", "E=gradient,dir=rev,speed=0",
                             "E=sparkle,intensity=10", "E=strobe", "E=breathe,level=40,hold=5000", "E=spectrum"})
        parse(good);
    const struct {
        const char* row;
        const char* says;
    } refused[] = {
        {"E=disco", "Neznámý efekt „disco“"},
        {"E=chase,decay=10", "nemá parametr „decay“"},
        {"E=chase,speed", "nemá hodnotu"},
        {"E=chase,speed=", "nemá hodnotu"},
        {"E=chase,speed=fast", "je číslo od 0 do 1000"},
        {"E=chase,speed=1001", "je číslo od 0 do 1000"},
        {"E=chase,speed=nan", "je číslo"},
        {"E=chase,colors=R.red", "Barva „red“"},
        {"E=chase,colors=", "nemá hodnotu"},
        {"E=chase,dir=up", "fwd nebo rev"},
        {"E=fire,seg=10-5", "Úsek efektu"},
        {"E=fire,seg=0-5", "Úsek efektu"},
        {"E=fire,seg=5", "Úsek efektu"},
    };
    for (const auto& r : refused) {
        QString why;
        EXPECT_FALSE(ParseEffect(r.row, &why, AllRuleValues())) << r.row;
        EXPECT_TRUE(why.contains(QString::fromUtf8(r.says))) << r.row << ": " << why.toStdString();
    }
    // A rule value only where its mode runs the line.
    std::array<bool, kRuleValues> cpuRam{};
    cpuRam[int(RuleValue::CPU)] = cpuRam[int(RuleValue::RAM)] = true;
    QString why;
    EXPECT_FALSE(ParseEffect("E=meter,value=BAS", &why, cpuRam));
    EXPECT_TRUE(why.contains("BAS")) << why.toStdString();
    EXPECT_TRUE(ParseEffect("E=meter,value=CPU", &why, cpuRam));
    EXPECT_FALSE(ParseEffect("E=meter,value=CPU", &why, {}));  // the light show has none
}

TEST(Effects, EachFrameIsAFunctionOfTheTimeAndTheParameters)
{
    // A chase at speed 100 runs 10 LEDs a second, its tail fading behind the head.
    Frame f = draw("E=chase,colors=R,size=2", 450, 10);
    EXPECT_EQ(f.lit, "0001100000");
    EXPECT_EQ(f.at(4), 0xff0000u);
    EXPECT_EQ(f.at(3), 0x800000u);
    EXPECT_EQ(draw("E=chase,colors=R,size=1,speed=200", 450, 10).lit, "0000000001");
    EXPECT_EQ(draw("E=chase,colors=R,size=1,dir=rev", 0, 10).lit, "0000000001");
    // The next colour each lap.
    EXPECT_EQ(draw("E=chase,colors=R.G,size=1", 1050, 10).at(0), 0x00ff00u);
    // A rainbow turns once in 5 s at speed 100: a quarter turn in 1.25 s.
    EXPECT_EQ(draw("E=rainbow", 0, 4).at(0), 0xff0000u);
    EXPECT_EQ(draw("E=rainbow", 1250, 4).at(0), 0x80ff00u);  // hue 90
    EXPECT_EQ(draw("E=rainbow", 5000, 4).at(0), 0xff0000u);
    // A meter's length follows its value.
    EXPECT_EQ(draw("E=meter,value=0", 0, 10).lit, "0000000000");
    EXPECT_EQ(draw("E=meter,value=50", 0, 10).lit, "1111100000");
    EXPECT_EQ(draw("E=meter,value=100", 0, 10).lit, "1111111111");
    Frame m = draw("E=meter,value=100,colors=G.R", 0, 3);
    EXPECT_EQ(m.at(0), 0x00ff00u);
    EXPECT_EQ(m.at(2), 0xff0000u);
    // A flash fades over its decay.
    EXPECT_EQ(draw("E=flash,colors=W,decay=300", 0, 1).at(0), 0xffffffu);
    EXPECT_EQ(draw("E=flash,colors=W,decay=300", 150, 1).at(0), 0x808080u);
    EXPECT_EQ(draw("E=flash,colors=W,decay=300", 300, 1).lit, "0");
    // A segment draws its LEDs and leaves the rest as they were.
    Frame s;
    s.rgb.assign(3 * 6, 7);
    s.lit = "111111";
    DrawEffect(parse("E=solid,colors=B,seg=2-3"), 0, {}, 6, s.rgb, s.lit);
    EXPECT_EQ(s.at(0), 0x070707u);
    EXPECT_EQ(s.at(1), 0x0000ffu);
    EXPECT_EQ(s.at(2), 0x0000ffu);
    EXPECT_EQ(s.at(3), 0x070707u);
    // A segment past the strip draws what there is of it.
    EXPECT_EQ(draw("E=solid,seg=3-99", 0, 4).lit, "0011");
    // Level, and a strobe's duty.
    EXPECT_EQ(draw("E=solid,colors=W,level=50", 0, 1).at(0), 0x808080u);
    EXPECT_EQ(draw("E=strobe,intensity=50", 50, 1).lit, "1");
    EXPECT_EQ(draw("E=strobe,intensity=50", 150, 1).lit, "0");
    // The same time gives the same frame: sparkle and fire too.
    EXPECT_EQ(draw("E=sparkle,intensity=50", 1234, 50).rgb, draw("E=sparkle,intensity=50", 1234, 50).rgb);
    EXPECT_EQ(draw("E=fire", 777, 50).rgb, draw("E=fire", 777, 50).rgb);
}

TEST(Effects, AParameterFollowsARuleValueOverItsRange)
{
    EffectInputs in;
    in.values[int(RuleValue::BAS)] = 50;
    EXPECT_EQ(draw("E=meter,value=BAS", 0, 10, in).lit, "1111100000");
    in.values[int(RuleValue::BAS)] = 100;
    EXPECT_EQ(draw("E=meter,value=BAS", 0, 10, in).lit, "1111111111");
    // SND over its meter's maximum; KEY over 0 … 255; CPU onto level.
    in.soundMax = 1000;
    in.values[int(RuleValue::SND)] = 250;
    EXPECT_EQ(draw("E=meter,value=SND", 0, 8, in).lit, "11000000");
    in.values[int(RuleValue::CPU)] = 50;
    EXPECT_EQ(draw("E=solid,colors=W,level=CPU", 0, 1, in).at(0), 0x808080u);
    // The spectrum: bass at the start, treble at the end.
    in.values[int(RuleValue::BAS)] = 100;
    in.values[int(RuleValue::STR)] = 0;
    in.values[int(RuleValue::VYS)] = 0;
    Frame sp = draw("E=spectrum", 0, 5, in);
    EXPECT_EQ(sp.lit, "11000");
}
