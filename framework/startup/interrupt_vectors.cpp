#include "framework/startup/interrupt_vectors.h"

#include "framework/image/sys_parameter.h"
#include "framework/image/variables.h"
#include "framework/program/model_program.h"
#include "framework/startup/cpu_speed.h"
#include "framework/startup/disks.h"
#include "machine/bios/data_area.h"

namespace framework::startup {

namespace {

constexpr std::uint16_t kTableSize = 16;       // one BIOS fixed-disk parameter table
constexpr std::uint16_t kControlByte = 8;      // its control byte
constexpr std::uint8_t kNoRetryBits = 0xC0;    // bits 6-7: the commands without retries
constexpr std::uint16_t kSectorCountPort = 0x1F2;
constexpr std::uint16_t kBdaSegment = machine::bda::kBase >> 4;

// A saved far pointer: offset, then segment, as the vector table holds it.
machine::CodeAddress read_far(machine::RecordView at) { return {at.word(2), at.word(0)}; }

void save_vector(ModelProgram& p, std::uint8_t number, machine::RecordView to)
{
    machine::Machine& m = p.machine();
    to.set_word(0, m.read16(0, static_cast<std::uint16_t>(4 * number)));
    to.set_word(2, m.read16(0, static_cast<std::uint16_t>(4 * number + 2)));
}

bool int15_saved(const ModelProgram& p) { return p.variants().sysreq_hook || p.variants().saves_int15; }

void save_vectors(ModelProgram& p)
{
    const sys::Tail t = sys::tail_for(p.model().floppy_request_size);
    save_vector(p, 0x1B, p.sys().at(t.saved_int1b));
    save_vector(p, 0x41, p.sys().at(t.saved_int41));
    save_vector(p, 0x46, p.sys().at(t.saved_int46));
    if (int15_saved(p)) save_vector(p, 0x15, p.vars().at(vars::kSavedInt15));
    save_vector(p, 0x50, p.vars().at(vars::kSavedInt50));
    save_vector(p, 0x51, p.vars().at(vars::kSavedInt51));
    p.vars().set_byte(vars::kSavedFixedDiskControl, p.machine().read8(kBdaSegment, machine::bda::kHardDiskControl));
    p.vars().set_byte(vars::kVectorsSaved, 1);
}

void take_over_vectors(ModelProgram& p)
{
    write_vector(p, 0x22, p.address(Routine::CtrlCHandler));
    write_vector(p, 0x23, p.address(Routine::CtrlCHandler));
    write_vector(p, 0x24, p.address(Routine::CriticalErrorHandler));
    write_vector(p, 0x50, p.address(Routine::TestControlService));
    write_vector(p, 0x51, p.address(Routine::ScreenService));
    write_vector(p, 0x1B, p.address(Routine::CtrlBreakHandler));
    if (p.variants().sysreq_hook) write_vector(p, 0x15, p.address(Routine::SysReqHook));
}

// The copies drop the no-retry bits, so every command the program sends to the disk retries as the tests expect.
void install_hdd_par_table(ModelProgram& p)
{
    machine::Machine& m = p.machine();
    const std::uint8_t vectors[2] = {0x41, 0x46};
    for (std::uint16_t drive = 0; drive < 2; ++drive) {
        const machine::CodeAddress table = m.vector(vectors[drive]);
        const auto copy = static_cast<std::uint16_t>(p.layout().hdd_par_table + drive * kTableSize);
        for (std::uint16_t i = 0; i < kTableSize; ++i) {
            m.write8(p.segment(), static_cast<std::uint16_t>(copy + i),
                     m.read8(table.segment, static_cast<std::uint16_t>(table.offset + i)));
        }
        const auto control = static_cast<std::uint16_t>(copy + kControlByte);
        m.write8(p.segment(), control, static_cast<std::uint8_t>(m.read8(p.segment(), control) & ~kNoRetryBits));
    }
    const std::uint8_t control = m.read8(kBdaSegment, machine::bda::kHardDiskControl);
    m.write8(kBdaSegment, machine::bda::kHardDiskControl, static_cast<std::uint8_t>(control & ~kNoRetryBits));
    write_vector(p, 0x41, {p.segment(), p.layout().hdd_par_table});
    write_vector(p, 0x46, {p.segment(), static_cast<std::uint16_t>(p.layout().hdd_par_table + kTableSize)});
}

void clear_sector_count(ModelProgram& p)
{
    machine::Cpu& cpu = p.machine().cpu();
    const bool was = cpu.interrupts_enabled();
    cpu.cli();
    p.machine().out8(kSectorCountPort, 0);
    cpu.set_interrupts(was);
}

} // namespace

// Above the image's 64 KB block by the variant's distance; the error log lies 1000h paragraphs below it. Neither
// is asked of MS-DOS.
void set_work_segment(ModelProgram& p)
{
    const auto end = static_cast<std::uint16_t>(p.segment() + p.model().image_size / 16);
    const auto work = static_cast<std::uint16_t>((end & 0xF000) + p.variants().work_segment_offset);
    p.sys().set_word(sys::kBufferSegment, work);
}

void write_vector(ModelProgram& p, std::uint8_t number, machine::CodeAddress at)
{
    machine::Machine& m = p.machine();
    const bool was = m.cpu().interrupts_enabled();
    m.cpu().cli();
    m.write16(0, static_cast<std::uint16_t>(4 * number), at.offset);
    m.write16(0, static_cast<std::uint16_t>(4 * number + 2), at.segment);
    m.cpu().set_interrupts(was);
}

void install_interrupt_vectors(ModelProgram& p)
{
    save_vectors(p);
    take_over_vectors(p);
    install_hdd_par_table(p);
    initialise_first_hard_disk(p);
    clear_sector_count(p);
    set_work_segment(p);
    reset_diskettes(p);
    if (p.variants().floppy_mode_saved) save_floppy_mode(p);
    if (p.variants().cpu_speed.measured) measure_cpu_speed(p);
}

void restore_interrupt_vectors(ModelProgram& p)
{
    // Before the start took them over there is nothing of its own to put back.
    if (!p.vars().byte(vars::kVectorsSaved)) return;
    const sys::Tail t = sys::tail_for(p.model().floppy_request_size);
    if (int15_saved(p)) write_vector(p, 0x15, read_far(p.vars().at(vars::kSavedInt15)));
    write_vector(p, 0x1B, read_far(p.sys().at(t.saved_int1b)));
    write_vector(p, 0x41, read_far(p.sys().at(t.saved_int41)));
    write_vector(p, 0x46, read_far(p.sys().at(t.saved_int46)));
    // The services go back too, so after the exit no vector points into the image MS-DOS has freed.
    write_vector(p, 0x50, read_far(p.vars().at(vars::kSavedInt50)));
    write_vector(p, 0x51, read_far(p.vars().at(vars::kSavedInt51)));
}

void restore_fixed_disk_control(ModelProgram& p)
{
    if (!p.vars().byte(vars::kVectorsSaved)) return;
    // Puts back the no-retry bits the start cleared, so MS-DOS's disk commands run as they did before.
    p.machine().write8(kBdaSegment, machine::bda::kHardDiskControl, p.vars().byte(vars::kSavedFixedDiskControl));
}

} // namespace framework::startup
