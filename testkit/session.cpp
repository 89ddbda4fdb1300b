#include "testkit/session.h"

#include "machine/devices/lpt.h"

#include <stdexcept>

#include "machine/assembly/boot.h"
#include "machine/devices/key_words.h"
#include "machine/disk/disk_image.h"
#include "machine/disk/floppy_drive.h"
#include "machine/dos/diagnostics_floppy.h"

namespace testkit {

Session::Session(const machine::Profile& profile, Program program)
    : machine_(std::make_unique<machine::Machine>(profile)),
      runner_(std::make_unique<machine::Runner>(*machine_, machine::firmware_only_boot(std::move(program))))
{
    runner_->set_reset_handler(machine::firmware_reset());
}

Session::Session(const machine::Profile& profile, machine::ProgramRegistry programs, std::string_view program,
                 std::string_view tail, machine::dos::DosBootSetup setup)
    : programs_(std::make_unique<machine::ProgramRegistry>(std::move(programs))),
      machine_(std::make_unique<machine::Machine>(profile))
{
    const machine::ProgramInfo* info = programs_->find(program);
    if (!info) throw std::invalid_argument("no program " + std::string(program) + " in the session's registry");
    if (profile.floppy[0].image.empty() && machine_->floppy(0).installed()) {
        const auto floppy = machine::dos::make_diagnostics_floppy(*programs_, *info);
        machine_->floppy(0).insert(machine::dos::floppy_medium(floppy), profile.floppy[0].write_protected);
    }
    const std::string command = machine::dos::start_command(profile, *info, tail);
    runner_ =
        std::make_unique<machine::Runner>(*machine_, machine::firmware_boot(*programs_, command, std::move(setup)));
    runner_->set_reset_handler(machine::firmware_reset());
}

std::vector<std::uint8_t> Session::floppy_bytes(int unit)
{
    const machine::DiskImage* medium = machine_->floppy(unit).medium();
    if (!medium) return {};
    std::vector<std::uint8_t> bytes(medium->geometry().sector_count() * machine::DiskImage::kSectorSize);
    medium->read(0, bytes);
    return bytes;
}

std::vector<std::uint8_t> Session::floppy_sector(int unit, unsigned cylinder, unsigned head, unsigned sector)
{
    const machine::DiskImage* medium = machine_->floppy(unit).medium();
    if (!medium || !medium->contains(cylinder, head, sector)) return {};
    return medium->sector(cylinder, head, sector);
}

const std::string& Session::printed() const
{
    return machine_->lpt().printed();
}

void Session::press(std::uint16_t key_word)
{
    machine_->host_keys().push_back(key_word);
}

void Session::type(std::string_view text)
{
    for (char c : text) {
        const auto k = machine::keys::key_word_for_char(c);
        if (!k) throw std::invalid_argument(std::string("no key types '") + c + "'");
        press(*k);
    }
}

} // namespace testkit
