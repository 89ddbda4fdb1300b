#include "framework/comload/com_file_load.h"

#include "framework/comload/exec.h"
#include "framework/comload/selection.h"
#include "framework/comload/way_back.h"
#include "framework/image/variables.h"
#include "framework/program/model_program.h"

namespace framework::comload {

void com_file_load(ModelProgram& p)
{
    const std::optional<std::uint8_t> entry = select_auxiliary(p.variants().com_file_load, caller_of(p));
    if (!entry) run_fdd_utilities(p);
    p.vars().set_byte(vars::kAuxiliaryIndex, *entry);
    start_and_go_back(p);
}

void start_and_go_back(ModelProgram& p)
{
    const ComFileLoadForm& form = p.variants().com_file_load;
    const bool started = start_auxiliary(p);
    if (!started && form.failure_aborts) go_back(p, AuxiliaryWayBack::AbortToMenu);
    const AuxiliaryWayBack to = way_back(form, caller_of(p));
    // A program that never ran is no pass: its caller would count the item as passed at the normal entry.
    if (!started && to == AuxiliaryWayBack::NormalEntry) end_item_as_error(p);
    go_back(p, to);
}

} // namespace framework::comload
