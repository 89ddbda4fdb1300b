/*
 * Checks the machine figures at two levels: the reader functions called directly, and the finished
 * page lines that fill_line builds from them. Apart from the equipment word cases, which are plain
 * arithmetic, each check runs inside run_in_program on a machine profile altered for the case.
 * Results are copied into locals of the test and mostly compared after the run.
 */
#include "framework/sysconfig/machine_counts.h"

#include <gtest/gtest.h>

#include "framework/sysconfig/page_fill.h"
#include "framework/sysconfig/reader_calls.h"
#include "framework/sysconfig/sys_registers.h"
#include "framework/sysconfig/sysconfig_testing.h"
#include "machine/devices/system_registers.h"

namespace framework::sysconfig {
namespace {

using testing::run_in_program;

// Each word mixes fields to show that neighbours do not leak into one another: in CE02h bits 9-11
// give 7, bits 14-15 give 3 and bit 1 gives 1, while bit 6 is clear and leaves one floppy drive.
TEST(MachineCounts, EquipmentWordCounts)
{
    const struct {
        std::uint16_t equipment;
        std::uint8_t floppies, serial, parallel, ndp;
    } cases[] = {
        {0x0000, 1, 0, 0, 0},
        {0x4241, 2, 1, 1, 0},
        {0x00C1, 2, 0, 0, 0}, // four floppy drives still count as two
        {0x0681, 1, 3, 0, 0},
        {0xCE02, 1, 7, 3, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(floppy_drives(c.equipment), c.floppies) << std::hex << c.equipment;
        EXPECT_EQ(serial_ports(c.equipment), c.serial) << std::hex << c.equipment;
        EXPECT_EQ(parallel_ports(c.equipment), c.parallel) << std::hex << c.equipment;
        EXPECT_EQ(coprocessor(c.equipment), c.ndp) << std::hex << c.equipment;
    }
}

// One line of the page filled on a machine with `profile`: its text after the fill.
std::string filled(const machine::Profile& profile, const ConfigurationPage& form, Line kind)
{
    // Stays empty when the page has no line of the wanted kind, so a missing line fails the
    // caller's comparison.
    std::string text;
    run_in_program(profile, [&](ModelProgram& p) {
        for (const PageLine& l : page_lines(form)) {
            if (l.line != kind) continue;
            // The line's own template text is laid down first because fill_line works on text
            // already in the image; the read back takes the template's length.
            put_text(p, testing::kLaidPageAt, l.text);
            fill_line(p, form, l, testing::kLaidPageAt);
            text = field_text(p, testing::kLaidPageAt, static_cast<std::uint16_t>(l.text.size()));
        }
    });
    return text;
}

// The same size is shown through several forms. 7360 KB is 7 * 1024 + 192, so the split forms show
// 07MB and 192KB, while the E801h forms work in whole megabytes and show no remainder. 31743 KB is
// 30 * 1024 + 1023, the largest remainder possible.
TEST(MachineCounts, MemoryLineForms)
{
    using F = ExtendedMemoryForm;
    const struct {
        F form;
        std::uint32_t extended_kb;
        const char* line;
    } cases[] = {
        {F::Kilobytes, 7360, "* - 07360KB EXTENDED MEMORY"},
        {F::Kilobytes, 0, "* - 00000KB EXTENDED MEMORY"},
        {F::MegabytesAndKilobytes, 7360, "* - 07MB + 0192KB EXTENDED MEMORY"},
        {F::MegabytesAndKilobytes, 31743, "* - 30MB + 1023KB EXTENDED MEMORY"},
        {F::MegabytesE801, 7360, "* - 007MB + 0000KB EXTENDED MEMORY"},
        {F::MegabytesE801, 20480, "* - 020MB + 0000KB EXTENDED MEMORY"}, // 15 MB below 16 MB and 80 blocks above
        {F::MegabytesE801WithFirst, 20480, "* - 021MB + 0000KB EXTENDED MEMORY"},
        {F::MegabyteBits, 7360, "* - 07MB + 192KB EXTENDED MEMORY"},
        {F::MegabyteBits, 31743, "* - 30MB + 023KB EXTENDED MEMORY"}, // bits 0-9 shown in three digits
    };
    for (const auto& c : cases) {
        machine::Profile profile = framework::testing::reference_machine();
        profile.memory.extended_kb = c.extended_kb;
        // Everything but the extended memory form keeps its default, so a difference between cases
        // comes from the form or the size.
        ConfigurationPage form;
        form.extended_memory = c.form;
        EXPECT_EQ(filled(profile, form, Line::ExtendedMemory), c.line) << c.extended_kb;
    }
    const struct {
        std::uint16_t kb;
        const char* line;
    } base[] = {{640, "* - 640KB MEMORY"}, {512, "* - 512KB MEMORY"}, {384, "* - 384KB MEMORY"}};
    for (const auto& c : base) {
        machine::Profile profile = framework::testing::reference_machine();
        profile.memory.base_kb = c.kb;
        EXPECT_EQ(filled(profile, ConfigurationPage{}, Line::BaseMemory), c.line);
    }
}

TEST(MachineCounts, ExtendedMemoryLeavesTheCmosIndexAt30h)
{
    machine::Profile profile = framework::testing::reference_machine();
    // The two bytes differ, so a swap of high and low would show: C01Ch instead of 1CC0h.
    profile.memory.extended_kb = 0x1CC0;
    std::uint16_t kb = 0;
    std::uint8_t after = 0;
    run_in_program(profile, [&](ModelProgram& p) {
        kb = read_extended_memory_size(p);
        // Port 70h is not written here, so the value read tells which register the reader left
        // selected.
        after = p.machine().in8(0x71);
    });
    EXPECT_EQ(kb, 0x1CC0);
    EXPECT_EQ(after, 0xC0) << "port 71h still reads register 30h";
}

TEST(MachineCounts, HardDiskCount)
{
    for (const int disks : {0, 1, 2}) {
        machine::Profile profile = framework::testing::reference_machine();
        profile.hard_disk[0].present = disks >= 1;
        profile.hard_disk[1].present = disks >= 2;
        // EEh is no possible count, so a value that was never written cannot pass as a result, not
        // even for zero disks.
        std::uint8_t count = 0xEE, kept = 0xEE;
        run_in_program(profile, [&](ModelProgram& p) {
            count = get_hard_disk_count(p);
            kept = p.vars().byte(vars::kHardDiskCount);
        });
        EXPECT_EQ(count, disks);
        EXPECT_EQ(kept, disks);
    }
}

// The switch answers only while system register ACh has bit 6 set; the register is back as it was after.
TEST(MachineCounts, RotarySwitchAndItsGate)
{
    testing::AnswerPort rotary_switch;
    // The high nibble 7 is the position; the low nibble 3 must be dropped by the shift.
    rotary_switch.value = 0x73;
    std::uint8_t position = 0, gate_after = 0;
    run_in_program(framework::testing::reference_machine(), [&](ModelProgram& p) {
        machine::Machine& m = p.machine();
        // Set inside the run because the condition needs the live machine: it looks at the
        // register at the moment of the port access.
        rotary_switch.gate = [&m] { return (m.system_registers().value(0xAC) & 0x40) != 0; };
        const testing::PortsTaken taken(m, 0x8201, 0x8201, &rotary_switch);
        // 21h has bit 6 clear, so the reader has to open the gate itself, and the value differs
        // from the 61h it writes meanwhile.
        write_sys_register(p, 0xAC, 0x21);
        position = read_rotary_switch(p);
        gate_after = m.system_registers().value(0xAC);
    });
    EXPECT_EQ(position, 7);
    EXPECT_EQ(gate_after, 0x21);
}

TEST(MachineCounts, PcmciaSlotsFromTheInformationByte)
{
    // 34h keeps only its low nibble and gives 4; 30h has a low nibble of 0 and falls back to 1.
    const struct {
        std::uint8_t info_19;
        std::uint8_t slots;
    } cases[] = {{0x00, 1}, {0x02, 2}, {0x34, 4}, {0x30, 1}};
    for (const auto& c : cases) {
        std::uint8_t slots = 0;
        run_in_program(framework::testing::reference_machine(), [&](ModelProgram& p) {
            p.vars().set_byte(vars::kInfo19, c.info_19 & 0x0F); // as the start-up keeps it
            slots = pcmcia_slots(p);
        });
        EXPECT_EQ(slots, c.slots) << int(c.info_19);
    }
}

} // namespace
} // namespace framework::sysconfig
