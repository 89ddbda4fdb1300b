// The start-up's checks of the machine: the maker's identity in the BIOS configuration table, the model byte
// and machine ID against the header's ROM record, and the refusal of virtual-8086 mode.
#pragma once

#include <cstdint>

namespace framework {
class ModelProgram;
}

namespace framework::startup {

// INT 15H AH=C0h: the maker's name and information block, or the notice and a key wait.
void check_maker_bios_id(ModelProgram& p);
// The maker check, then the model byte and machine ID; a refused machine ends the program.
void check_machine_model(ModelProgram& p);
// Protection enabled in the machine status word means a virtual-8086 monitor: the program ends.
void check_not_v86_mode(ModelProgram& p);

// The maker's information says the machine is a domestic model.
bool domestic_model(ModelProgram& p);

// The model index the machine check left in the header's ROM record (0 for the first model, and without a record).
std::uint8_t model_index(ModelProgram& p);

} // namespace framework::startup
