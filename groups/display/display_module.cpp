/*
 * Builds the definition through which the framework runs this group: its variables, init step,
 * sub-test table and resume points. The form is copied once into shared constant storage, and the
 * init step, the sub-tests and the points hold a share of it. Steps pass values to one another
 * through the module's variables, since each call makes its own State. Init stores the key line's
 * row and a zero sequence index, which the shared screen routines read later, so it has to come
 * before the sub-tests.
 */
#include "groups/display/display_module.h"

#include <memory>

#include "groups/display/display_screens.h"
#include "groups/display/display_steps.h"
#include "groups/display/display_subtests.h"
#include "groups/display/display_texts.h"
#include "groups/display/variable_layout.h"

namespace groups::display {

namespace {

constexpr std::uint8_t kGroup = 4;
constexpr std::uint8_t kMemoryConfig = 0x04; // extended register: bit 0 the smaller video memory
constexpr std::uint8_t kNineBanks = 0x90, kSixteenBanks = 0x00;

using Form = std::shared_ptr<const DisplayForm>;
using framework::module::Step;

// The maker's display type (INT 10H AH=72h, DX=0: its low nibble) and the adapter's switch setting (AH=12h
// BL=10h).
void read_display_kind(State& s)
{
    framework::ModelProgram& p = s.program();
    machine::Registers r = p.regs();
    r.ah = 0x72;
    r.dx = 0;
    p.interrupt(0x10, r);
    // Drops the high nibble: AL = 25h is stored as 5.
    s.put(var::kDisplayType, r.al & 0x0F);
    r = p.regs();
    r.ah = 0x12;
    r.bl = 0x10;
    p.interrupt(0x10, r);
    s.put(var::kSwitchSetting, r.cl);
}

// The switch settings of the displays the group does not test.
bool untested_display(std::uint8_t setting)
{
    return setting == 0x04 || setting == 0x05 || setting == 0x0A || setting == 0x0B;
}

// `init_display_group` returns at once (no `UnitRecord` bytes); the handler then reads the video memory's size
// with interrupts off.
void init_display_group(Module& m, const DisplayForm& form)
{
    State s(m, form);
    machine::Machine& mc = m.machine();
    mc.cpu().cli();
    const std::uint8_t config = read_extended(mc, kMemoryConfig);
    mc.cpu().sti();
    s.put(var::kSizeBit, config & 0x01);
    // The same bit picks the bank limit: a register value of 05h has bit 0 set and gives 90h,
    // while 04h gives 00h.
    s.put(var::kBankLimit, (config & 0x01) ? kNineBanks : kSixteenBanks);
    s.put(var::kPressRow, text::kPressRow);
    s.put(var::kSequenceIndex, 0);
    s.put(var::kSvgaPhase, 0);
    // The two BIOS calls are made only for a form that needs their answers; for other forms the
    // display type and switch setting are not written here. The gate below reads the switch
    // setting, so this line must stay ahead of it.
    if (form.switch_setting_gate || form.high_screens_gate != HighScreensGate::Always) read_display_kind(s);
    if (form.switch_setting_gate && untested_display(s.get(var::kSwitchSetting))) m.normal_end();
}

// Wraps a sub-test or resume point as a step. The lambda captures the shared pointer by value, so
// the form lives as long as the step does.
Step run(const Form& form, void (*body)(State&))
{
    return [form, body](Module& m) {
        State s(m, *form);
        body(s);
    };
}

// None yields an empty step, which still takes its place in the table so that the sub-tests after
// it keep their numbers; run_subtest checks for it before calling.
Step subtest(const Form& form, SubTest kind)
{
    switch (kind) {
    case SubTest::None: return {};
    case SubTest::VramReadWrite: return run(form, vram_read_write);
    case SubTest::CharacterAttributes: return run(form, character_attributes);
    case SubTest::CharacterSet: return run(form, character_set);
    case SubTest::CharacterDisplay: return run(form, character_display);
    case SubTest::Graphics320x200: return run(form, graphics_320x200);
    case SubTest::Graphics640x200: return run(form, graphics_640x200);
    case SubTest::Graphics640High: return run(form, graphics_640_high);
    case SubTest::DisplayPage: return run(form, display_page);
    case SubTest::HPattern: return run(form, h_pattern);
    case SubTest::LedDacPalette: return run(form, led_dac_palette);
    case SubTest::ColourDisplay: return run(form, colour_display);
    case SubTest::Sequence: return run(form, sequence);
    case SubTest::StatusIndicatorPanel: return run(form, status_indicator_panel);
    case SubTest::BitBlockCopy: return run(form, bit_block_copy);
    case SubTest::ConnectorCheck: return run(form, connector_check);
    case SubTest::SvgaModes: return run(form, svga_modes);
    case SubTest::SpecialAttributes: return run(form, attribute_pages);
    }
    return {};
}

} // namespace

framework::module::ModuleDefinition display_module(const DisplayForm& display_form)
{
    const Form form = std::make_shared<const DisplayForm>(display_form);
    framework::module::ModuleDefinition definition;
    definition.group = kGroup;
    definition.unit_bytes = 0;
    definition.variable_bytes = var::kSize;
    definition.variables = variable_layout();
    definition.init = [form](Module& m) { init_display_group(m, *form); };
    // Position in the form decides the number: the first entry becomes sub-test 1, the number
    // run_subtest expects.
    for (const SubTest kind : form->subtests) definition.subtests.push_back(subtest(form, kind));
    // The points are stored by index, so the vector needs its full size before the assignments.
    definition.points.resize(kPointCount);
    definition.points[kPlanarNext] = run(form, planar_next);
    definition.points[kPlanarRetry] = run(form, planar_retry);
    definition.points[kTextNext] = run(form, text_next);
    definition.points[kTextRetry] = run(form, text_retry);
    definition.points[kBankNext] = run(form, bank_next);
    definition.points[kBankRetry] = run(form, bank_retry);
    definition.points[kSubtestEnd] = run(form, end_subtest);
    return definition;
}

} // namespace groups::display
