// The test loop: walks the run's item list, starts each item's group (a routine of the program through the
// group handler table, or an overlay through the loader) and takes control back at its return points.
#pragma once

namespace olderframework {
class OldProgram;
}

namespace olderframework::control {

void map_test_loop(OldProgram& p);
// Runs the run list set up by its caller until the run ends.
void run_test_loop(OldProgram& p);
// The header's run values into the run: the TestRecord's mode, loop, stop and pass limit, the item list, the
// floppy and hard disk drive choices. `running_test`: a RUNNING TEST in CE mode keeps the hard disk choice.
void load_header_into_run(OldProgram& p, bool running_test);
// DIAGNOSTICS MENU items: the CE list (RUNNING TEST) and the user list.
void run_running_test(OldProgram& p);
void run_user_test(OldProgram& p);

} // namespace olderframework::control
