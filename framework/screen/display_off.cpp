/*
 * Blanks the screen by switching to a graphics mode and filling its page with one word, white or
 * black. The display_blanking variant alone selects the mode and page size, while the fill can
 * also depend on the model variant or a register bit. The mode is set before the fill, since a
 * mode set normally clears video memory.
 */
#include "framework/screen/display_off.h"

#include "framework/program/model_program.h"
#include "framework/screen/video_calls.h"
#include "framework/startup/model_variant.h"

namespace framework::screen {

namespace {

constexpr std::uint8_t kGraphicsMode = 0x12;
constexpr std::uint16_t kGraphicsPage = 0xA000;
constexpr std::uint16_t kPageWords = 0x5000;
constexpr std::uint32_t kMakerPageWords = 0x8000;
constexpr std::uint16_t kWhite = 0xFFFF;
constexpr std::uint16_t kBlack = 0x0000;

constexpr std::uint8_t kSystemIndex = 0xE4;
constexpr std::uint8_t kSystemData = 0xE5;
constexpr std::uint8_t kRegisterE1 = 0xE1;

bool register_e1_bit0(ModelProgram& p)
{
    machine::Machine& m = p.machine();
    // The index goes out before the data port is read, or the bit would come from whichever
    // register was selected last.
    m.out8(kSystemIndex, kRegisterE1);
    return m.in8(kSystemData) & 0x01;
}

std::uint16_t blank_fill(ModelProgram& p)
{
    switch (p.variants().display_blanking) {
    case DisplayBlanking::ByModelVariant: return startup::read_model_variant(p) == 0 ? kBlack : kWhite;
    // The senses are opposite: a model variant of 0 gives black, but here a bit of 1 does.
    case DisplayBlanking::BlackByRegisterE1: return register_e1_bit0(p) ? kBlack : kWhite;
    case DisplayBlanking::White:
    case DisplayBlanking::WhiteInMode70:
    case DisplayBlanking::WhiteInMode6A: break;
    }
    return kWhite;
}

struct Page {
    std::uint8_t mode;
    std::uint32_t words;
};

Page blank_page(DisplayBlanking form)
{
    switch (form) {
    case DisplayBlanking::WhiteInMode70: return {0x70, kMakerPageWords};
    case DisplayBlanking::WhiteInMode6A: return {0x6A, kMakerPageWords};
    default: return {kGraphicsMode, kPageWords};
    }
}

} // namespace

std::optional<machine::RecordView> display_off_switches(ModelProgram& p, std::uint16_t ds)
{
    if (!p.layout().has(HeaderSlot::DspOff)) return std::nullopt;
    return p.machine().view(ds, p.layout().slot(HeaderSlot::DspOff));
}

void fill_graphics_page(ModelProgram& p, std::uint32_t words, std::uint16_t fill)
{
    machine::Machine& m = p.machine();
    // At most 8000h words fit: index 7FFFh gives offset FFFEh, and the next would wrap to 0.
    for (std::uint32_t i = 0; i < words; ++i) m.write16(kGraphicsPage, static_cast<std::uint16_t>(2 * i), fill);
}

void blank_display_by_variant(ModelProgram& p)
{
    const Page page = blank_page(p.variants().display_blanking);
    video::set_mode(p, page.mode);
    fill_graphics_page(p, page.words, blank_fill(p));
}

} // namespace framework::screen
