#include "groups/floppy/floppy_texts.h"

#include <algorithm>

#include "framework/program/model_program.h"
#include "framework/screen/screen_calls.h"
#include "machine/bios/data_area.h"

namespace groups::floppy {

namespace {

constexpr std::uint8_t kPanelRow = 21;
constexpr std::uint8_t kPanelColumn[2] = {60, 40};
constexpr std::uint8_t kResultCount = 7;

machine::Registers screen_call(Module& m, std::uint8_t ah, machine::Registers r)
{
    r.ah = ah;
    m.program().interrupt(0x51, r);
    return r;
}

} // namespace

void show_text(Module& m, std::uint8_t row, std::uint8_t column, std::string_view text)
{
    m.show_text(var::kText, var::kTextMax, row, column, text);
}

std::string two_digits(Module& m, std::uint8_t value)
{
    State s(m);
    machine::Registers r = m.program().regs();
    r.dx = value;
    r.bx = s.image_offset(var::kDigits);
    screen_call(m, 0x08, r);
    return s.v.text(var::kDigits + 3, 2);
}

void show_geometry(Module& m)
{
    State s(m);
    for (const std::uint8_t drive : {kDriveA, kDriveB}) {
        if (!s.tests(drive)) continue;
        const std::uint8_t column = kPanelColumn[drive];
        show_text(m, kPanelRow, column, drive == kDriveA ? "-- [ drive = A ] --" : "-- [ drive = B ] --");
        show_text(m, kPanelRow + 1, column, "   [Track ] = " + two_digits(m, s.of(var::kEndTrack, drive)));
        show_text(m, kPanelRow + 2, column,
                  "   [ Head ] = " + two_digits(m, static_cast<std::uint8_t>(s.get(var::kHeads) - 1)));
        show_text(m, kPanelRow + 3, column, "   [Sector] = " + two_digits(m, s.of(var::kDriveSectors, drive)));
    }
}

void show_fdc_status(Module& m)
{
    State s(m);
    machine::Machine& mc = m.machine();
    for (std::uint16_t i = 0; i < kResultCount; ++i) {
        s.put(static_cast<std::uint16_t>(var::kResultBytes + i),
              mc.read8(machine::bda::kSegment, static_cast<std::uint16_t>(machine::bda::kFloppyControllerStatus + i)));
    }
    // The hex digits land in the record's text behind the label, then the record is drawn as it stands.
    const auto label = static_cast<std::uint16_t>(text::kFdcStatus.size());
    s.put(var::kText, text::kFdcStatusRow);
    s.put(var::kText + 1, 0);
    s.put(var::kText + 2, label + 2 * kResultCount);
    s.v.set_text(var::kText + 3, text::kFdcStatus);
    machine::Registers r = m.program().regs();
    r.bx = s.image_offset(var::kResultBytes);
    r.cx = kResultCount;
    r.dx = s.image_offset(static_cast<std::uint16_t>(var::kText + 3 + label));
    screen_call(m, 0x06, r);
    s.put(static_cast<std::uint16_t>(var::kText + 3 + label + 2 * kResultCount + 2), 0);
    framework::screen::show(m.program(), s.image_offset(var::kText));
}

} // namespace groups::floppy
