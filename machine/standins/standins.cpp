#include "machine/standins/standins.h"

#include <functional>
#include <string>

#include "machine/core/core.h"
#include "machine/dos/program_registry.h"
#include "machine/dos/dos_program.h"
#include "machine/standins/drivers.h"
#include "machine/standins/floppy_copy.h"
#include "machine/standins/floppy_format.h"
#include "machine/standins/hard_disk_format.h"
#include "machine/standins/head_cleaning.h"
#include "machine/standins/helper_screens.h"
#include "machine/standins/pointing_device.h"
#include "machine/standins/sector_dump.h"
#include "machine/standins/standin_screen.h"

namespace machine::standins {

namespace {

// The work of a stand-in once its title is on the screen: its exit code.
using Work = std::function<std::uint8_t(Screen&, const Registers& entry)>;

// The default image of 10h paragraphs is 256 bytes, the 0100h-01FFh that the room's layout leaves
// for it; buffers start right above, so a larger image would lie under kText.
struct Standin {
    const char* name;
    const char* purpose;
    Work work;
    std::uint16_t image_paragraphs = 0x10;
};

// For work that needs nothing but the screen; the entry registers are dropped.
Work plain(std::uint8_t (*run)(Screen&))
{
    return [run](Screen& s, const Registers&) { return run(s); };
}

Work helper(HelperKind kind)
{
    return [kind](Screen& s, const Registers&) { return run_helper_screen(s, kind); };
}

// Drivers also get the registers they were entered with, and the interrupt vector is bound here,
// so one run function serves both kinds of driver.
Work driver(std::uint8_t vector)
{
    return [vector](Screen& s, const Registers& entry) { return run_driver(s, entry, vector); };
}

// Names must be the base names the model programs start, as ".COM" is added to them later. Several
// names may share one work, and the purpose appears both in the title and in the registry's
// summary.
std::vector<Standin> standins()
{
    return {
        {"KOMBREV", "hard disk format", plain(run_hard_disk_format)},
        {"LUSVAR", "floppy disk format", plain(run_floppy_format)},
        {"MEKROL", "floppy disk copy, drive A to drive B", plain(run_floppy_copy)},
        {"NOSVREL", "floppy disk sector dump", plain(run_sector_dump)},
        {"OMBLEK", "floppy disk head cleaning", plain(run_head_cleaning)},
        {"ZIRVOK", "pointing device test", plain(run_pointing_device)},
        {"ALBRESK", "pointing device test", plain(run_pointing_device)},
        {"EMSOLV", "pointing device program", plain(run_pointing_device)},
        {"UNVESK", "sound test", helper(HelperKind::Sound)},
        {"WOLBREK", "sound test", helper(HelperKind::Sound)},
        {"YEMBRAL", "sound test", helper(HelperKind::Sound)},
        {"BEKVOL", "sound test", helper(HelperKind::Sound)},
        {"CREMVAK", "sound test", helper(HelperKind::Sound)},
        {"DOSBREL", "sound test", helper(HelperKind::Sound)},
        {"BESKRUM", "sound test", helper(HelperKind::Sound)},
        {"GILVROM", "display test", helper(HelperKind::Display)},
        {"HEMBRAK", "display test", helper(HelperKind::Display)},
        {"ISKMOL", "display test", helper(HelperKind::Display)},
        {"ELVOSKAR", "display test", helper(HelperKind::Display)},
        {"JURVESK", "display test", helper(HelperKind::Display)},
        {"DIRMAK", "display test", helper(HelperKind::Display)},
        {"KELVROM", "keyboard test", helper(HelperKind::Keyboard)},
        {"FARBRIM", "keyboard test", helper(HelperKind::Keyboard)},
        {"GOSVREK", "modem test", helper(HelperKind::Modem)},
        {"HILBRAM", "modem test", helper(HelperKind::Modem)},
        {"FERVASK", "CD-ROM driver", driver(kCdromVector), kDriverImageParagraphs},
        {"COLVREM", "CD-ROM driver", driver(kCdromVector), kDriverImageParagraphs},
        {"LIMBRASK", "infrared driver", driver(kInfraredVector), kDriverImageParagraphs},
    };
}

// The lambda runs long after this call, so it owns copies of the name and purpose and takes over
// the work. Only `work` is moved out of `s`; the fields read after it are still intact.
ProgramInfo info_for(Standin s)
{
    ProgramInfo info{
        .name = s.name,
        .summary = std::string("stand-in: ") + s.purpose,
        .default_profile = nullptr,
        .main =
            [name = std::string(s.name), purpose = std::string(s.purpose), work = std::move(s.work)](
                Core& m, Registers& entry) {
                // Keys and timer ticks reach a DOS program with its interrupts on, whatever its parent's
                // INT 21H left the flag at; the stand-ins' own key polls rely on it.
                m.cpu().sti();
                // DOS enters a .COM program with DS at its PSP, which is the segment Screen keeps
                // its buffers in.
                Screen screen(m, entry.ds);
                // Drawn before the memory check so that a refusal still shows which program gave
                // it; the title needs only the small text buffer near the start of the room.
                screen.title(name, purpose);
                if (!screen.has_room()) {
                    screen.show(3, "Not enough memory to run " + name + ".");
                    // No return or else follows, so the refusal relies on end_program() not coming
                    // back here; otherwise the work would start after all.
                    dos::end_program(m, exit_code::kDeviceFailed);
                }
                dos::end_program(m, work(screen, entry));
            },
        .file_name = std::string(s.name) + ".COM",
        .image_paragraphs = s.image_paragraphs,
    };
    return info;
}

} // namespace

void add_standins(ProgramRegistry& registry)
{
    // The loop keeps the returned vector alive until it ends, and the non-const reference lets
    // each entry be moved into its ProgramInfo.
    for (Standin& s : standins()) registry.add(info_for(std::move(s)));
}

} // namespace machine::standins
