#include "machine/core/registers.h"

#include <gtest/gtest.h>

namespace machine {
namespace {

TEST(Registers, HalvesAliasTheWordRegisters)
{
    Registers r;
    r.ax = 0x1234;
    EXPECT_EQ(r.ah, 0x12);
    EXPECT_EQ(r.al, 0x34);
    r.dh = 0xAB;
    r.dl = 0xCD;
    EXPECT_EQ(r.dx, 0xABCD);
    r.cl = 0xFF;
    EXPECT_EQ(r.cx, 0x00FF) << "writing one half leaves the other";
    r.ebx = 0x12345678;
    EXPECT_EQ(r.bx, 0x5678);
    EXPECT_EQ(r.bh, 0x56);
    EXPECT_EQ(r.ebx_high, 0x1234);
    r.bx = 0;
    EXPECT_EQ(r.ebx, 0x12340000u) << "the 16-bit register is the low half";
}

TEST(Registers, FlagsSetAndClearOneBitEach)
{
    Registers r;
    r.set_cf(true);
    r.set_zf(true);
    r.set_iflag(true);
    EXPECT_EQ(r.flags, 0x0002 | Registers::kCarry | Registers::kZero | Registers::kInterrupt);
    r.set_zf(false);
    EXPECT_TRUE(r.cf());
    EXPECT_FALSE(r.zf());
    EXPECT_TRUE(r.iflag());
}

} // namespace
} // namespace machine
