#include "engine/output/ColorText.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/Convert.h"

using namespace blinkora;

TEST(ColorText, TableHas52UniqueNamesAndValues)
{
    std::size_t n = 0;
    const ColorName* table = ColorTable(n);
    ASSERT_EQ(n, 52u);
    std::set<std::string> names;
    std::set<TColor> values;
    for (std::size_t i = 0; i < n; ++i) {
        names.insert(table[i].name);
        values.insert(table[i].value);
        // Every name reads back to its value and every value writes as its name.
        EXPECT_EQ(TextToColor(table[i].name), table[i].value);
        EXPECT_EQ(ColorToText(table[i].value), table[i].name);
    }
    EXPECT_EQ(names.size(), 52u);
    EXPECT_EQ(values.size(), 52u);
    EXPECT_EQ(TextToColor("clMenuBar"), TColor(0xFF00001E));
    EXPECT_EQ(TextToColor("clHotLight"), TColor(0xFF00001A));
}

TEST(ColorText, ColoursToText)
{
    EXPECT_EQ(ColorToText(RGBColor(0, 255, 0)), "clLime");
    EXPECT_EQ(ColorToText(RGBColor(255, 128, 0)), "$000080FF");
    EXPECT_EQ(ColorToText(0), "clBlack");
    EXPECT_EQ(ColorToText(RGBColor(1, 2, 3)), "$00030201");
    EXPECT_EQ(ColorToText(TColor(0xFF000019)), "$FF000019");  // system index 25 has no name
}

TEST(ColorText, TextsToColours)
{
    for (const char* red : {"clRed", "CLRED", "clred", "255", "$FF", "$000000FF"}) EXPECT_EQ(TextToColor(red), 255) << red;
    EXPECT_EQ(TextToColor("clBlack"), 0);
    EXPECT_EQ(TextToColor("-1"), -1);
    EXPECT_FALSE(TryTextToColor("Red").has_value());
    EXPECT_FALSE(TryTextToColor("").has_value());
    EXPECT_THROW(TextToColor("clPink"), ConvertError);
}
