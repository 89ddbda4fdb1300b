#include "framework/comload/selection.h"

#include <gtest/gtest.h>

#include "framework/comload/forms.h"

namespace framework::comload {
namespace {

using Modem = forms::LineTestSelection::Modem;
using W = AuxiliaryWayBack;

constexpr int kMenu = -1;

AuxiliaryCaller at(std::uint8_t task, std::uint8_t group = 0, std::uint8_t sub = 0, char mode = '0',
                   std::uint8_t board = 0, std::uint8_t model_index = 0)
{
    return {.task_item = task, .group = group, .sub_test = sub, .run_mode = mode, .pcb_board = board,
            .model_index = model_index};
}

ComFileLoadForm selecting(forms::Selection rules)
{
    ComFileLoadForm f;
    f.selection = std::move(rules);
    return f;
}

ComFileLoadForm returning(forms::WayBack rules)
{
    ComFileLoadForm f;
    f.way_back = std::move(rules);
    return f;
}

TEST(AuxiliarySelection, DefaultFormIsThePointingStickForm)
{
    const ComFileLoadForm form;
    EXPECT_EQ(form.selection, forms::select_pointing_stick_by_sub_test());
    EXPECT_EQ(form.way_back, forms::back_keyboard_by_run_mode());
}

TEST(AuxiliarySelection, EntryOrMenuByProgramForm)
{
    const ComFileLoadForm fixed = selecting(forms::select_fixed_items_only());
    const ComFileLoadForm tablet = selecting(forms::select_tablet_adjustment());
    const ComFileLoadForm pointing = selecting(forms::select_pointing_stick_by_sub_test());
    const ComFileLoadForm sound4 = selecting(forms::select_sound_by_sub_test(4));
    const ComFileLoadForm sound3 = selecting(forms::select_sound_by_sub_test(3));
    const ComFileLoadForm sound_group3 = selecting(forms::select_sound_group_and_pointing_stick(3, 8));
    const ComFileLoadForm sound_group4 = selecting(forms::select_sound_group_and_pointing_stick(4, 9));
    const ComFileLoadForm diagnostic = selecting(forms::select_diagnostic_tasks({}));
    const ComFileLoadForm with_display = selecting(forms::select_diagnostic_tasks({.keyboard_and_display = true}));
    const ComFileLoadForm pcb_entries =
        selecting(forms::select_diagnostic_tasks({.keyboard_and_display = true, .pcb_pointing_entries = true}));
    const ComFileLoadForm others_format =
        selecting(forms::select_diagnostic_tasks({.keyboard_and_display = true, .others_format_floppy = true}));
    const ComFileLoadForm wide = selecting(forms::select_diagnostic_tasks(
        {.keyboard_and_display = true, .wide_pointing = true, .late_display_entry = 16}));
    const ComFileLoadForm line = selecting(forms::select_line_test_tasks({}));
    const ComFileLoadForm line_modem = selecting(forms::select_line_test_tasks({.modem = Modem::Entry14}));
    const ComFileLoadForm line_sound6 =
        selecting(forms::select_line_test_tasks({.sound_sub_test_to_12 = 6, .expansion_sub_test = 0}));
    const ComFileLoadForm line_expansion8 = selecting(forms::select_line_test_tasks({.expansion_sub_test = 8}));
    const ComFileLoadForm line_split_modem =
        selecting(forms::select_line_test_tasks({.sound_sub_test_to_12 = 0, .modem = Modem::Entry14ThenEntry15}));
    const struct {
        const char* name;
        const ComFileLoadForm& form;
        AuxiliaryCaller caller;
        int entry;
    } cases[] = {
        {"fixed: hard disk format", fixed, at(2, 3, 4), 0},
        {"fixed: head cleaning", fixed, at(4), 4},
        {"fixed: item 7", fixed, at(7), kMenu},
        {"fixed: a sub-test", fixed, at(1, 3, 4), kMenu},
        {"tablet: item 7", tablet, at(7, 11, 2), kMenu},
        {"tablet: the tablet sub-test", tablet, at(1, 11, 2), 5},
        {"tablet: item 2 first", tablet, at(2, 11, 2), 0},
        {"pointing: item 7 right after sub-test 4", pointing, at(7, 3, 4), kMenu},
        {"pointing: sub-test 4", pointing, at(1, 3, 4), 5},
        {"pointing: sub-test 4 of another group, any task", pointing, at(6, 9, 4), 5},
        {"pointing: another sub-test", pointing, at(1, 3, 3), kMenu},
        {"pointing: item 4 first", pointing, at(4, 3, 4), 4},
        {"sound 4: sub-test 1", sound4, at(1, 12, 1), 5},
        {"sound 4: sub-test 4", sound4, at(1, 12, 4), 8},
        {"sound 4: the group is not looked at", sound4, at(1, 3, 4), 8},
        {"sound 4: sub-test 5", sound4, at(1, 12, 5), kMenu},
        {"sound 3: sub-test 3", sound3, at(1, 12, 3), 7},
        {"sound 3: sub-test 4", sound3, at(1, 12, 4), kMenu},
        {"sound group 3: item 7 after sound", sound_group3, at(7, 12, 1), kMenu},
        {"sound group 3: sound 3", sound_group3, at(1, 12, 3), 7},
        {"sound group 3: sound 4", sound_group3, at(1, 12, 4), kMenu},
        {"sound group 3: pointing", sound_group3, at(1, 3, 4), 8},
        {"sound group 3: sub-test 4 of the display", sound_group3, at(1, 4, 4), kMenu},
        {"sound group 4: sound 4 in a running test", sound_group4, at(6, 12, 4), 8},
        {"sound group 4: pointing", sound_group4, at(1, 3, 4), 9},
        {"diagnostic: pointing", diagnostic, at(1, 3, 4), 5},
        {"diagnostic: sound 1 in a running test", diagnostic, at(6, 12, 1), 6},
        {"diagnostic: sound 5", diagnostic, at(1, 12, 5), 10},
        {"diagnostic: sound above 5", diagnostic, at(1, 12, 7), 10},
        {"diagnostic: other task", diagnostic, at(5, 3, 4), kMenu},
        {"diagnostic: keyboard 1 without the display form", diagnostic, at(1, 3, 1), kMenu},
        {"display: keyboard 1", with_display, at(1, 3, 1), 12},
        {"display: keyboard 2", with_display, at(1, 3, 2), 12},
        {"display: display 1", with_display, at(1, 4, 1), kMenu},
        {"display: display 2", with_display, at(1, 4, 2), 11},
        {"display: display 11 in a running test", with_display, at(6, 4, 11), 11},
        {"pcb entries: first board", pcb_entries, at(1, 3, 4, '3', 0), 15},
        {"pcb entries: another board", pcb_entries, at(1, 3, 4, '3', 2), 14},
        {"pcb entries: outside the PCB run", pcb_entries, at(1, 3, 4, '0', 0), 5},
        {"others format: item 3", others_format, at(3), 1},
        {"others format: item 5", others_format, at(5, 3, 4), 1},
        {"others format: item 7", others_format, at(7), kMenu},
        {"others format: pointing", others_format, at(1, 3, 4), 5},
        {"wide: keyboard 5", wide, at(1, 3, 5), 5},
        {"wide: keyboard 6", wide, at(1, 3, 6), 15},
        {"wide: late model display", wide, at(1, 4, 2, '0', 0, 5), 16},
        {"wide: late model display in the line test", wide, at(1, 4, 2, '2', 0, 5), 11},
        {"wide: early model display", wide, at(1, 4, 2, '0', 0, 4), 11},
        {"line: other task", line, at(3), 1},
        {"line: pointing", line, at(1, 3, 4), 5},
        {"line: keyboard 1", line, at(1, 3, 1), 8},
        {"line: display 3", line, at(1, 4, 3), 7},
        {"line: sound 1", line, at(1, 12, 1), 9},
        {"line: sound 5", line, at(1, 12, 5), 6},
        {"line: sound 4", line, at(1, 12, 4), 12},
        {"line: expansion 4", line, at(1, 11, 4), 6},
        {"line: expansion 3", line, at(1, 11, 3), kMenu},
        {"line: no modem program", line, at(1, 14, 1), kMenu},
        {"line modem: modem 2", line_modem, at(1, 14, 2), 14},
        {"line sound 6: sound 6", line_sound6, at(1, 12, 6), 12},
        {"line sound 6: sound 4", line_sound6, at(1, 12, 4), 12},
        {"line sound 6: no expansion program", line_sound6, at(1, 11, 4), kMenu},
        {"line expansion 8: expansion 8", line_expansion8, at(1, 11, 8), 6},
        {"line expansion 8: expansion 4", line_expansion8, at(1, 11, 4), kMenu},
        {"split modem: sound 4", line_split_modem, at(1, 12, 4), 12},
        {"split modem: sound 6 in a running test", line_split_modem, at(6, 12, 6), 14},
        {"split modem: modem 1", line_split_modem, at(1, 14, 1), 14},
        {"split modem: modem 2", line_split_modem, at(1, 14, 2), 15},
    };
    for (const auto& c : cases) {
        const std::optional<std::uint8_t> got = select_auxiliary(c.form, c.caller);
        EXPECT_EQ(got ? int{*got} : kMenu, c.entry) << c.name;
    }
}

TEST(AuxiliarySelection, WayBackByProgramForm)
{
    const ComFileLoadForm menu_level = returning(forms::back_to_menu_level());
    const ComFileLoadForm keyboard = returning(forms::back_keyboard_by_run_mode());
    const ComFileLoadForm sound = returning(forms::back_sound_to_test());
    const ComFileLoadForm utility = returning(forms::back_by_utility_sound_and_keyboard());
    const ComFileLoadForm keyboard_sound = returning(forms::back_keyboard_and_sound_to_test());
    const ComFileLoadForm drivers = returning(forms::back_by_diagnostic_task(true));
    const ComFileLoadForm no_drivers = returning(forms::back_by_diagnostic_task(false));
    const ComFileLoadForm line_pcb = returning(forms::back_line_or_pcb(false, true));
    const ComFileLoadForm display_first = returning(forms::back_line_or_pcb(true, false));
    const ComFileLoadForm diagnostic_line = returning(forms::back_diagnostic_or_line(false));
    const ComFileLoadForm diagnostic_cdrom = returning(forms::back_diagnostic_or_line(true));
    const struct {
        const char* name;
        const ComFileLoadForm& form;
        AuxiliaryCaller caller;
        W to;
    } cases[] = {
        {"menu level: keyboard in the line test", menu_level, at(1, 3, 4, '2'), W::AbortToMenu},
        {"keyboard: line test", keyboard, at(1, 3, 4, '2'), W::LineTestGoesOn},
        {"keyboard: PCB run", keyboard, at(1, 3, 4, '3'), W::NormalEntry},
        {"keyboard: manual test", keyboard, at(1, 3, 4, '0'), W::AbortToMenu},
        {"keyboard: hard disk format", keyboard, at(2), W::AbortToMenu},
        {"sound: sound test", sound, at(1, 12, 1), W::NormalEntry},
        {"sound: keyboard", sound, at(1, 3, 4), W::AbortToMenu},
        {"utility: floppy utility", utility, at(7, 12, 1), W::FddUtilities},
        {"utility: sound", utility, at(1, 12, 1), W::NormalEntry},
        {"utility: keyboard in the line test", utility, at(1, 3, 4, '2'), W::LineTestGoesOn},
        {"utility: keyboard", utility, at(1, 3, 4), W::NormalEntry},
        {"utility: head cleaning", utility, at(4), W::TaskSelect},
        {"keyboard and sound: sound in the line test", keyboard_sound, at(1, 12, 2, '2'), W::LineTestGoesOn},
        {"keyboard and sound: sound", keyboard_sound, at(1, 12, 2), W::NormalEntry},
        {"keyboard and sound: display", keyboard_sound, at(1, 4, 1), W::AbortToMenu},
        {"drivers: CD-ROM", drivers, at(1, 13, 1), W::DriverCaller},
        {"drivers: infrared", drivers, at(1, 7, 6), W::DriverCaller},
        {"drivers: CD-ROM in a running test", drivers, at(6, 13, 1), W::AbortToMenu},
        {"drivers: keyboard in the line test", drivers, at(1, 3, 4, '2'), W::LineTestGoesOn},
        {"drivers: sound in a PCB run", drivers, at(1, 12, 1, '3'), W::NormalEntry},
        {"drivers: sound", drivers, at(1, 12, 1), W::AbortToMenu},
        {"drivers: display 2", drivers, at(1, 4, 2), W::NormalEntry},
        {"drivers: display 1", drivers, at(1, 4, 1), W::AbortToMenu},
        {"drivers: keyboard in a running PCB run", drivers, at(6, 3, 4, '3'), W::NormalEntry},
        {"drivers: sound in a running PCB run", drivers, at(6, 12, 1, '3'), W::AbortToMenu},
        {"no drivers: CD-ROM", no_drivers, at(1, 13, 1), W::AbortToMenu},
        {"line or PCB: display 2", line_pcb, at(1, 4, 2), W::NormalEntry},
        {"line or PCB: display 1 in the line test", line_pcb, at(1, 4, 1, '2'), W::LineTestGoesOn},
        {"line or PCB: keyboard in a running test", line_pcb, at(6, 3, 4), W::NormalEntry},
        {"line or PCB: sound in a PCB run", line_pcb, at(1, 12, 1, '3'), W::NormalEntry},
        {"line or PCB: keyboard", line_pcb, at(1, 3, 4), W::AbortToMenu},
        {"line or PCB: CD-ROM", line_pcb, at(1, 13, 1), W::DriverCaller},
        {"display first: display 3", display_first, at(1, 4, 3), W::AbortToMenu},
        {"display first: display 3 in a running test", display_first, at(6, 4, 3), W::NormalEntry},
        {"display first: CD-ROM", display_first, at(1, 13, 1), W::AbortToMenu},
        {"diagnostic or line: running test", diagnostic_line, at(6, 3, 4), W::AbortToMenu},
        {"diagnostic or line: keyboard in the line test", diagnostic_line, at(1, 3, 4, '2'), W::LineTestGoesOn},
        {"diagnostic or line: modem", diagnostic_line, at(1, 14, 1), W::NormalEntry},
        {"diagnostic or line: display 1", diagnostic_line, at(1, 4, 1), W::NormalEntry},
        {"diagnostic or line: display 5 in the line test", diagnostic_line, at(1, 4, 5, '2'), W::NormalEntry},
        {"diagnostic or line: infrared", diagnostic_line, at(1, 7, 5), W::DriverCaller},
        {"diagnostic or line: CD-ROM", diagnostic_line, at(1, 13, 1), W::AbortToMenu},
        {"diagnostic or CD-ROM: CD-ROM", diagnostic_cdrom, at(1, 13, 1), W::DriverCaller},
    };
    for (const auto& c : cases) EXPECT_EQ(way_back(c.form, c.caller), c.to) << c.name;
}

} // namespace
} // namespace framework::comload
