#include "framework/startup/mode_parameters.h"

#include <functional>

#include <gtest/gtest.h>

#include "framework/startup/startup_testing.h"
#include "machine/devices/system_registers.h"
#include "machine/dos/dos_layout.h"

namespace framework::startup {
namespace {

void patch(ModelData& model, HeaderSlot slot, std::vector<std::uint8_t> value)
{
    for (HeaderField& f : model.header) {
        if (f.slot == slot) f.value = value;
    }
}

// The reference test model with a different value in each mode's column, so a value taken from the wrong mode
// shows.
ModelData model_with_mode_columns()
{
    ModelData d = framework::testing::reference_model();
    patch(d, HeaderSlot::Loop, {'1', '1', '2', '2'});
    patch(d, HeaderSlot::Stop, {'2', '2', '1', '2'});
    patch(d, HeaderSlot::ItemCnt, {3, 3, 9, 9, 5, 5, 4, 4});
    return d;
}

// "LINE CONT=": the three skip flags and the option letters.
ModelData model_with_option_keys()
{
    ModelData d = framework::testing::reference_model();
    d.variants.option_keys = true;
    d.variants.option_p_register_6f = true;
    const auto last = d.header.end() - 1; // the unit record pointers end the header
    d.header.insert(last, HeaderField{"LINE CONT=", {0, 0, 0, 'P', '/', 'S', '/', 'D', '/', 'N', 'O', 'F', 'O'},
                                      HeaderSlot::LineCont, 32});
    return d;
}

struct Started {
    Started(const ModelData& m, const std::string& tail,
            const machine::Profile& machine = framework::testing::reference_machine())
        : model(m), layout(testing::layout_of(model))
    {
        started = testing::start(model, machine, {.tail = tail});
    }
    testkit::Session& s() { return *started.session; }
    std::uint8_t header(HeaderSlot slot, std::uint16_t at)
    {
        return s().peek(testing::image_segment(s()), static_cast<std::uint16_t>(layout.slot(slot) + at));
    }
    std::vector<std::uint8_t> bytes(HeaderSlot slot, std::uint16_t count)
    {
        std::vector<std::uint8_t> b;
        for (std::uint16_t i = 0; i < count; ++i) b.push_back(header(slot, i));
        return b;
    }
    std::string text(HeaderSlot slot, std::uint16_t count)
    {
        const std::vector<std::uint8_t> b = bytes(slot, count);
        return std::string(b.begin(), b.end());
    }
    std::uint16_t word(HeaderSlot slot, std::uint16_t at)
    {
        return static_cast<std::uint16_t>(header(slot, at) | header(slot, at + 1) << 8);
    }

