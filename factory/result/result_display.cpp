#include "factory/result/result_display.h"

#include "factory/factory_form.h"
#include "factory/factory_texts.h"
#include "factory/line_state.h"
#include "factory/result/end_alarm.h"
#include "factory/setup_items.h"
#include "framework/errorlog/error_log.h"
#include "framework/program/model_program.h"
#include "framework/screen/screen_calls.h"
#include "framework/screen/screen_helpers.h"
#include "framework/screen/video_calls.h"
#include "framework/startup/machine_check.h"
#include "machine/core/trampoline.h"

namespace factory {

namespace {

constexpr std::uint8_t kFortyColumns = 0x01;
constexpr std::uint16_t kMostRetries = 2;
constexpr std::uint16_t kLinePort = 0x378; // the first parallel port's data register
constexpr std::uint8_t kLineSignal = 0x43;
constexpr machine::CodeAddress kRestart{0xFFFF, 0x0000};

bool passed(framework::ModelProgram& p)
{
    return stored_errors(p) == 0 && stored_retries(p) <= kMostRetries && stored_passes(p) != 0;
}

// The long run's restart, with the run's last elapsed time on the floppy first: the program that starts again
// resumes the run at its hour and shows the verdict then.
[[noreturn]] void restart_before_verdict(framework::ModelProgram& p, const FactoryForm& form)
{
    if (form.long_run_end == LongRunEnd::RestoreSetupAndRestart) restore_setup_after_long_run(p.machine());
    std::uint16_t now = 0;
    if (read_clock(p, now)) store_elapsed_time(p, now);
    framework::errorlog::write_floppy_log(p);
    machine::jump_to(kRestart);
}

bool restarts_first(framework::ModelProgram& p, const FactoryForm& form)
{
    return form.long_run_end != LongRunEnd::Verdict && p.run_mode() == '2' && stored_function(p) == kLongRun &&
           factory_vars(p).byte(fvars::kVerdictDue) == 0;
}

// The board's part number and model name into the line; a board index the table does not hold (a floppy of
// another model, a damaged header) names no part: the fields stay blank.
void fill_part_number_line(framework::ModelProgram& p)
{
    const bool domestic = framework::startup::domestic_model(p);
    const machine::RecordView boards =
        p.image(factory_text(p, domestic ? FactoryText::DomesticBoards : FactoryText::ExportBoards));
    const machine::RecordView names =
        p.image(factory_text(p, domestic ? FactoryText::DomesticNames : FactoryText::ExportNames));
    machine::RecordView line = p.image(static_cast<std::uint16_t>(factory_text(p, FactoryText::ResultLine) + 3));
    line.set_text(kPartNumberAt, std::string(kPartNumberLength, ' '));
    line.set_text(kModelNameAt, std::string(kModelNameLength, ' '));
    const std::uint8_t index = board_index(p);
    if (index >= boards.byte(0)) return;
    const auto entry = static_cast<std::uint16_t>(1 + index * (kPartNumberLength + 1));
    line.set_text(kPartNumberAt, boards.text(entry, kPartNumberLength));
    const std::uint8_t name = boards.byte(static_cast<std::uint16_t>(entry + kPartNumberLength));
    if (name < names.byte(0))
        line.set_text(kModelNameAt, names.text(static_cast<std::uint16_t>(1 + name * kModelNameLength), kModelNameLength));
}

} // namespace

void show_line_test_result(framework::ModelProgram& p, const FactoryForm& form)
{
    framework::screen::video::set_mode(p, kFortyColumns);
    if (restarts_first(p, form)) restart_before_verdict(p, form);
    factory_vars(p).set_byte(fvars::kVerdictDue, 0);
    const bool pass = passed(p);
    sound_line_end_alarm(p, form);
    if (pass) p.machine().out8(kLinePort, kLineSignal);
    framework::screen::draw_big_glyph(p, factory_text(p, pass ? FactoryText::GlyphO : FactoryText::GlyphN));
    framework::screen::draw_big_glyph(p, factory_text(p, pass ? FactoryText::GlyphK : FactoryText::GlyphG));
    fill_part_number_line(p);
    if (p.run_mode() != '3') framework::screen::show(p, factory_text(p, FactoryText::ResultLine));
    framework::screen::input_line(p, 0);
    framework::errorlog::run_log_utilities(p);
}

} // namespace factory
