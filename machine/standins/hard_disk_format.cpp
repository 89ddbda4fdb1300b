/*
 * Formats the first hard disk track by track through INT 13H after a typed confirmation. The
 * geometry the BIOS reports supplies the text shown to the operator, the sector table and the loop
 * bounds. No track is touched before the answer is checked, and a single table in the program's
 * segment serves the whole run. The first failing track ends the format, and DOS is told to reset
 * its disk state in either case.
 */
#include "machine/standins/hard_disk_format.h"

#include <optional>

#include "machine/core/core.h"
#include "machine/standins/diskette.h"
#include "machine/standins/standin_screen.h"

namespace machine::standins {

namespace {

constexpr std::uint8_t kDrive = 0x80;
constexpr int kDiskRow = 3;
constexpr int kWarningRow = 5;
constexpr int kAskRow = 6;
constexpr int kProgressRow = 8;
constexpr int kResultRow = 10;
constexpr std::uint16_t kSectorBytes = 512;

struct DiskGeometryFound {
    unsigned cylinders = 0, heads = 0, sectors = 0;
};

std::optional<DiskGeometryFound> drive_parameters(Core& m)
{
    Registers r;
    r.ah = 0x08;
    r.dl = kDrive;
    m.interrupt(0x13, r);
    // DL returns the number of hard disks, so a call that succeeds with zero still means there is
    // none.
    if (r.cf() || r.dl == 0) return std::nullopt;
    // The highest cylinder number has ten bits, the upper two in bits 6 and 7 of CL. CH=FFh with
    // CL=D1h gives FFh | 300h = 1023, hence 1024 cylinders, and the low six bits give 17 sectors.
    const unsigned last = r.ch | (r.cl & 0xC0u) << 2;
    return DiskGeometryFound{last + 1u, r.dh + 1u, r.cl & 0x3Fu};
}

std::string size_text(const DiskGeometryFound& g)
{
    // Two sectors make a kilobyte, and the product is taken in 64 bits so that a large disk does
    // not overflow it.
    const std::uint64_t kb = std::uint64_t{g.cylinders} * g.heads * g.sectors / 2;
    // The decimal is cut off, not rounded: 615 cylinders, 4 heads and 17 sectors are 20910 KB,
    // which is 20 MB and 430 KB, and 430 * 10 / 1024 = 4 gives "20.4 MB".
    return std::to_string(kb / 1024) + "." + std::to_string(kb % 1024 * 10 / 1024) + " MB";
}

// The table AH=05h takes: a flag byte (00h, a good sector) and the sector number for each sector of the track,
// in the order they follow each other on it (one after the other: no interleave).
void lay_sector_table(Core& m, std::uint16_t segment, std::uint16_t at, unsigned sectors)
{
    // Clearing the whole block sets the flag bytes to 00h, so the loop below has to fill in just
    // the odd offsets: sector 1 at offset 1, sector 2 at offset 3.
    for (std::uint16_t i = 0; i < kSectorBytes; ++i) m.write8(segment, static_cast<std::uint16_t>(at + i), 0);
    for (unsigned s = 0; s < sectors; ++s)
        m.write8(segment, static_cast<std::uint16_t>(at + 2 * s + 1), static_cast<std::uint8_t>(s + 1));
}

std::uint8_t format_track(Core& m, unsigned cylinder, unsigned head, std::uint16_t segment, std::uint16_t table)
{
    Registers r;
    r.ah = 0x05;
    r.ch = static_cast<std::uint8_t>(cylinder);
    // The reverse of the packing read by drive_parameters, with sector 1 in the low bits: cylinder
    // 700 (2BCh) gives CH=BCh and CL=81h.
    r.cl = static_cast<std::uint8_t>((cylinder >> 8 & 0x03u) << 6 | 1u);
    r.dh = static_cast<std::uint8_t>(head);
    r.dl = kDrive;
    r.es = segment;
    r.bx = table;
    m.interrupt(0x13, r);
    // AH counts as an error status only with the carry set; zero tells the caller the track was
    // formatted.
    return r.cf() ? r.ah : 0;
}

std::uint8_t format_disk(Screen& screen, const DiskGeometryFound& g)
{
    Core& m = screen.core();
    const std::uint16_t table = room::kData;
    // The table holds sector numbers without cylinder or head, so it is laid once and used for all
    // tracks.
    lay_sector_table(m, screen.psp(), table, g.sectors);
    const unsigned tracks = g.cylinders * g.heads;
    for (unsigned t = 0; t < tracks; ++t) {
        const unsigned c = t / g.heads, h = t % g.heads;
        screen.show(kProgressRow, "Formatting cylinder " + std::to_string(c) + " of " + std::to_string(g.cylinders) +
                                      ", head " + std::to_string(h) + "  (" + std::to_string((t + 1) * 100 / tracks) +
                                      "%)");
        if (const std::uint8_t st = format_track(m, c, h, screen.psp(), table)) {
            screen.show(kResultRow, "Format failed at cylinder " + std::to_string(c) + ", head " + std::to_string(h) +
                                        " (" + status_text(st) + ").");
            // The tracks before this one have already been formatted, so a failure does not bring
            // the old data back.
            return exit_code::kDeviceFailed;
        }
    }
    screen.show(kResultRow, "Format complete.");
    return exit_code::kDone;
}

} // namespace

std::uint8_t run_hard_disk_format(Screen& screen)
{
    Core& m = screen.core();
    const std::optional<DiskGeometryFound> g = drive_parameters(m);
    if (!g) {
        screen.show(kDiskRow, "No hard disk found.");
        return exit_code::kDeviceFailed;
    }
    screen.show(kDiskRow, "Hard disk 80h: " + std::to_string(g->cylinders) + " cylinders, " + std::to_string(g->heads) +
                              " heads, " + std::to_string(g->sectors) + " sectors per track (" + size_text(*g) + ")");
    screen.show(kWarningRow, "ALL DATA ON THE HARD DISK WILL BE LOST.");
    const std::string typed = screen.ask(kAskRow, "Type Y and press Enter to format the hard disk: ", 3);
    // Just the single letter confirms; an empty answer or "Yes" leaves the disk alone.
    if (typed != "Y" && typed != "y") {
        screen.show(kProgressRow, "The hard disk was not formatted.");
        return exit_code::kRefused;
    }
    const std::uint8_t code = format_disk(screen, *g);
    // Done after a failed format too, since part of the disk may have changed by then.
    Registers reset; // DOS must not trust what it kept of the old volumes
    reset.ah = 0x0D;
    m.interrupt(0x21, reset);
    return code;
}

} // namespace machine::standins
