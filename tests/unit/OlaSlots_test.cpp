#include "../../plugins/ola/OlaSlots.h"

#include <gtest/gtest.h>

#include <string>

TEST(OlaSlots, LedsFromTheFirstChannelRunOnIntoTheNextUniverses)
{
    OlaLayout layout;
    layout.universe = 3;
    layout.firstChannel = 510;
    layout.lit = 200;
    layout.dark = 10;
    const auto u = OlaUniverses("1011", layout);
    ASSERT_EQ(u.size(), 2u);
    // Channels 510, 511, 512 of universe 3 (below them 0), then channel 1 of universe 4.
    ASSERT_EQ(u.at(3).size(), 512u);
    EXPECT_EQ(u.at(3)[508], 0);
    EXPECT_EQ(u.at(3)[509], 200);
    EXPECT_EQ(u.at(3)[510], 10);
    EXPECT_EQ(u.at(3)[511], 200);
    ASSERT_EQ(u.at(4).size(), 1u);
    EXPECT_EQ(u.at(4)[0], 200);

    layout.firstChannel = 1;
    const auto many = OlaUniverses(std::string(600, '1'), layout);
    ASSERT_EQ(many.size(), 2u);
    EXPECT_EQ(many.at(3).size(), 512u);
    EXPECT_EQ(many.at(4).size(), 88u);
    EXPECT_TRUE(OlaUniverses("", layout).empty());  // no LED, no channel
}
