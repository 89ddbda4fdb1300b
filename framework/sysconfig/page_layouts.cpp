/*
 * Builds the list of lines for a configuration page from its form. page_lines first settles the
 * texts that vary with the form, then lets lines_of choose and place the lines of the layout, with
 * the title before them and the model's fixed lines and the end line after them. The order of the
 * result counts, because the records are laid into the image in that order and found again by
 * walking through them. The same form therefore has to give the same list each time.
 */
#include "framework/sysconfig/page_layouts.h"

namespace framework::sysconfig {

namespace {

// The "V" of "VX.XX": "* - " takes 4 characters, the padded label 17, then come "=" and a space,
// 23 in all. A label of another width would need another offset.
constexpr std::uint8_t kVersionField = 23;
constexpr std::uint8_t kCountField = 4;

struct Texts {
    std::string micom = "* - PS MICOM VERSION = VX.XX";
    std::string extended;
    std::string clock = "* - CPU CLOCK        =     z";
};

PageLine version(Line l, std::uint8_t row, std::uint8_t column, std::string text)
{
    return {l, row, column, std::move(text), kVersionField};
}

PageLine count(Line l, std::uint8_t row, std::uint8_t column, std::string text)
{
    return {l, row, column, std::move(text), kCountField};
}

PageLine bios(std::uint8_t row, std::uint8_t column = 2)
{
    return version(Line::BiosVersion, row, column, "* - BIOS ROM VERSION = VX.XX");
}
PageLine boot(std::uint8_t row, std::uint8_t column = 2)
{
    return version(Line::BootRomVersion, row, column, "* - BOOT ROM VERSION = VX.XX");
}
PageLine kbc(std::uint8_t row, std::uint8_t column = 2)
{
    return version(Line::KbcVersion, row, column, "* - KBC VERSION      = VX.XX");
}
PageLine micom(const Texts& t, std::uint8_t row, std::uint8_t column = 2)
{
    return version(Line::MicomVersion, row, column, t.micom);
}
// Five digits go over the text from its third character; "- " then comes back over the first two of them.
PageLine memory(std::uint8_t row) { return {Line::BaseMemory, row, 2, "* - 128KB MEMORY", 2}; }
PageLine floppy(std::uint8_t row) { return count(Line::FloppyDrives, row, 2, "* - 2 FLOPPY DISK DRIVE(S)"); }
PageLine async(std::uint8_t row) { return count(Line::AsyncAdapters, row, 2, "* - 1 ASYNC ADAPTER"); }
PageLine hard_disks(std::uint8_t row) { return count(Line::HardDisks, row, 2, "* - 1 HARD DISK DRIVE(S)"); }
PageLine printer(std::uint8_t row) { return count(Line::PrinterAdapters, row, 2, "* - 1 PRINTER ADAPTER"); }
PageLine extended(const Texts& t, std::uint8_t row) { return {Line::ExtendedMemory, row, 2, t.extended, 4}; }
PageLine ndp(std::uint8_t row) { return count(Line::Coprocessor, row, 2, "* - 0 MATH CO-PROCESSOR"); }
// The speed characters stand in front of the clock line's last character.
PageLine clock(const Texts& t, std::uint8_t row) { return {Line::CpuClock, row, 2, t.clock, kVersionField}; }
PageLine battery(std::uint8_t row) { return count(Line::Battery, row, 2, "* - XXXXX BATTERY"); }
PageLine fixed(std::uint8_t row, std::uint8_t column, std::string text)
{
    return {Line::Fixed, row, column, std::move(text), 0};
}

// The two flags drop lines from the end without moving the others, so the remaining rows are the
// same in each variant.
std::vector<PageLine> reference(const Texts& t, bool with_ndp, bool with_clock)
{
    std::vector<PageLine> v{bios(2),   boot(3),   kbc(4),         micom(t, 5),  memory(7),
                            floppy(9), async(11), hard_disks(13), printer(15), extended(t, 17)};
    if (with_ndp) v.push_back(ndp(19));
    if (with_clock) v.push_back(clock(t, 21));
    return v;
}

// One line every two rows, from the BIOS version at row 2 to the micom at row 20.
std::vector<PageLine> every_other_row(const Texts& t)
{
    return {bios(2),   boot(4),        kbc(6),      memory(8),       floppy(10),
            async(12), hard_disks(14), printer(16), extended(t, 18), micom(t, 20)};
}

std::vector<PageLine> lines_of(const ConfigurationPage& form, const Texts& t)
{
    switch (form.layout) {
    case PageLayout::Reference: return reference(t, true, true);
    case PageLayout::NoCoprocessorNoClock: return reference(t, false, false);
    case PageLayout::NoClock: return reference(t, true, false);
    case PageLayout::RotarySwitch: {
        std::vector<PageLine> v = reference(t, true, true);
        // Comes after the clock line in the list although it stands on row 2: row and column set
        // the place on the screen, the list only the order of the records.
        v.push_back(count(Line::RotarySwitch, 2, 45, form.rotary_switch_text));
        return v;
    }
    case PageLayout::PcmciaSlots: {
        std::vector<PageLine> v = reference(t, true, true);
        v.push_back(count(Line::PcmciaSlots, 2, 45, "* - 2 PCMCIA slot"));
        return v;
    }
    case PageLayout::TotalMemory:
        return {bios(2),  boot(3),        kbc(4),      micom(t, 5),     floppy(7),
                async(9), hard_disks(11), printer(13), extended(t, 15), ndp(17)};
    case PageLayout::FixedSlotAndSound:
        return {bios(2),   boot(3),        kbc(4),         micom(t, 5),
                ndp(7),    memory(8),      extended(t, 9), floppy(11),
                async(12), hard_disks(13), printer(14),    fixed(15, 2, "* - 2 PCMCIA SLOT "),
                fixed(16, 2, "* - 1 SOUND SYSTEM ")};
    case PageLayout::Battery: {
        std::vector<PageLine> v = every_other_row(t);
        v.push_back(battery(22));
        return v;
    }
    case PageLayout::FixedLine22:
    case PageLayout::FourCharacterMicom: return every_other_row(t);
    case PageLayout::BiosWithBootRom:
        // Both versions start in column 25: 2 + 23 for the BIOS, and 24 + 1, behind the bracket,
        // for the boot ROM one row below.
        return {version(Line::BiosVersion, 2, 2, "* - BIOS(BOOT)ROM VER= VX.XX"),
                {Line::BootRomVersion, 3, 24, "(VX.XX)", 1},
                ndp(4),
                kbc(6),
                memory(8),
                floppy(10),
                async(12),
                hard_disks(14),
                printer(16),
                extended(t, 18),
                micom(t, 20),
                battery(22)};
    case PageLayout::TwoColumns: {
        // The left texts have 28 characters from column 2 and so end in column 29; right_column
        // has to be at least 30 to keep clear of them.
        std::vector<PageLine> v{bios(2), kbc(2, form.right_column), boot(4), micom(t, 4, form.right_column)};
        // Without this line row 6 stays empty, and memory still starts at row 8.
        if (form.coprocessor_line) v.push_back(ndp(6));
        for (const PageLine& l : {memory(8), floppy(10), async(12), hard_disks(14), printer(16), extended(t, 18)})
            v.push_back(l);
        return v;
    }
    }
    // Reached only with a value outside the enum; the page then has just its title, fixed lines
    // and end line.
    return {};
}

std::string micom_text(PageLayout layout)
{
    switch (layout) {
    case PageLayout::Battery:
    case PageLayout::FixedLine22:
    case PageLayout::BiosWithBootRom: return "* - PS MICOM VERSION = VX.XX ";
    // One character shorter, so the reader has to write four: a fifth would land on the first byte
    // of the next record in the image.
    case PageLayout::FourCharacterMicom: return "* - PS MICOM VERSION = VX.X";
    default: return "* - PS MICOM VERSION = VX.XX";
    }
}

} // namespace

// The characters before "MB" and "KB" are places that fill_extended overwrites at fixed positions,
// so the two have to change together. In "* - 32MB + 1024KB" the figures start at 4 and 11; the
// forms with three megabyte digits have them at 4 and 12.
std::string extended_memory_text(ExtendedMemoryForm form, bool total)
{
    const std::string what = total ? "TOTAL MEMORY" : "EXTENDED MEMORY";
    switch (form) {
    case ExtendedMemoryForm::Kilobytes: return "* -  1024KB " + what;
    case ExtendedMemoryForm::MegabytesAndKilobytes: return "* - 32MB + 1024KB " + what;
    case ExtendedMemoryForm::MegabytesE801:
    case ExtendedMemoryForm::MegabytesE801WithFirst: return "* -    MB + 1024KB " + what;
    case ExtendedMemoryForm::MegabyteBits: return "* - xxMB + 024KB " + what;
    }
    return {};
}

std::vector<PageLine> page_lines(const ConfigurationPage& form)
{
    Texts t;
    t.micom = micom_text(form.layout);
    t.extended = extended_memory_text(form.extended_memory, form.layout == PageLayout::TotalMemory);
    // One character longer than the default, which makes fill_clock copy five characters instead
    // of four.
    if (form.layout == PageLayout::PcmciaSlots) t.clock = "* - CPU CLOCK        =    MHz";
    std::vector<PageLine> v{{Line::Title, 0, 0, "SYSTEM CONFIGURATION :"}};
    for (PageLine& l : lines_of(form, t)) v.push_back(std::move(l));
    // These are added whatever the layout is, and as Line::Fixed, so fill_line leaves their texts
    // alone.
    for (const TextRecord& r : form.fixed_lines) v.push_back(fixed(r.row, r.column, r.text));
    v.push_back({Line::End, 24, 0, form.end_text});
    return v;
}

} // namespace framework::sysconfig
