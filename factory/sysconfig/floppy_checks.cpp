/*
 * Carries out the floppy part of the configuration test on drive A. The medium prompt and mode
 * switch are borrowed from the program's floppy module, the notch signal is read straight from the
 * controller ports, and the track test goes through the BIOS diskette calls. The write and the
 * compare both use the work buffer, so the pattern has to be filled in before the track test.
 */
#include "factory/sysconfig/floppy_checks.h"

#include "framework/image/layout.h"
#include "framework/image/sys_parameter.h"
#include "framework/module/module.h"
#include "framework/program/model_program.h"
#include "framework/sysconfig/sys_registers.h"
#include "groups/floppy/diskette_request.h"
#include "groups/floppy/media_switch.h"

namespace factory {

namespace {

namespace floppy = groups::floppy;

constexpr std::uint8_t kFloppyGroup = 5;
constexpr std::uint8_t kDriveA = 0;
constexpr std::uint8_t kTrack = 40;
constexpr std::uint8_t kWriteTries = 3;
constexpr std::uint8_t kChangeLineType = 2;
constexpr std::uint8_t kDiskChanged = 0x06, kCompareError = 0xFF, kWrongDriveType = 0xFE;
// 2400h bytes are 18 sectors of 512, the largest track tested. The read buffer at 8000h lies well
// beyond them, so reading back cannot overwrite the pattern.
constexpr std::uint16_t kPatternBytes = 0x2400, kReadBuffer = 0x8000, kSectorBytes = 512;
constexpr std::uint8_t kPattern = 'F';
constexpr std::uint16_t kKbcData = 0x60, kKbcStatus = 0x64;
constexpr std::uint8_t kReadStatusCommand = 0xB4, kNotchBit = 0x20;
constexpr std::uint32_t kPolls = 0x10000;

floppy::Mode mode_of(TestMedium m)
{
    switch (m) {
    case TestMedium::K720: return floppy::Mode::K720;
    case TestMedium::M120: return floppy::Mode::M120;
    case TestMedium::M144: break;
    }
    return floppy::Mode::M144;
}

std::uint8_t format_gap(std::uint8_t sectors)
{
    return sectors == 9 ? 0x50 : sectors == 15 ? 0x54 : 0x6C;
}

std::uint16_t work_segment(framework::ModelProgram& p) { return p.sys().word(framework::sys::kBufferSegment); }

std::uint8_t drive_type(framework::ModelProgram& p)
{
    machine::Registers r = p.regs();
    r.ah = 0x15;
    r.dl = kDriveA;
    p.interrupt(0x13, r);
    return r.ah;
}

} // namespace

bool prompt_and_switch(framework::ModelProgram& p, TestMedium medium)
{
    const auto& definitions = p.model().modules;
    // The module definitions and the layout's modules are parallel lists, so the index of the
    // definition also picks its layout entry.
    for (std::size_t i = 0; i < definitions.size(); ++i) {
        if (definitions[i].group != kFloppyGroup) continue;
        framework::module::Module m(p, definitions[i], p.layout().modules.at(i));
        floppy::ask_for_medium(m, mode_of(medium));
        floppy::switch_drive_a(m, mode_of(medium));
        return true;
    }
    return false;
}

bool read_fdd_notch_signal(framework::ModelProgram& p)
{
    machine::Machine& m = p.machine();
    // Interrupts stay off until the function returns, so the keyboard interrupt handler cannot
    // take the controller's answer from port 60h first.
    const framework::sysconfig::InterruptsOff off(p);
    m.out8(0x3F2, 0x10);
    for (int i = 0; i < 4; ++i) m.busy_loop(0xFFFF);
    (void)m.in8(kKbcData);
    // The controller accepts a command only once its input buffer is empty (status bit 1 clear),
    // and the answer is ready when bit 0 is set. Both waits are bounded by kPolls, so a silent
    // controller cannot hang the test.
    for (std::uint32_t i = 0; i < kPolls && (m.in8(kKbcStatus) & 0x02) != 0; ++i) {}
    m.out8(kKbcStatus, kReadStatusCommand);
    for (std::uint32_t i = 0; i < kPolls && (m.in8(kKbcStatus) & 0x01) == 0; ++i) {}
    return (m.in8(kKbcData) & kNotchBit) != 0;
}

void fill_work_buffer(framework::ModelProgram& p)
{
    machine::RecordView buffer = p.machine().view(work_segment(p), 0);
    for (std::uint16_t i = 0; i < kPatternBytes; ++i) buffer.set_byte(i, kPattern);
}

std::uint8_t test_fdd_write_read(framework::ModelProgram& p, std::uint8_t sectors)
{
    machine::Machine& m = p.machine();
    floppy::reset_drive(m, kDriveA);
    if (drive_type(p) != kChangeLineType) return kWrongDriveType;
    const std::uint16_t segment = work_segment(p);
    // Vector 1Eh points to the BIOS diskette parameter table; the patch gives the calls the sector
    // count and gap of this medium.
    floppy::TablePatch patch{.table = m.vector(0x1E), .sectors = sectors, .gap = format_gap(sectors)};
    floppy::DisketteRequest write{.function = 0x03, .drive = kDriveA, .track = kTrack, .head = 0, .sector = 1,
                                  .count = sectors, .buffer = {segment, 0}};
    std::uint8_t status = 0;
    int changed_answers = 0;
    // The loop header does not advance the count, since only a charged failure uses up a try. A
    // drive that always answers 06h gets five free repeats and then three charged ones, eight
    // writes in all. Another status in between does not clear the count of changed answers.
    for (std::uint8_t tries = 0; tries < kWriteTries;) {
        floppy::reset_drive(m, kDriveA);
        status = floppy::diskette_call(m, write, &patch);
        if (status == 0) break;
        // A changed disk costs no try, but a change line that never settles must not hold the test for ever.
        if (status == kDiskChanged && ++changed_answers <= kDiskChangedAnswers) continue;
        ++tries;
    }
    if (status != 0) return status;
    // The read repeats the write's request with only the function and buffer changed, so it covers
    // the same sectors. It gets a single attempt.
    floppy::DisketteRequest read = write;
    read.function = 0x02;
    read.buffer = {segment, kReadBuffer};
    status = floppy::diskette_call(m, read, &patch);
    if (status != 0) return status;
    const machine::RecordView buffer = m.view(segment, 0);
    // Only the sectors transferred are compared: 9 sectors make 4608 bytes, 18 make 9216.
    for (std::uint32_t i = 0; i < std::uint32_t{kSectorBytes} * sectors; ++i)
        if (buffer.byte(i) != buffer.byte(kReadBuffer + i)) return kCompareError;
    return 0;
}

} // namespace factory
