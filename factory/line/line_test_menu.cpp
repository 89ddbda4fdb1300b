#include "factory/line/line_test_menu.h"

#include "factory/factory_form.h"
#include "factory/factory_texts.h"
#include "factory/line/line_runs.h"
#include "factory/line/mode_head.h"
#include "factory/line/fdd_motor_on.h"
#include "factory/line_state.h"
#include "framework/errorlog/error_log.h"
#include "framework/media/media_detection.h"
#include "framework/program/model_program.h"
#include "framework/screen/screen_calls.h"
#include "framework/startup/startup.h"

namespace factory {

namespace {

constexpr std::uint16_t kEsc = 0x011B;
constexpr int kEscLooks = 128;
constexpr std::uint16_t kCountedRunPasses = 2; // the F4/F7 limit every key sets before F4 clears it

bool extended_keys(const FactoryForm& form)
{
    for (const LineKey& k : form.keys)
        if ((k.key >> 8) > 0x44) return true; // F11 and F12 are seen only by the extended read
    return false;
}

std::uint16_t read_key(framework::ModelProgram& p, bool extended)
{
    machine::Registers r;
    r.ah = extended ? 0x10 : 0x00;
    p.interrupt(0x16, r);
    return r.ax;
}

// A waiting Esc asks for the menu, whatever run is stored; any other waiting key is dropped.
bool esc_waiting(framework::ModelProgram& p)
{
    for (int look = 0; look < kEscLooks; ++look) {
        machine::Registers r;
        r.ah = 0x11;
        p.interrupt(0x16, r);
        if (r.zf()) continue;
        return read_key(p, true) == kEsc;
    }
    return false;
}

std::uint8_t function_of(LineAction action)
{
    switch (action) {
    case LineAction::SystemConfiguration: return kConfigurationRun;
    case LineAction::CountedEndless:
    case LineAction::Counted: return kCountedRun;
    case LineAction::OneHour: return kOneHourRun;
    case LineAction::LongRun: return kLongRun;
    case LineAction::PointingDevice: return kPointingDeviceRun;
    case LineAction::SoundItem: return kSoundItemRun;
    case LineAction::MotorTest: break;
    }
    return kNoRun;
}

// The F9 row shows the hour of the long run in force (a command-line hour replaces the header's).
void put_long_run_hours(framework::ModelProgram& p)
{
    const std::uint16_t at = p.image(factory_text(p, FactoryText::LongRunHours)).word(0);
    if (at == 0) return;
    const auto hours = static_cast<std::uint8_t>(function_hour(p, kLongRun) >> 8);
    machine::RecordView digits = p.image(at);
    digits.set_byte(0, static_cast<std::uint8_t>('0' + (hours >> 4)));
    digits.set_byte(1, static_cast<std::uint8_t>('0' + (hours & 0x0F)));
}

// The menu until a key that runs something is pressed; the motor check runs there and stores nothing.
const LineKey& choose_run(framework::ModelProgram& p, const FactoryForm& form)
{
    const bool extended = extended_keys(form);
    for (;;) {
        store_passes(p, 0);
        set_display_off(p, false);
        framework::screen::clear_screen(p);
        put_long_run_hours(p);
        framework::screen::show(p, factory_text(p, FactoryText::LineMenu));
        const std::uint16_t key = read_key(p, extended);
        const LineKey* chosen = nullptr;
        for (const LineKey& k : form.keys)
            if (k.key == key) chosen = &k;
        if (!chosen) continue;
        if (chosen->action == LineAction::MotorTest) {
            run_fdd_motor_on_test(p);
            continue;
        }
        return *chosen;
    }
}

// No run is stored and there is no menu to choose one from: said, and back to MS-DOS.
[[noreturn]] void no_run_stored(framework::ModelProgram& p)
{
    framework::screen::clear_screen(p);
    framework::screen::show(p, factory_text(p, FactoryText::NoRunStored));
    machine::Registers key;
    key.ah = 0x00;
    p.interrupt(0x16, key);
    framework::startup::exit_to_dos(p);
}

} // namespace

void run_line_test_menu(framework::ModelProgram& p, const FactoryForm& form)
{
    enter_factory_mode(p, form);
    framework::screen::clear_screen(p);
    framework::media::detect_floppy_media(p);
    framework::errorlog::read_floppy_log(p);
    const bool stored = stored_function(p) != kNoRun;
    if (form.menu == LineMenuForm::ResumeOnly) {
        if (!stored) no_run_stored(p);
        start_line_function(p, form, true);
    }
    if (stored && !(form.esc_shows_menu && esc_waiting(p))) start_line_function(p, form, true);

    const LineKey& chosen = choose_run(p, form);
    store_function(p, function_of(chosen.action));
    set_counted_run_limit(p, chosen.action == LineAction::CountedEndless ? 0 : kCountedRunPasses);
    store_elapsed_time(p, 0);
    framework::errorlog::write_floppy_log(p);
    start_line_function(p, form, false);
}

} // namespace factory
