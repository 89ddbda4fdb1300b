#include "machine/devices/lpt.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>

namespace machine {
namespace {

using Attached = Profile::Printer::Attached;
using Bidirectional = Profile::Printer::Bidirectional;
using ControlReadback = Profile::Printer::ControlReadback;

constexpr std::uint16_t kData = 0x378;
constexpr std::uint16_t kStatus = 0x379;
constexpr std::uint16_t kControl = 0x37A;
constexpr std::uint16_t kModeRegister = 0x37F;
constexpr std::uint16_t kEcr = 0x77A;

Profile::Printer cable(Attached attached, Bidirectional bidirectional = Bidirectional::Ecp,
                       ControlReadback readback = ControlReadback::Pins)
{
    Profile::Printer p;
    p.attached = attached;
    p.bidirectional = bidirectional;
    p.control_readback = readback;
    return p;
}

Profile profile_with(const Profile::Printer& printer)
{
    Profile p;
    p.printer = printer;
    return p;
}

// A port on its own clock, with a probe on its interrupt line.
struct Bench {
    explicit Bench(const Profile::Printer& printer, const std::filesystem::path& file = {})
        : profile(profile_with(printer)), port(clock, profile, file)
    {
        port.irq7 = [this](bool level) {
            if (level && !line) ++interrupts;
            line = level;
        };
    }
    void out(std::uint16_t p, std::uint8_t v) { port.out8(p, v); }
    std::uint8_t in(std::uint16_t p) { return port.in8(p); }

