// Sub-test 01 on the healthy machine: the planes, the text memory and the banks in the order and patterns the
// test writes them, the PCB test's shorter form, and the display setting the banked part works under.
#include <gtest/gtest.h>

#include "groups/display/display_testing.h"

namespace groups::display {
namespace {

using namespace testing;

std::vector<std::uint8_t> repeated(std::vector<std::uint8_t> values, int times)
{
    std::vector<std::uint8_t> out;
    for (const std::uint8_t v : values)
        for (int i = 0; i < times; ++i) out.push_back(v);
    return out;
}

std::vector<std::uint8_t> operator+(std::vector<std::uint8_t> a, const std::vector<std::uint8_t>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::vector<std::uint8_t> banks(int count)
{
    std::vector<std::uint8_t> v;
    for (int i = 0; i < count; ++i) v.push_back(static_cast<std::uint8_t>(i * 0x10));
    return v;
}

struct Traced {
    explicit Traced(machine::Profile p = testkit::test_machine()) : b(std::move(p))
    {
        b.start_body();
        b.choose(1);
        b.session->trace_ports(true);
        b.start_run();
    }
    std::vector<std::uint8_t> module_writes(std::uint16_t index_port, std::uint8_t index)
    {
        return values_of(register_writes(b.session->port_trace(), index_port), index);
    }
    DisplayRun b;
};

// Each plane gets the four patterns, then the counting bytes; map mask 1 at the end. Each bank of the 1 MB of
// video memory gets the four word patterns, then the counting words.
TEST(VramReadWrite, PlanesThenTextThenEveryBankOfTheMemory)
{
    Traced t;
    EXPECT_EQ(t.b.run_state(), "COMPLETED  ");
    const std::vector<std::uint8_t> masks = repeated({1, 2, 4, 8}, 4) + std::vector<std::uint8_t>{1, 2, 4, 8, 1};
    const std::vector<std::uint8_t> maps = repeated({0, 1, 2, 3}, 4) + std::vector<std::uint8_t>{0, 1, 2, 3, 0};
    EXPECT_EQ(t.module_writes(0x3C4, 0x02), masks) << "the planes through the sequencer's map mask";
    EXPECT_EQ(t.module_writes(0x3CE, 0x04), maps) << "and the read map";
    EXPECT_EQ(t.module_writes(0x3D6, 0x10), repeated(banks(16), 4) + banks(16)) << "the bank register";
    const auto& trace = t.b.session->port_trace();
    EXPECT_NE(std::find_if(trace.begin(), trace.end(),
                           [](const machine::PortAccess& a) { return a.write && a.port == 0x3D8 && a.value == 0; }),
              trace.end())
        << "the older adapter's mode control cleared for the text part";
}

// Extended register 04h bit 0 (the smaller memory) ends the banks at 80h.
TEST(VramReadWrite, NineBanksWithTheSmallerMemory)
{
    machine::Profile p = testkit::test_machine();
    p.video.memory_kb = 512;
    Traced t(p);
    EXPECT_EQ(t.b.run_state(), "COMPLETED  ");
    EXPECT_EQ(t.module_writes(0x3D6, 0x10), repeated(banks(9), 4) + banks(9));
}

// The PCB test starts with the text memory: no planar part.
TEST(VramReadWrite, PcbTestSkipsThePlanes)
{
    DisplayRun b;
    b.start_item(0x41, {.mode = '3', .set = [&](framework::ModelProgram&) { b.trace_video(); }});
    ASSERT_FALSE(b.session->ended()) << b.session->fault();
    const std::vector<std::uint8_t> modes = b.modes_set();
    EXPECT_EQ(std::count(modes.begin(), modes.end(), 0x10), 0);
    EXPECT_NE(std::find(modes.begin(), modes.end(), 0x7C), modes.end()) << "the banks still are";
}

// With the model variant 0 or 1 the banked part works under setting 0 and chooses the kept one again after it;
// both outputs on is setting 0 again. With variant 2 or 3 nothing is chosen.
TEST(VramReadWrite, BankedPartWorksUnderDisplaySettingZero)
{
    struct Case {
        std::uint8_t variant;
        machine::DisplayOutput output;
        std::vector<std::uint8_t> chosen; // BL of each AX=5F51h
        std::uint8_t state;               // extended register 31h after the run
    };
    using machine::DisplayOutput;
    const Case cases[] = {
        {0, DisplayOutput::Lcd, {0, 1}, 0x02},
        {1, DisplayOutput::Crt, {0, 2}, 0x08},
        {1, DisplayOutput::Both, {0, 0}, 0x0A},
        {2, DisplayOutput::Lcd, {}, 0x02},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.variant));
        machine::Profile p = testkit::test_machine();
        p.system_registers.values[0xDA] = c.variant;
        p.video.output = c.output;
        DisplayRun b(p);
        b.start_body();
        b.choose(1);
        b.trace_video();
        b.start_run();
        EXPECT_EQ(b.run_state(), "COMPLETED  ");
        std::vector<std::uint8_t> chosen;
        for (const VideoCall& v : b.video_calls)
            if (v.ax == 0x5F51) chosen.push_back(static_cast<std::uint8_t>(v.bx));
        EXPECT_EQ(chosen, c.chosen);
        EXPECT_EQ(b.machine().video().extended(machine::Video::kExtOutputSelect), c.state);
    }
}

} // namespace
} // namespace groups::display
