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

TEST(OlaSlots, PixelsTakeThreeChannelsALedAcrossUniverses)
{
    std::vector<std::uint8_t> rgb;
    for (int k = 1; k <= 171; ++k) rgb.insert(rgb.end(), {std::uint8_t(k), 0x11, 0x22});
    OlaLayout layout;
    layout.universe = 5;
    layout.pixels = true;  // 510 channels a universe: 170 LEDs
    const auto u = OlaPixelUniverses(rgb.data(), 171, layout);
    ASSERT_EQ(u.size(), 2u);
    ASSERT_EQ(u.at(5).size(), 510u);
    EXPECT_EQ(std::vector<std::uint8_t>(u.at(5).begin() + 507, u.at(5).end()), (std::vector<std::uint8_t>{170, 0x11, 0x22}));
    EXPECT_EQ(u.at(6), (std::vector<std::uint8_t>{171, 0x11, 0x22}));
    // From channel 4: LED 1 is channels 4, 5, 6.
    layout.firstChannel = 4;
    const auto shifted = OlaPixelUniverses(rgb.data(), 1, layout);
    EXPECT_EQ(shifted.at(5), (std::vector<std::uint8_t>{0, 0, 0, 1, 0x11, 0x22}));
}
