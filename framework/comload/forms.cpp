#include "framework/comload/forms.h"

namespace framework::comload::forms {

namespace {

using T = AuxiliaryTasks;
using C = AuxiliaryCondition;
using W = AuxiliaryWayBack;

constexpr std::uint8_t kKeyboard = 3, kDisplay = 4, kAsync = 7, kExpansion = 11, kSound = 12, kCdrom = 13,
                       kModem = 14;
constexpr std::uint8_t kLast = 0xFF;

struct Sub {
    std::uint8_t first = 0;
    std::uint8_t last = kLast;
};

AuxiliaryMatch match(T tasks, std::uint8_t group, Sub sub = {}, C condition = C::None)
{
    return {.tasks = tasks, .group = group, .first_sub_test = sub.first, .last_sub_test = sub.last,
            .condition = condition};
}

AuxiliarySelectionRule menu(AuxiliaryMatch when) { return {.when = when, .choice = AuxiliaryChoice::Menu}; }
AuxiliarySelectionRule entry(AuxiliaryMatch when, std::uint8_t e)
{
    return {.when = when, .choice = AuxiliaryChoice::Entry, .entry = e};
}
AuxiliarySelectionRule plus_sub_test(AuxiliaryMatch when, std::uint8_t base)
{
    return {.when = when, .choice = AuxiliaryChoice::EntryPlusSubTest, .entry = base};
}
AuxiliaryReturnRule back(AuxiliaryMatch when, W to) { return {.when = when, .to = to}; }

const AuxiliarySelectionRule kUtilitiesMenu = menu(match(T::FddUtilities, 0));

// "As the keyboard test by run mode": the line test goes on where it asked for the program, a PCB run at the
// normal entry, anything else the menu level.
void add_by_run_mode(WayBack& rules, AuxiliaryMatch when)
{
    AuxiliaryMatch line = when, pcb = when;
    line.condition = C::LineTest;
    pcb.condition = C::Pcb;
    rules.push_back(back(line, W::LineTestGoesOn));
    rules.push_back(back(pcb, W::NormalEntry));
    rules.push_back(back(when, W::AbortToMenu));
}

} // namespace

Selection select_fixed_items_only() { return {}; }

Selection select_tablet_adjustment() { return {kUtilitiesMenu, entry(match(T::Any, 0), 5)}; }

Selection select_pointing_stick_by_sub_test() { return {kUtilitiesMenu, entry(match(T::Any, 0, {4, 4}), 5)}; }

Selection select_sound_by_sub_test(std::uint8_t sound_sub_tests)
{
    return {kUtilitiesMenu, plus_sub_test(match(T::Any, 0, {1, sound_sub_tests}), 4)};
}

Selection select_sound_group_and_pointing_stick(std::uint8_t sound_sub_tests, std::uint8_t pointing_entry)
{
    return {kUtilitiesMenu, plus_sub_test(match(T::Any, kSound, {1, sound_sub_tests}), 4),
            entry(match(T::Any, kKeyboard, {4, 4}), pointing_entry)};
}

Selection select_diagnostic_tasks(const DiagnosticSelection& o)
{
    const T tests = T::DiagnosticOrRunning;
    Selection rules{kUtilitiesMenu};
    if (o.others_format_floppy) rules.push_back(entry(match(T::Others, 0), 1));
    if (o.pcb_pointing_entries) {
        rules.push_back(entry(match(T::Any, kKeyboard, {4, 4}, C::PcbFirstBoard), 15));
        rules.push_back(entry(match(T::Any, kKeyboard, {4, 4}, C::Pcb), 14));
    }
    if (o.wide_pointing) {
        rules.push_back(entry(match(tests, kKeyboard, {4, 5}), 5));
        rules.push_back(entry(match(tests, kKeyboard, {6, 6}), 15));
    } else {
        rules.push_back(entry(match(tests, kKeyboard, {4, 4}), 5));
    }
    rules.push_back(plus_sub_test(match(tests, kSound, {1, 5}), 5));
    rules.push_back(entry(match(tests, kSound, {6, kLast}), 10));
    if (o.keyboard_and_display) {
        rules.push_back(entry(match(tests, kKeyboard, {1, 2}), 12));
        if (o.late_display_entry != 0) {
            rules.push_back(entry(match(tests, kDisplay, {2, kLast}, C::LateModelOutsideLineTest),
                                  o.late_display_entry));
        }
        rules.push_back(entry(match(tests, kDisplay, {2, kLast}), 11));
    }
    return rules;
}

Selection select_line_test_tasks(const LineTestSelection& o)
{
    const T tests = T::DiagnosticOrRunning;
    Selection rules{kUtilitiesMenu,
                    entry(match(T::Others, 0), 1),
                    entry(match(tests, kKeyboard, {4, 4}), 5),
                    entry(match(tests, kKeyboard, {1, 2}), 8),
                    entry(match(tests, kDisplay, {2, kLast}), 7),
                    entry(match(tests, kSound, {5, 5}), 6)};
    if (o.sound_sub_test_to_12 != 0) {
        rules.push_back(entry(match(tests, kSound, {o.sound_sub_test_to_12, o.sound_sub_test_to_12}), 12));
    }
    rules.push_back(plus_sub_test(match(tests, kSound, {1, kLast}), 8));
    if (o.expansion_sub_test != 0) {
        rules.push_back(entry(match(tests, kExpansion, {o.expansion_sub_test, o.expansion_sub_test}), 6));
    }
    switch (o.modem) {
    case LineTestSelection::Modem::None: break;
    case LineTestSelection::Modem::Entry14: rules.push_back(entry(match(tests, kModem), 14)); break;
    case LineTestSelection::Modem::Entry14ThenEntry15:
        rules.push_back(entry(match(tests, kModem, {1, 1}), 14));
        rules.push_back(entry(match(tests, kModem), 15));
        break;
    }
    return rules;
}

WayBack back_to_menu_level() { return {}; }

WayBack back_sound_to_test() { return {back(match(T::Any, kSound), W::NormalEntry)}; }

WayBack back_by_utility_sound_and_keyboard()
{
    return {back(match(T::FddUtilities, 0), W::FddUtilities),
            back(match(T::Any, kSound), W::NormalEntry),
            back(match(T::Any, kKeyboard, {}, C::LineTest), W::LineTestGoesOn),
            back(match(T::Any, kKeyboard), W::NormalEntry),
            back(match(T::Any, 0), W::TaskSelect)};
}

WayBack back_keyboard_by_run_mode()
{
    WayBack rules;
    add_by_run_mode(rules, match(T::Any, kKeyboard));
    return rules;
}

WayBack back_keyboard_and_sound_to_test()
{
    WayBack rules;
    for (const std::uint8_t g : {kKeyboard, kSound}) {
        rules.push_back(back(match(T::Any, g, {}, C::LineTest), W::LineTestGoesOn));
        rules.push_back(back(match(T::Any, g), W::NormalEntry));
    }
    return rules;
}

WayBack back_by_diagnostic_task(bool drivers)
{
    WayBack rules;
    if (drivers) {
        rules.push_back(back(match(T::Diagnostic, kCdrom), W::DriverCaller));
        rules.push_back(back(match(T::Diagnostic, kAsync), W::DriverCaller));
    }
    add_by_run_mode(rules, match(T::Diagnostic, kKeyboard));
    add_by_run_mode(rules, match(T::Diagnostic, kSound));
    rules.push_back(back(match(T::Diagnostic, kDisplay, {2, kLast}), W::NormalEntry));
    rules.push_back(back(match(T::Diagnostic, 0), W::AbortToMenu));
    add_by_run_mode(rules, match(T::Any, kKeyboard));
    return rules;
}

WayBack back_line_or_pcb(bool display_as_first, bool cdrom_driver_returns)
{
    WayBack rules;
    if (!display_as_first) rules.push_back(back(match(T::Any, kDisplay, {2, kLast}), W::NormalEntry));
    for (const AuxiliaryMatch& m : {match(T::Any, kKeyboard), match(T::Any, kDisplay), match(T::Any, kSound)}) {
        AuxiliaryMatch line = m, pcb = m, running = m;
        line.condition = C::LineTest;
        pcb.condition = C::Pcb;
        running.tasks = T::Running;
        rules.push_back(back(line, W::LineTestGoesOn));
        rules.push_back(back(pcb, W::NormalEntry));
        rules.push_back(back(running, W::NormalEntry));
        rules.push_back(back(m, W::AbortToMenu));
    }
    if (cdrom_driver_returns) rules.push_back(back(match(T::Any, kCdrom), W::DriverCaller));
    return rules;
}

WayBack back_diagnostic_or_line(bool cdrom_driver_returns)
{
    WayBack rules{back(match(T::NotDiagnostic, 0), W::AbortToMenu)};
    for (const AuxiliaryMatch& m : {match(T::Any, kKeyboard), match(T::Any, kSound), match(T::Any, kModem),
                                    match(T::Any, kDisplay, {1, 1})}) {
        AuxiliaryMatch line = m;
        line.condition = C::LineTest;
        rules.push_back(back(line, W::LineTestGoesOn));
        rules.push_back(back(m, W::NormalEntry));
    }
    rules.push_back(back(match(T::Any, kDisplay, {2, kLast}), W::NormalEntry));
    rules.push_back(back(match(T::Any, kAsync), W::DriverCaller));
    if (cdrom_driver_returns) rules.push_back(back(match(T::Any, kCdrom), W::DriverCaller));
    return rules;
}

} // namespace framework::comload::forms
