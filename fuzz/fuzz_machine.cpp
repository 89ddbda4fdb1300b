#include "fuzz/fuzz_machine.h"

#include "machine/assembly/boot.h"
#include "machine/assembly/machine.h"
#include "machine/assembly/runner.h"
#include "machine/core/core.h"
#include "machine/disk/disk_image.h"
#include "machine/disk/floppy_drive.h"
#include "machine/dos/block_device.h"
#include "machine/dos/diagnostics_floppy.h"
#include "machine/dos/dos_layout.h"
#include "machine/dos/dos_program.h"
#include "machine/dos/fat.h"
#include "machine/dos/program_registry.h"

namespace fuzz {

namespace {

thread_local ProbeRun* current = nullptr;

machine::ProgramRegistry probe_registry()
{
    machine::ProgramRegistry r;
    machine::ProgramInfo probe{"PROBE", "records what DOS handed it", nullptr,
                               [](machine::Core& m, machine::Registers& entry) {
                                   if (!current) return;
                                   current->probe_ran = true;
                                   current->tail = machine::dos::command_tail(m, entry.ds);
                                   for (std::uint16_t i = 0; i < 16; ++i) {
                                       current->fcb1.push_back(m.read8(entry.ds, static_cast<std::uint16_t>(0x5C + i)));
                                       current->fcb2.push_back(m.read8(entry.ds, static_cast<std::uint16_t>(0x6C + i)));
                                   }
                                   machine::dos::end_program(m, 0);
                               }};
    probe.image_paragraphs = 0x100;
    r.add(std::move(probe));
    return r;
}

const machine::ProgramRegistry& programs()
{
    static const machine::ProgramRegistry r = probe_registry();
    return r;
}

const std::vector<std::uint8_t>& probe_floppy()
{
    static const std::vector<std::uint8_t> bytes =
        machine::dos::make_diagnostics_floppy(programs(), *programs().find("PROBE"));
    return bytes;
}

// A machine that takes little memory to build: no extended memory, no hard disk.
machine::Profile small_machine()
{
    machine::Profile p;
    p.memory.extended_kb = 0;
    p.hard_disk[0].present = false;
    p.floppy[1].type = machine::FloppyType::None;
    return p;
}

std::vector<std::uint8_t> floppy_with(const std::string& name, std::span<const std::uint8_t> bytes)
{
    machine::MemoryBlockDevice device(probe_floppy());
    if (name.empty()) return device.bytes();
    auto mounted = machine::FatVolume::mount(device);
    if (mounted.volume) {
        if (auto file = mounted.volume->create(name)) {
            file->write(bytes);
            file->close();
        }
    }
    mounted.volume.reset();
    return device.bytes();
}

} // namespace

ProbeRun run_command_on_machine(const std::string& command, const std::string& extra_name,
                                std::span<const std::uint8_t> extra)
{
    ProbeRun run;
    current = &run;
    {
        machine::Machine m(small_machine());
        m.floppy(0).insert(machine::dos::floppy_medium(floppy_with(extra_name, extra)), false);
        machine::Runner runner(m, machine::firmware_boot(programs(), command));
        runner.set_reset_handler(machine::firmware_reset());
        runner.run_until_idle(machine::kMinute);
        run.exit_code = runner.exit_code();
        run.fault = runner.fault();
    }
    current = nullptr;
    return run;
}

} // namespace fuzz
