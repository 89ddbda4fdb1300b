// The DIAGNOSTICS MENU and the menus under it: OPTION, TEST ITEM EDIT, the system configuration and SETUP.
#pragma once

namespace olderframework {
class OldProgram;
}

namespace olderframework::menus {

// Returns when the operator chose EXIT.
void run_diagnostics_menu(OldProgram& p);
void show_system_configuration(OldProgram& p);
void run_setup(OldProgram& p);

} // namespace olderframework::menus
