#include "groups/display/display_form.h"

#include <utility>

namespace groups::display {

namespace {

using enum SubTest;

const HighScreen k350{};
const HighScreen k480{.mode = 0x12, .lines = "480", .mode_digits = "12", .end_row = 450};
// The maker's 640 x 400 mode keeps four scan-line banks: memory rows 20 to 79 are dot rows 80 to 319.
const HighScreen k400{.mode = 0x74, .lines = "400", .mode_digits = "74", .first_row = 20, .end_row = 80};

// The page and prompts of the older framework's reference module, Num before Arrow.
LedPage reference_lamp_page()
{
    return {.prompts = {"(1) Press [ Caps Lock     ] key ! ... Caps   (on/off)",
                        "(2) Press [ Fn + F11      ] key ! ... Num    (on/off)",
                        "(3) Press [ Fn + F10      ] key ! ... Arrow  (on/off)"},
            .pcb_drives_lamps = false};
}

// What the older framework's programs share: each page of sub-test 08 for 96 ticks in the running test, and the
// latch test's later passes at 256 cycles.
DisplayForm older_framework_base()
{
    DisplayForm f;
    f.latch_passes = LatchPasses::Repeat256;
    f.running_page_ticks = 96;
    return f;
}

// The older framework's reference sub-test 01: the planes in words and the text memory; its extended video
// memory part is not built (see the forms' programs).
DisplayForm older_framework_form()
{
    DisplayForm f = older_framework_base();
    f.step_record = StepRecord::Plane;
    f.planar_fill = PlanarFill::Words;
    f.banked.present = false;
    f.high_screens = {k350, k480, k400};
    f.leds = reference_lamp_page();
    return f;
}

} // namespace

DisplayForm generation4_form() { return {}; }

DisplayForm generation3_form()
{
    DisplayForm f;
    f.step_record = StepRecord::Plane;
    f.high_screens = {k350, k400, k480};
    f.colour_phases = {};
    return f;
}

DisplayForm generation3_panel_form(std::uint8_t panel_mode)
{
    DisplayForm f = generation3_form();
    f.colour_phases = {{.kind = ColourPhase::Kind::WideBars, .mode = panel_mode}};
    return f;
}

DisplayForm vga_generation2_form()
{
    DisplayForm f;
    f.subtests.pop_back();
    f.high_screens = {k350, k400, k480};
    return f;
}

DisplayForm pen_model_form()
{
    DisplayForm f;
    f.subtests.pop_back();
    f.viewing_wait = ViewingWait::TapLabels;
    f.planar_fill = PlanarFill::Words;
    f.banked.present = false;
    f.border_test = BorderTest::None;
    f.lamp_check = LampCheck::LineScreens;
    return f;
}

DisplayForm colour_graphics_form()
{
    DisplayForm f;
    f.subtests = {VramReadWrite,   CharacterAttributes, CharacterSet, CharacterDisplay, Graphics320x200, Graphics640x200,
                  Graphics640High, DisplayPage,         HPattern,     LedDacPalette,    VramReadWrite,   Sequence};
    f.sequence = {3, 2, 5, 6, 7};
    f.switch_setting_gate = true;
    f.colour_rows = ColourRows::BlanksAndBlocks;
    HighScreen k400_type_0 = k400;
    k400_type_0.display_type_0_only = true;
    f.high_screens = {k350, k400_type_0};
    f.high_screens_gate = HighScreensGate::DisplayTypeOrSwitch;
    f.palette_screen = true;
    f.border_test = BorderTest::None;
    return f;
}

DisplayForm generation1_colour_form(const LedPage& lamps, std::vector<SpecialAttributes::ModelLamps> model_lamps)
{
    DisplayForm f = colour_graphics_form();
    f.subtests = {VramReadWrite,   CharacterAttributes, CharacterSet, CharacterDisplay, Graphics320x200, Graphics640x200,
                  Graphics640High, DisplayPage,         HPattern,     SubTest::SpecialAttributes};
    f.sequence = {};
    f.switch_setting_gate = false;
    f.palette_screen = false;
    f.special = {.lamps = lamps, .model_lamps = std::move(model_lamps), .memory_loop = false, .attribute_test = false};
    return f;
}

DisplayForm two_model_xt_form()
{
    DisplayForm f;
    f.subtests = {VramReadWrite,   CharacterAttributes, CharacterSet, CharacterDisplay, Graphics320x200,
                  Graphics640x200, DisplayPage,         HPattern,     SubTest::SpecialAttributes};
    f.parts.planar = false;
    f.banked.present = false;
    f.border_test = BorderTest::None;
    f.special = {.pcb_key_check = true,
                 .switch_test = SpecialAttributes::Switch::ExternalFdd,
                 .register_switch_model = 0x2D,
                 .font_page = true,
                 .lamp_models = {0x2D}};
    return f;
}

DisplayForm printer_switch_form(const LedPage& lamps, std::vector<SpecialAttributes::ModelLamps> model_lamps,
                                bool measurement_waveform)
{
    DisplayForm f = two_model_xt_form();
    f.subtests = {VramReadWrite,   CharacterAttributes, CharacterSet, CharacterDisplay, Graphics320x200,
                  Graphics640x200, Graphics640High,     DisplayPage,  HPattern,         SubTest::SpecialAttributes};
    f.special.switch_test = SpecialAttributes::Switch::PrinterFdd;
    f.special.switch_pages_off_at = true;
    f.special.lamps = lamps;
    f.special.lamp_models = {};
    f.special.model_lamps = std::move(model_lamps);
    f.special.measurement_waveform = measurement_waveform;
    return f;
}

DisplayForm lcd_indicator_form(std::uint8_t panel_mode, bool bit_block)
{
    DisplayForm f = older_framework_form();
    f.leds = {.title = "[ Caps/Arrow/Num/Scroll LCD test ]",
              .prompts = {"(1) Press [ Caps Lock     ] key ! ... Caps   (on/off)",
                          "(2) Press [ Fn + F10      ] key ! ... Arrow  (on/off)",
                          "(3) Press [ Fn + F11      ] key ! ... Num    (on/off)",
                          "(4) Press [ Fn + F12      ] key ! ... Scroll (on/off)"},
              .line_test_prompt = "(5) Press [ Fn + F2       ] key ! ... Power save mode change",
              .pcb_drives_lamps = false};
    f.colour_phases = {{.kind = ColourPhase::Kind::WideBars, .mode = panel_mode}};
    f.subtests.push_back(StatusIndicatorPanel);
    if (bit_block) f.subtests.push_back(BitBlockCopy);
    return f;
}

DisplayForm board_code_form(bool pcb_lamps)
{
    DisplayForm f = older_framework_base();
    f.quiet_register_pairs = true;
    f.banked.banks = 16;
    f.banked.setting = DisplaySetting::BoardCodeBelow2;
    f.leds = reference_lamp_page();
    f.leds.pcb_drives_lamps = pcb_lamps;
    f.leds.speed_register = 0xBE;
    return f;
}

DisplayForm bank_number_form()
{
    DisplayForm f = board_code_form();
    f.subtests = {VramReadWrite};
    f.banked = {.mode = 0x72, .bank_register = BankRegister::Extended0E, .banks = 29, .setting = DisplaySetting::Kept};
    return f;
}

DisplayForm connector_form(bool svga)
{
    DisplayForm f = older_framework_form();
    f.colour_phases = {{.kind = ColourPhase::Kind::WideBars, .mode = 0x5F}};
    f.subtests.push_back(ConnectorCheck);
    f.connector_keeps_palette = svga;
    if (svga) {
        f.subtests.push_back(SvgaModes);
        f.subtests.push_back(Sequence);
        f.sequence = {2, 5, 6, 7, 9, 11, 12};
    }
    return f;
}

} // namespace groups::display
