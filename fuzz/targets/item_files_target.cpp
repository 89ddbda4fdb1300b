/*
 * Starts the TOSVREK program from a diagnostics floppy holding two files cut from the input, and
 * checks that it still comes to its menu. The program registry and the plain floppy are made once
 * per process; each run adds the files to its own copy of the floppy and boots a new machine from
 * it. A machine fault, an ended program or a screen without the menu stops the process.
 */
#include <string>
#include <vector>

#include "fuzz/fuzz_targets.h"
#include "machine/assembly/boot.h"
#include "machine/assembly/machine.h"
#include "machine/assembly/runner.h"
#include "machine/devices/text_screen.h"
#include "machine/disk/floppy_drive.h"
#include "machine/dos/block_device.h"
#include "machine/dos/diagnostics_floppy.h"
#include "machine/dos/dos_boot.h"
#include "machine/dos/fat.h"
#include "machine/standins/older_standins.h"
#include "machine/standins/standins.h"
#include "models/TOSVREK/tosvrek.h"

namespace fuzz {

namespace {

// Its start-up (firmware, DOS, the program's sixteen steps) takes a few virtual seconds; a start that has not
// reached its menu by then never will.
constexpr machine::Nanos kStartTime = 10 * machine::kMinute;

const machine::ProgramRegistry& programs()
{
    static const machine::ProgramRegistry r = [] {
        machine::ProgramRegistry registry;
        registry.add(models::tosvrek::program());
        machine::standins::add_standins(registry);
        machine::standins::add_older_standins(registry);
        return registry;
    }();
    return r;
}

const std::vector<std::uint8_t>& diagnostics_floppy()
{
    // Built on the first call only; each run copies these bytes and writes its files to the copy.
    static const std::vector<std::uint8_t> bytes =
        machine::dos::make_diagnostics_floppy(programs(), *programs().find("TOSVREK"));
    return bytes;
}

void put_file(machine::FatVolume& volume, const char* name, Input bytes)
{
    auto file = volume.create(name);
    if (!file) broken(std::string("the diagnostics floppy took no ") + name);
    file->write(bytes);
    file->close();
}

// The floppy with the Parameter file and the ItemTableFile: the input's first two bytes (low first) are the
// Parameter file's length, the bytes after it the ItemTableFile.
std::vector<std::uint8_t> floppy_with_item_files(Input data)
{
    // With fewer than two input bytes there is no length to read, and both files are written
    // empty.
    Input par, itm;
    if (data.size() >= 2) {
        // A length past the input is cut to what is left: FF FF followed by ten bytes gives a
        // ten-byte Parameter file and an empty ItemTableFile.
        const std::size_t length = std::min<std::size_t>(data[0] | data[1] << 8, data.size() - 2);
        par = data.subspan(2, length);
        itm = data.subspan(2 + length);
    }
    machine::MemoryBlockDevice device(diagnostics_floppy());
    {
        // The inner block ends the mount before the device's bytes are moved out below.
        auto mounted = machine::FatVolume::mount(device);
        if (!mounted.volume) broken("the diagnostics floppy does not mount");
        put_file(*mounted.volume, "TOSVREK.PAR", par);
        put_file(*mounted.volume, "TOSVREK.ITM", itm);
    }
    return std::move(device.bytes());
}

} // namespace

int item_files(Input data)
{
    const machine::Profile profile = models::tosvrek::default_machine();
    machine::Machine m(profile);
    m.floppy(0).insert(machine::dos::floppy_medium(floppy_with_item_files(data)), false);
    const std::string command = machine::dos::start_command(profile, *programs().find("TOSVREK"), "");
    machine::Runner runner(m, machine::firmware_boot(programs(), command));
    runner.set_reset_handler(machine::firmware_reset());
    const machine::RunStop stop = runner.run_until_idle(kStartTime);
    // Looked at before the stop reason, so that a fault is reported with its own text.
    if (!runner.fault().empty()) broken("item files made a machine fault: " + runner.fault());
    if (stop == machine::RunStop::Ended) broken("item files ended the program at its start");
    if (stop != machine::RunStop::Idle) broken("item files kept the program from its menu");
    // Being idle does not prove the menu is up, as a program can also wait for a key at another
    // screen; the text on the screen decides.
    const std::string screen = machine::TextScreen::active(m.video()).text();
    if (screen.find("[ DIAGNOSTICS MENU ]") == std::string::npos)
        broken("item files kept the program from its menu:\n" + screen);
    return 0;
}

} // namespace fuzz
