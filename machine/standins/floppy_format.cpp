/*
 * Formats a diskette at track level and then lays an empty FAT volume on it. The medium's
 * geometry, found by a probe, selects the media type, the drive mode and the loop bounds. Tracks
 * that fail are gathered as bad sectors and handed to the volume builder, which works on an image
 * in host memory; just the system area of that image is then written to the diskette. The drive
 * settings are restored and DOS's disk state is reset whatever the outcome.
 */
#include "machine/standins/floppy_format.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "machine/core/core.h"
#include "machine/core/signals.h"
#include "machine/dos/fat.h"
#include "machine/dos/fat_format.h"
#include "machine/standins/diskette.h"
#include "machine/standins/standin_screen.h"

namespace machine::standins {

namespace {

constexpr int kDriveRow = 3;
constexpr int kMediumRow = 5;
constexpr int kProgressRow = 6;
constexpr int kResultRow = 8;
// What a format leaves in the data fields (the fill byte of the ROM's parameter tables).
constexpr std::uint8_t kFill = 0xF6;

std::optional<FloppyMedia> media_of(const FloppyGeometry& g)
{
    // The 40-cylinder format is settled before the test for 80, so past that test the sector count
    // alone decides. A combination outside the four gives no value, and the caller refuses the
    // diskette before formatting anything.
    if (g.heads != 2) return std::nullopt;
    if (g.cylinders == 40 && g.sectors == 9) return FloppyMedia::K360;
    if (g.cylinders != 80) return std::nullopt;
    if (g.sectors == 9) return FloppyMedia::K720;
    if (g.sectors == 15) return FloppyMedia::M1_2;
    if (g.sectors == 18) return FloppyMedia::M1_44;
    return std::nullopt;
}

// A volume serial number made from the date and time of the format, so two formats never share one.
std::uint32_t serial_now(Core& m)
{
    Registers date;
    date.ah = 0x2A;
    m.interrupt(0x21, date);
    Registers time;
    time.ah = 0x2C;
    m.interrupt(0x21, time);
    // Months are given 31 days and years 12 * 31 = 372, so different dates get different numbers
    // without calendar rules: 1 March 1981 gives 372 + 62 + 0 = 434.
    const std::uint32_t days = (date.cx - 1980u) * 372u + (date.dh - 1u) * 31u + (date.dl - 1u);
    const std::uint32_t hundredths = ((time.ch * 60u + time.cl) * 60u + time.dh) * 100u + time.dl;
    // The shift is done before the XOR, so the day number starts at bit 16.
    return days << 16 ^ hundredths;
}

std::string progress(unsigned cylinder, unsigned head, unsigned done, unsigned tracks)
{
    // `done` counts the track in hand, so the last one shows 100% before its format has been
    // tried.
    return "Formatting cylinder " + std::to_string(cylinder) + ", head " + std::to_string(head) + "  (" +
           std::to_string(done * 100 / tracks) + "%)";
}

// Offsets within the program's PSP segment, where the INT 13H calls find their data.
struct Buffers {
    std::uint16_t scratch, fields, track;
};

Buffers buffers_for(std::uint16_t psp)
{
    // Room for the largest medium: 512 bytes for the probe, 4 bytes of address field for each of
    // 18 sectors (72 bytes), and a full track of 9216 bytes. Each search begins past the end of
    // the buffer before it, so the three stay apart.
    Buffers b{};
    b.scratch = need_buffer(psp, room::kData, 512);
    b.fields = need_buffer(psp, static_cast<std::uint16_t>(b.scratch + 512), 4 * 18);
    b.track = need_buffer(psp, static_cast<std::uint16_t>(b.fields + 4 * 18), 18 * 512);
    return b;
}

// Formats every track; the sectors of the tracks that would not take a format, by LBA. A status that stops the
// whole format is returned in `stop`.
std::vector<std::uint32_t> format_tracks(Screen& screen, Diskette& disk, const FloppyGeometry& g,
                                         std::uint16_t fields, std::uint8_t& stop)
{
    std::vector<std::uint32_t> bad;
    const unsigned tracks = g.cylinders * g.heads;
    for (unsigned t = 0; t < tracks; ++t) {
        // Heads change fastest, so track numbers follow LBA order: with two heads, track 81 is
        // cylinder 40, head 1.
        const unsigned c = t / g.heads, h = t % g.heads;
        screen.show(kProgressRow, progress(c, h, t + 1, tracks));
        const std::uint8_t st = disk.format_track(c, h, g.sectors, fields);
        // An empty drive or a protected diskette concerns the whole medium, so going on is
        // pointless. The list returned is then incomplete, and the caller must look at `stop`
        // before using it.
        if (st == diskette::kNotReady || st == diskette::kWriteProtected) {
            stop = st;
            return bad;
        }
        // One failure condemns the whole track, since the status does not say which sector was at
        // fault. For track 81 with 18 sectors per track this adds LBA 1458 to 1475.
        if (st != 0)
            for (unsigned s = 0; s < g.sectors; ++s) bad.push_back(t * g.sectors + s);
    }
    stop = 0;
    return bad;
}

// The boot sector, the FATs and the root directory, one track at a time: a status.
std::uint8_t write_system_area(Core& m, Diskette& disk, const FloppyGeometry& g, const MemoryBlockDevice& image,
                               std::uint32_t sectors, std::uint16_t psp, std::uint16_t track)
{
    for (std::uint32_t first = 0; first < sectors; first += g.sectors) {
        // The last piece may be shorter than a track. With 33 system sectors and 18 to a track,
        // the first write takes 18 sectors and the second 15, on cylinder 0, head 1.
        const std::uint32_t count = std::min<std::uint32_t>(g.sectors, sectors - first);
        const auto bytes = image.bytes().begin() + static_cast<std::ptrdiff_t>(first * 512);
        // The image lives in host memory, but INT 13H takes its data from the machine's, so each
        // piece is first copied into the track buffer.
        for (std::uint32_t i = 0; i < count * 512; ++i) m.write8(psp, static_cast<std::uint16_t>(track + i), bytes[i]);
        const unsigned t = first / g.sectors;
        if (const std::uint8_t st = disk.write(t / g.heads, t % g.heads, 1, count, track)) return st;
    }
    return 0;
}

void show_summary(Screen& screen, const FloppyGeometry& g, const FatVolume& volume)
{
    const FreeSpace free = volume.free_space();
    const std::uint32_t cluster = free.sectors_per_cluster * 512;
    screen.show(kResultRow, "Format complete.");
    // This is the size of the whole medium, system area included; the later lines count clusters
    // in the data area.
    screen.show(kResultRow + 1, std::to_string(std::uint64_t{g.sector_count()} * 512) + " bytes total disk space");
    int row = kResultRow + 2;
    // The line about bad sectors appears only when there are some, and the free space line moves
    // up into its row otherwise.
    if (volume.bad_clusters())
        screen.show(row++, std::to_string(volume.bad_clusters() * cluster) + " bytes in bad sectors");
    screen.show(row, std::to_string(free.free_clusters * cluster) + " bytes available on disk");
}

std::uint8_t format_medium(Screen& screen, Diskette& disk)
{
    Core& m = screen.core();
    const Buffers b = buffers_for(screen.psp());
    const std::string d(1, disk.letter());

    screen.show(kMediumRow, "Looking at the diskette in drive " + d + " ...");
    const MediumProbe probe = disk.probe(b.scratch);
    if (probe.status) {
        screen.show(kMediumRow, medium_trouble(disk.letter(), probe.status));
        return exit_code::kDeviceFailed;
    }
    const FloppyGeometry g = probe.geometry;
    const std::optional<FloppyMedia> media = media_of(g);
    // Checked before the drive mode is set, so an unsupported diskette is left as it was.
    if (!media) {
        screen.show(kMediumRow, "The diskette in drive " + d + " is of no size this program formats.");
        return exit_code::kRefused;
    }
    screen.show(kMediumRow, "Diskette in drive " + d + ": " + g.label());
    // The drive must accept this geometry before the first track is formatted.
    if (const std::uint8_t st = disk.set_media(g)) {
        screen.show(kProgressRow, "Drive " + d + " cannot format a " + g.label() + " diskette (" + status_text(st) + ").");
        return exit_code::kDeviceFailed;
    }

    std::uint8_t stop = 0;
    FormatSpec format_spec = FormatSpec::floppy(*media);
    format_spec.bad_sectors = format_tracks(screen, disk, g, b.fields, stop);
    // Tested before the bad sector list is put to use, because a stopped run leaves it incomplete.
    if (stop) {
        screen.show(kResultRow, medium_trouble(disk.letter(), stop));
        return exit_code::kDeviceFailed;
    }
    format_spec.serial = serial_now(m);
    // The image starts with the same fill a format leaves in the data fields, so its untouched
    // data area agrees with the formatted diskette.
    MemoryBlockDevice image(format_spec.total_sectors, kFill);
    // At this point the tracks have been formatted but no system area is written, so an error here
    // leaves a diskette without a volume.
    if (const std::string e = format(image, format_spec); !e.empty()) {
        screen.show(kResultRow, "Format failed: the diskette is unusable.");
        screen.show(kResultRow + 1, e);
        return exit_code::kDeviceFailed;
    }
    auto mounted = FatVolume::mount(image);
    if (!mounted.volume) throw MachineFault("LUSVAR made a volume it cannot mount: " + mounted.error);
    // The mounted image tells where the data area starts. The sectors below that are all that need
    // writing, since formatting the tracks has already filled the rest.
    const std::uint32_t system_sectors = mounted.volume->layout().data_start;
    if (const std::uint8_t st = write_system_area(m, disk, g, image, system_sectors, screen.psp(), b.track)) {
        screen.show(kResultRow, "Format failed: the system area of drive " + d + " cannot be written (" +
                                    status_text(st) + ").");
        return exit_code::kDeviceFailed;
    }

    show_summary(screen, g, *mounted.volume);
    return exit_code::kDone;
}

} // namespace

std::uint8_t run_floppy_format(Screen& screen)
{
    const std::optional<std::uint8_t> drive = ask_drive(screen, kDriveRow, "Drive to format (A or B): ");
    // Without a drive the program leaves before the diskette object exists, so neither a restore
    // nor a reset is due.
    if (!drive) {
        screen.show(kMediumRow, "No drive chosen: nothing was formatted.");
        return exit_code::kRefused;
    }
    Diskette disk(screen.core(), *drive, screen.psp());
    const std::uint8_t code = format_medium(screen, disk);
    // Comes after every return from the format, failures included, so a changed drive mode or
    // parameter table does not outlast the program.
    disk.restore();
    // DOS must read the new volume afresh, not trust what it kept of the old one.
    Registers reset;
    reset.ah = 0x0D;
    screen.core().interrupt(0x21, reset);
    return code;
}

} // namespace machine::standins
