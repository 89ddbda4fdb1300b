/*
 * Copies one diskette to another of the same geometry through two buffers in the program's own
 * segment. Nothing touches the drives until the operator agrees; then both media are probed and
 * compared before the first write. The copy itself returns an exit code from wherever it stops, so
 * the caller can put both drives back and reset DOS's disk state on success and failure alike.
 */
#include "machine/standins/floppy_copy.h"

#include <array>

#include "machine/core/core.h"
#include "machine/devices/key_words.h"
#include "machine/standins/diskette.h"
#include "machine/standins/standin_screen.h"

namespace machine::standins {

namespace {

constexpr int kAskRow = 3;
constexpr int kMediumRow = 6;
constexpr int kProgressRow = 8;
constexpr int kResultRow = 10;
constexpr unsigned kMaxSides = 2;
// The largest track provided for: 18 sectors, 9216 bytes. Each side of a cylinder gets a buffer of
// this size.
constexpr unsigned kMaxTrackBytes = 18 * 512;

bool operator_goes_on(Screen& screen)
{
    screen.show(kAskRow, "Source diskette in drive A, target diskette in drive B.");
    screen.show(kAskRow + 1, "Press Enter to copy, Esc to stop.");
    // Keys other than Enter and Esc are dropped, and the wait goes on.
    for (;;) {
        const std::uint16_t k = screen.read_key();
        if (k == keys::kEnter) return true;
        if (k == keys::kEsc) return false;
    }
}

std::string progress(unsigned cylinder, unsigned cylinders)
{
    // Cylinders count from 0, but the percentage includes the one in hand: cylinder 40 of 80 shows
    // 41 * 100 / 80 = 51%, and cylinder 79 shows 100%.
    return "Copying cylinder " + std::to_string(cylinder) + " of " + std::to_string(cylinders) + "  (" +
           std::to_string((cylinder + 1) * 100 / cylinders) + "%)";
}

std::uint8_t copy_media(Screen& screen, Diskette& source, Diskette& target)
{
    const std::uint16_t psp = screen.psp();
    std::array<std::uint16_t, kMaxSides> side{};
    side[0] = need_buffer(psp, room::kData, kMaxTrackBytes);
    // The second search begins past the end of the first buffer as it was actually placed, so the
    // two sides cannot overlap.
    side[1] = need_buffer(psp, static_cast<std::uint16_t>(side[0] + kMaxTrackBytes), kMaxTrackBytes);

    MediumProbe found[2];
    Diskette* disks[2] = {&source, &target};
    for (int i = 0; i < 2; ++i) {
        // Side 0's buffer serves as scratch for both probes, which is possible because no track
        // data is held yet.
        found[i] = disks[i]->probe(side[0]);
        if (found[i].status) {
            screen.show(kMediumRow, medium_trouble(disks[i]->letter(), found[i].status));
            return exit_code::kDeviceFailed;
        }
    }
    const FloppyGeometry g = found[0].geometry;
    // One geometry drives both the reads and the writes below, so the sizes must match before the
    // loop starts.
    if (!(g == found[1].geometry)) {
        screen.show(kMediumRow, "The diskettes are not of the same size: " + g.label() + " in drive A, " +
                                    found[1].geometry.label() + " in drive B.");
        return exit_code::kRefused;
    }
    screen.show(kMediumRow, "Both diskettes: " + g.label());

    for (unsigned c = 0; c < g.cylinders; ++c) {
        screen.show(kProgressRow, progress(c, g.cylinders));
        for (unsigned h = 0; h < g.heads; ++h) {
            // Sectors count from 1, and a whole track is read in one call. A failure here leaves
            // the current cylinder of B unwritten, while the cylinders before it have already been
            // replaced.
            if (const std::uint8_t st = source.read(c, h, 1, g.sectors, side[h])) {
                screen.show(kResultRow, "Copy stopped: drive A, cylinder " + std::to_string(c) + ", head " +
                                            std::to_string(h) + " cannot be read (" + status_text(st) + ").");
                return exit_code::kDeviceFailed;
            }
        }
        for (unsigned h = 0; h < g.heads; ++h) {
            if (const std::uint8_t st = target.write(c, h, 1, g.sectors, side[h])) {
                // Write protection concerns the whole diskette, so it gets the general message
                // instead of a cylinder and head.
                screen.show(kResultRow, st == diskette::kWriteProtected
                                            ? medium_trouble('B', st)
                                            : "Copy stopped: drive B, cylinder " + std::to_string(c) + ", head " +
                                                  std::to_string(h) + " cannot be written (" + status_text(st) + ").");
                return exit_code::kDeviceFailed;
            }
        }
    }
    screen.show(kResultRow, "Copy complete.");
    return exit_code::kDone;
}

} // namespace

std::uint8_t run_floppy_copy(Screen& screen)
{
    // Leaving here comes before the drives are set up, so there is nothing to restore.
    if (!operator_goes_on(screen)) {
        screen.show(kMediumRow, "Nothing was copied.");
        return exit_code::kRefused;
    }
    Diskette source(screen.core(), 0, screen.psp());
    Diskette target(screen.core(), 1, screen.psp());
    const std::uint8_t code = copy_media(screen, source, target);
    source.restore();
    target.restore();
    Registers reset; // DOS reads drive B afresh
    reset.ah = 0x0D;
    screen.core().interrupt(0x21, reset);
    return code;
}

} // namespace machine::standins
