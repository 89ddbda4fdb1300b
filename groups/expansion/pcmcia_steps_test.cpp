// The wrap test's tables: the card offset register and window offset that put each address step's card address
// under the window's byte, and the words of the data lines.
#include "groups/expansion/pcmcia_steps.h"

#include <gtest/gtest.h>

namespace groups::expansion {
namespace {

TEST(PcmciaSteps, EachAddressStepLandsOnItsCardAddress)
{
    const struct {
        std::size_t step;
        AddressStep expected;
    } cases[] = {
        {0, {0x3F30, 0x0000, 0x0000000}},   {1, {0x3F30, 0x0001, 0x0000001}},  {16, {0x3F30, 0x8000, 0x0008000}},
        {17, {0x3F40, 0x0000, 0x0010000}},  {21, {0x0030, 0x0000, 0x0100000}}, {26, {0x1F30, 0x0000, 0x2000000}},
        {27, {0x3F20, 0xFFFF, 0x3FFFFFF}},
    };
    for (const auto& c : cases) {
        const AddressStep s = address_step(c.step);
        EXPECT_EQ(s.card_offset, c.expected.card_offset) << c.step;
        EXPECT_EQ(s.window_offset, c.expected.window_offset) << c.step;
        EXPECT_EQ(s.card_address, c.expected.card_address) << c.step;
    }
    // Every step: the window's byte at D0000h + offset, moved by the card offset in 4 KB units, modulo 64 MB.
    for (std::size_t k = 0; k < kAddressSteps; ++k) {
        const AddressStep s = address_step(k);
        const std::uint32_t card = (0xD0000u + s.window_offset + (std::uint32_t{s.card_offset} << 12)) & 0x3FFFFFF;
        EXPECT_EQ(card, s.card_address) << k;
        EXPECT_EQ(s.card_address, k == 0 ? 0u : k == kAddressSteps - 1 ? 0x3FFFFFFu : 1u << (k - 1)) << k;
    }
}

TEST(PcmciaSteps, DataWordsWalkAOneThenThePatterns)
{
    const auto walking = data_words(false);
    ASSERT_EQ(walking.size(), 27u);
    for (unsigned bit = 0; bit < 16; ++bit) EXPECT_EQ(walking[bit], 1u << bit) << bit;
    EXPECT_EQ(std::vector<std::uint16_t>(walking.begin() + 16, walking.end()),
              (std::vector<std::uint16_t>{0xAAAA, 0x5555, 0xAA55, 0x55AA, 0xA5A5, 0x5A5A, 0x00FF, 0xFF00, 0xF0F0,
                                          0x0F0F, 0xFFFF}));
    const auto zero_first = data_words(true);
    ASSERT_EQ(zero_first.size(), 28u);
    EXPECT_EQ(zero_first[0], 0x0000);
    EXPECT_EQ(zero_first[1], 0x0001);
}

} // namespace
} // namespace groups::expansion
