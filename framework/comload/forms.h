// The rule sets of COM FILE LOAD that the model programs choose from: which auxiliary program a caller starts,
// and where control goes once it has ended. A model's data puts one selection and one way back into its
// `ComFileLoadForm`; the default form is `select_pointing_stick_by_sub_test` with `back_keyboard_by_run_mode`.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/model/variants.h"

namespace framework::comload::forms {

using Selection = std::vector<AuxiliarySelectionRule>;
using WayBack = std::vector<AuxiliaryReturnRule>;

// --- selections (items 2 and 4 come first in every program) ---

// Every other caller the FDD UTILITIES menu.
Selection select_fixed_items_only();
// Item 7 the menu, every other caller the tablet adjustment program (entry 5).
Selection select_tablet_adjustment();
// Item 7 the menu, sub-test 4 of any group the pointing-device program (entry 5).
Selection select_pointing_stick_by_sub_test();
// Item 7 the menu, sub-tests 1 to `sound_sub_tests` of any group entries 5 on.
Selection select_sound_by_sub_test(std::uint8_t sound_sub_tests);
// Item 7 the menu, SOUND TEST sub-test n entry 4 + n up to `sound_sub_tests`, KEYBOARD TEST sub-test 4
// `pointing_entry`.
Selection select_sound_group_and_pointing_stick(std::uint8_t sound_sub_tests, std::uint8_t pointing_entry);

// Item 7 the menu; in the diagnostic and running tests KEYBOARD sub-test 4 entry 5 and SOUND sub-test n entry
// n + 5 (entry 10 above sub-test 5); other items the menu.
struct DiagnosticSelection {
    bool keyboard_and_display = false;   // KEYBOARD sub-tests 1-2 entry 12, DISPLAY sub-test 2 and up entry 11
    bool wide_pointing = false;          // KEYBOARD sub-tests 4-5 entry 5, sub-test 6 entry 15
    std::uint8_t late_display_entry = 0; // DISPLAY on a late model outside the line test (0: as the others)
    bool pcb_pointing_entries = false;   // the pointing-device sub-test in PCB mode entry 14, 15 on board 0
    bool others_format_floppy = false;   // items other than 1, 2, 4, 6 and 7 entry 1
};
Selection select_diagnostic_tasks(const DiagnosticSelection& options);

// Item 7 the menu, items other than 1, 2, 4, 6 and 7 entry 1; in the diagnostic and running tests KEYBOARD
// sub-test 4 entry 5, sub-tests 1-2 entry 8, DISPLAY sub-test 2 and up entry 7, SOUND sub-test n entry n + 8
// (sub-test 5 entry 6), EXPANSION `expansion_sub_test` entry 6, MODEM TEST by `modem`.
struct LineTestSelection {
    std::uint8_t sound_sub_test_to_12 = 4; // this SOUND sub-test takes entry 12 (0: none)
    std::uint8_t expansion_sub_test = 4;   // 0: none
    enum class Modem { None, Entry14, Entry14ThenEntry15 } modem = Modem::None;
};
Selection select_line_test_tasks(const LineTestSelection& options);

// --- ways back (no rule fitting: the abort to the menu level) ---

// Always the menu level; after a floppy utility that is the FDD UTILITIES menu.
WayBack back_to_menu_level();
// SOUND TEST at the normal entry.
WayBack back_sound_to_test();
// After a floppy utility the FDD UTILITIES menu, SOUND TEST at the normal entry, KEYBOARD TEST to the line test
// or the normal entry, anything else TASK SELECT (with `failure_aborts` for a program that did not start).
WayBack back_by_utility_sound_and_keyboard();
// KEYBOARD TEST: the line test goes on in run mode '2', the normal entry in '3'.
WayBack back_keyboard_by_run_mode();
// KEYBOARD and SOUND TEST: the line test goes on in run mode '2', else the normal entry.
WayBack back_keyboard_and_sound_to_test();
// Item 1: CD-ROM and infrared back to the starter's caller (`drivers`), KEYBOARD and SOUND by run mode, DISPLAY
// sub-test 2 and up at the normal entry; other items KEYBOARD by run mode.
WayBack back_by_diagnostic_task(bool drivers);
// DISPLAY sub-test 2 and up at the normal entry (unless `display_as_first`); KEYBOARD, DISPLAY and SOUND: the
// line test goes on in run mode '2', the normal entry in '3' and in a running test; the CD-ROM TEST back to the
// starter's caller with `cdrom_driver_returns`.
WayBack back_line_or_pcb(bool display_as_first, bool cdrom_driver_returns);
// Items other than 1 the menu level; KEYBOARD, SOUND, MODEM and DISPLAY sub-test 1: the line test goes on in run
// mode '2', else the normal entry; DISPLAY sub-test 2 and up the normal entry; infrared (and the CD-ROM TEST with
// `cdrom_driver_returns`) back to the starter's caller.
WayBack back_diagnostic_or_line(bool cdrom_driver_returns);

} // namespace framework::comload::forms
