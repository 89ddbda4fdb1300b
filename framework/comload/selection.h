// Which auxiliary program a caller of COM FILE LOAD starts, and where control goes once it has ended: the rules
// of the program's `ComFileLoadForm` over what the caller left in SYS_PARAMATER and the header.
#pragma once

#include <cstdint>
#include <optional>

#include "framework/model/variants.h"

namespace framework {
class ModelProgram;
}

namespace framework::comload {

// What the rules look at.
struct AuxiliaryCaller {
    std::uint8_t task_item = 0;
    std::uint8_t group = 0;
    std::uint8_t sub_test = 0;
    char run_mode = '0';
    std::uint8_t pcb_board = 0;   // "PCB2nd=": the board in force
    std::uint8_t model_index = 0; // the SYSTEM record's model index
};

AuxiliaryCaller caller_of(ModelProgram& p);

bool fits(const AuxiliaryMatch& when, const AuxiliaryCaller& caller);

// The AuxiliaryProgramTable entry the caller starts; nothing: the FDD UTILITIES menu.
std::optional<std::uint8_t> select_auxiliary(const ComFileLoadForm& form, const AuxiliaryCaller& caller);

AuxiliaryWayBack way_back(const ComFileLoadForm& form, const AuxiliaryCaller& caller);

} // namespace framework::comload
