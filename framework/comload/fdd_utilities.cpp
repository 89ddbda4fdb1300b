#include "framework/breaks/break_keys.h"
#include "framework/comload/com_file_load.h"
#include "framework/comload/comload_texts.h"
#include "framework/image/sys_parameter.h"
#include "framework/image/variables.h"
#include "framework/menus/menu.h"
#include "framework/program/model_program.h"
#include "framework/screen/screen_calls.h"

namespace framework::comload {

void run_fdd_utilities(ModelProgram& p)
{
    p.sys().set_byte(sys::kMenuLevel, sys::kLevelFddUtilities);
    screen::clear_screen(p);
    const ComloadTexts t = comload_texts(p);
    screen::show(p, t.menu);
    screen::show(p, p.text(Text::KeyHelp));
    const std::uint8_t choice =
        menus::run_menu(p, kFddItems, p.vars().byte(vars::kFddUtilitiesCursor), t.menu_first, menus::MenuMode::Plain);
    if (choice == menus::kEscape || choice == kFddItems) {
        machine::Registers r = p.regs();
        breaks::ctrl_c_handler(p, r);
    }
    // FORMAT, COPY and DUMP are entries 1 to 3; the menu comes back on the item used.
    p.vars().set_byte(vars::kFddUtilitiesCursor, choice);
    p.vars().set_byte(vars::kAuxiliaryIndex, choice);
    start_and_go_back(p);
}

} // namespace framework::comload
