// The forms of the other programs' DISPLAY TEST modules, each on the test program's bench with the form in place
// of the reference one: what differs in their screens, waits, checks and reports.
#include <gtest/gtest.h>

#include <algorithm>

#include "framework/screen/display_off.h"
#include "groups/display/display_state.h"
#include "groups/display/display_testing.h"
#include "machine/devices/system_registers.h"

namespace groups::display {
namespace {

using namespace testing;

constexpr std::uint16_t kEnter = keys::kEnter;

// Sub-test `n` of a program with `form`, from its sub-test menu, every INT 10H call traced.
struct FormRun : DisplayRun {
    FormRun(const DisplayForm& form, int n, machine::Profile p = testkit::test_machine())
        : DisplayRun(std::move(p), display_model(form))
    {
        start_body();
        choose(n);
        trace_video();
        start_run();
    }
    void press(const std::vector<std::uint16_t>& words)
    {
        for (const std::uint16_t w : words) keys({w});
    }
    // Row `r` of the graphics screen in the BIOS's character cells.
    std::string row(int r)
    {
        return graphics_row(machine(), r, session->peek(0x40, 0x4A), session->peek(0x40, 0x85));
    }
};

machine::Profile with_registers(std::initializer_list<std::pair<std::uint8_t, std::uint8_t>> values,
                                machine::Profile p = testkit::test_machine())
{
    for (const auto& [index, value] : values) p.system_registers.values[index] = value;
    return p;
}

// The one-digit plane record counts the planes from 1. The planar part in words reports a word's high byte at
// the word's offset + 1, and without a banked part the sub-test ends after the text memory.
TEST(DisplayForms, PlaneRecordAndThePlanesInWords)
{
    const machine::Profile p =
        with_faults({machine::VideoPlaneStuckBitFault{.plane = 2, .address = 0x1235, .bit = 3, .value = 1}});
    {
        FormRun r(generation3_form(), 1, p);
        ASSERT_TRUE(r.halted());
        EXPECT_EQ(r.at(10, 0, 25), "[ Step = 0 , Plane = 3 ] ");
    }
    FormRun r(lcd_indicator_form(), 1, p);
    ASSERT_TRUE(r.halted());
    const std::vector<Logged> first{{1, 0xFF, 0, 0xA0, 0x1235, 0x55, 0x5D}};
    EXPECT_EQ(r.logged(), first);
    r.press({'1'});
    FormRun sound(lcd_indicator_form(), 1);
    EXPECT_EQ(sound.run_state(), "COMPLETED  ");
    const std::vector<std::uint8_t> modes = sound.modes_set();
    EXPECT_TRUE(holds(modes, {0x10, 0x02})) << listed(modes);
    EXPECT_EQ(std::count(modes.begin(), modes.end(), 0x7C), 0) << "no banked part";
}

// The banked part's forms: which bank register, how many banks, which fills, and under which display setting.
TEST(DisplayForms, BankedPartForms)
{
    struct Case {
        const char* what;
        DisplayForm form;
        machine::Profile profile;
        std::uint8_t bank_index;
        std::vector<std::uint8_t> banks; // the values written to the bank register, in order
        std::vector<std::uint8_t> settings; // BL of each AX=5F51h
    };
    DisplayForm bytes_form;
    bytes_form.parts = {.planar = false, .text = false};
    bytes_form.banked = {.mode = 0x7C, .bank_register = BankRegister::Extended0E, .banks = 3,
                         .fill = BankFill::BytePatterns, .setting = DisplaySetting::Kept};
    const std::vector<std::uint8_t> sixteen{0x00, 0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70,
                                            0x80, 0x90, 0xA0, 0xB0, 0xC0, 0xD0, 0xE0, 0xF0};
    std::vector<std::uint8_t> sixteen_twice_5;
    for (const std::uint8_t b : sixteen)
        for (int i = 0; i < 4; ++i) sixteen_twice_5.push_back(b);
    sixteen_twice_5.insert(sixteen_twice_5.end(), sixteen.begin(), sixteen.end());
    std::vector<std::uint8_t> numbered_twice_5;
    for (std::uint8_t b = 0; b < 29; ++b)
        for (int i = 0; i < 4; ++i) numbered_twice_5.push_back(b);
    for (std::uint8_t b = 0; b < 29; ++b) numbered_twice_5.push_back(b);
    machine::Profile small = with_registers({{0xE1, 0x01}});
    small.video.memory_kb = 512;
    const Case cases[] = {
        {"bytes AAh and 55h through register 0Eh, three banks", bytes_form, testkit::test_machine(), 0x0E,
         {0, 0, 1, 1, 2, 2}, {}},
        {"the board code below 2: setting 0; sixteen banks whatever the memory", board_code_form(), small, 0x10,
         sixteen_twice_5, {0, 1}},
        {"the board code 2: the setting found", board_code_form(), with_registers({{0xE1, 0x02}}), 0x10,
         sixteen_twice_5, {}},
        {"29 banks by number in the 800-dot mode, whatever the board code", bank_number_form(),
         with_registers({{0xE1, 0x01}}), 0x0E, numbered_twice_5, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DisplayRun b(c.profile, display_model(c.form));
        b.start_body();
        b.choose(1);
        b.trace_video();
        b.session->trace_ports(true);
        b.start_run();
        EXPECT_EQ(b.run_state(), "COMPLETED  ");
        EXPECT_EQ(values_of(register_writes(b.session->port_trace(), 0x3D6), c.bank_index), c.banks);
        std::vector<std::uint8_t> settings;
        for (const VideoCall& v : b.video_calls)
            if (v.ax == 0x5F51) settings.push_back(static_cast<std::uint8_t>(v.bx));
        EXPECT_EQ(settings, c.settings);
    }
}

// Sub-test 07's screens by form: the 400-line screen of mode 74h between the others, or after the 350-line one
// on the display type 0 only, with the colour-graphics form's palette screen; that form leaves out the displays
// it does not fit.
TEST(DisplayForms, TallScreensByForm)
{
    struct Case {
        const char* what;
        DisplayForm form;
        std::uint8_t display_type, switch_setting;
        std::vector<std::uint8_t> modes;
        std::vector<std::string> titles;
    };
    const Case cases[] = {
        {"generation 3", generation3_form(), 1, 9, {0x10, 0x74, 0x12, 0x01},
         {"640*350 GRAPHICS DISPLAY : [10]", "640*400 GRAPHICS DISPLAY : [74]", "640*480 GRAPHICS DISPLAY : [12]"}},
        {"the older framework's order", lcd_indicator_form(), 1, 9, {0x10, 0x12, 0x74, 0x01},
         {"640*350 GRAPHICS DISPLAY : [10]", "640*480 GRAPHICS DISPLAY : [12]", "640*400 GRAPHICS DISPLAY : [74]"}},
        {"colour graphics, display type 0", colour_graphics_form(), 0, 1, {0x10, 0x74, 0x10, 0x01},
         {"640*350 GRAPHICS DISPLAY : [10]", "640*400 GRAPHICS DISPLAY : [74]", "640*350 GRAPHICS DISPLAY : [10]"}},
        {"colour graphics, switch setting 9", colour_graphics_form(), 1, 9, {0x10, 0x10, 0x01},
         {"640*350 GRAPHICS DISPLAY : [10]", "640*350 GRAPHICS DISPLAY : [10]"}},
        {"colour graphics, switch setting 1", colour_graphics_form(), 1, 1, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        machine::Profile p = testkit::test_machine();
        p.video.display_type = c.display_type;
        p.video.switch_setting = c.switch_setting;
        FormRun r(c.form, 7, p);
        for (const std::string& title : c.titles) {
            EXPECT_EQ(r.row(0), title);
            r.press({kEnter});
        }
        EXPECT_EQ(r.run_state(), "COMPLETED  ");
        const std::vector<std::uint8_t> modes = r.modes_set();
        if (c.modes.empty()) {
            EXPECT_EQ(std::count(modes.begin(), modes.end(), 0x10), 0) << listed(modes);
        } else {
            EXPECT_TRUE(holds(modes, c.modes)) << listed(modes);
        }
    }
}

// The colour-graphics form's palette screen: the 16 bars drawn by exclusive or in the palette registers' digits,
// the registers read before and put back after.
TEST(DisplayForms, PaletteScreen)
{
    machine::Profile p = testkit::test_machine();
    p.video.display_type = 1;
    FormRun r(colour_graphics_form(), 7, p);
    r.press({kEnter});
    ASSERT_EQ(r.video_mode(), 0x10);
    EXPECT_EQ(r.row(5), " Color  0   1   4   5   8   6   2   9   3   C   D   7   A   B   E   F");
    const std::optional<machine::Picture> pic = machine::take_picture(r.machine().video(), r.machine().memory());
    ASSERT_TRUE(pic);
    const std::uint8_t expected[] = {0, 1, 4, 5, 8, 6, 2, 9, 3, 12, 13, 7, 10, 11, 14, 15};
    const machine::Video& v = r.machine().video();
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(pic->dot(50 + 32 * i + 16, 200), v.attribute(expected[i]) & 0x3F) << "bar " << i;
    EXPECT_EQ(pic->dot(50 + 32 * 16 + 8, 200), 0);
    r.press({kEnter});
    EXPECT_EQ(r.run_state(), "COMPLETED  ");
}

// The colour-graphics form's handler ends the whole group at once on a display it does not test; its sub-test
// 02 shows seven colour rows of blocks and no mode 13h; its 12 runs 03, 02, 05, 06 and 07 in turn.
TEST(DisplayForms, ColourGraphicsGroup)
{
    {
        machine::Profile p = testkit::test_machine();
        p.video.switch_setting = 0x0A;
        FormRun r(colour_graphics_form(), 2, p);
        EXPECT_EQ(r.run_state(), "COMPLETED  ");
        EXPECT_TRUE(r.modes_set().size() < 4) << "nothing drawn: " << listed(r.modes_set());
    }
    FormRun r(colour_graphics_form(), 2);
    const machine::TextScreen s = r.session->screen();
    EXPECT_EQ(s.line(15).substr(0, 24), "  " + std::string(4, ' ') + " \xDB\xDB\xDB\xDB \xDB\xDB\xDB\xDB BLUE   ");
    EXPECT_EQ(s.attribute(15, 2), 0x10);
    EXPECT_EQ(s.attribute(15, 7), 0x01);
    EXPECT_EQ(s.attribute(15, 12), 0x09);
    EXPECT_EQ(s.attribute(21, 17), 0x0F);
    EXPECT_EQ(s.line(21).substr(17, 7), "WHITE  ");
    r.press({kEnter});
    EXPECT_EQ(r.run_state(), "COMPLETED  ");
    const std::vector<std::uint8_t> modes = r.modes_set();
    EXPECT_EQ(std::count(modes.begin(), modes.end(), 0x13), 0);

    FormRun seq(colour_graphics_form(), 12);
    seq.press({kEnter, kEnter, ' ', ' ', kEnter, kEnter, kEnter, kEnter});
    EXPECT_EQ(seq.run_state(), "COMPLETED  ");
    EXPECT_TRUE(holds(seq.modes_set(), {0x01, 0x01, 0x04, 0x0D, 0x01, 0x06, 0x0E, 0x01, 0x10}))
        << listed(seq.modes_set());
}

// The pen model's waits: "TAP [Enter] KEY   " with the tap labels at column 74, 34 in the 40-column modes.
TEST(DisplayForms, TapLabelWaits)
{
    {
        FormRun r(pen_model_form(), 3);
        const machine::TextScreen s = r.session->screen();
        EXPECT_EQ(s.line(24).substr(0, 18), "TAP [Enter] KEY   ");
        EXPECT_EQ(s.line(0).substr(34, 5), "Break");
        EXPECT_EQ(s.line(24).substr(34, 5), "Enter");
        r.press({kEnter});
        EXPECT_EQ(r.run_state(), "COMPLETED  ");
    }
    FormRun r(pen_model_form(), 4);
    const machine::TextScreen s = r.session->screen();
    EXPECT_EQ(s.line(0).substr(74, 5), "Break");
    EXPECT_EQ(s.line(24).substr(0, 18), "TAP [Enter] KEY   ");
    EXPECT_EQ(s.line(24).substr(74, 5), "Enter");
}

// The pen model's sub-test 10: no lamps, two screens of every third dot row, then the DAC and the latches.
TEST(DisplayForms, PenModelDotRowScreens)
{
    FormRun r(pen_model_form(), 10);
    for (int first = 0; first < 2; ++first) {
        SCOPED_TRACE(first);
        ASSERT_EQ(r.video_mode(), 0x12);
        const std::optional<machine::Picture> p = machine::take_picture(r.machine().video(), r.machine().memory());
        ASSERT_TRUE(p);
        for (int y = 0; y < 9; ++y) EXPECT_EQ(p->dot(300, y) != 0, y % 3 == first) << "dot row " << y;
        r.press({kEnter});
    }
    EXPECT_EQ(r.row(22), "Processor latch test (1:256 times,2:endless) ?");
}

// The LCD indicator page with its fifth prompt in the line test, and the status indicator panel: all on, all off,
// the register put back with its top bits clear, the break check held meanwhile.
TEST(DisplayForms, LcdPageAndIndicatorPanel)
{
    for (const char mode : {'0', '2'}) {
        DisplayRun b(testkit::test_machine(), display_model(lcd_indicator_form()));
        b.start_item(0x4A, {.mode = mode});
        EXPECT_TRUE(b.shows("[ Caps/Arrow/Num/Scroll LCD test ]"));
        EXPECT_TRUE(b.shows("(4) Press [ Fn + F12      ] key ! ... Scroll (on/off)"));
        EXPECT_EQ(b.shows("(5) Press [ Fn + F2       ] key ! ... Power save mode change"), mode == '2');
    }
    FormRun r(lcd_indicator_form(), 12, with_registers({{0x8C, 0x5F}}));
    const auto indicators = [&r] { return r.machine().system_registers().value(0x8C); };
    const auto held = [&r] {
        return framework::screen::display_off_switches(*r.program, r.program->segment())->byte(
            framework::screen::kNoBreakCheck);
    };
    EXPECT_TRUE(r.shows("Status Indicator Panel ALL ON"));
    EXPECT_EQ(indicators(), 0x40);
    EXPECT_EQ(held(), 1);
    r.press({kEnter});
    EXPECT_TRUE(r.shows("Status Indicator Panel ALL OFF"));
    EXPECT_EQ(indicators(), 0x80);
    r.press({kEnter});
    EXPECT_EQ(r.run_state(), "COMPLETED  ");
    EXPECT_EQ(indicators(), 0x1F);
    EXPECT_EQ(held(), 0);
}

// The bit-block check: ten copies of the square; a copy that differs from the source shows the chip's failure
// line and reports nothing.
TEST(DisplayForms, BitBlockCopy)
{
    {
        FormRun r(lcd_indicator_form(0x5F, true), 13);
        ASSERT_EQ(r.video_mode(), 0x5F);
        const machine::Video& v = r.machine().video();
        for (const std::uint32_t at : {0x3214u, 0x4354Eu, 0x36D4Eu + 29 * 640 + 29})
            EXPECT_EQ(v.linear_byte(at), 0x03) << std::hex << at;
        EXPECT_TRUE(r.machine().cpu().interrupts_enabled()) << "the key wait runs with interrupts on";
        EXPECT_NE(r.row(16).find("NG!"), 0u);
        EXPECT_EQ(r.row(15).substr(20), "WD90C24A/A2 VRAM-VRAM BitBlt Test");
        r.press({'x'});
        EXPECT_EQ(r.run_state(), "COMPLETED  ");
    }
    FormRun r(lcd_indicator_form(0x5F, true), 13,
              with_faults({machine::VideoBankStuckBitFault{.bank = 4, .address = 0x3550, .bit = 0, .value = 0}}));
    EXPECT_EQ(r.row(16).substr(16), "Error occur. This VGA Chip is NG!");
    r.press({'x'});
    EXPECT_EQ(r.run_state(), "COMPLETED  ");
    EXPECT_TRUE(r.logged().empty());
}

// The F.Z connector check: the background through nine colour levels, one an Enter, and the attribute registers
// back after them in the form that keeps them.
TEST(DisplayForms, ConnectorCheck)
{
    for (const bool keeps : {false, true}) {
        SCOPED_TRACE(keeps);
        FormRun r(connector_form(keeps), 12);
        EXPECT_TRUE(r.shows("F.Z connecter switch ON !!"));
        machine::Video& v = r.machine().video();
        const std::uint8_t palette_0 = v.attribute(0);
        r.press({kEnter});
        for (const std::uint8_t level : {0x04, 0x20, 0x24, 0x02, 0x10, 0x12, 0x01, 0x08, 0x09}) {
            EXPECT_EQ(v.attribute(0), level);
            r.press({kEnter});
        }
        EXPECT_TRUE(r.shows("F.Z connecter switch OFF !!"));
        EXPECT_EQ(v.attribute(0), palette_0) << "the mode set again";
        r.press({kEnter});
        EXPECT_EQ(r.run_state(), "COMPLETED  ");
    }
}

// The SVGA modes: two banks of mode 5Dh white, the sweeps, twelve banks of mode 60h in counting colours, the
// sweeps; every step an Enter.
TEST(DisplayForms, SvgaModes)
{
    FormRun r(connector_form(true), 13);
    ASSERT_EQ(r.video_mode(), 0x5D);
    const machine::Video& v = r.machine().video();
    for (const std::uint32_t at : {0u, 0xFFFEu, 0x10000u, 0x1FFFEu}) EXPECT_EQ(v.linear_byte(at), 0xFF) << at;
    r.press({kEnter});
    EXPECT_EQ(v.dac(33).green, 33) << "the green sweep";
    EXPECT_EQ(v.dac(33).blue, 0);
    r.press({kEnter, kEnter, kEnter});
    ASSERT_EQ(r.video_mode(), 0x60);
    // 63 blocks 2048 bytes apart wrap at the bank's end: blocks 32 to 62 land on 0 to 30 again.
    EXPECT_EQ(v.linear_byte(0), 32);
    EXPECT_EQ(v.linear_byte(2048 + 1023), 33);
    EXPECT_EQ(v.linear_byte(2048 + 1024), 0) << "the other half of each 2 KB is left";
    EXPECT_EQ(v.linear_byte(31 * 2048), 31);
    EXPECT_EQ(v.linear_byte(0x10000 + 2048), 63 + 33) << "the next bank goes on counting";
    r.press({kEnter, kEnter, kEnter, kEnter});
    EXPECT_EQ(r.run_state(), "COMPLETED  ");
}

// The special attribute test of the two-model XT program: the switch page, the font page, on its second model
// the lamp page with the work segment kept busy (3000:0000h left alone), and the attribute lines.
TEST(DisplayForms, SpecialAttributeTest)
{
    struct Case {
        const char* what;
        std::uint8_t machine_id;
        const char* state;
        bool lamp_page;
    };
    for (const Case c : {Case{"second model", 0x2D, "??? ", true}, Case{"first model", 0x2C, " B  ", false}}) {
        SCOPED_TRACE(c.what);
        machine::Profile p = testkit::test_machine();
        p.identity.machine_id = c.machine_id;
        DisplayRun b(p, display_model(two_model_xt_form()));
        b.start_body();
        b.machine().memory().poke(0x30000, 0x5C);
        b.choose(9);
        b.start_run();
        EXPECT_TRUE(b.shows("[ EXT FDD select SW test ]"));
        EXPECT_EQ(b.at(8, 5, 35), std::string("Change \"EXT FDD\" SW ! = [[[ ") + c.state + "]]]");
        b.keys({'x'});
        EXPECT_TRUE(b.shows("[ EXT FDD select SW test ]")) << "Enter alone leaves it";
        b.keys({kEnter});
        EXPECT_TRUE(b.shows("[ FONT change test ]"));
        b.keys({kEnter});
        if (c.lamp_page) {
            EXPECT_TRUE(b.shows("[ Speed/CRT LED test ]"));
            EXPECT_TRUE(b.shows("(5) Press [ Fn + Home ] key ! ... CRT   (off)"));
            EXPECT_TRUE(b.shows("PRESS [ENTER] KEY "));
            EXPECT_FALSE(b.shows("*** Memory test error ***"));
            b.keys({kEnter});
        }
        EXPECT_TRUE(b.shows("[ Attribute special test ]"));
        for (int i = 0; i < 8; ++i) b.keys({kEnter});
        EXPECT_EQ(b.run_state(), "COMPLETED  ");
        EXPECT_EQ(b.machine().memory().peek(0x30000), 0x5C);
    }
}

// The lamp page's memory loop finds a stuck bit of the work segment; the attribute test's looks follow the
// values.
TEST(DisplayForms, SpecialAttributeMemoryAndLooks)
{
    machine::Profile p = testkit::test_machine();
    p.identity.machine_id = 0x2D;
    DisplayRun probe(p, display_model(two_model_xt_form()));
    probe.start_body();
    const std::uint32_t work = std::uint32_t{probe.program->sys().word(framework::sys::kBufferSegment)} << 4;
    p.faults.push_back(machine::StuckBitFault{.address = work + 0x4321, .bit = 0, .value = 1});
    DisplayRun b(p, display_model(two_model_xt_form()));
    b.start(9);
    b.keys({kEnter, kEnter});
    EXPECT_TRUE(b.shows("*** Memory test error ***"));
    b.keys({kEnter});
    const std::string line1 = "(1) FG(non-zero) ,  BG(zero)    , R18(bit1,0) ... ";
    const std::string line2 = "(2) FG(non-zero) NE BG(non-zero), R18(bit3,2) ... ";
    const struct {
        const char* first;
        const char* second;
    } looks[] = {{"Double          ", ""},
                 {"Double & reverse", ""},
                 {"Single          ", ""},
                 {"Single & reverse", ""},
                 {"Double          ", "Double & reverse"},
                 {"Double          ", "Single          "},
                 {"Double          ", "Single & reverse"},
                 {"Double          ", "Double          "}};
    for (const auto& l : looks) {
        const machine::TextScreen s = b.session->screen();
        EXPECT_EQ(s.line(5).substr(0, line1.size() + 16), line1 + l.first);
        if (*l.second) {
            EXPECT_EQ(s.line(10).substr(0, line2.size() + 16), line2 + l.second);
        }
        EXPECT_EQ(s.attribute(10, 3), 0x63);
        b.keys({kEnter});
    }
    EXPECT_EQ(b.run_state(), "COMPLETED  ");
}

// The PCB test's key check: each key's name and code in turn; a wrong key starts again, Enter leaves.
TEST(DisplayForms, PcbKeyCheck)
{
    machine::Profile p = testkit::test_machine();
    p.identity.machine_id = 0x2D;
    DisplayRun b(p, display_model(two_model_xt_form()));
    b.start_item(0x49, {.mode = '3'});
    EXPECT_EQ(b.at(0, 0, 19), "KB Test = Esc  011B");
    b.keys({keys::kEsc, 0x3B00}); // Esc, F1
    EXPECT_EQ(b.at(0, 10, 9), "F2   3C00");
    b.keys({'x'});
    EXPECT_EQ(b.at(0, 10, 9), "Esc  011B") << "a wrong key starts again";
    b.keys({keys::kEnter});
    EXPECT_TRUE(b.shows("[ EXT FDD select SW test ]"));
}

// The printer-switch program's special attribute test: the switch and font pages only off the AT class, each
// model's own lamp page, and the waveform screen last with the time of day going on until Enter.
TEST(DisplayForms, PrinterSwitchPagesByModel)
{
    const LedPage others{.title = "[ Speed/CRT/Caps/Num/Scroll LED test ]", .prompts = {"(1) other"}};
    const LedPage own{.title = "[ Speed/CRT LED test ]", .prompts = {"(1) own"}};
    const DisplayForm form = printer_switch_form(others, {{.machine_id = 0x31, .page = own}}, true);
    struct Case {
        const char* what;
        std::uint8_t model_byte;
        std::uint8_t machine_id;
        bool switch_pages;
        const char* lamp_title;
    };
    for (const Case c : {Case{"XT class", 0xFE, 0x31, true, "[ Speed/CRT LED test ]"},
                         Case{"AT class", 0xFC, 0x30, false, "[ Speed/CRT/Caps/Num/Scroll LED test ]"}}) {
        SCOPED_TRACE(c.what);
        machine::Profile p = testkit::test_machine();
        p.identity.model_byte = c.model_byte;
        p.identity.machine_id = c.machine_id;
        FormRun r(form, 10, p);
        if (c.switch_pages) {
            EXPECT_TRUE(r.shows("[ PRT/FDD select SW test ]"));
            r.press({kEnter});
            EXPECT_TRUE(r.shows("[ FONT change test ]"));
            r.press({kEnter});
        }
        EXPECT_EQ(r.at(0, 0, 40).substr(0, std::string(c.lamp_title).size()), c.lamp_title);
        r.press({kEnter});
        EXPECT_TRUE(r.shows("[ Attribute special test ]"));
        for (int i = 0; i < 8; ++i) r.press({kEnter});
        ASSERT_EQ(r.video_mode(), 0x74);
        EXPECT_EQ(r.machine().memory().peek(0xB8000 + 0x7FFE), 0xFF) << "every dot of the text memory on";
        const std::string first = graphics_row(r.machine(), 0, 80, 16);
        ASSERT_EQ(first.size(), 79u) << first;
        EXPECT_EQ(first.substr(0, 20), "Measurement waveform");
        EXPECT_EQ(first[73], ':');
        EXPECT_EQ(first[76], ':');
        r.session->advance(3 * machine::kSecond);
        EXPECT_NE(graphics_row(r.machine(), 0, 80, 16), first) << "the clock goes on";
        r.press({'x'});
        EXPECT_EQ(r.video_mode(), 0x74) << "Enter alone leaves it";
        r.press({kEnter});
        EXPECT_EQ(r.run_state(), "COMPLETED  ");
    }
}

// The generation-1 colour program's lamp page (its texts the program's) until Enter, other keys dropped.
TEST(DisplayForms, GenerationOneLampPage)
{
    const LedPage page{.title = "[ CRT/Caps/Num/Scroll LED test ]",
                       .prompts = {"(1) first", "(2) second"},
                       .pcb_drives_lamps = false};
    FormRun r(generation1_colour_form(page), 10);
    EXPECT_TRUE(r.shows("[ CRT/Caps/Num/Scroll LED test ]"));
    EXPECT_EQ(r.at(6, 2, 10), "(2) second");
    EXPECT_TRUE(r.shows("PRESS [ENTER] KEY "));
    r.press({'x', keys::kEsc});
    EXPECT_TRUE(r.shows("[ CRT/Caps/Num/Scroll LED test ]"));
    r.press({kEnter});
    EXPECT_EQ(r.run_state(), "COMPLETED  ");
}

// The older framework's PCB lamp test switches the speed lamp through system register BEh.
TEST(DisplayForms, SpeedLampRegisterBE)
{
    DisplayRun b(with_registers({{0xBE, 0x03}}), display_model(board_code_form()));
    b.start_item(0x4A, {.mode = '3'});
    b.keys({kEnter, kEnter});
    EXPECT_TRUE(b.shows("[CPU Speed] LED Low  test => Press [Enter] key !"));
    EXPECT_EQ(b.machine().system_registers().value(0xBE), 0x01);
    b.keys({'x', 'x'});
    EXPECT_EQ(b.machine().system_registers().value(0xBE), 0x03);
}

// The panel forms' colour display: the 64 bars of mode 13h, then 64 bars 10 dots wide in the panel's mode.
TEST(DisplayForms, WideBarsInThePanelsMode)
{
    FormRun r(generation3_panel_form(0x5F), 11);
    r.press({kEnter, kEnter, kEnter, kEnter});
    ASSERT_EQ(r.video_mode(), 0x5F);
    const machine::Video& v = r.machine().video();
    for (const std::uint32_t x : {0u, 9u, 10u, 639u}) EXPECT_EQ(v.linear_byte(200 * 640 + x), x / 10) << x;
    EXPECT_EQ(v.linear_byte(479 * 640 + 639), 63) << "the last line, beyond the key line";
    r.press({kEnter, kEnter, kEnter, kEnter});
    EXPECT_EQ(r.run_state(), "COMPLETED  ");
    FormRun plain(generation3_form(), 11);
    plain.press({kEnter, kEnter, kEnter, kEnter});
    EXPECT_EQ(plain.run_state(), "COMPLETED  ") << "the 64-colour display ends after mode 13h";
}

} // namespace
} // namespace groups::display
