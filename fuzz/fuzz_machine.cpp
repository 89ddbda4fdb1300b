#include "fuzz/fuzz_machine.h"

#include "machine/assembly/machine.h"
#include "machine/core/core.h"
#include "machine/core/signals.h"
#include "machine/disk/disk_image.h"
#include "machine/disk/floppy_drive.h"
#include "machine/dos/block_device.h"
#include "machine/dos/diagnostics_floppy.h"
#include "machine/dos/dos.h"
#include "machine/dos/dos_program.h"
#include "machine/dos/fat.h"
#include "machine/dos/fat_format.h"
#include "machine/dos/program_file.h"
#include "machine/dos/program_registry.h"

namespace fuzz {

namespace {

thread_local ProbeRun* current = nullptr;

void probe_main(machine::Core& m, machine::Registers& entry)
{
    if (!current) return;
    current->probe_ran = true;
    current->tail = machine::dos::command_tail(m, entry.ds);
    for (std::uint16_t i = 0; i < 16; ++i) {
        current->fcb1.push_back(m.read8(entry.ds, static_cast<std::uint16_t>(0x5C + i)));
        current->fcb2.push_back(m.read8(entry.ds, static_cast<std::uint16_t>(0x6C + i)));
    }
    machine::dos::end_program(m, 0);
}

const machine::ProgramRegistry& programs()
{
    static const machine::ProgramRegistry r = [] {
        machine::ProgramRegistry registry;
        machine::ProgramInfo probe{"PROBE", "records what DOS handed it", nullptr, probe_main};
        probe.image_paragraphs = 0x100;
        registry.add(std::move(probe));
        return registry;
    }();
    return r;
}

// A 360 KB floppy with PROBE.EXE: the smallest medium, so that each run copies little.
const std::vector<std::uint8_t>& probe_floppy()
{
    static const std::vector<std::uint8_t> bytes = [] {
        const machine::FormatSpec layout = machine::FormatSpec::floppy(machine::FloppyMedia::K360);
        machine::MemoryBlockDevice device(layout.total_sectors);
        (void)machine::format(device, layout);
        auto mounted = machine::FatVolume::mount(device);
        auto file = mounted.volume->create("PROBE.EXE");
        file->write(machine::dos::make_program_file(machine::dos::ProgramForm::executable, "PROBE", 0x100));
        file->close();
        mounted.volume.reset();
        return device.bytes();
    }();
    return bytes;
}

std::vector<std::uint8_t> floppy_with(const std::string& name, std::span<const std::uint8_t> bytes)
{
    if (name.empty()) return probe_floppy();
    machine::MemoryBlockDevice device(probe_floppy());
    auto mounted = machine::FatVolume::mount(device);
    if (auto file = mounted.volume->create(name)) {
        file->write(bytes);
        file->close();
    }
    mounted.volume.reset();
    return std::move(device.bytes());
}

// One machine for every run of the process, started once: the firmware's start is no parser of outside input.
// Each run loads DOS afresh on it, as a boot does, with a fresh floppy in drive A.
machine::Machine& probe_machine()
{
    static machine::Machine& m = [] () -> machine::Machine& {
        machine::Profile p;
        p.memory.extended_kb = 0;
        p.hard_disk[0].present = false;
        p.floppy[0].type = machine::FloppyType::K360;
        p.floppy[1].type = machine::FloppyType::None;
        auto* made = new machine::Machine(p);
        made->post();
        return *made;
    }();
    return m;
}

} // namespace

ProbeRun run_command_on_machine(const std::string& command, const std::string& extra_name,
                                std::span<const std::uint8_t> extra)
{
    ProbeRun run;
    machine::Machine& m = probe_machine();
    // The probe's own floppy stays in the drive from one run to the next: nothing on it changes.
    static bool plain_floppy_in = false;
    if (!extra_name.empty() || !plain_floppy_in)
        m.floppy(0).insert(machine::dos::floppy_medium(floppy_with(extra_name, extra)), false);
    plain_floppy_in = extra_name.empty();
    current = &run;
    try {
        machine::dos::Dos dos(m, m.profile(), programs());
        dos.load();
        run.exit_code = dos.run_command(command);
    } catch (const machine::MachineFault& f) {
        run.fault = f.what();
    }
    current = nullptr;
    return run;
}

} // namespace fuzz
