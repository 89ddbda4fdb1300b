#include "machine/core/pic.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace machine {
namespace {

constexpr int M = Pic::kMaster;
constexpr int S = Pic::kSlave;

class PicTest : public ::testing::Test {
protected:
    void pulse(int line)
    {
        pic.set_irq(line, true);
        pic.set_irq(line, false);
    }
    void eoi_master() { pic.out8(0x20, 0x20); }
    void eoi_slave() { pic.out8(0xA0, 0x20); }

    Pic pic;
};

TEST_F(PicTest, ResetLeavesTheStartUpVectorBasesAndNothingMasked)
{
    pic.out8(0x21, 0xFF);
    pic.set_irq(5, true);
    pic.reset();
    EXPECT_EQ(pic.vector_base(M), 0x08);
    EXPECT_EQ(pic.vector_base(S), 0x70);
    EXPECT_EQ(pic.imr(M), 0x00);
    EXPECT_EQ(pic.irr(M), 0x00);
    EXPECT_FALSE(pic.interrupt_pending());
    pulse(1);
    EXPECT_EQ(pic.acknowledge(), 0x09);
    eoi_master();
    pulse(14);
    EXPECT_EQ(pic.acknowledge(), 0x76);
}

struct InitCase {
    const char* name;
    std::uint16_t command_port;
    std::vector<std::uint8_t> bytes; // ICW1 on the command port, the rest on the data port
    int chip;
    std::uint8_t base;
    std::uint8_t imr; // the data byte that follows the sequence must land in the mask
};

void PrintTo(const InitCase& c, std::ostream* os) { *os << c.name; }

class PicInit : public ::testing::TestWithParam<InitCase> {};

TEST_P(PicInit, SequenceSetsTheBaseAndThenTheMask)
{
    const InitCase& c = GetParam();
    Pic pic;
    pic.out8(c.command_port, c.bytes[0]);
    for (std::size_t i = 1; i < c.bytes.size(); ++i) pic.out8(static_cast<std::uint16_t>(c.command_port + 1), c.bytes[i]);
    pic.out8(static_cast<std::uint16_t>(c.command_port + 1), c.imr);
    EXPECT_EQ(pic.vector_base(c.chip), c.base);
    EXPECT_EQ(pic.imr(c.chip), c.imr);
    EXPECT_EQ(pic.vector_base(1 - c.chip), c.chip == M ? 0x70 : 0x08) << "the other chip is untouched";
}

INSTANTIATE_TEST_SUITE_P(
    Pic, PicInit,
    ::testing::Values(InitCase{"MasterCascadeWithIcw4", 0x20, {0x11, 0x20, 0x04, 0x01}, M, 0x20, 0xFB},
                      InitCase{"SlaveCascadeWithIcw4", 0xA0, {0x11, 0x28, 0x02, 0x01}, S, 0x28, 0xFE},
                      InitCase{"LowThreeBitsOfBaseIgnored", 0x20, {0x11, 0x0F, 0x04, 0x01}, M, 0x08, 0x00},
                      InitCase{"SingleWithoutIcw4HasNoIcw3", 0x20, {0x12, 0x40}, M, 0x40, 0x55},
                      InitCase{"CascadeWithoutIcw4", 0x20, {0x10, 0x50, 0x04}, M, 0x50, 0xAA},
                      InitCase{"SingleWithIcw4", 0x20, {0x13, 0x60, 0x01}, M, 0x60, 0x0F}),
    [](const auto& info) { return info.param.name; });

TEST_F(PicTest, Icw1ClearsMaskRequestsAndInService)
{
    pic.out8(0x21, 0xF0);
    pulse(4);
    pulse(1);
    pic.acknowledge();
    pic.out8(0x20, 0x11);
    EXPECT_EQ(pic.imr(M), 0x00);
    EXPECT_EQ(pic.irr(M), 0x00);
    EXPECT_EQ(pic.isr(M), 0x00);
}

TEST_F(PicTest, Icw1MakesAHeldLineRiseAgainBeforeItRequests)
{
    pic.set_irq(3, true);
    pic.out8(0x20, 0x11);
    pic.out8(0x21, 0x08);
    pic.out8(0x21, 0x04);
    pic.out8(0x21, 0x01);
    pic.set_irq(3, true);
    EXPECT_FALSE(pic.interrupt_pending());
    pic.set_irq(3, false);
    pic.set_irq(3, true);
    EXPECT_EQ(pic.acknowledge(), 0x0B);
}

TEST_F(PicTest, MaskedLineStaysRequestedUntilUnmasked)
{
    pic.out8(0x21, 0x08);
    pulse(3);
    EXPECT_EQ(pic.irr(M), 0x08);
    EXPECT_FALSE(pic.interrupt_pending());
    EXPECT_EQ(pic.in8(0x21), 0x08);
    pic.out8(0x21, 0x00);
    ASSERT_TRUE(pic.interrupt_pending());
    EXPECT_EQ(pic.acknowledge(), 0x0B);
    EXPECT_EQ(pic.isr(M), 0x08);
    EXPECT_EQ(pic.irr(M), 0x00);
}

TEST_F(PicTest, RequestsAreEdgeTriggered)
{
    pic.set_irq(4, true);
    EXPECT_EQ(pic.acknowledge(), 0x0C);
    eoi_master();
    pic.set_irq(4, true);
    EXPECT_FALSE(pic.interrupt_pending()) << "a line held high requests once";
    pic.set_irq(4, false);
    EXPECT_FALSE(pic.interrupt_pending());
    pic.set_irq(4, true);
    EXPECT_TRUE(pic.interrupt_pending());
}

TEST_F(PicTest, LowerNumberedLineGoesFirst)
{
    pulse(1);
    pulse(0);
    pulse(6);
    EXPECT_EQ(pic.acknowledge(), 0x08);
    eoi_master();
    EXPECT_EQ(pic.acknowledge(), 0x09);
    eoi_master();
    EXPECT_EQ(pic.acknowledge(), 0x0E);
}

TEST_F(PicTest, LowerPriorityWaitsWhileHigherIsInService)
{
    pulse(1);
    EXPECT_EQ(pic.acknowledge(), 0x09);
    pulse(1);
    pulse(5);
    EXPECT_FALSE(pic.interrupt_pending()) << "an equal or lower request waits for the EOI";
    eoi_master();
    EXPECT_EQ(pic.acknowledge(), 0x09);
}

TEST_F(PicTest, HigherPriorityNestsAndEoisUnwindInOrder)
{
    pulse(3);
    EXPECT_EQ(pic.acknowledge(), 0x0B);
    pulse(1);
    ASSERT_TRUE(pic.interrupt_pending());
    EXPECT_EQ(pic.acknowledge(), 0x09);
    EXPECT_EQ(pic.isr(M), 0x0A);
    eoi_master();
    EXPECT_EQ(pic.isr(M), 0x08) << "non-specific EOI ends the highest-priority one";
    eoi_master();
    EXPECT_EQ(pic.isr(M), 0x00);
}

TEST_F(PicTest, SpecificEoiEndsTheNamedLevelOnly)
{
    pulse(3);
    pic.acknowledge();
    pulse(1);
    pic.acknowledge();
    pic.out8(0x20, 0x63);
    EXPECT_EQ(pic.isr(M), 0x02);
    pic.out8(0x20, 0x65); // not in service: nothing happens
    EXPECT_EQ(pic.isr(M), 0x02);
    pic.out8(0x20, 0x61);
    EXPECT_EQ(pic.isr(M), 0x00);
}

TEST_F(PicTest, EoiWithNothingInServiceIsHarmless)
{
    eoi_master();
    pic.out8(0x20, 0x67);
    EXPECT_EQ(pic.isr(M), 0x00);
    pulse(7);
    EXPECT_EQ(pic.acknowledge(), 0x0F);
    EXPECT_EQ(pic.isr(M), 0x80) << "IR7 requested for real is a real interrupt";
}

TEST_F(PicTest, SlaveLineVectorsThroughTheSlaveAndHoldsMasterIr2)
{
    pulse(8);
    EXPECT_EQ(pic.irr(M), 0x04);
    ASSERT_TRUE(pic.interrupt_pending());
    EXPECT_EQ(pic.acknowledge(), 0x70);
    EXPECT_EQ(pic.isr(M), 0x04);
    EXPECT_EQ(pic.isr(S), 0x01);
    EXPECT_EQ(pic.irr(M), 0x00);
    EXPECT_EQ(pic.irr(S), 0x00);
    eoi_slave();
    eoi_master();
    EXPECT_EQ(pic.isr(M), 0x00);
    EXPECT_EQ(pic.isr(S), 0x00);
}

TEST_F(PicTest, SlaveLinesRankAtIr2)
{
    pulse(3);
    pulse(13);
    pulse(1);
    EXPECT_EQ(pic.acknowledge(), 0x09);
    eoi_master();
    EXPECT_EQ(pic.acknowledge(), 0x75);
    eoi_slave();
    eoi_master();
    EXPECT_EQ(pic.acknowledge(), 0x0B);
}

TEST_F(PicTest, SlaveOrdersItsOwnLines)
{
    pulse(12);
    pulse(9);
    EXPECT_EQ(pic.acknowledge(), 0x71);
    EXPECT_EQ(pic.irr(M), 0x00) << "IR4 waits behind the slave's own IR1";
    eoi_slave();
    EXPECT_EQ(pic.irr(M), 0x04) << "the slave asks again once its own in-service ends";
    EXPECT_FALSE(pic.interrupt_pending()) << "until the master's IR2 ends too";
    eoi_master();
    EXPECT_EQ(pic.acknowledge(), 0x74);
    pulse(8);
    EXPECT_FALSE(pic.interrupt_pending()) << "without special nesting a higher slave line waits as well";
    eoi_slave();
    eoi_master();
    EXPECT_EQ(pic.acknowledge(), 0x70);
}

TEST_F(PicTest, MasterLineAboveIr2InterruptsASlaveHandler)
{
    pulse(10);
    pic.acknowledge();
    pulse(0);
    ASSERT_TRUE(pic.interrupt_pending());
    EXPECT_EQ(pic.acknowledge(), 0x08);
    pulse(4);
    eoi_master();
    EXPECT_FALSE(pic.interrupt_pending()) << "IR4 still ranks below the slave in service";
}

TEST_F(PicTest, MaskedSlaveLineDoesNotReachTheMaster)
{
    pic.out8(0xA1, 0x01);
    pulse(8);
    EXPECT_EQ(pic.irr(S), 0x01);
    EXPECT_EQ(pic.irr(M), 0x00);
    pic.out8(0xA1, 0x00);
    EXPECT_EQ(pic.irr(M), 0x04);
    EXPECT_EQ(pic.acknowledge(), 0x70);
}

TEST_F(PicTest, MasterMaskOnIr2HoldsEverySlaveLine)
{
    pic.out8(0x21, 0x04);
    pulse(15);
    EXPECT_FALSE(pic.interrupt_pending());
    pic.out8(0x21, 0x00);
    EXPECT_EQ(pic.acknowledge(), 0x77);
    EXPECT_EQ(pic.isr(S), 0x80);
}

TEST_F(PicTest, AutoEoiLeavesNothingInService)
{
    pic.out8(0x20, 0x11);
    pic.out8(0x21, 0x08);
    pic.out8(0x21, 0x04);
    pic.out8(0x21, 0x03);
    pulse(1);
    EXPECT_EQ(pic.acknowledge(), 0x09);
    EXPECT_EQ(pic.isr(M), 0x00);
    pulse(5);
    EXPECT_TRUE(pic.interrupt_pending()) << "a lower line needs no EOI to follow";
    pulse(8);
    EXPECT_EQ(pic.acknowledge(), 0x70);
    EXPECT_EQ(pic.isr(M), 0x00) << "the master ends its IR2 at once";
    EXPECT_EQ(pic.isr(S), 0x01) << "the slave, without auto-EOI, still needs its EOI";
}

TEST_F(PicTest, SpuriousVectorIsIr7OfTheBaseAndSetsNothing)
{
    EXPECT_EQ(pic.acknowledge(), 0x0F);
    EXPECT_EQ(pic.isr(M), 0x00);
    pic.out8(0x20, 0x11);
    pic.out8(0x21, 0x20);
    pic.out8(0x21, 0x04);
    pic.out8(0x21, 0x01);
    EXPECT_EQ(pic.acknowledge(), 0x27);
    EXPECT_EQ(pic.isr(M), 0x00);
}

TEST_F(PicTest, SlaveRequestGoneBeforeAcknowledgeGivesSlaveSpurious)
{
    // The master latched IR2 on the rising edge; masking the slave line afterwards leaves it nothing to send.
    pulse(11);
    pic.out8(0xA1, 0x08);
    EXPECT_EQ(pic.irr(M), 0x04);
    EXPECT_EQ(pic.acknowledge(), 0x77);
    EXPECT_EQ(pic.isr(S), 0x00);
    EXPECT_EQ(pic.isr(M), 0x04) << "a spurious slave interrupt still needs its master EOI";
}

TEST_F(PicTest, Ocw3SelectsIrrOrIsrForCommandPortReads)
{
    pulse(6);
    pulse(3);
    pic.acknowledge();
    EXPECT_EQ(pic.in8(0x20), 0x40) << "IRR after reset";
    pic.out8(0x20, 0x0B);
    EXPECT_EQ(pic.in8(0x20), 0x08);
    EXPECT_EQ(pic.in8(0x20), 0x08) << "the choice stays until changed";
    pic.out8(0x20, 0x0A);
    EXPECT_EQ(pic.in8(0x20), 0x40);
    pic.out8(0x20, 0x08); // RR clear: the choice stays
    EXPECT_EQ(pic.in8(0x20), 0x40);
    EXPECT_EQ(pic.in8(0x21), 0x00) << "the data port reads the mask";
}

TEST_F(PicTest, Ocw3OnTheSlaveReadsTheSlave)
{
    pic.out8(0xA1, 0x20);
    pulse(13);
    EXPECT_EQ(pic.in8(0xA0), 0x20);
    pic.out8(0xA0, 0x0B);
    EXPECT_EQ(pic.in8(0xA0), 0x00);
    EXPECT_EQ(pic.in8(0x20), 0x00) << "the master's IRR is untouched by a masked slave line";
    EXPECT_EQ(pic.in8(0xA1), 0x20);
}

TEST_F(PicTest, PollReadsAndAcknowledgesTheHighestRequest)
{
    pulse(5);
    pulse(3);
    pic.out8(0x20, 0x0C);
    EXPECT_EQ(pic.in8(0x20), 0x83);
    EXPECT_EQ(pic.isr(M), 0x08);
    EXPECT_EQ(pic.in8(0x20), 0x20) << "one read per poll command; then IRR again";
    pic.out8(0x20, 0x0C);
    EXPECT_EQ(pic.in8(0x20), 0x00) << "IR5 waits behind IR3 in service";
}

TEST_F(PicTest, BadLinesAreIgnored)
{
    for (int line : {-1, 2, 16, 1000}) {
        pic.set_irq(line, true);
        pic.set_irq(line, false);
    }
    EXPECT_EQ(pic.irr(M), 0x00);
    EXPECT_EQ(pic.irr(S), 0x00);
    EXPECT_FALSE(pic.interrupt_pending());
}

TEST_F(PicTest, IgnoredOcw2FormsChangeNothing)
{
    pulse(3);
    pic.acknowledge();
    for (std::uint8_t v : {0x00, 0x40, 0x80, 0xC5}) pic.out8(0x20, v);
    EXPECT_EQ(pic.isr(M), 0x08);
    pic.out8(0x20, 0xA0); // rotate on non-specific EOI still ends it
    EXPECT_EQ(pic.isr(M), 0x00);
}

} // namespace
} // namespace machine
