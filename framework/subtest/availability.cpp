// Items whose group module this program lacks: the ITEM JUMP TABLE leads them back to SUB-TEST SEL, which on its
// own would only draw the sub-test menu again, as if the choice had not been made. The operator is told instead.
#include "framework/program/model_program.h"
#include "framework/screen/screen_calls.h"
#include "framework/subtest/subtest_select.h"

namespace framework::subtest {

bool item_available(ModelProgram& p, std::uint8_t item)
{
    if (item == 0 || item >= p.layout().item_jump_entries) return false;
    const std::uint16_t target =
        p.image(static_cast<std::uint16_t>(p.layout().item_jump_table + 2 * item)).word(0);
    return target != p.layout().routine(Routine::SubTestSel);
}

void show_not_available(ModelProgram& p)
{
    screen::show(p, p.text(Text::TestNotAvailable));
    screen::beep(p);
    machine::Registers key;
    key.ah = 0x00;
    p.interrupt(0x16, key);
}

} // namespace framework::subtest
