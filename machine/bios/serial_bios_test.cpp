#include "machine/bios/serial_bios.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "machine/assembly/machine.h"
#include "machine/assembly/serial_board.h"
#include "machine/bios/data_area.h"
#include "machine/devices/uart.h"

namespace machine {
namespace {

using Attached = Profile::Serial::Attached;

Profile serial_profile(Attached com1, Attached com2 = Attached::Nothing, bool two_ports = true)
{
    Profile p;
    p.ports.com2 = two_ports;
    p.serial.com = {com1, com2, Attached::Nothing};
    return p;
}

Registers int14(Machine& m, std::uint8_t ah, std::uint8_t al = 0, std::uint16_t dx = 0)
{
    Registers r;
    r.ah = ah;
    r.al = al;
    r.dx = dx;
    m.interrupt(0x14, r);
    return r;
}

constexpr std::uint8_t k9600Even8 = 0xFB, k9600None8 = 0xE3;

TEST(SerialBios, InitialiseSetsTheRateAndRaisesDtrAndRts)
{
    Machine m{serial_profile(Attached::WrapPlug)};
    m.post();
    const Registers r = int14(m, 0x00, k9600Even8);
    EXPECT_EQ(r.ah, 0x60);
    EXPECT_EQ(r.al & 0xF0, 0xF0) << "the wrap plug shows CTS, DSR, RI and DCD";
    Uart& com1 = *m.serial().port(0);
    EXPECT_EQ(com1.divisor(), 12);
    EXPECT_EQ(m.in8(0x3FB), 0x1B);
    EXPECT_EQ(com1.control(), (ModemControl{.dtr = true, .rts = true}));
    EXPECT_EQ(int14(m, 0x00, 0x03).ah, 0x60);
    EXPECT_EQ(com1.divisor(), 0x417) << "rate code 0: 110 bit/s";
}

TEST(SerialBios, MissingPortReturnsAsItCame)
{
    Machine m{serial_profile(Attached::Nothing, Attached::Nothing, false)};
    m.post();
    const Registers r = int14(m, 0x00, k9600Even8, 1);
    EXPECT_EQ(r.ah, 0x00) << "the programs read this as no UART";
    EXPECT_EQ(r.al, k9600Even8);
    EXPECT_EQ(int14(m, 0x03, 0, 4).ax, 0x0300) << "a port number beyond the table";
}

TEST(SerialBios, SendAndReceiveThroughTheWrapPlug)
{
    Machine m{serial_profile(Attached::WrapPlug)};
    m.post();
    int14(m, 0x00, k9600Even8);
    EXPECT_EQ(int14(m, 0x01, 'Z').ah & 0x80, 0);
    const Nanos before = m.clock().now();
    const Registers got = int14(m, 0x02);
    EXPECT_EQ(got.ah, 0x00);
    EXPECT_EQ(got.al, 'Z');
    EXPECT_LT(m.clock().now() - before, 2 * kMillisecond) << "the frame takes 11 bits at 9600 bit/s";
    EXPECT_EQ(m.serial().port(0)->control(), (ModemControl{.dtr = true, .rts = false})) << "the receive drops RTS";
}

TEST(SerialBios, TimeOutsAfterTheCount)
{
    struct Case {
        const char* what;
        Attached com1;
        std::uint8_t ah;
        std::uint8_t timeout_bit;
        std::uint8_t msr;
    };
    const Case cases[] = {
        {"send with nothing on the connector: no DSR or CTS", Attached::Nothing, 0x01, 0x80, 0x00},
        {"receive with nothing sent (its RTS off: CTS too)", Attached::WrapPlug, 0x02, 0x80, 0xE0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Machine m{serial_profile(c.com1)};
        m.post();
        m.memory().write8(bda::kBase + bda::kComTimeouts, 3);
        int14(m, 0x00, k9600None8);
        const Nanos before = m.clock().now();
        const Registers r = int14(m, c.ah, 'x');
        const Nanos took = m.clock().now() - before;
        EXPECT_EQ(r.ah & 0x80, c.timeout_bit);
        EXPECT_GE(took, 3 * SerialBios::kTimeoutUnit);
        EXPECT_LT(took, 3 * SerialBios::kTimeoutUnit + kMillisecond);
        EXPECT_EQ(int14(m, 0x03).al & 0xF0, c.msr);
    }
}

TEST(SerialBios, BoardCableJoinsTheTwoPortsAndOneEndAloneHangsLoose)
{
    {
        Machine m{serial_profile(Attached::BoardCable, Attached::BoardCable)};
        m.post();
        int14(m, 0x00, k9600Even8, 1);
        int14(m, 0x00, k9600Even8, 0);
        EXPECT_EQ(int14(m, 0x01, 'q', 0).ah & 0x80, 0);
        const Registers got = int14(m, 0x02, 0, 1);
        EXPECT_EQ(got.ah, 0);
        EXPECT_EQ(got.al, 'q');
    }
    {
        Machine m{serial_profile(Attached::BoardCable, Attached::WrapPlug)};
        m.post();
        int14(m, 0x00, k9600Even8, 1);
        EXPECT_EQ(int14(m, 0x00, k9600Even8, 0).al & 0xF0, 0x00) << "nothing drives COM1's inputs";
    }
}

TEST(SerialBios, ComPortsInTheDataArea)
{
    Profile p;
    p.ports.com2 = true;
    p.ports.com3 = true;
    Machine m{p};
    m.post();
    EXPECT_EQ(m.read16(0x40, 0x00), 0x3F8);
    EXPECT_EQ(m.read16(0x40, 0x02), 0x2F8);
    EXPECT_EQ(m.read16(0x40, 0x04), 0x3E8);
    EXPECT_EQ((m.read16(0x40, bda::kEquipment) >> 9) & 7, 3);
}

} // namespace
} // namespace machine