    Clock clock;
    Profile profile;
    ParallelPort port;
    int interrupts = 0;
    bool line = false;
};

// --- the wrap plug -------------------------------------------------------------------------------------------

// (data written, control read, status read) with control 04h: the plug's data-to-control and data-to-status
// wires, read as whole bytes (the programs that mask them compare subsets of these).
struct OutputStep {
    std::uint8_t data, control, status;
};
constexpr OutputStep kOutputPhase[] = {
    {0x01, 0xEB, 0x07}, {0x02, 0xE3, 0x87}, {0x04, 0xEB, 0xA7}, {0x08, 0xEA, 0xC7},
    {0x10, 0xEF, 0x87}, {0x20, 0xEB, 0x97}, {0x40, 0xE9, 0x87}, {0x80, 0xEB, 0x8F},
};

// (control written, control read, data read) with the data lines turned round: the control outputs drive them.
struct ReversedStep {
    std::uint8_t control_written, control, data;
};
constexpr ReversedStep kReversedPhase[] = {
    {0x8A, 0xEA, 0xAD}, {0x89, 0xE9, 0xE5}, {0x8F, 0xEF, 0xB5}, {0x83, 0xE3, 0xA7}};

void run_output_phase(Bench& b)
{
    b.out(kControl, 0x04);
    for (const auto& s : kOutputPhase) {
        SCOPED_TRACE(testing::Message() << "data " << std::hex << int(s.data));
        b.out(kData, s.data);
        EXPECT_EQ(b.in(kControl), s.control);
        EXPECT_EQ(b.in(kStatus), s.status);
    }
}

void run_reversed_phase(Bench& b)
{
    b.out(kControl, 0x8B);
    for (const auto& s : kReversedPhase) {
        SCOPED_TRACE(testing::Message() << "control " << std::hex << int(s.control_written));
        b.out(kControl, s.control_written);
        EXPECT_EQ(b.in(kControl), s.control);
        EXPECT_EQ(b.in(kData), s.data);
    }
}

class LptWrapOutputPhase : public testing::TestWithParam<Bidirectional> {};

TEST_P(LptWrapOutputPhase, LoopsDataToControlAndStatus)
{
    Bench b(cable(Attached::WrapPlug, GetParam()));
    run_output_phase(b);
}

INSTANTIATE_TEST_SUITE_P(EveryPort, LptWrapOutputPhase,
                         testing::Values(Bidirectional::None, Bidirectional::ModeRegister, Bidirectional::Switch,
                                         Bidirectional::Ecp));

TEST(LptWrap, ModeRegisterBoardTurnsRoundAndBack)
{
    Bench b(cable(Attached::WrapPlug, Bidirectional::ModeRegister));
    const std::uint8_t saved = b.in(kModeRegister);
    b.out(kModeRegister, saved & 0xFE);
    run_output_phase(b);
    b.out(kModeRegister, saved | 0x01);
    run_reversed_phase(b);
    b.out(kControl, 0x04);
    run_output_phase(b); // bit 0 still set: control bit 7 alone decides
    b.out(kModeRegister, saved);
    EXPECT_EQ(b.in(kModeRegister), saved);
}

TEST(LptWrap, SwitchBoardTurnsRoundOnlyWithTheSwitchOn)
{
    Bench b(cable(Attached::WrapPlug, Bidirectional::Switch));
    b.out(kData, 0x00);
    b.out(kControl, 0x8A);
    EXPECT_EQ(b.in(kData), 0x00) << "switch off: the data lines stay driven";
    b.port.set_direction_switch(true);
    run_reversed_phase(b);
    run_output_phase(b);
}

// The register check of the extended-capabilities port, as the generation-4 test runs it.
TEST(LptWrap, EcpByteModeCheck)
{
    Bench b(cable(Attached::WrapPlug, Bidirectional::Ecp));
    const std::uint8_t saved_ecr = b.in(kEcr);
    const std::uint8_t saved_control = b.in(kControl);
    b.out(kEcr, saved_ecr & 0x1F);
    b.out(kControl, 0xC4);
    b.out(kData, 0x5A);
    b.out(kEcr, static_cast<std::uint8_t>((saved_ecr & 0x1F) | 0x20));

    struct Phase0 {
        std::uint8_t data, control, status;
    };
    for (const auto& s : {Phase0{0x5A, 0xC4, 0xC7}, Phase0{0xF7, 0xC5, 0x3F}, Phase0{0x5A, 0xC4, 0xC7}}) {
        SCOPED_TRACE(testing::Message() << "phase 0 data " << std::hex << int(s.data));
        b.out(kData, s.data);
        b.out(kControl, s.control);
        EXPECT_EQ(b.in(kStatus), s.status);
    }
    struct Phase1 {
        std::uint8_t control, data, status;
    };
    for (const auto& s : {Phase1{0xE5, 0xF7, 0x3F}, Phase1{0xEA, 0xAD, 0x7F}, Phase1{0xE5, 0xF7, 0x3F}}) {
        SCOPED_TRACE(testing::Message() << "phase 1 control " << std::hex << int(s.control));
        b.out(kControl, s.control);
        EXPECT_EQ(b.in(kData), s.data);
        EXPECT_EQ(b.in(kStatus), s.status);
    }
    b.out(kEcr, saved_ecr);
    b.out(kControl, saved_control);
    EXPECT_EQ(b.in(kEcr), saved_ecr);
}

TEST(LptWrap, MissingPlugFailsTheFirstStep)
{
    Bench b(cable(Attached::Nothing, Bidirectional::Ecp));
    b.out(kData, 0x5A);
    b.out(kControl, 0xC4);
    EXPECT_EQ(b.in(kStatus), 0x7F) << "the status inputs float high";
}

// The compact models' chipset reads STROBE and INIT back from its latch: their register steps pass only so.
TEST(LptWrap, LatchedStrobeAndInitReadback)
{
    struct Step {
        int data;                       // -1: not written
        std::uint8_t control;
        bool read_status;               // else the control register
        std::uint8_t mask, expected;
    };
    const Step steps[] = {
        {0xFF, 0xFF, true, 0xF8, 0x38},  {-1, 0xFF, false, 0x1F, 0x1F}, {0xF8, 0x00, true, 0xF8, 0xD8},
        {0x03, 0x04, true, 0xF8, 0x00},  {-1, 0x00, false, 0x1F, 0x02}, {0x07, 0x05, true, 0xF8, 0x20},
    };
    Bench b(cable(Attached::WrapPlug, Bidirectional::ModeRegister, ControlReadback::StrobeInitLatch));
    for (const auto& s : steps) {
        SCOPED_TRACE(testing::Message() << "control " << std::hex << int(s.control));
        if (s.data >= 0) b.out(kData, static_cast<std::uint8_t>(s.data));
        b.out(kControl, s.control);
        EXPECT_EQ(b.in(s.read_status ? kStatus : kControl) & s.mask, s.expected);
    }
    b.out(kModeRegister, 0x01);
    b.out(kControl, 0x84);
    b.out(kData, 0x55);
    EXPECT_EQ(b.in(kData), 0xFF) << "turned round, every wire high";

    Bench pins(cable(Attached::WrapPlug, Bidirectional::ModeRegister, ControlReadback::Pins));
    pins.out(kData, 0x03);
    pins.out(kControl, 0x00);
    EXPECT_EQ(pins.in(kControl) & 0x1F, 0x03) << "read from the pins, D3 low pulls -STROBE low";
}

TEST(LptWrap, LatchedReadbackTablesWithTheModeRegisterSet)
{
    struct Step {
        std::uint8_t written, control, other;
    };
    const Step output[] = {{0x01, 0x0E, 0x00}, {0x02, 0x06, 0x80}, {0x04, 0x0E, 0xA0}, {0x08, 0x0E, 0xC0},
                           {0x10, 0x0E, 0x80}, {0x20, 0x0E, 0x90}, {0x40, 0x0C, 0x80}, {0x80, 0x0E, 0x88}};
    const Step reversed[] = {{0x8A, 0x0A, 0xAD}, {0x89, 0x09, 0xE5}, {0x8F, 0x0F, 0xB5}, {0x83, 0x03, 0xA7}};
    Bench b(cable(Attached::WrapPlug, Bidirectional::ModeRegister, ControlReadback::StrobeInitLatch));
    b.out(kModeRegister, 0x01);
    b.out(kControl, 0x04);
    for (const auto& s : output) {
        SCOPED_TRACE(testing::Message() << "data " << std::hex << int(s.written));
        b.out(kData, s.written);
        EXPECT_EQ(b.in(kControl) & 0x1F, s.control);
        EXPECT_EQ(b.in(kStatus) & 0xF8, s.other);
    }
    b.out(kControl, 0x8B);
    for (const auto& s : reversed) {
        SCOPED_TRACE(testing::Message() << "control " << std::hex << int(s.written));
        b.out(kControl, s.written);
        EXPECT_EQ(b.in(kControl) & 0x1F, s.control);
        EXPECT_EQ(b.in(kData), s.other);
    }
}

// The configuration check that writes each byte to the data and the control register alike: control bits 5
// and 7 must not turn the lines round while the board's switch is off.
TEST(LptWrap, SameByteToDataAndControl)
{
    Bench b(cable(Attached::WrapPlug, Bidirectional::Switch));
    b.out(kControl, 0x04);
    for (const auto& s : kOutputPhase) {
        SCOPED_TRACE(testing::Message() << "byte " << std::hex << int(s.data));
        b.out(kData, s.data);
        b.out(kControl, s.data);
        EXPECT_EQ(b.in(kStatus), s.status);
    }
    EXPECT_EQ(b.interrupts, 0);
}

// --- turning the data lines round ----------------------------------------------------------------------------

struct TurnCase {
    const char* name;
    Bidirectional kind;
    int mode_register; // -1: not written
    int ecr;           // -1: not written
    bool switch_on;
    std::uint8_t control;
    bool reversed;
};

void PrintTo(const TurnCase& c, std::ostream* os) { *os << c.name; }

class LptTurnRound : public testing::TestWithParam<TurnCase> {};

TEST_P(LptTurnRound, OnlyWhatTheBoardEnables)
{
    const TurnCase& c = GetParam();
    Bench b(cable(Attached::Nothing, c.kind));
    if (c.mode_register >= 0) b.out(kModeRegister, static_cast<std::uint8_t>(c.mode_register));
    if (c.ecr >= 0) b.out(kEcr, static_cast<std::uint8_t>(c.ecr));
    b.port.set_direction_switch(c.switch_on);
    b.out(kData, 0x00);
    b.out(kControl, c.control);
    EXPECT_EQ(b.in(kData), c.reversed ? 0xFF : 0x00);
}

const TurnCase kTurnCases[] = {
    {"OutputOnlyPort", Bidirectional::None, -1, -1, true, 0xA0, false},
    {"ModeRegisterClear", Bidirectional::ModeRegister, 0x00, -1, false, 0x80, false},
    {"ModeRegisterSet", Bidirectional::ModeRegister, 0x01, -1, false, 0x80, true},
    {"ModeRegisterIgnoresBit5", Bidirectional::ModeRegister, 0x01, -1, false, 0x20, false},
    {"SwitchOff", Bidirectional::Switch, -1, -1, false, 0x80, false},
    {"SwitchOn", Bidirectional::Switch, -1, -1, true, 0x80, true},
    {"EcpStandardMode", Bidirectional::Ecp, -1, 0x15, false, 0x20, false},
    {"EcpByteMode", Bidirectional::Ecp, -1, 0x35, false, 0x20, true},
    {"EcpByteModeIgnoresBit7", Bidirectional::Ecp, -1, 0x35, false, 0x80, false},
    {"EcpFifoModeDrivesAlways", Bidirectional::Ecp, -1, 0x55, false, 0x20, false},
    {"EcpMode", Bidirectional::Ecp, -1, 0x75, false, 0x20, true},
};

INSTANTIATE_TEST_SUITE_P(Boards, LptTurnRound, testing::ValuesIn(kTurnCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LptRegisters, AbsentRegistersFloat)
{
    Bench spp(cable(Attached::Printer, Bidirectional::None));
    spp.out(kModeRegister, 0x01);
    spp.out(kEcr, 0x20);
    EXPECT_EQ(spp.in(kModeRegister), 0xFF);
    EXPECT_EQ(spp.in(kEcr), 0xFF);
    EXPECT_EQ(spp.in(0x37B), 0xFF);
    EXPECT_EQ(spp.in(0x778), 0xFF) << "the ECP FIFO is not built";

    Bench ecp(cable(Attached::Printer, Bidirectional::Ecp));
    EXPECT_EQ(ecp.in(kEcr), 0x15) << "standard mode, FIFO empty";
    ecp.out(kEcr, 0x36);
    EXPECT_EQ(ecp.in(kEcr), 0x35) << "FIFO full and empty are read-only";
    ecp.port.reset();
    EXPECT_EQ(ecp.in(kEcr), 0x15);
}

// --- -ACK and IRQ 7 --------------------------------------------------------------------------------------------

TEST(LptInterrupt, RisingAckWithInterruptsEnabled)
{
    Bench b(cable(Attached::WrapPlug, Bidirectional::Switch));
    b.out(kData, 0x08); // -ACK high through D3
    b.out(kControl, 0x10);
    EXPECT_EQ(b.interrupts, 0) << "enabling is no edge";
    b.out(kData, 0x00);
    EXPECT_EQ(b.interrupts, 0) << "the falling edge is not the interrupt";
    b.out(kData, 0x08);
    EXPECT_EQ(b.interrupts, 1);
    EXPECT_EQ(b.in(kStatus) & 0x04, 0x00) << "status bit 2 marks the interrupt";
    EXPECT_EQ(b.in(kStatus) & 0x04, 0x04) << "reading the status clears the mark";

    b.out(kControl, 0x00);
    b.out(kData, 0x00);
    b.out(kData, 0x08);
    EXPECT_EQ(b.interrupts, 1) << "disabled";
    EXPECT_EQ(b.in(kStatus) & 0x04, 0x04);
}

TEST(LptInterrupt, PrinterAcknowledgesEachByte)
{
    Bench b(cable(Attached::Printer));
    b.out(kControl, 0x0C);
    b.clock.advance_quietly(ParallelPort::kPrinterResetTime);
    b.out(kControl, 0x1C);
    for (char c : std::string("AB")) {
        b.out(kData, static_cast<std::uint8_t>(c));
        b.out(kControl, 0x1D);
        b.out(kControl, 0x1C);
    }
    EXPECT_EQ(b.port.printed(), "AB");
    EXPECT_EQ(b.interrupts, 2);
}

// --- the printer ----------------------------------------------------------------------------------------------

TEST(LptPrinter, TakesEachStrobedByteOnce)
{
    Bench b(cable(Attached::Printer));
    b.out(kControl, 0x0C);
    b.clock.advance_quietly(ParallelPort::kPrinterResetTime);
    b.out(kData, 'H');
    b.out(kControl, 0x0D);
    b.out(kControl, 0x0D); // still asserted: no new edge
    b.out(kData, 'X');     // data changed while -STROBE is held: not taken
    b.out(kControl, 0x0C);
    b.out(kData, 'i');
    b.out(kControl, 0x0D);
    b.out(kControl, 0x0C);
    EXPECT_EQ(b.port.printed(), "Hi");
}

TEST(LptPrinter, BusyWhileResetting)
{
    Bench b(cable(Attached::Printer));
    EXPECT_EQ(b.in(kStatus), 0x5F) << "INIT held low since the port's reset";
    b.out(kData, 'A');
    b.out(kControl, 0x01);
    b.out(kControl, 0x00);
    EXPECT_EQ(b.port.printed(), "") << "a printer held in reset takes nothing";

    b.out(kControl, 0x0C);
    b.clock.advance_quietly(ParallelPort::kPrinterResetTime - 1);
    EXPECT_EQ(b.in(kStatus), 0x5F);
    b.clock.advance_quietly(1);
    EXPECT_EQ(b.in(kStatus), 0xDF) << "ready: not busy, selected, no error";
}

TEST(LptPrinter, OffLineAndOutOfPaperTakeNothing)
{
    for (const Attached a : {Attached::OffLine, Attached::PaperOut, Attached::Nothing, Attached::WrapPlug}) {
        Bench b(cable(a));
        b.out(kControl, 0x0C);
        b.clock.advance_quietly(ParallelPort::kPrinterResetTime);
        b.out(kData, 'A');
        b.out(kControl, 0x0D);
        b.out(kControl, 0x0C);
        EXPECT_EQ(b.port.printed(), "") << static_cast<int>(a);
    }
}

class LptCapture : public testing::Test {
protected:
    void SetUp() override
    {
        dir_ = std::filesystem::temp_directory_path() /
               ("lpt_capture_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    static void print(Bench& b, std::string_view text)
    {
        b.out(kControl, 0x0C);
        b.clock.advance_quietly(ParallelPort::kPrinterResetTime);
        for (char c : text) {
            b.out(kData, static_cast<std::uint8_t>(c));
            b.out(kControl, 0x0D);
            b.out(kControl, 0x0C);
        }
    }
    static std::string contents(const std::filesystem::path& p)
    {
        std::ifstream in(p, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    std::filesystem::path dir_;
};

TEST_F(LptCapture, FileGetsEveryByteAsPrinted)
{
    const auto file = dir_ / "printer.prn";
    {
        Bench b(cable(Attached::Printer), file);
        print(b, std::string("LINE\r\n\x0C\x00\xFF", 9));
        EXPECT_EQ(contents(file), std::string("LINE\r\n\x0C\x00\xFF", 9)) << "written through, not at the end";
    }
    Bench again(cable(Attached::Printer), file);
    print(again, "2");
    EXPECT_EQ(again.port.printed(), "2");
    EXPECT_EQ(contents(file), std::string("LINE\r\n\x0C\x00\xFF" "2", 10)) << "a new machine adds to the paper";
}

TEST_F(LptCapture, UnwritableFileIsOneClearError)
{
    const auto file = dir_ / "no_such_folder" / "printer.prn";
    try {
        Bench b(cable(Attached::Printer), file);
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()),
                  "cannot write the printer file '" + file.string() + "': No such file or directory");
    }
}

// --- the profile's [printer] keys -----------------------------------------------------------------------------

std::string profile_error(std::string_view text)
{
    Profile p;
    try {
        apply_profile_text(p, text, "x.toml");
    } catch (const ProfileError& e) {
        return e.what();
    }
    return "no error";
}

TEST(LptProfile, KeysReachTheirFields)
{
    Profile p;
    apply_profile_text(p, R"([printer]
attached = "wrap_plug"
select_held = false
bidirectional = "mode_register"
control_readback = "strobe_init_latch"
)",
                       "x.toml");
    EXPECT_EQ(p.printer.attached, Attached::WrapPlug);
    EXPECT_FALSE(p.printer.select_held);
    EXPECT_EQ(p.printer.bidirectional, Bidirectional::ModeRegister);
    EXPECT_EQ(p.printer.control_readback, ControlReadback::StrobeInitLatch);

    const Profile::Printer healthy{};
    EXPECT_EQ(healthy.attached, Attached::Printer);
    EXPECT_TRUE(healthy.select_held);
}

TEST(LptProfile, KeyErrors)
{
    EXPECT_EQ(profile_error("[printer]\nattached = \"plotter\"\n"),
              R"(x.toml:2: printer.attached "plotter" is not one of printer, off_line, paper_out, nothing, wrap_plug)");
    EXPECT_EQ(profile_error("[printer]\nbidirectional = \"epp\"\n"),
              R"(x.toml:2: printer.bidirectional "epp" is not one of none, mode_register, switch, ecp)");
    EXPECT_EQ(profile_error("[printer]\ncontrol_readback = \"latch\"\n"),
              R"(x.toml:2: printer.control_readback "latch" is not one of pins, strobe_init_latch)");
    EXPECT_EQ(profile_error("[printer]\nselect_held = 1\n"), "x.toml:2: printer.select_held must be true or false");
    EXPECT_EQ(profile_error("[printer]\nattached = \"printer\"\npaper = false\n"),
              "x.toml:3: unknown key 'printer.paper'");
}

} // namespace
} // namespace machine
