#include "olderframework/menus/test_menu.h"

#include <cstdio>
#include <string>

#include "olderframework/control/test_loop.h"
#include "olderframework/errorlog/error_log.h"
#include "olderframework/image/test_record.h"
#include "olderframework/menus/group_texts.h"
#include "olderframework/params/test_parameters.h"
#include "olderframework/program/old_program.h"
#include "olderframework/screen/bios_calls.h"
#include "olderframework/screen/screen_calls.h"

namespace olderframework::menus {

namespace {

int subtest_count(int group, bool all)
{
    const int n = static_cast<int>(group_texts()[static_cast<std::size_t>(group)].subtests.size());
    return group == 1 && !all ? n - 1 : n;
}

void run_one_item(OldProgram& p, int group, int subtest)
{
    screen::save_screen(p);
    machine::RecordView v = p.vars();
    v.set_byte(vars::kRunList, static_cast<std::uint8_t>(group << 4 | subtest));
    v.set_byte(vars::kItemCount, 1);
    v.set_byte(vars::kListMode, 0);
    v.set_word(vars::kErrorCount, 0);
    errorlog::clear_retry_count(p);
    p.record().set_word(record::kPassCount, 0);
    control::run_test_loop(p);
    screen::restore_screen(p);
}

void run_subtest_menu(OldProgram& p, int group)
{
    const Menu menu = Menu::SubTest + group;
    for (;;) {
        screen::open_menu(p, menu);
        const std::optional<int> item = screen::run_menu(p, menu);
        if (!item || *item > subtest_count(group, false)) {
            screen::close_window(p);
            screen::set_current(p, menu, 1);
            return;
        }
        p.record().set_byte(record::kGroup, static_cast<std::uint8_t>(group));
        p.record().set_byte(record::kSubTest, static_cast<std::uint8_t>(*item));
        const bool start = params::ask_test_parameters(p);
        if (start) run_one_item(p, group, *item);
        screen::close_window(p);
    }
}

void ask_retry_count(OldProgram& p)
{
    machine::RecordView fdd = p.unit(Unit::Fdd);
    machine::RecordView hdd = p.unit(Unit::Hdd);
    screen::open_window(p, 18, 20, 22, 65, 0x3F);
    for (;;) {
        char text[48];
        std::snprintf(text, sizeof text, " FDD & HDD Error retry count = %03u ? ", fdd.byte(fdd::kRetry));
        screen::show(p, 20, 24, 0x3F, text);
        bios::set_cursor(p, 20, 55);
        const std::optional<std::string> typed = screen::input(p, 3);
        if (!typed || typed->empty()) break;
        unsigned value = 0;
        bool digits = true;
        for (const char c : *typed) {
            digits = digits && c >= '0' && c <= '9';
            value = value * 10 + static_cast<unsigned>(c & 0x0F);
        }
        if (!digits || value >= 256) continue;
        fdd.set_byte(fdd::kRetry, static_cast<std::uint8_t>(value));
        hdd.set_byte(hdd::kRetry, static_cast<std::uint8_t>(value));
        break;
    }
    screen::close_window(p);
}

} // namespace

void run_test_menu(OldProgram& p)
{
    p.record().set_word(record::kPassLimit, record::kEndless);
    p.record().set_byte(record::kTestLoop, '1');
    for (;;) {
        screen::open_menu(p, Menu::TestMenu);
        const std::optional<int> item = screen::run_menu(p, Menu::TestMenu);
        if (!item || *item == 16) {
            screen::close_window(p);
            screen::set_current(p, Menu::TestMenu, 1);
            return;
        }
        if (*item == 15) ask_retry_count(p);
        else run_subtest_menu(p, *item);
        screen::close_window(p);
    }
}

std::optional<unsigned char> choose_item(OldProgram& p)
{
    for (;;) {
        screen::open_menu(p, Menu::TestMenuInsert);
        const std::optional<int> group = screen::run_menu(p, Menu::TestMenuInsert);
        if (!group || *group == 15) {
            screen::close_window(p);
            return std::nullopt;
        }
        const Menu menu = Menu::SubTestFull + *group;
        screen::open_menu(p, menu);
        const std::optional<int> sub = screen::run_menu(p, menu);
        screen::close_window(p);
        screen::close_window(p);
        if (sub && *sub <= subtest_count(*group, true)) return static_cast<unsigned char>(*group << 4 | *sub);
    }
}

} // namespace olderframework::menus