    ModelData model;
    ImageLayout layout;
    testing::Started started;
};

std::vector<std::uint8_t> list(std::vector<std::uint8_t> items)
{
    items.resize(24, 0);
    return items;
}

TEST(ModeParameters, CommandTailSetsTheRunModeAndTheModesValues)
{
    const struct {
        const char* tail;
        char mode;
        std::uint8_t board;
        char loop, stop;
        std::uint8_t start_track, end_track;
        std::uint8_t count;
        std::vector<std::uint8_t> items;
    } cases[] = {
        {"", '0', 0, '1', '2', 0, 79, 3, {0x11, 0x21, 0x51}},
        {"5", '0', 0, '1', '2', 0, 79, 3, {0x11, 0x21, 0x51}},
        {"x2", '0', 0, '1', '2', 0, 79, 3, {0x11, 0x21, 0x51}},
        {"2", '2', 0, '2', '1', 40, 79, 5, {0x11, 0x51}},
        // Only the first character of the argument counts.
        {"2abc", '2', 0, '2', '1', 40, 79, 5, {0x11, 0x51}},
        {"3", '3', 0, '2', '2', 78, 78, 4, {0x11, 0x21, 0x31}},
        {"3 1", '3', 1, '2', '2', 78, 78, 2, {0x81, 0x82}},
        // A board whose list is empty leaves an empty list with a count of 0.
        {"3 2", '3', 2, '2', '2', 78, 78, 0, {}},
        {"3 9", '3', 0, '2', '2', 78, 78, 4, {0x11, 0x21, 0x31}},
        {"3 0", '3', 0, '2', '2', 78, 78, 4, {0x11, 0x21, 0x31}},
        {"3 12", '3', 0, '2', '2', 78, 78, 4, {0x11, 0x21, 0x31}},
        {"31", '3', 0, '2', '2', 78, 78, 4, {0x11, 0x21, 0x31}},
        {"3  1", '3', 0, '2', '2', 78, 78, 4, {0x11, 0x21, 0x31}},
    };
    const ModelData model = model_with_mode_columns();
    for (const auto& c : cases) {
        Started st(model, c.tail);
        ASSERT_FALSE(st.s().ended()) << c.tail << ": " << st.s().fault();
        EXPECT_EQ(st.header(HeaderSlot::Type, 0), c.mode) << c.tail;
        EXPECT_EQ(st.header(HeaderSlot::Pcb2nd, 0), c.board) << c.tail;
        EXPECT_EQ(st.header(HeaderSlot::Loop, 0), c.loop) << c.tail;
        EXPECT_EQ(st.header(HeaderSlot::Stop, 0), c.stop) << c.tail;
        EXPECT_EQ(st.bytes(HeaderSlot::Fdd, 11), (std::vector<std::uint8_t>{'0', 0, 0, 0, 3, 0, 0, c.start_track,
                                                                            c.start_track, c.end_track, c.end_track}))
            << c.tail;
        EXPECT_EQ(st.header(HeaderSlot::ItemCnt, 0), c.count) << c.tail;
        EXPECT_EQ(st.header(HeaderSlot::ItemCnt, 1), c.count) << c.tail;
        EXPECT_EQ(st.bytes(HeaderSlot::ItemLst, 24), list(c.items)) << c.tail;
    }
}

TEST(ModeParameters, LineTestHoursOfTheSecondTimedRun)
{
    const struct {
        const char* tail;
        bool hours_variant;
        std::uint16_t hours;
    } cases[] = {
        {"2 17", true, 0x0017},  {"2 01", true, 0x0001}, {"2 24", true, 0x0023}, {"2 00", true, 0x0023},
        {"2 5", true, 0x0023},   {"217", true, 0x0023},  {"2 1:", true, 0x0023}, {"2 17 ", true, 0x0023},
        {"2 17", false, 0x0023},
    };
    for (const auto& c : cases) {
        ModelData model = framework::testing::reference_model();
        model.variants.line_test_hours = c.hours_variant;
        Started st(model, c.tail);
        EXPECT_EQ(st.header(HeaderSlot::Type, 0), '2') << c.tail;
        EXPECT_EQ(st.word(HeaderSlot::TimesSet, 2), c.hours) << c.tail;
        EXPECT_EQ(st.word(HeaderSlot::TimesSet, 0), 0x0001) << c.tail;
    }
}

TEST(ModeParameters, OptionKeysSetTheLineTestSkipFlags)
{
    const struct {
        std::string tail;
        std::vector<std::uint8_t> flags;
    } cases[] = {
        {"2 /P", {1, 0, 0}},
        {"3 /S /D", {0, 1, 1}},
        {"2 xx/D/P", {1, 0, 1}},
        {"2 /p /s /d", {0, 0, 0}},
        {"2 P/", {0, 0, 0}},
        {"2/P", {0, 0, 0}},           // the slash stands before the fourth tail character
        {"0 /P", {0, 0, 0}},          // options count only with a line-test or PCB mode
        {"2 " + std::string(44, 'x') + "/S", {0, 1, 0}},
        {"2 " + std::string(45, 'x') + "/S", {0, 0, 0}}, // past the 45 positions searched
    };
    const ModelData model = model_with_option_keys();
    for (const auto& c : cases) {
        Started st(model, c.tail);
        EXPECT_EQ(st.bytes(HeaderSlot::LineCont, 3), c.flags) << c.tail;
        EXPECT_EQ(st.text(HeaderSlot::LineCont, 13).substr(3), "P/S/D/NOFO") << c.tail;
        const bool register_bit = st.s().machine().system_registers().value(0x6F) & 0x10;
        EXPECT_EQ(register_bit, c.flags[0] == 1) << c.tail;
    }
}

// Bytes the PSP holds behind the tail's carriage return are no options.
TEST(ModeParameters, OptionScanEndsWithTheTail)
{
    const struct {
        const char* name;
        std::uint8_t length;
        std::string bytes; // from PSP:81h
        std::uint8_t flag;
    } cases[] = {{"behind the tail", 4, " 2 x\r/D", 0}, {"inside the tail", 6, " 2 x/D\r", 1}};
    const ModelData model = model_with_option_keys();
    for (const auto& c : cases) {
        std::vector<std::uint8_t> flags;
        auto s = framework::testing::start_body(model, framework::testing::reference_machine(), [&](ModelProgram& p) {
            machine::RecordView tail = p.machine().view(p.psp(), machine::dos::psp::kCommandTail);
            tail.set_byte(0, c.length);
            tail.set_text(1, c.bytes);
            setup_mode_parameters(p);
            for (std::uint16_t i = 0; i < 3; ++i) flags.push_back(p.header(HeaderSlot::LineCont).byte(i));
        });
        s->run_until_idle();
        ASSERT_TRUE(s->ended()) << s->fault();
        EXPECT_EQ(flags, (std::vector<std::uint8_t>{0, 0, c.flag})) << c.name;
    }
}

// The model name and version in the titles; an export model's name ends in its model variant.
TEST(ModeParameters, TitlesCarryTheModelNameAndVersion)
{
    const struct {
        const char* name;
        std::uint8_t register_da;
        bool suffix_variant;
        bool domestic;
        const char* machine_t; // the export name in the header afterwards
        const char* title;
        const char* version;
    } cases[] = {
        {"variant 0", 0x00, true, false, "TP1000  ", "TP1000  ", "2.20"},
        {"variant 1", 0x01, true, false, "TP1000CS", "TP1000CS", "2.20"},
        {"variant 2", 0x02, true, false, "TP1000CT", "TP1000CT", "2.20"},
        {"variant 3, only bits 0-1 count", 0xFF, true, false, "TP1000CT", "TP1000CT", "2.20"},
        {"no suffix in this program", 0x01, false, false, "TP1000  ", "TP1000  ", "2.20"},
        {"domestic model", 0x01, true, true, "TP1000  ", "TP1000J ", "2.21"},
    };
    for (const auto& c : cases) {
        ModelData model = framework::testing::reference_model();
        model.variants.model_variant_suffix = c.suffix_variant;
        machine::Profile machine = framework::testing::reference_machine();
        machine.system_registers.values[machine::SystemRegisters::kModelVariant] = c.register_da;
        if (c.domestic) {
            machine.identity.machine_id = framework::testing::kTestDomesticId;
            machine.identity.info_market = 8;
        }
        Started st(model, "", machine);
        EXPECT_EQ(st.text(HeaderSlot::MachineT, 8), c.machine_t) << c.name;
        EXPECT_EQ(st.s().screen().line(0).substr(26, 8), c.title) << c.name;
        EXPECT_EQ(st.s().screen().line(1).substr(8, 4), c.version) << c.name;
        // Every place that shows them.
        const std::uint16_t seg = testing::image_segment(st.s());
        for (const std::uint16_t at : st.layout.name_places) {
            std::string shown;
            for (std::uint16_t i = 0; i < 8; ++i) shown.push_back(static_cast<char>(st.s().peek(seg, at + i)));
            EXPECT_EQ(shown, c.title) << c.name;
        }
    }
}

} // namespace
} // namespace framework::startup
