/*
 * Compares what the BIOS, the CMOS and an indexed video register report with what the board should
 * have, and writes the outcome into result lines. Each check gets its line from config_line, fills
 * the fields and hands back a verdict or a count of failed fields; nothing is drawn here. The
 * hard-disk check takes the drive count from its caller, then reads a sector through INT 13H and
 * rates the size from the parameter table. BIOS calls are made on a copy of the program's
 * registers, so arguments are never set in the program's own.
 */
#include "factory/sysconfig/machine_checks.h"

#include <string>

#include "factory/sysconfig/board_configs.h"
#include "factory/sysconfig/configuration_texts.h"
#include "factory/sysconfig/line_fields.h"
#include "framework/image/sys_parameter.h"
#include "framework/program/model_program.h"
#include "framework/startup/model_variant.h"
#include "framework/sysconfig/machine_counts.h"
#include "framework/sysconfig/sys_registers.h"

namespace factory {

namespace {

constexpr std::uint8_t kFirstHardDisk = 0x80;
constexpr std::uint16_t kReservedKb = 193; // what the BIOS keeps of the memory it reports
constexpr std::uint16_t kVideoIndexPort = 0x3D6;
constexpr std::uint8_t kVramConfigRegister = 0x04;
constexpr std::uint8_t kSoftError = 0x0A, kSoftErrorToo = 0x0B;
constexpr std::uint8_t kEndOfDisk = 0xFF, kEndShown = 0xF0;

// Sizes other than 1, 2 and 4 count as 8 MB (2000h KB). check_memory_size falls back to the digit
// 8 in the same way, so a new size has to be added in both places.
std::uint16_t expected_kb(std::uint8_t digit)
{
    switch (digit) {
    case 1: return 0x400;
    case 2: return 0x800;
    case 4: return 0x1000;
    default: return 0x2000;
    }
}

std::uint16_t read_cmos_word(framework::ModelProgram& p, std::uint8_t low)
{
    return static_cast<std::uint16_t>(framework::sysconfig::read_indexed(p, 0x70, low) |
                                      framework::sysconfig::read_indexed(p, 0x70, static_cast<std::uint8_t>(low + 1)) << 8);
}

// One sector from cylinder 0, head 0, sector 1 on, passing over the heads and cylinders that answer a soft
// error; the status of the first read that ends otherwise, or FFh past the disk's end.
std::uint8_t test_hdd_read(framework::ModelProgram& p)
{
    machine::Registers g = p.regs();
    g.ah = 0x08;
    g.dl = kFirstHardDisk;
    p.interrupt(0x13, g);
    if (g.cf()) return g.ah;
    // INT 13H splits the cylinder: its low eight bits come in CH, bits 8 and 9 in the top two bits
    // of CL. CH and DH hold the highest numbers, not counts, hence the <= in both loops.
    const unsigned last_cylinder = g.ch | (g.cl & 0xC0u) << 2;
    const unsigned last_head = g.dh;
    const std::uint16_t buffer = p.sys().word(framework::sys::kBufferSegment);
    for (unsigned cylinder = 0; cylinder <= last_cylinder; ++cylinder) {
        for (unsigned head = 0; head <= last_head; ++head) {
            machine::Registers r = p.regs();
            r.ax = 0x0201;
            r.ch = static_cast<std::uint8_t>(cylinder);
            // Packs the cylinder back as INT 13H wants it, with sector 1 in the low bits: cylinder
            // 2A5h gives CH=A5h and CL=81h.
            r.cl = static_cast<std::uint8_t>(1 | (cylinder >> 2 & 0xC0));
            r.dh = static_cast<std::uint8_t>(head);
            r.dl = kFirstHardDisk;
            r.es = buffer;
            r.bx = 0;
            p.interrupt(0x13, r);
            // AH is taken as an error only with carry set. A good read becomes status 0, which
            // ends the scan at the first readable sector, so on a working disk only one sector is
            // read.
            const std::uint8_t status = r.cf() ? r.ah : 0;
            if (status != kSoftError && status != kSoftErrorToo) return status;
        }
    }
    return kEndOfDisk;
}

// The drive's geometry from the fixed-disk parameter table INT 41H points to.
unsigned compute_hdd_size_mb(framework::ModelProgram& p)
{
    const machine::CodeAddress table = p.machine().vector(0x41);
    machine::RecordView t = p.machine().view(table.segment, table.offset);
    // INT 41H holds a pointer to data, not to code: cylinders in the word at 0, heads in the byte
    // at 2, sectors per track in the byte at 0Eh.
    return hard_disk_size_mb(t.word(0), t.byte(2), t.byte(0x0E));
}

std::string size_digits(unsigned hard_disk_class)
{
    switch (hard_disk_class) {
    case 2: return "25";
    case 3: return "33";
    case 5: return "50";
    default: return "??";
    }
}

// Types from 2 up share one text. check_display_type compares these texts and not the numbers, so
// types 2 and 3 pass as the same panel.
std::string panel_text(unsigned type)
{
    switch (type) {
    case 0: return "STNM";
    case 1: return "STNC";
    default: return "TFT ";
    }
}

} // namespace

std::uint8_t count_hard_disks(framework::ModelProgram& p)
{
    machine::Registers r = p.regs();
    r.ah = 0x08;
    r.dl = kFirstHardDisk;
    p.interrupt(0x13, r);
    return r.cf() ? 0 : static_cast<std::uint8_t>(r.dl & 0x0F);
}

bool check_memory_size(framework::ModelProgram& p, const BoardConfig& board)
{
    machine::RecordView line = config_line(p, ConfigText::Memory);
    const std::uint8_t digit = board.memory_mb == 1 || board.memory_mb == 2 || board.memory_mb == 4 ? board.memory_mb : 8;
    line.set_byte(field::kMemoryExpected, static_cast<std::uint8_t>('0' + digit));
    // CMOS 30h and 31h hold the extended memory in KB. With 640 KB base and 3263 KB extended, 640
    // + 3263 + 193 gives 4096, the 1000h expected of a 4 MB board.
    const unsigned actual = framework::sysconfig::base_memory_kb(p) + read_cmos_word(p, 0x30) + kReservedKb;
    put_decimal(line, field::kActual, actual / 1024, 2);
    // The KB must match exactly, though the line shows whole megabytes: 4097 KB is shown as 4 and
    // still fails on a 4 MB board.
    const bool ok = (actual & 0xFFFF) == expected_kb(board.memory_mb);
    put_verdict(line, field::kResult, ok);
    return ok;
}

bool check_floppy_count(framework::ModelProgram& p, const BoardConfig& board)
{
    machine::RecordView line = config_line(p, ConfigText::FddCount);
    // A board without a hard disk is expected to carry a second floppy drive in its place.
    const unsigned expected = board.hard_disk_class() == kNoHardDiskClass ? 2 : 1;
    // Bit 6 of the equipment word is the low bit of the drive count less one; it alone decides
    // here, so the answer is 1 or 2.
    const unsigned actual = (framework::sysconfig::equipment_word(p) & 0x40) != 0 ? 2 : 1;
    put_decimal(line, field::kExpected, expected, 1);
    put_decimal(line, field::kActual, actual, 1);
    put_verdict(line, field::kResult, expected == actual);
    return expected == actual;
}

unsigned check_hard_disk(framework::ModelProgram& p, const BoardConfig& board, std::uint8_t drives)
{
    machine::RecordView line = config_line(p, ConfigText::HardDisk);
    const unsigned cls = board.hard_disk_class();
    put_decimal(line, field::kHddDrives, drives, 1);
    // Without a hard-disk class any drive count passes; with one, exactly one drive must answer.
    const bool drives_ok = cls == kNoHardDiskClass || drives == 1;
    put_verdict(line, field::kHddDrivesResult, drives_ok);
    unsigned ng = drives_ok ? 0 : 1;
    if (cls >= 2) {
        line.set_text(field::kHddClass, size_digits(cls));
        std::uint8_t status = test_hdd_read(p);
        // The end-of-disk mark is changed from FFh to F0h before put_status, so the line shows F0h
        // when the scan found no sector to settle on.
        if (status == kEndOfDisk) status = kEndShown;
        if (!put_status(p, line, field::kHddReadResult, status)) ++ng;
        const unsigned size = compute_hdd_size_mb(p);
        // The hundreds digit is written by itself so that a size below 100 MB gets a blank there
        // and not a zero.
        line.set_byte(field::kActual, size >= 100 ? static_cast<std::uint8_t>('0' + size / 100 % 10) : ' ');
        put_decimal(line, field::kActual + 1, size % 100, 2);
        const std::string expected = size_digits(cls);
        // Only hundreds and tens are compared, which is enough because hard_disk_size_mb returns
        // multiples of ten: 330 gives '3' and '3', matching "33".
        const bool size_ok = expected[0] == static_cast<char>('0' + size / 100 % 10) &&
                             expected[1] == static_cast<char>('0' + size / 10 % 10);
        put_verdict(line, field::kHddSizeResult, size_ok);
        if (!size_ok) ++ng;
    } else {
        put_verdict(line, field::kHddReadResult, true);
        put_verdict(line, field::kHddSizeResult, true);
    }
    put_verdict(line, field::kResult, ng == 0);
    return ng;
}

unsigned check_display_type(framework::ModelProgram& p, const BoardConfig& board)
{
    machine::RecordView line = config_line(p, ConfigText::Display);
    const std::string expected = panel_text(board.display);
    const std::string actual = panel_text(framework::startup::read_model_variant(p));
    line.set_text(field::kDisplayExpected, expected);
    line.set_text(field::kActual, actual);
    const bool type_ok = expected == actual;
    put_verdict(line, field::kResult, type_ok);
    // The low bit of the video register is expected set for panel type 0 and clear for the others.
    // It is judged apart from the panel text, so one line can count two failures.
    const unsigned expected_bit = board.display == 0 ? 1 : 0;
    const unsigned actual_bit = framework::sysconfig::read_indexed(p, kVideoIndexPort, kVramConfigRegister) & 1u;
    put_verdict(line, field::kVram, expected_bit == actual_bit);
    return (type_ok ? 0u : 1u) + (expected_bit == actual_bit ? 0u : 1u);
}

bool check_timer(framework::ModelProgram& p, std::uint8_t year)
{
    machine::Registers r = p.regs();
    r.ah = 0x04;
    p.interrupt(0x1A, r);
    // The year is BCD, so a units digit of 9 has to carry into the tens: 94h becomes 95h, and 89h
    // becomes 90h.
    const auto next = static_cast<std::uint8_t>((year & 0x0F) == 9 ? (year + 0x10) & 0xF0 : year + 1);
    // CL is the year, DH the month and DL the day, in BCD. The century in CH is not compared.
    const bool ok = !r.cf() && r.cl == next && r.dh == 0x01 && r.dl == 0x01;
    put_verdict(config_line(p, ConfigText::Timer), field::kResult, ok);
    return ok;
}

unsigned hard_disk_size_mb(std::uint16_t cylinders, std::uint8_t heads, std::uint8_t sectors)
{
    unsigned c = cylinders;
    if (((c - 1) & 0xFFFF) > 0x3FF) c = (c - 1) & 0x3FF;
    unsigned h = heads;
    if (((h - 1) & 0xFF) >= 16) h = (h - 1) & 0x0F;
    unsigned s = sectors;
    if ((s & 0xC0) != 0) s &= 0x3F;
    // 2048 sectors of 512 bytes make one MB. The limits above keep the product at or below 1024 *
    // 16 * 63, so it fits easily: that geometry gives 504, cut to 500.
    unsigned size = c * h * s / 2048 / 10 * 10;
    // Sizes near a nominal one are drawn to it, so 240 and 290 both become 250 and match class 2.
    // Sizes outside these ranges stay as rounded.
    if (size >= 230 && size <= 299) size = 250;
    else if (size >= 300 && size <= 359) size = 330;
    else if (size >= 470 && size <= 519) size = 500;
    return size;
}

} // namespace factory
