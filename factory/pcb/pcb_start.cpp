/*
 * Brings the machine into factory mode on a 40-column screen, has the operator confirm the machine
 * type where the form and the command line's board call for it, and hands over to the list run
 * without returning.
 */
#include "factory/pcb/pcb_start.h"

#include "factory/factory_form.h"
#include "factory/factory_texts.h"
#include "factory/line/mode_head.h"
#include "factory/line_state.h"
#include "factory/lists/list_run.h"
#include "framework/media/media_detection.h"
#include "framework/program/model_program.h"
#include "framework/screen/screen_calls.h"
#include "framework/screen/screen_helpers.h"
#include "framework/screen/video_calls.h"
#include "framework/startup/machine_check.h"

namespace factory {

namespace {

constexpr std::uint8_t kFortyColumns = 0x01;

bool shows_banner(framework::ModelProgram& p, PcbBanner banner)
{
    const std::uint8_t board = board_on_command_line(p);
    switch (banner) {
    case PcbBanner::Always: return true;
    case PcbBanner::WithoutBoard: return board == 0;
    // Board 5 gets the banner, and so does 0, which stands for no board named.
    case PcbBanner::UnlessBoard12347: return !(board == 1 || board == 2 || board == 3 || board == 4 || board == 7);
    case PcbBanner::Never: return false;
    }
    return true;
}

void confirm_machine_type(framework::ModelProgram& p)
{
    const bool domestic = framework::startup::domestic_model(p);
    framework::screen::draw_big_glyph(p, factory_text(p, domestic ? FactoryText::GlyphJ : FactoryText::GlyphU));
    framework::screen::draw_big_glyph(p, factory_text(p, domestic ? FactoryText::GlyphP : FactoryText::GlyphS));
    framework::screen::show(p, factory_text(p, FactoryText::PcbQuestion));
    // The typed line is not looked at: this is a pause until Enter, not a choice.
    framework::screen::input_line(p, 0);
}

} // namespace

void start_pcb_test(framework::ModelProgram& p, const FactoryForm& form)
{
    enter_factory_mode(p, form);
    framework::screen::video::set_mode(p, kFortyColumns);
    if (shows_banner(p, form.pcb_banner)) confirm_machine_type(p);
    // The verdict needs a pass count other than zero, so clearing it here makes a run stopped
    // before its first pass come out as NG.
    store_passes(p, 0);
    framework::media::detect_floppy_media(p);
    start_list_run(p);
}

} // namespace factory
