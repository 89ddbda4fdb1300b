/*
 * Writes each value over the placeholder characters of its line's text in the program image.
 * fill_line picks the source by the kind of line and writes at text + field, while memory sizes
 * and the clock go to helpers that work out their own positions or width. Characters are replaced
 * in place, so a value's width has to match the text that page_layouts gave the line. Shortened
 * decimal figures share one scratch variable and are copied out before the next conversion.
 */
#include "framework/sysconfig/page_fill.h"

#include "framework/image/sys_parameter.h"
#include "framework/image/variables.h"
#include "framework/program/model_program.h"
#include "framework/screen/screen_calls.h"
#include "framework/sysconfig/boot_rom_readers.h"
#include "framework/sysconfig/kbc_version.h"
#include "framework/sysconfig/machine_counts.h"
#include "framework/sysconfig/micom_mailboxes.h"
#include "framework/sysconfig/micom_ports.h"
#include "framework/sysconfig/reader_calls.h"

namespace framework::sysconfig {

namespace {

constexpr std::uint16_t kBiosVersionSegment = 0xFE00;
constexpr std::uint16_t kBiosVersionOffset = 0x0008;

// Writes one character, so the value has to be 0 to 9: 2 becomes "2", but 10 would become ":".
void put_digit(ModelProgram& p, std::uint16_t at, std::uint8_t value)
{
    p.image(at).set_byte(0, static_cast<std::uint8_t>('0' + value));
}

// The last `count` of the five decimal digits of `value`, through the screen service's conversion.
void put_decimal(ModelProgram& p, std::uint16_t at, std::uint16_t value, std::uint16_t count)
{
    // The conversion writes five characters, more than the field may have room for, so it goes to
    // scratch first. With a count of 2 the copy starts at scratch + 3 and takes the tens and
    // units.
    const auto scratch = static_cast<std::uint16_t>(p.layout().variables + vars::kDigits);
    screen::number_to_decimal(p, value, scratch);
    put_text(p, at, field_text(p, static_cast<std::uint16_t>(scratch + 5 - count), count));
}

void fill_micom(ModelProgram& p, const ConfigurationPage& form, std::uint16_t field)
{
    switch (form.micom) {
    // The result can be dropped: on failure the reader has already left its placeholder in the
    // field.
    case MicomReader::CommandPorts: read_ps_micom_version(p, form.command_ports, field); return;
    case MicomReader::Mailbox40: read_mailbox40_version(p, field); return;
    case MicomReader::Mailbox30: read_mailbox30_version(p, form.mailbox30, field); return;
    case MicomReader::Mailbox30Agreeing: read_agreeing_mailbox30_version(p, form.mailbox30, field); return;
    }
}

// The text's positions: "* - 32MB + 1024KB", "* -    MB + 1024KB", "* - xxMB + 024KB", "* -  1024KB".
void fill_extended(ModelProgram& p, ExtendedMemoryForm form, std::uint16_t text)
{
    // Positions count from the start of the text, not from line.field, because a form can have two
    // figures.
    const auto at = [text](int i) { return static_cast<std::uint16_t>(text + i); };
    switch (form) {
    case ExtendedMemoryForm::Kilobytes: {
        const std::uint16_t kb = read_extended_memory_size(p);
        // Five digits fill characters 4 to 8, right up to "KB".
        screen::number_to_decimal(p, kb, at(4));
        return;
    }
    case ExtendedMemoryForm::MegabytesAndKilobytes: {
        const std::uint16_t kb = read_extended_memory_size(p);
        // 16000 KB splits into 15 and 640. A 16-bit size stays below 64 MB, so two digits are
        // enough here.
        put_decimal(p, at(4), static_cast<std::uint16_t>(kb / 1024), 2);
        put_decimal(p, at(11), static_cast<std::uint16_t>(kb % 1024), 4);
        return;
    }
    case ExtendedMemoryForm::MegabytesE801:
    case ExtendedMemoryForm::MegabytesE801WithFirst: {
        const std::uint16_t first = form == ExtendedMemoryForm::MegabytesE801WithFirst ? 1 : 0;
        put_decimal(p, at(4), static_cast<std::uint16_t>(read_extended_memory_mb(p) + first), 3);
        put_text(p, at(12), "0000");
        return;
    }
    case ExtendedMemoryForm::MegabyteBits: {
        const std::uint16_t kb = read_extended_memory_size(p);
        // The shift and the mask split the size just as / 1024 and % 1024 do.
        put_decimal(p, at(4), static_cast<std::uint16_t>(kb >> 10), 2);
        put_decimal(p, at(11), static_cast<std::uint16_t>(kb & 0x3FF), 3);
        return;
    }
    }
}

// The speed text's characters up to the clock line's last one (the "z" of "MHz").
void fill_clock(ModelProgram& p, const PageLine& line, std::uint16_t text)
{
    // The last character is spared. The default clock text has 28 characters, so 28 - 1 - 23 = 4
    // are copied; the "MHz" text has 29, so 5 are, and they cover its "MH" too.
    const auto width = static_cast<std::uint16_t>(line.text.size() - 1 - line.field);
    const auto speed = static_cast<std::uint16_t>(p.layout().variables + vars::kSpeedText);
    put_text(p, static_cast<std::uint16_t>(text + line.field), field_text(p, speed, width));
}

} // namespace

void fill_line(ModelProgram& p, const ConfigurationPage& form, const PageLine& line, std::uint16_t text)
{
    const auto field = static_cast<std::uint16_t>(text + line.field);
    switch (line.line) {
    case Line::BiosVersion:
        for (std::uint16_t i = 0; i < 5; ++i) {
            p.image(field).set_byte(i, p.machine().read8(kBiosVersionSegment,
                                                         static_cast<std::uint16_t>(kBiosVersionOffset + i)));
        }
        return;
    case Line::BootRomVersion: read_boot_rom_version(p, form.boot_rom, field); return;
    case Line::KbcVersion: read_kbc_version(p, field); return;
    case Line::MicomVersion: fill_micom(p, form, field); return;
    case Line::BaseMemory:
        // The five digits also cover the dash and the space, so "- " has to be put back
        // afterwards: 640 ends up as "- 640".
        screen::number_to_decimal(p, base_memory_kb(p), field);
        put_text(p, field, "- ");
        return;
    case Line::FloppyDrives: put_digit(p, field, floppy_drives(equipment_word(p))); return;
    case Line::AsyncAdapters: put_digit(p, field, serial_ports(equipment_word(p))); return;
    case Line::HardDisks:
        // The place of the count depends on the model's floppy_request_size.
        put_digit(p, field, p.sys().byte(sys::tail_for(p.model().floppy_request_size).hard_disk_count));
        return;
    case Line::PrinterAdapters: put_digit(p, field, parallel_ports(equipment_word(p))); return;
    case Line::ExtendedMemory: fill_extended(p, form.extended_memory, text); return;
    case Line::Coprocessor: put_digit(p, field, coprocessor(equipment_word(p))); return;
    case Line::CpuClock: fill_clock(p, line, text); return;
    case Line::RotarySwitch: put_digit(p, field, read_rotary_switch(p)); return;
    case Line::PcmciaSlots: put_digit(p, field, pcmcia_slots(p)); return;
    case Line::Battery: read_battery_type(p, field); return;
    case Line::Title:
    case Line::Fixed:
    case Line::End: return;
    }
}

} // namespace framework::sysconfig
