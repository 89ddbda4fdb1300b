/*
 * Fills the four firmware lines of the result page and judges them, driven by one table that pairs
 * each line's text with its reader and its header slot. For each row the check writes the expected
 * version, lets the reader put the actual one into the same image text, reads it back from there
 * and compares. Drawing is separate and shows whatever the texts hold, so the check has to run
 * first.
 */
#include "factory/sysconfig/firmware_lines.h"

#include <cctype>

#include "factory/factory_form.h"
#include "factory/sysconfig/configuration_texts.h"
#include "framework/program/model_program.h"
#include "framework/screen/screen_calls.h"
#include "framework/startup/machine_check.h"
#include "framework/startup/model_variant.h"
#include "framework/sysconfig/page_fill.h"
#include "framework/sysconfig/page_form.h"
#include "framework/sysconfig/reader_calls.h"

namespace factory {

namespace {

using framework::HeaderSlot;
namespace sc = framework::sysconfig;

constexpr std::uint16_t kVersionLength = 5;

// A slot holds its versions end to end without separators, five characters each: index 2 starts at
// offset 10.
std::string expected_version(framework::ModelProgram& p, HeaderSlot slot, std::uint16_t index)
{
    return p.header(slot).text(static_cast<std::uint16_t>(index * kVersionLength), kVersionLength);
}

// With MarketAndVariant the order is export, export variant, domestic, domestic variant: a
// domestic machine with a nonzero variant gives 2 + 1 = 3. Market uses only 0 and 1, and First
// always takes entry 0.
std::uint16_t bios_index(framework::ModelProgram& p, BiosRomChoice choice)
{
    const bool domestic = framework::startup::domestic_model(p);
    switch (choice) {
    case BiosRomChoice::MarketAndVariant:
        return static_cast<std::uint16_t>((domestic ? 2 : 0) + (framework::startup::read_model_variant(p) != 0 ? 1 : 0));
    case BiosRomChoice::Market: return domestic ? 1 : 0;
    case BiosRomChoice::First: break;
    }
    return 0;
}

// A chip that did not answer leaves the reader's placeholder ("VX.XX"), a letter or what the bus floats (FFh)
// after the "V", each of which sorts above the digits: only a "V" and a digit is a version at all.
bool answered(const std::string& version)
{
    // The cast matters because a floating bus leaves FFh, which is negative where char is signed,
    // and isdigit accepts no negative value but EOF.
    return version.size() >= 2 && version[0] == 'V' && std::isdigit(static_cast<unsigned char>(version[1]));
}

struct FirmwareLine {
    ConfigText text;
    sc::Line reader;
    HeaderSlot expected;
};

constexpr FirmwareLine kLines[] = {
    {ConfigText::Bios, sc::Line::BiosVersion, HeaderSlot::BiosRom},
    {ConfigText::BootRom, sc::Line::BootRomVersion, HeaderSlot::BootRom},
    {ConfigText::Kbc, sc::Line::KbcVersion, HeaderSlot::KbcVersion},
    {ConfigText::Micom, sc::Line::MicomVersion, HeaderSlot::PsMicom},
};

} // namespace

// The order is by character and not by number, which works while versions share one fixed layout:
// "V1.20" passes against "V1.19" because '2' is above '1' at position 3.
bool version_at_least(const std::string& actual, const std::string& expected)
{
    return actual.compare(0, kVersionLength, expected, 0, kVersionLength) >= 0;
}

std::uint16_t check_firmware_lines(framework::ModelProgram& p, const ConfigurationForm& form)
{
    const sc::ConfigurationPage& page = sc::page_form(p.model());
    const std::uint16_t market = framework::startup::domestic_model(p) ? 1 : 0;
    std::uint16_t ng = 0;
    for (const FirmwareLine& l : kLines) {
        machine::RecordView line = config_line(p, l.text);
        const std::string expected =
            expected_version(p, l.expected, l.reader == sc::Line::BiosVersion ? bios_index(p, form.bios_rom) : market);
        line.set_text(field::kFirmwareExpected, expected);
        // The readers keep what they cannot read (the point of the keyboard controller's answer among it).
        line.set_text(field::kFirmwareActual, sc::kVersionPlaceholder);
        // The reader takes an image address and not a view, so the three bytes before the text are
        // added here, as config_line does.
        const auto actual_at = static_cast<std::uint16_t>(config_text(p, l.text) + 3 + field::kFirmwareActual);
        sc::fill_line(p, page, {.line = l.reader, .row = 0, .column = 0, .text = {}, .field = 0}, actual_at);
        const std::string actual = line.text(field::kFirmwareActual, kVersionLength);
        // Both tests are needed: the placeholder "VX.XX" would pass the comparison against
        // "V1.00", since 'X' sorts above '1'.
        const bool ok = answered(actual) && version_at_least(actual, expected);
        line.set_text(field::kFirmwareResult, ok ? "OK" : "NG");
        if (!ok) ++ng;
    }
    return ng;
}

void draw_firmware_lines(framework::ModelProgram& p)
{
    framework::screen::show(p, config_text(p, ConfigText::FirmwareNumbers));
    for (const FirmwareLine& l : kLines) framework::screen::show(p, config_text(p, l.text));
}

} // namespace factory
