/*
 * Pins down the binary form of the image built from the reference model: labels, slots, embedded
 * addresses and module markers must stand at fixed places. A last test starts the program in a
 * machine session and reads the image from inside a body. A change of placement order or block
 * size in the builder shows up here first.
 */
#include "framework/program/model_program.h"

#include <cstring>

#include <gtest/gtest.h>

#include "framework/image/sys_parameter.h"
#include "framework/program/program_image.h"
#include "framework/program/program_testing.h"

namespace framework {
namespace {

// Copies a stretch of the image as text. There is no range check: at + length must not pass the
// end of the bytes.
std::string image_text(const std::vector<std::uint8_t>& bytes, std::size_t at, std::size_t length)
{
    return std::string(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                       bytes.begin() + static_cast<std::ptrdiff_t>(at + length));
}

// The reference header's fields land where every generation-4 module reads them.
TEST(ProgramImage, ReferenceHeaderOffsets)
{
    const ModelData model = testing::reference_model();
    const ProgramImage image = build_program_image(model);
    const ImageLayout& l = image.layout;
    // An assertion that stops the test, because the addresses checked below are counted from the
    // header start; 384 is 180h.
    ASSERT_EQ(l.header, 384);
    const struct {
        HeaderSlot slot;
        std::uint16_t field; // the label's offset from the header start
        const char* label;
    } cases[] = {
        {HeaderSlot::MachineT, 0x000, "MachineT"},  {HeaderSlot::MachineJ, 0x010, "MachineJ"},
        {HeaderSlot::Version, 0x020, "Version "},   {HeaderSlot::Type, 0x030, "TYPE    "},
        {HeaderSlot::Loop, 0x040, "LOOP    "},      {HeaderSlot::Stop, 0x050, "STOP    "},
        {HeaderSlot::ItemCnt, 0x060, "ITEM-CNT"},   {HeaderSlot::ItemLst, 0x070, "ITEM-LST"},
        {HeaderSlot::Rom, 0x090, "ROM     "},       {HeaderSlot::BiosRom, 0x0B0, "*BIOS-ROM ="},
        {HeaderSlot::BootRom, 0x0D0, "*BOOT-ROM ="}, {HeaderSlot::KbcVersion, 0x0F0, "*KBC VER. ="},
        {HeaderSlot::PsMicom, 0x110, "*PS MICOM ="}, {HeaderSlot::Ram, 0x130, "RAM     "},
        {HeaderSlot::Crt, 0x140, "CRT     "},       {HeaderSlot::Fdd, 0x150, "FDD     "},
        {HeaderSlot::Printer, 0x170, "PRINTER "},   {HeaderSlot::Rs232c, 0x180, "RS232C  "},
        {HeaderSlot::Hdd, 0x190, "HDD     "},       {HeaderSlot::FieldFlag, 0x1A4, "FIELD FLAG="},
        {HeaderSlot::Deftm, 0x1B0, "DEFTM="},       {HeaderSlot::HddStop, 0x1B8, "HDDSTOP"},
        {HeaderSlot::Table, 0x1C0, "TABLE***"},     {HeaderSlot::UnitLists, 0x1D0, "UNIT   *"},
        {HeaderSlot::PcbList, 0x220, "PCB    *"},   {HeaderSlot::Pcb2nd, 0x240, "PCB2nd="},
        {HeaderSlot::PcbBoards, 0x260, "PCB HDD*"}, {HeaderSlot::FddStartEnd, 0x320, "FDD s/e*"},
        {HeaderSlot::Repeat, 0x330, "REPEAT"},      {HeaderSlot::TimesSet, 0x340, "TIMES SET="},
        {HeaderSlot::PcSe, 0x350, "(PC-se)"},       {HeaderSlot::PcbNo, 0x358, "PCBNO="},
        {HeaderSlot::DspOff, 0x360, "DSPOFF"},
    };
    for (const auto& c : cases) {
        // A slot is the first byte after its label. For Version the label starts at 384 + 20h =
        // 416 and is 8 characters long with its blank, so the slot must be 424.
        const std::size_t label = l.header + c.field;
        EXPECT_EQ(image_text(image.bytes, label, std::strlen(c.label)), c.label) << c.label;
        EXPECT_EQ(l.slot(c.slot), label + std::strlen(c.label)) << c.label;
    }
    // This slot has no label of its own, so it is checked apart from the table.
    EXPECT_EQ(l.slot(HeaderSlot::UnitRecordPointers), l.header + 0x370);
    EXPECT_EQ(image_text(image.bytes, l.header + 0x380, 16), "ITEM JUMP TABLE*");
    EXPECT_EQ(l.item_jump_table, l.header + 0x390);
    // Each block's 16-character title ends right where the block's data begins, so the title is
    // found 16 bytes before the recorded address.
    EXPECT_EQ(image_text(image.bytes, l.test_control - 16, 16), "* TEST CONTROL *");
    EXPECT_EQ(image_text(image.bytes, l.sys_parameter - 16, 16), "* SYS_PARAMATER ");
    EXPECT_EQ(image_text(image.bytes, l.hdd_par_table - 16, 16), "* HDD PAR_TABLE ");
    // The size is a whole number of paragraphs, F5Ah of them, which is the count the registry
    // entry gets by dividing by 16.
    EXPECT_EQ(image.bytes.size(), 0xF5A0u);
}

TEST(ProgramImage, AddressesInsideTheHeader)
{
    const ModelData model = testing::reference_model();
    const ProgramImage image = build_program_image(model);
    const ImageLayout& l = image.layout;
    // Words are stored low byte first: the bytes 34h 12h read as 1234h.
    auto word = [&](std::size_t at) { return static_cast<std::uint16_t>(image.bytes[at] | image.bytes[at + 1] << 8); };
    // TABLE***: modes 2 and 3 name list A of "UNIT   *" and the "PCB    *" list.
    EXPECT_EQ(word(l.slot(HeaderSlot::Table) + 0), 0);
    // One word per mode, so mode 2 is at offset 4 and mode 3 at offset 6.
    EXPECT_EQ(word(l.slot(HeaderSlot::Table) + 4), l.slot(HeaderSlot::UnitLists));
    EXPECT_EQ(word(l.slot(HeaderSlot::Table) + 6), l.slot(HeaderSlot::PcbList));
    // The unit records of groups 1 to 8; the keyboard's points at the "TABLE***" label.
    const std::uint16_t pointers = l.slot(HeaderSlot::UnitRecordPointers);
    EXPECT_EQ(word(pointers + 0), l.slot(HeaderSlot::Rom));
    // Group n has its word at 2 * (n - 1), so group 3 is at 4. The label is 8 characters long, so
    // going back 8 from the slot gives its first character.
    EXPECT_EQ(word(pointers + 4), l.slot(HeaderSlot::Table) - 8);
    EXPECT_EQ(word(pointers + 8), l.slot(HeaderSlot::Fdd));
    EXPECT_EQ(word(pointers + 14), l.slot(HeaderSlot::Hdd));
    // Board lists 24 bytes apart, each named in "PCB2nd=" with its count.
    const std::uint16_t pcb2nd = l.slot(HeaderSlot::Pcb2nd);
    // The count is 2 because the reference header names two boards, 81h and 82h, in the first
    // list.
    EXPECT_EQ(image.bytes[pcb2nd + 1], 2);
    EXPECT_EQ(word(pcb2nd + 9), l.slot(HeaderSlot::PcbBoards));
    // The eighth address, 7 words after the first, must name the list 7 * 24 = 168 bytes further
    // on.
    EXPECT_EQ(word(pcb2nd + 9 + 14), l.slot(HeaderSlot::PcbBoards) + 7 * 24);
    // The slot follows the first list's 8-character label. The next label therefore starts 24 - 8
    // = 16 bytes after the slot.
    EXPECT_EQ(image_text(image.bytes, l.slot(HeaderSlot::PcbBoards) + 16, 8), "PCB P/R*");
    // Every code of the table leads to SUB-TEST SEL until a module takes its group.
    EXPECT_EQ(word(l.item_jump_table + 2 * 0x51), l.routine(Routine::SubTestSel));
    // The module markers in the code stream.
    EXPECT_EQ(image_text(image.bytes, l.routine(Routine::TaskSelect) - 16, 16), "[ TASK SELECT  ]");
    EXPECT_EQ(image_text(image.bytes, l.routine(Routine::TestControlService) - 16, 16), "[ INT 50H ENTRY]");
}

TEST(ModelProgram, BodyRunsWithTheImageInPlace)
{
    const ModelData model = testing::reference_model();
    // Both results start at 0, a value the checks refuse, so a body that never ran can't pass.
    std::uint16_t seen_segment = 0;
    std::uint16_t sys_divisor = 0;
    auto s = testing::start_body(model, testing::reference_machine(), [&](ModelProgram& p) {
        seen_segment = p.segment();
        // The divisor's offset depends on the floppy request size, so it is looked up through
        // tail_for and not as a fixed number; place_blocks stored 10 there.
        sys_divisor = p.sys().byte(sys::tail_for(10).divisor);
    });
    s->run_until_idle();
    EXPECT_TRUE(s->ended()) << s->fault();
    EXPECT_NE(seen_segment, 0);
    EXPECT_EQ(sys_divisor, 10);
}

} // namespace
} // namespace framework
