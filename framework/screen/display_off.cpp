#include "framework/screen/display_off.h"

#include "framework/program/model_program.h"
#include "framework/screen/video_calls.h"
#include "framework/startup/model_variant.h"

namespace framework::screen {

namespace {

constexpr std::uint8_t kGraphicsMode = 0x12;
constexpr std::uint16_t kGraphicsPage = 0xA000;
constexpr std::uint16_t kPageWords = 0x5000;
constexpr std::uint16_t kWhite = 0xFFFF;
constexpr std::uint16_t kBlack = 0x0000;

constexpr std::uint8_t kSystemIndex = 0xE4;
constexpr std::uint8_t kSystemData = 0xE5;
constexpr std::uint8_t kRegisterE1 = 0xE1;

bool register_e1_bit0(ModelProgram& p)
{
    machine::Machine& m = p.machine();
    m.out8(kSystemIndex, kRegisterE1);
    return m.in8(kSystemData) & 0x01;
}

std::uint16_t blank_fill(ModelProgram& p)
{
    switch (p.variants().display_blanking) {
    case DisplayBlanking::ByModelVariant: return startup::read_model_variant(p) == 0 ? kBlack : kWhite;
    case DisplayBlanking::BlackByRegisterE1: return register_e1_bit0(p) ? kBlack : kWhite;
    case DisplayBlanking::White: break;
    }
    return kWhite;
}

} // namespace

std::optional<machine::RecordView> display_off_switches(ModelProgram& p, std::uint16_t ds)
{
    if (!p.layout().has(HeaderSlot::DspOff)) return std::nullopt;
    return p.machine().view(ds, p.layout().slot(HeaderSlot::DspOff));
}

void blank_display_by_variant(ModelProgram& p)
{
    video::set_mode(p, kGraphicsMode);
    const std::uint16_t fill = blank_fill(p);
    machine::Machine& m = p.machine();
    for (std::uint16_t i = 0; i < kPageWords; ++i) m.write16(kGraphicsPage, static_cast<std::uint16_t>(2 * i), fill);
}

} // namespace framework::screen
