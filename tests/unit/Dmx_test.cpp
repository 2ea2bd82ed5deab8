#include "../../plugins/network/Dmx.h"

#include <gtest/gtest.h>

TEST(Dmx, SlotsOfAFormat)
{
    EXPECT_EQ(DmxSlots("101"), (std::vector<std::uint8_t>{255, 0, 255}));
    EXPECT_EQ(DmxSlots(""), std::vector<std::uint8_t>{0});
    EXPECT_EQ(DmxSlots(std::string(600, '1').c_str()).size(), 512u);
}

TEST(Dmx, E131FieldsAtTheirOffsets)
{
    std::array<std::uint8_t, 16> cid{};
    for (int i = 0; i < 16; ++i) cid[std::size_t(i)] = std::uint8_t(i + 1);
    const auto p = E131Packet(cid, "Blinkora", 100, 7, 0x0102, {255, 0, 255});
    ASSERT_EQ(p.size(), 129u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&p[4]), 9), "ASC-E1.17");
    EXPECT_EQ((p[16] << 8 | p[17]), 0x7000 | (129 - 16));
    EXPECT_EQ(p[21], 4);
    EXPECT_EQ(p[22], 1);
    EXPECT_EQ(p[37], 16);
    EXPECT_EQ((p[38] << 8 | p[39]), 0x7000 | (129 - 38));
    EXPECT_EQ(p[43], 2);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&p[44])), "Blinkora");
    EXPECT_EQ(p[108], 100);
    EXPECT_EQ(p[111], 7);
    EXPECT_EQ((p[113] << 8 | p[114]), 0x0102);
    EXPECT_EQ((p[115] << 8 | p[116]), 0x7000 | (129 - 115));
    EXPECT_EQ(p[117], 2);
    EXPECT_EQ(p[118], 0xa1);
    EXPECT_EQ((p[121] << 8 | p[122]), 1);
    EXPECT_EQ((p[123] << 8 | p[124]), 4);
    EXPECT_EQ(p[125], 0);
    EXPECT_EQ(p[126], 255);
    EXPECT_EQ(p[127], 0);
    EXPECT_EQ(p[128], 255);
    EXPECT_EQ(E131Multicast(0x0102), "239.255.1.2");
}

TEST(Dmx, ArtDmxFieldsAtTheirOffsets)
{
    const auto p = ArtDmxPacket(9, 0x1234, {255, 0, 255});
    ASSERT_EQ(p.size(), 22u);  // the data padded to an even length
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(p.data())), "Art-Net");
    EXPECT_EQ(p[8], 0x00);
    EXPECT_EQ(p[9], 0x50);
    EXPECT_EQ(p[10], 0);
    EXPECT_EQ(p[11], 14);
    EXPECT_EQ(p[12], 9);
    EXPECT_EQ(p[14], 0x34);
    EXPECT_EQ(p[15], 0x12);
    EXPECT_EQ((p[16] << 8 | p[17]), 4);
    EXPECT_EQ(p[18], 255);
    EXPECT_EQ(p[20], 255);
    EXPECT_EQ(p[21], 0);
}

TEST(Dmx, ManyLedsSpanUniversesThatASyncPacketShowsTogether)
{
    std::string format(600, '0');
    format[0] = format[511] = format[512] = format[599] = '1';
    const auto universes = DmxUniverses(format.c_str());
    ASSERT_EQ(universes.size(), 2u);
    EXPECT_EQ(universes[0].size(), 512u);
    EXPECT_EQ(universes[1].size(), 88u);
    EXPECT_EQ(universes[0][0], 255);
    EXPECT_EQ(universes[0][511], 255);
    EXPECT_EQ(universes[1][0], 255);  // LED 513 is slot 1 of the next universe
    EXPECT_EQ(universes[1][87], 255);
    EXPECT_EQ(universes[1][1], 0);
    EXPECT_EQ(DmxUniverses("").size(), 1u);
    EXPECT_EQ(DmxUniverses(std::string(512, '1').c_str()).size(), 1u);

    const std::array<std::uint8_t, 16> cid{1, 2, 3};
    const auto data = E131Packet(cid, "B", 100, 5, 8, universes[1], 63999);
    EXPECT_EQ((data[109] << 8 | data[110]), 63999);  // the synchronisation address
    const auto sync = E131SyncPacket(cid, 17, 63999);
    ASSERT_EQ(sync.size(), 49u);
    EXPECT_EQ((sync[0] << 8 | sync[1]), 0x0010);
    EXPECT_EQ((sync[16] << 8 | sync[17]), 0x7000 | 33);
    EXPECT_EQ((sync[18] << 24 | sync[19] << 16 | sync[20] << 8 | sync[21]), 0x08);  // VECTOR_ROOT_E131_EXTENDED
    EXPECT_EQ(sync[22], 1);
    EXPECT_EQ((sync[38] << 8 | sync[39]), 0x7000 | 11);
    EXPECT_EQ((sync[40] << 24 | sync[41] << 16 | sync[42] << 8 | sync[43]), 0x01);  // synchronisation
    EXPECT_EQ(sync[44], 17);
    EXPECT_EQ((sync[45] << 8 | sync[46]), 63999);
    EXPECT_EQ((sync[47] << 8 | sync[48]), 0);
}
