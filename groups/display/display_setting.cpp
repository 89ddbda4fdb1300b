/*
 * Puts the video BIOS under setting 0 and later restores the setting found before, from one saved
 * byte. The keep step has to run before the choose step, because the restore reads the byte that
 * the keep step stored. Both ask the form's rule first and do nothing when it says no. A bit in
 * the module variables links choosing to restoring: the first restore clears it, and later ones
 * return at once.
 */
#include "groups/display/display_setting.h"

#include "groups/display/display_steps.h"

namespace groups::display {

namespace {

constexpr std::uint8_t kModelVariant = 0xDA;
constexpr std::uint8_t kBoardCode = 0xE1; // bits 0-2: the memory board
constexpr std::uint8_t kPanel = 0x02, kExternalCrt = 0x08;

void choose(framework::ModelProgram& p, std::uint8_t setting)
{
    machine::Registers r = p.regs();
    r.ax = 0x5F51;
    r.bl = setting;
    p.interrupt(0x10, r);
}

} // namespace

std::uint8_t setting_of(std::uint8_t dl)
{
    // Both outputs on is setting 0 too, though the kept bits alone would name the CRT.
    if ((dl & (kPanel | kExternalCrt)) == (kPanel | kExternalCrt)) return 0;
    if (dl & kExternalCrt) return 2;
    if (dl & kPanel) return 1;
    return 0;
}

bool uses_display_setting(State& s)
{
    switch (s.form.banked.setting) {
    case DisplaySetting::Kept: return false;
    // Only the low two bits count: a register value of 05h gives 1 and uses the setting, 06h gives
    // 2 and does not.
    case DisplaySetting::ModelVariantBelow2: return (read_system_register(s.machine(), kModelVariant) & 0x03) < 2;
    case DisplaySetting::BoardCodeBelow2: return (read_system_register(s.machine(), kBoardCode) & 0x07) < 2;
    }
    return false;
}

void keep_display_setting(State& s)
{
    if (!uses_display_setting(s)) return;
    machine::Registers r = s.program().regs();
    r.ax = 0x5F50;
    s.program().interrupt(0x10, r);
    s.put(var::kSavedDisplayState, r.dl);
}

void choose_display_setting(State& s)
{
    if (!uses_display_setting(s)) return;
    choose(s.program(), 0);
    s.put(var::kChanged, s.get(var::kChanged) | kChangedDisplaySetting);
    framework::ModelProgram& p = s.program();
    // The callback captures the program and the variables' address, not `s`, so it does not depend
    // on that State object still existing when it runs.
    const std::uint32_t variables = s.v.base();
    s.module.keep([&p, variables] { put_back_display_setting(p, variables); });
}

void put_back_display_setting(framework::ModelProgram& p, std::uint32_t variables)
{
    machine::RecordView v(p.machine().memory(), variables);
    const std::uint8_t changed = v.byte(var::kChanged);
    if (!(changed & kChangedDisplaySetting)) return;
    // Cleared ahead of the BIOS call, with the other change bits left as they are.
    v.set_byte(var::kChanged, static_cast<std::uint8_t>(changed & ~kChangedDisplaySetting));
    choose(p, setting_of(v.byte(var::kSavedDisplayState)));
}

void put_back_display_setting(State& s) { put_back_display_setting(s.program(), s.v.base()); }

} // namespace groups::display
