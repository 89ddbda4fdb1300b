/*
 * Makes the machine changes that the form asks for, in a fixed order: the controller register, the
 * BIOS word for the second serial port, then the setup item in run mode '2'.
 */
#include "factory/line/mode_head.h"

#include "factory/factory_form.h"
#include "factory/setup_items.h"
#include "framework/program/model_program.h"
#include "machine/bios/data_area.h"

namespace factory {

namespace {

constexpr std::uint16_t kSecondSerialPort = 0x2F8;
constexpr std::uint16_t kSecondComBase = machine::bda::kComBase + 2;
constexpr std::uint8_t kControllerIndex = 0xEE, kControllerData = 0xEF;
constexpr std::uint8_t kInterruptsOffIndex = 0xC1, kInterruptsOff = 0x0F;

} // namespace

void enter_factory_mode(framework::ModelProgram& p, const FactoryForm& form)
{
    machine::Machine& m = p.machine();
    if (form.head == ModeHead::InterruptsOffSecondPortBase) {
        // The index goes out first, since it selects the register that the data byte lands in.
        m.out8(kControllerIndex, kInterruptsOffIndex);
        m.out8(kControllerData, kInterruptsOff);
    }
    if (form.head != ModeHead::Plain) m.view(machine::bda::kSegment, kSecondComBase).set_word(0, kSecondSerialPort);
    if (form.line_mode_sets_item_0100 && p.run_mode() == '2') set_setup_after_pcb_run(m);
}

} // namespace factory
