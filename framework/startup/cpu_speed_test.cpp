/*
 * Tests the speed figure from both ends. Some tests start a whole program on a machine with a
 * chosen processor and read back what startup left in the image's variables and the BIOS data
 * area. The threshold test instead calls the classing functions directly, with counts on either
 * side of each limit, where a timed run could not hit an exact count.
 */
#include "framework/startup/cpu_speed.h"

#include <gtest/gtest.h>

#include "framework/image/variables.h"
#include "framework/startup/startup_testing.h"
#include "machine/bios/data_area.h"
#include "machine/devices/pit.h"

namespace framework::startup {
namespace {

struct Measured {
    std::uint8_t speed_class;
    std::string speed_text;
    std::string processor_text;
    std::int64_t clock_lag; // ticks the time of day is behind the machine's clock
};

Measured start_and_read(const ModelData& model, const machine::Profile& machine)
{
    // `st` owns the session that `s` refers to, so it has to stay in scope until the last peek.
    testing::Started st = testing::start(model, machine);
    testkit::Session& s = *st.session;
    // EXPECT rather than ASSERT, because an ASSERT returns without a value and cannot be used in a
    // function that returns one.
    EXPECT_FALSE(s.ended()) << s.fault();
    const std::uint16_t vars = static_cast<std::uint16_t>(testing::layout_of(model).variables);
    const std::uint16_t seg = testing::image_segment(s);
    Measured m{};
    m.speed_class = s.peek(seg, vars + vars::kCpuClass);
    // Reads a fixed number of bytes and does not stop at a NUL, so padding and untouched zero
    // bytes show up in the comparison.
    const auto text = [&](std::uint16_t at, std::uint16_t length) {
        std::string t;
        for (std::uint16_t i = 0; i < length; ++i) t.push_back(static_cast<char>(s.peek(seg, vars + at + i)));
        return t;
    };
    m.speed_text = text(vars::kSpeedText, 6);
    m.processor_text = text(vars::kProcessorText, 4);
    const std::uint32_t ticks =
        s.peek16(0x40, machine::bda::kTickCount) | std::uint32_t{s.peek16(0x40, machine::bda::kTickCount + 2)} << 16;
    // Ticks since power-on by the machine's clock, and the time of day the BIOS took from the RTC at 09:00.
    const std::uint64_t now = s.machine().clock().now();
    // Multiplying before dividing keeps the fraction of a tick until the end. The 64-bit product
    // has room for about four hours of virtual time.
    const auto elapsed = static_cast<std::int64_t>(now * machine::Pit::kInputHz / 65536 / machine::kSecond);
    // 09:00 is 589891 ticks after midnight at 1193182 Hz divided by 65536.
    const auto start = static_cast<std::int64_t>(9 * 3600 * machine::Pit::kInputHz / 65536);
    m.clock_lag = start + elapsed - ticks;
    return m;
}

// With 7 clocks a LOOP, one busy loop is 28672 clocks. Twenty ticks last about 1.1 s, which gives
// some 957 loops at 25 MHz, below the first threshold of 0x4A0 (1184), and some 2870 at 75 MHz,
// above the last of 0xA78 (2680).
TEST(CpuSpeed, ClassesOfTheReferenceProgramByProcessorClock)
{
    const struct {
        std::uint32_t mhz;
        std::uint32_t loop_clocks;
        std::uint8_t speed_class;
        const char* text;
    } cases[] = {
        {25, 7, 0, "25MH  "}, {33, 7, 1, "33MH  "}, {50, 7, 2, "50MH  "}, {75, 7, 3, "75MH  "},
        // A processor that takes twice the clocks for a LOOP measures as half the clock.
        {75, 14, 1, "33MH  "},
    };
    const ModelData model = framework::testing::reference_model();
    for (const auto& c : cases) {
        // A fresh profile for each case, so that one case's clock settings do not carry over into
        // the next.
        machine::Profile machine = framework::testing::reference_machine();
        machine.cpu.mhz = c.mhz;
        machine.cpu.loop_clocks = c.loop_clocks;
        const Measured m = start_and_read(model, machine);
        EXPECT_EQ(m.speed_class, c.speed_class) << c.mhz << " MHz";
        EXPECT_EQ(m.speed_text, c.text) << c.mhz << " MHz";
    }
}

// The measuring sets the tick count back to a round figure; afterwards the time of day goes on as if it had not.
TEST(CpuSpeed, TimeOfDayKeepsTheTicksTheMeasuringTook)
{
    ModelData unmeasured = framework::testing::reference_model();
    // The flag is the one difference between the two runs, so whatever else startup does to the
    // clock cancels out in the comparison.
    unmeasured.variants.cpu_speed.measured = false;
    const Measured without = start_and_read(unmeasured, framework::testing::reference_machine());
    const Measured with =
        start_and_read(framework::testing::reference_model(), framework::testing::reference_machine());
    // Both lags come from whole ticks, so rounding may move them by one. Forgetting to add back
    // the 20 measured ticks would show as a difference of about 20.
    EXPECT_NEAR(static_cast<double>(with.clock_lag), static_cast<double>(without.clock_lag), 1.0);
    EXPECT_EQ(without.speed_text, std::string(6, '\0')) << "nothing measured, nothing shown";
}

TEST(CpuSpeed, ThresholdFormsOfThePrograms)
{
    // Left at its defaults, so the reference cases below also pin down the default thresholds and
    // texts of CpuSpeedClasses.
    CpuSpeedClasses reference;
    CpuSpeedClasses at_most;
    at_most.at_most = true;
    at_most.thresholds = {0x3D0, 0x4F0, 0x6F0, 0x7F0};
    at_most.texts = {"25M ", "33M ", "40M ", "50M ", "????"};
    CpuSpeedClasses window;
    window.thresholds = {0xA00, 0xC00};
    window.texts = {" 75MHz", " 90MHz", "100MHz"};
    window.lowest = 0x800;
    // Both ends of the range are inclusive: 0xFEF is still class 2, and 0xFF0 has no class.
    window.highest = 0xFEF;
    window.unrecognised = "???MHz";
    CpuSpeedClasses single;
    // With no thresholds, any count within the range is class 0.
    single.thresholds = {};
    single.texts = {"100MH"};
    single.lowest = 0xA00;
    single.highest = 0x1000;
    single.unrecognised = "???MH";
    const struct {
        const char* name;
        const CpuSpeedClasses& classes;
        std::uint16_t count;
        std::uint8_t speed_class;
        const char* text;
    } cases[] = {
        {"reference", reference, 0x0000, 0, "25MH"},   {"reference", reference, 0x049F, 0, "25MH"},
        {"reference", reference, 0x04A0, 1, "33MH"},   {"reference", reference, 0x06F0, 2, "50MH"},
        {"reference", reference, 0x0A77, 2, "50MH"},   {"reference", reference, 0x0A78, 3, "75MH"},
        {"reference", reference, 0xFFFF, 3, "75MH"},   {"at most", at_most, 0x03D0, 0, "25M "},
        {"at most", at_most, 0x03D1, 1, "33M "},       {"at most", at_most, 0x07F0, 3, "50M "},
        {"at most", at_most, 0x07F1, 4, "????"},       {"window", window, 0x07FF, kNoSpeedClass, "???MHz"},
        {"window", window, 0x0800, 0, " 75MHz"},       {"window", window, 0x0BFF, 1, " 90MHz"},
        {"window", window, 0x0FEF, 2, "100MHz"},       {"window", window, 0x0FF0, kNoSpeedClass, "???MHz"},
        {"single", single, 0x09FF, kNoSpeedClass, "???MH"}, {"single", single, 0x0A00, 0, "100MH"},
        {"single", single, 0x1000, 0, "100MH"},        {"single", single, 0x1001, kNoSpeedClass, "???MH"},
    };
    for (const auto& c : cases) {
        // The computed class is passed on to speed_text, as measure_cpu_speed does, so the path
        // from kNoSpeedClass to the unrecognised text is covered too.
        const std::uint8_t cls = speed_class(c.classes, c.count);
        EXPECT_EQ(cls, c.speed_class) << c.name << " " << c.count;
        EXPECT_EQ(speed_text(c.classes, cls), c.text) << c.name << " " << c.count;
    }
}

TEST(CpuSpeed, ProcessorNamedByTheRomsTypeNibble)
{
    const struct {
        std::uint8_t cpu_type;
        // The backslashes keep the question marks from forming the trigraph for a tilde.
        const char* text;
    } cases[] = {{2, "SX- "}, {3, "DX2-"}, {7, "DX2-"}, {9, "?\?\?-"}};
    ModelData model = framework::testing::reference_model();
    // Nibbles and texts pair up by position. Type 3 is found first at index 2 and type 7 at index
    // 4; type 9 is not found, which gives index 5, the extra last text.
    model.variants.cpu_speed.processor_nibbles = {2, 2, 3, 3, 7};
    model.variants.cpu_speed.processor_texts = {"SX- ", "SX- ", "DX2-", "DX2-", "DX2-", "?\?\?-"};
    for (const auto& c : cases) {
        machine::Profile machine = framework::testing::reference_machine();
        machine.identity.cpu_type = c.cpu_type;
        // The braces turn the type into an int, since a std::uint8_t would be printed as a
        // character.
        EXPECT_EQ(start_and_read(model, machine).processor_text, c.text) << int{c.cpu_type};
    }
}

} // namespace
} // namespace framework::startup
