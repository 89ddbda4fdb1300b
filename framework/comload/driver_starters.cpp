#include "framework/comload/driver_starters.h"

#include "framework/comload/comload_texts.h"
#include "framework/comload/exec.h"
#include "framework/comload/selection.h"
#include "framework/comload/way_back.h"
#include "framework/image/sys_parameter.h"
#include "framework/image/variables.h"
#include "framework/program/model_program.h"
#include "framework/screen/screen_calls.h"

namespace framework::comload {

namespace {

constexpr std::uint8_t kCdromGroup = 13, kAsyncGroup = 7;
constexpr std::uint8_t kCdromVector = 0x78, kIrVector = 0x80;

machine::CodeAddress vector_before(ModelProgram& p)
{
    const machine::RecordView v = p.vars().at(vars::kDriverVectorBefore);
    return {v.word(2), v.word(0)};
}

// The driver installed itself when its vector now leads to code, and to other code than before the start.
bool installed(ModelProgram& p, std::uint8_t vector)
{
    const machine::CodeAddress now = p.machine().vector(vector);
    return !(now == vector_before(p)) && p.machine().code().find(now) != nullptr;
}

void load_driver(ModelProgram& p, std::uint8_t group, std::uint8_t entry, std::uint8_t vector)
{
    machine::RecordView sys = p.sys();
    sys.set_byte(sys::kTestGroup, group);
    if (p.variants().com_file_load.driver_start_sets_sub_test) sys.set_byte(sys::kSubTest, 1);
    p.vars().set_byte(vars::kAuxiliaryIndex, entry);
    const machine::CodeAddress before = p.machine().vector(vector);
    machine::RecordView saved = p.vars().at(vars::kDriverVectorBefore);
    saved.set_word(0, before.offset);
    saved.set_word(2, before.segment);

    start_auxiliary(p);
    // A start that failed, a table without the entry and a driver that ended without taking its vector all
    // leave the vector unserved: the test would call into whatever it pointed at.
    if (!installed(p, vector)) {
        screen::show(p, comload_texts(p).driver_notice);
        end_item_as_error(p);
    }
    const AuxiliaryWayBack to = way_back(p.variants().com_file_load, caller_of(p));
    if (to != AuxiliaryWayBack::DriverCaller) go_back(p, to);
}

} // namespace

void load_cdrom_driver(ModelProgram& p) { load_driver(p, kCdromGroup, p.model().cdrom_driver_entry, kCdromVector); }
void load_ir_driver(ModelProgram& p) { load_driver(p, kAsyncGroup, p.model().ir_driver_entry, kIrVector); }

} // namespace framework::comload
