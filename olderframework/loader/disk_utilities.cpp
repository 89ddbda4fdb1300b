/*
 * Runs the disk utilities menu until the operator leaves it, handing three items to overlays
 * through the loader and doing the head cleaning with direct diskette reads. Each choice runs over
 * a saved screen that is put back before the menu opens anew. The cleaning uses the work segment
 * and log buffer named in the TestRecord as its read buffer, so it reads the drives only while
 * kWorkValid is set.
 */
#include "olderframework/loader/disk_utilities.h"

#include <vector>

#include "groups/floppy/diskette_request.h"
#include "olderframework/image/test_record.h"
#include "olderframework/loader/loader.h"
#include "olderframework/program/old_program.h"
#include "olderframework/screen/bios_calls.h"
#include "olderframework/screen/screen_calls.h"

namespace olderframework::loader {

namespace {

// In menu order, so item 1 takes entry 0. The names are in file-control-block form, eight
// characters and three, padded with spaces.
constexpr const char* kUtilities[] = {"LUSVAR  OVL", "MEKROL  OVL", "ZEMBROL OVL"};

} // namespace

void run_disk_utilities(OldProgram& p)
{
    for (;;) {
        screen::open_menu(p, Menu::DiskUtilities);
        const std::optional<int> item = screen::run_menu(p, Menu::DiskUtilities);
        if (!item || *item == 5) {
            screen::close_window(p);
            if (item) screen::set_current(p, Menu::DiskUtilities, 1);
            return;
        }
        screen::save_screen(p);
        if (*item <= 3) {
            load_overlay_or_child(p, kUtilities[*item - 1], std::nullopt);
            bios::set_cursor_shape(p, bios::kCursorHidden);
        } else {
            bios::clear_rect(p, 6, 0, 24, 79, 0x07);
            run_head_cleaning(p);
        }
        screen::restore_screen(p);
        screen::close_window(p);
    }
}

void run_head_cleaning(OldProgram& p)
{
    machine::Registers r = p.regs();
    r.ah = 0x03;
    p.interrupt(0x50, r);
    const std::uint16_t work = p.record().word(record::kWorkSegment);
    const std::uint16_t buffer = p.record().word(record::kLogBuffer);
    screen::open_window(p, 7, 20, 11, 60, 0x3F);
    screen::show(p, 9, 33, 0x3F, "HEAD CLEANING");
    screen::open_window(p, 15, 10, 20, 70, 0x5F);
    screen::show(p, 17, 13, 0x5F, "Mount cleaning disk(s) on drive(s).");
    screen::show(p, 18, 13, 0x5F, "Press any key when ready.");
    machine::Registers k = p.regs();
    // MS-DOS function 0Ch empties the keyboard buffer and then does function 08h, a read without
    // echo, so a key typed earlier cannot answer the prompt.
    k.ax = 0x0C08;
    p.interrupt(0x21, k);
    screen::close_window(p);
    std::vector<std::uint8_t> drives;
    if (p.vars().byte(vars::kWorkValid)) {
        for (std::uint8_t drive = 0; drive < 2; ++drive) {
            groups::floppy::reset_drive(p.machine(), drive);
            const groups::floppy::DisketteRequest read{.function = 0x02, .drive = drive, .track = 0, .head = 0,
                                                       .sector = 1, .count = 1, .buffer = {work, buffer}};
            const std::uint8_t status = groups::floppy::diskette_call(p.machine(), read);
            // Only these two statuses rule a drive out; a drive that gives any other read error is
            // still cleaned.
            if (status != 0x60 && status != 0x80) drives.push_back(drive);
        }
    }
    if (!drives.empty()) {
        screen::open_window(p, 16, 25, 20, 55, 0x1F);
        screen::show(p, 18, 32, 0x1F, "Cleaning start");
        // Track and head of each pass, so that both heads are used at several places on the disk.
        // Two drives make eight reads of eight sectors, alternating between the drives; their
        // results are not used.
        static constexpr std::uint8_t kPasses[4][2] = {{0, 0}, {10, 1}, {20, 0}, {30, 1}};
        for (const auto& pass : kPasses) {
            for (const std::uint8_t drive : drives) {
                const groups::floppy::DisketteRequest read{.function = 0x02, .drive = drive, .track = pass[0],
                                                           .head = pass[1], .sector = 1, .count = 8,
                                                           .buffer = {work, buffer}};
                groups::floppy::diskette_call(p.machine(), read);
            }
        }
        screen::show(p, 18, 31, 0x1F, "Cleaning complete");
        screen::wait_ticks(p, 18);
        screen::close_window(p);
    }
    screen::close_window(p);
}

} // namespace olderframework::loader
