#include "machine/bios/printer_bios.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "machine/assembly/machine.h"
#include "machine/bios/data_area.h"
#include "machine/devices/lpt.h"

namespace machine {
namespace {

using Attached = Profile::Printer::Attached;

Profile printer_profile(Attached attached, bool select_held = true)
{
    Profile p;
    p.printer.attached = attached;
    p.printer.select_held = select_held;
    return p;
}

Registers int17(Machine& m, std::uint8_t ah, std::uint8_t al = 0, std::uint16_t dx = 0)
{
    Registers r;
    r.ah = ah;
    r.al = al;
    r.dx = dx;
    m.interrupt(0x17, r);
    return r;
}

// Started, and past the printer's reset that the start began.
void start(Machine& m)
{
    m.post();
    m.wait(ParallelPort::kPrinterResetTime);
}

// What the printer tests make of a character's status: 0 good, else their error code.
std::uint8_t printer_test_code(std::uint8_t ah)
{
    if ((ah & 0x39) == 0x10) return 0;
    if ((ah & 0x30) == 0x30) return 0x40;
    if (ah & 0x10) return 0x10;
    if (ah & 0x20) return 0x20;
    if (ah & 0x08) return 0x08;
    return 0x01;
}

struct StateCase {
    const char* name;
    Attached attached;
    bool select_held;
    std::uint8_t status;     // AH=02h
    std::uint8_t print;      // AH=00h
    std::uint8_t initialise; // AH=01h, read as the pulse ends
    std::uint8_t code;       // what the printer test reports for the printed character
};

void PrintTo(const StateCase& c, std::ostream* os) { *os << c.name; }

class PrinterBiosStates : public testing::TestWithParam<StateCase> {};

TEST_P(PrinterBiosStates, StatusInAh)
{
    const StateCase& c = GetParam();
    Machine m{printer_profile(c.attached, c.select_held)};
    start(m);
    EXPECT_EQ(int17(m, 0x02).ah, c.status);
    const Registers printed = int17(m, 0x00, 'A');
    EXPECT_EQ(printed.ah, c.print);
    EXPECT_EQ(printed.al, 'A');
    EXPECT_EQ(printer_test_code(printed.ah), c.code);
    EXPECT_EQ(int17(m, 0x01).ah, c.initialise);
    EXPECT_EQ(m.lpt().printed(), c.attached == Attached::Printer ? "A" : "");
}

const StateCase kStates[] = {
    {"Ready", Attached::Printer, true, 0x90, 0x90, 0x10, 0x00},
    {"OffLine", Attached::OffLine, true, 0x18, 0x19, 0x18, 0x10},
    {"PaperOut", Attached::PaperOut, true, 0x38, 0x39, 0x38, 0x40},
    {"OffLineSelectFollows", Attached::OffLine, false, 0x08, 0x09, 0x08, 0x08},
    {"PaperOutSelectFollows", Attached::PaperOut, false, 0x28, 0x29, 0x28, 0x20},
    {"Nothing", Attached::Nothing, true, 0x30, 0x31, 0x30, 0x40},
};

INSTANTIATE_TEST_SUITE_P(Printers, PrinterBiosStates, testing::ValuesIn(kStates),
                         [](const auto& info) { return std::string(info.param.name); });

struct TimeoutCase {
    Attached attached;
    std::uint8_t count; // at 40:78h
    Nanos waited;
};

void PrintTo(const TimeoutCase& c, std::ostream* os)
{
    *os << "attached " << static_cast<int>(c.attached) << ", count " << int(c.count);
}

class PrinterBiosTimeout : public testing::TestWithParam<TimeoutCase> {};

TEST_P(PrinterBiosTimeout, GivesUpAfterTheCount)
{
    const TimeoutCase& c = GetParam();
    Machine m{printer_profile(c.attached)};
    start(m);
    m.memory().write8(bda::kBase + bda::kLptTimeouts, c.count);
    const Nanos before = m.clock().now();
    const std::uint8_t ah = int17(m, 0x00, 'A').ah;
    const Nanos took = m.clock().now() - before;
    EXPECT_EQ(ah & 0x01, 0x01);
    EXPECT_GE(took, c.waited);
    EXPECT_LT(took, c.waited + 2 * PrinterBios::kBusyPoll);
}

INSTANTIATE_TEST_SUITE_P(
    Counts, PrinterBiosTimeout,
    testing::Values(TimeoutCase{Attached::Nothing, 20, 20 * PrinterBios::kTimeoutUnit},
                    TimeoutCase{Attached::OffLine, 20, 20 * PrinterBios::kTimeoutUnit},
                    TimeoutCase{Attached::PaperOut, 1, PrinterBios::kTimeoutUnit},
                    TimeoutCase{Attached::Nothing, 0, 256 * PrinterBios::kTimeoutUnit}));

TEST(PrinterBios, InitialisePulsesInitAndThePrinterResets)
{
    Machine m{printer_profile(Attached::Printer)};
    start(m);
    m.ports().set_tracing(true);
    EXPECT_EQ(int17(m, 0x01).ah, 0x10) << "busy right after the pulse";
    std::vector<PortAccess> control;
    for (const auto& a : m.ports().trace())
        if (a.write && a.port == 0x37A) control.push_back(a);
    ASSERT_EQ(control.size(), 2u);
    EXPECT_EQ(control[0].value, 0x08);
    EXPECT_EQ(control[1].value, 0x0C);
    EXPECT_GE(control[1].time - control[0].time, 50 * kMicrosecond) << "INIT low long enough for a printer";

    EXPECT_EQ(int17(m, 0x02).ah, 0x10);
    m.wait(3 * 55 * kMillisecond);
    EXPECT_EQ(int17(m, 0x02).ah, 0x90) << "ready again a few ticks later";
}

TEST(PrinterBios, PrintWaitsOutThePrintersReset)
{
    Machine m{printer_profile(Attached::Printer)};
    start(m);
    int17(m, 0x01);
    const Nanos before = m.clock().now();
    EXPECT_EQ(int17(m, 0x00, 0x1B).ah, 0x90);
    EXPECT_EQ(int17(m, 0x00, 'H').ah, 0x90);
    EXPECT_LE(m.clock().now() - before, ParallelPort::kPrinterResetTime + 2 * PrinterBios::kBusyPoll);
    EXPECT_EQ(m.lpt().printed(), "\x1BH");
}

TEST(PrinterBios, StartReleasesThePrinter)
{
    Machine m{printer_profile(Attached::Printer)};
    m.post();
    // Straight after the start the printer may still be resetting; the service waits for it.
    EXPECT_EQ(int17(m, 0x00, 'A').ah, 0x90);
    EXPECT_EQ(m.lpt().printed(), "A");
}

TEST(PrinterBios, NoSuchPrinterLeavesTheRegisters)
{
    Machine m{printer_profile(Attached::Printer)};
    start(m);
    for (std::uint16_t dx : {1, 2, 3, 0xFFFF}) {
        for (std::uint8_t ah : {0x00, 0x01, 0x02}) {
            const Registers r = int17(m, ah, 'Z', dx);
            EXPECT_EQ(r.ah, ah) << "DX " << dx;
            EXPECT_EQ(r.al, 'Z');
        }
    }
    EXPECT_EQ(int17(m, 0x03, 'Z').ah, 0x03) << "no such function";
    EXPECT_EQ(m.lpt().printed(), "");

    Profile no_port = printer_profile(Attached::Printer);
    no_port.ports.lpt1 = false;
    Machine bare{no_port};
    start(bare);
    EXPECT_EQ(int17(bare, 0x02).ah, 0x02);
    EXPECT_EQ(bare.in8(0x379), 0xFF) << "nothing answers at the port";
}

TEST(PrinterBios, CapturesIntoThePrinterFile)
{
    const auto dir = std::filesystem::temp_directory_path() / "printer_bios_capture";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const auto file = dir / "out.prn";
    {
        Machine m{printer_profile(Attached::Printer), MachineFiles{.work_dir = {}, .printer_file = file}};
        start(m);
        for (char c : std::string("PRINTER TEST\r\n")) int17(m, 0x00, static_cast<std::uint8_t>(c));
        EXPECT_EQ(m.lpt().printed(), "PRINTER TEST\r\n");
        m.power_cycle();
        EXPECT_EQ(m.lpt().printed(), "PRINTER TEST\r\n") << "the paper outlives a power cycle";
    }
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    EXPECT_EQ(s.str(), "PRINTER TEST\r\n");
    std::filesystem::remove_all(dir);
}

TEST(PrinterBios, PortsAndLineAreWired)
{
    Profile p = printer_profile(Attached::WrapPlug);
    p.printer.bidirectional = Profile::Printer::Bidirectional::ModeRegister;
    Machine m{p};
    start(m);
    m.out8(0x37F, 0x01);
    EXPECT_EQ(m.in8(0x37F), 0x01);

    Machine ecp{printer_profile(Attached::WrapPlug)};
    start(ecp);
    EXPECT_EQ(ecp.in8(0x77A), 0x15);
    ecp.cpu().cli();
    ecp.out8(0x378, 0x08);
    ecp.out8(0x37A, 0x10);
    ecp.out8(0x378, 0x00);
    ecp.out8(0x378, 0x08);
    EXPECT_TRUE(ecp.pic().irr(Pic::kMaster) & 0x80) << "IRQ 7 requested";
}

} // namespace
} // namespace machine
