// The machine's life with DOS: each boot runs the firmware's start, loads DOS and runs the start command from
// drive A; when the start command's program ends, the boot ends with its exit code.
//
// A boot (power-on, a restart, a processor reset that the shutdown code does not resume) loads DOS afresh, so the
// code of the programs of an earlier boot is gone from the machine. A processor reset that the shutdown code
// resumes (the protected-mode tests' way back to real mode) goes on where the firmware says, with DOS and the
// programs as they were; when the start command's program then ends, the boot ends as it would have.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "machine/core/code_address.h"
#include "machine/core/native_code.h"
#include "machine/dos/dos_boot.h"

namespace machine {
class Machine;
class ProgramRegistry;
} // namespace machine

namespace machine::dos {

class Dos;
class PcCardDrive;

class DosSession {
public:
    // `programs` must outlive the session.
    DosSession(const ProgramRegistry& programs, std::string command, DosBootSetup setup = {});
    ~DosSession();
    DosSession(const DosSession&) = delete;
    DosSession& operator=(const DosSession&) = delete;

    // One boot to the start command's end: its exit code. Restarts and power cuts leave it as signals, for the
    // runner to boot again.
    int boot(Machine& machine);

    // The DOS layer of the current boot (none before the first).
    Dos* dos() { return dos_.get(); }

private:
    void load(Machine& machine);
    // Runs on from `at` (and every jump from there) to the start command's end: its exit code, or nothing when a
    // reset that the shutdown code does not resume calls for a fresh boot.
    std::optional<int> resume(Machine& machine, CodeAddress at);

    const ProgramRegistry& programs_;
    std::string command_;
    DosBootSetup setup_;
    std::unique_ptr<PcCardDrive> pc_card_drive_;
    std::unique_ptr<Dos> dos_;
    CodeOwner first_unused_owner_ = kFirmware + 1;
};

} // namespace machine::dos
