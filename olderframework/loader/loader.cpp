/*
 * Loads a file by its file-control-block name into the program's load block and runs it, either
 * through MS-DOS program execution or as a flat image entered at offset 0100h. The control block,
 * command tail, slot table and saved vectors share one area of the data segment, so a load started
 * inside another would overwrite them. Before a list run, overlays are read once into blocks kept
 * in the slot table, and stay there until they are released. Whatever gives the load block away is
 * followed by startup::allocate_load_block, since the next load needs one.
 */
#include "olderframework/loader/loader.h"

#include <algorithm>

#include "machine/core/signals.h"
#include "machine/core/trampoline.h"
#include "olderframework/image/test_record.h"
#include "olderframework/loader/loader_layout.h"
#include "olderframework/program/old_program.h"
#include "olderframework/screen/bios_calls.h"
#include "olderframework/screen/screen_calls.h"
#include "olderframework/startup/startup.h"

namespace olderframework::loader {

namespace {

namespace ld = loader_data;

constexpr std::uint16_t kRecord = 512;

machine::RecordView area(OldProgram& p) { return p.data(data::kLoader); }
std::uint16_t at(std::uint16_t offset) { return static_cast<std::uint16_t>(data::kLoader + offset); }

machine::Registers dos(OldProgram& p, std::uint8_t ah)
{
    machine::Registers r = p.regs();
    r.ah = ah;
    return r;
}

void show_window_lines(OldProgram& p, std::uint8_t top, std::uint8_t left, std::uint8_t bottom, std::uint8_t right,
                       std::initializer_list<std::string> lines)
{
    screen::open_window(p, top, left, bottom, right, 0x4F);
    std::uint8_t row = static_cast<std::uint8_t>(top + 2);
    for (const std::string& line : lines) screen::show(p, row++, static_cast<std::uint8_t>(left + 3), 0x4F, line);
}

// Enter closes the window; Esc waits again, or, where `esc_cancels`, gives false.
bool wait_window(OldProgram& p, bool esc_cancels)
{
    for (;;) {
        if (screen::input(p, 0, screen::kHiddenCursor)) break;
        if (esc_cancels) {
            screen::close_window(p);
            return false;
        }
    }
    screen::close_window(p);
    return true;
}

// True means try again. Only a caller that passes esc_cancels can get false; for the others Esc
// just goes on waiting.
bool not_found(OldProgram& p, std::string_view name, bool esc_cancels = false)
{
    show_window_lines(p, 8, 16, 14, 64,
                      {"File not find  file name =" + std::string(name), "Reinsert DIAGNOSTIC disk", "Press [ENTER] key "});
    return wait_window(p, esc_cancels);
}

void read_error(OldProgram& p)
{
    show_window_lines(p, 8, 25, 13, 55, {"Error reading file ", "Press [ENTER] key "});
    wait_window(p, false);
}

void no_memory(OldProgram& p)
{
    screen::show(p, 23, 0, 0x04, "Error memory location ");
    screen::show(p, 24, 0, 0x04, "Press [ENTER] key ");
    screen::wait_enter(p);
    // As many blanks as the two texts have characters, 22 and 18; a changed text needs its count
    // changed.
    screen::show(p, 23, 0, 0x07, std::string(22, ' '));
    screen::show(p, 24, 0, 0x07, std::string(18, ' '));
}

// The FCB opened on `name`, record size 512: the file's size, or nothing.
std::optional<std::uint32_t> open_fcb(OldProgram& p, std::string_view name)
{
    machine::RecordView f = area(p).at(ld::kFcb);
    for (std::uint16_t i = 0; i < fcb::kBytes; ++i) f.set_byte(i, 0);
    for (std::uint16_t i = 0; i < 11; ++i) f.set_byte(fcb::kName + i, static_cast<std::uint8_t>(i < name.size() ? name[i] : ' '));
    machine::Registers r = dos(p, 0x0F);
    r.dx = at(ld::kFcb);
    p.interrupt(0x21, r);
    if (r.al != 0) return std::nullopt;
    // Set after the open, because MS-DOS puts its own default record size of 128 there when it
    // opens a file. The file size, too, is filled in by the open.
    f.set_word(fcb::kRecordSize, kRecord);
    f.set_dword(fcb::kRandomRecord, 0);
    return f.dword(fcb::kFileSize);
}

// A random block read of `records` records to segment:offset: the read's result (0 read, 1 end of file, 2
// segment wrap, 3 partial).
std::uint8_t read_records(OldProgram& p, std::uint16_t segment, std::uint16_t offset, std::uint16_t records)
{
    machine::Registers d = dos(p, 0x1A);
    d.ds = segment;
    d.dx = offset;
    p.interrupt(0x21, d);
    machine::Registers r = dos(p, 0x27);
    r.dx = at(ld::kFcb);
    r.cx = records;
    p.interrupt(0x21, r);
    // The control block is closed after each read, so another read needs open_fcb again. The
    // separate registers keep the read's result in r.
    machine::Registers c = dos(p, 0x10);
    c.dx = at(ld::kFcb);
    p.interrupt(0x21, c);
    return r.al;
}

// The preloaded copy of the group being run, if the run has one: its slot.
std::optional<std::uint16_t> preloaded(OldProgram& p, std::string_view name)
{
    // The slots serve list runs only. The name is checked as well as the group, so another file
    // loaded while that group runs still comes from disk.
    if (!p.vars().byte(vars::kListMode)) return std::nullopt;
    const int group = p.record().byte(record::kGroup) & 0x0F;
    if (overlay_of(group) != std::string(name)) return std::nullopt;
    for (int s = 0; s < ld::kSlotCount; ++s) {
        const machine::RecordView slot = area(p).at(ld::kSlots + static_cast<std::uint32_t>(s) * ld::kSlotBytes);
        if (slot.word(2) && slot.byte(0) == group) return static_cast<std::uint16_t>(ld::kSlots + s * ld::kSlotBytes);
    }
    return std::nullopt;
}

// MS-DOS gives an exit code only once, so this is called one time for each ended program and the
// code is kept in kExitCode.
std::uint8_t exit_code(OldProgram& p)
{
    machine::Registers r = dos(p, 0x4D);
    p.interrupt(0x21, r);
    p.vars().set_byte(vars::kExitCode, r.al);
    return r.al;
}

// The program's tail, or `tail` with its length byte in front and its carriage return.
std::uint16_t put_tail(OldProgram& p, std::optional<std::string_view> tail)
{
    machine::RecordView t = area(p).at(ld::kTail);
    if (!tail) {
        const machine::RecordView own = p.machine().view(p.psp(), 0x80);
        for (std::uint16_t i = 0; i < 128; ++i) t.set_byte(i, own.byte(i));
    } else {
        // The tail has 128 bytes: the length byte, at most 126 characters and the carriage return,
        // which the length leaves out. "/F" becomes 02, '/', 'F', 0Dh.
        const std::size_t n = std::min<std::size_t>(tail->size(), 126);
        t.set_byte(0, static_cast<std::uint8_t>(n));
        for (std::size_t i = 0; i < n; ++i) t.set_byte(1 + static_cast<std::uint32_t>(i), static_cast<std::uint8_t>((*tail)[i]));
        t.set_byte(1 + static_cast<std::uint32_t>(n), 0x0D);
    }
    return at(ld::kTail);
}

std::optional<std::uint8_t> run_executable(OldProgram& p, std::string_view name, std::optional<std::string_view> tail)
{
    // Program execution needs free memory, so the load block goes back to MS-DOS first. Its word
    // is 0 until a new one is allocated; with 0 there, load_overlay_or_child refuses to run
    // anything.
    machine::Registers f = dos(p, 0x49);
    f.es = p.vars().word(vars::kLoadBlock);
    p.interrupt(0x21, f);
    p.vars().set_word(vars::kLoadBlock, 0);
    area(p).set_text(ld::kPath, dotted_name(name));
    area(p).set_byte(ld::kPath + static_cast<std::uint32_t>(dotted_name(name).size()), 0);
    machine::RecordView block = area(p).at(ld::kExecBlock);
    for (std::uint16_t i = 0; i < 32; ++i) area(p).set_byte(ld::kEmptyFcb + i, 0);
    block.set_word(0, 0);
    block.set_word(2, put_tail(p, tail));
    block.set_word(4, p.data_segment());
    block.set_word(6, at(ld::kEmptyFcb));
    block.set_word(8, p.data_segment());
    block.set_word(10, at(ld::kEmptyFcb + 16));
    block.set_word(12, p.data_segment());
    machine::Registers r = dos(p, 0x4B);
    r.al = 0x00;
    r.dx = at(ld::kPath);
    r.bx = at(ld::kExecBlock);
    p.interrupt(0x21, r);
    const bool started = !r.cf();
    // Done before the failure test, so that a load block is asked for whether or not the child
    // started.
    startup::allocate_load_block(p);
    if (!started) {
        not_found(p, name);
        return std::nullopt;
    }
    return exit_code(p);
}

void save_vector(OldProgram& p, std::uint8_t vector, std::uint16_t to)
{
    const machine::CodeAddress v = p.machine().vector(vector);
    area(p).set_word(to, v.offset);
    area(p).set_word(to + 2u, v.segment);
}

void restore_vector(OldProgram& p, std::uint8_t vector, std::uint16_t from)
{
    // CodeAddress takes the segment first, while the saved words hold the offset first.
    p.machine().set_vector(vector, {area(p).word(from + 2u), area(p).word(from)});
}

// The image at segment:0100h started with a PSP of its own at segment:0000h; back with its exit code.
std::uint8_t start_image(OldProgram& p, std::uint16_t segment, std::uint32_t size, bool own_block,
                         std::optional<std::string_view> tail)
{
    // Function 26h below copies the INT 22H and 23H vectors into the new PSP, so both must point
    // to the loader's return address before that call. Otherwise the image's exit would not come
    // back here.
    save_vector(p, 0x22, ld::kSavedVectors);
    save_vector(p, 0x23, ld::kSavedVectors + 4);
    p.machine().set_vector(0x22, p.address(code::Routine::LoaderReturn));
    p.machine().set_vector(0x23, p.address(code::Routine::LoaderReturn));
    // The PSP's model: the program's own, with the tail, at offset 0 of the code segment.
    machine::RecordView copy = p.code(code::kPspCopy);
    // Function 26h copies the PSP found at the caller's CS:0000, so the program's own is laid
    // there first. Its upper 128 bytes are the command tail, replaced only when a tail is given.
    const machine::RecordView own = p.machine().view(p.psp(), 0);
    for (std::uint16_t i = 0; i < 0x100; ++i) copy.set_byte(i, own.byte(i));
    if (tail) {
        put_tail(p, tail);
        const machine::RecordView t = area(p).at(ld::kTail);
        for (std::uint16_t i = 0; i < 0x80; ++i) copy.set_byte(0x80u + i, t.byte(i));
    }
    machine::Registers g = dos(p, 0x51);
    p.interrupt(0x21, g);
    area(p).set_word(ld::kSavedPsp, g.bx);
    machine::Registers c = dos(p, 0x26);
    c.dx = segment;
    p.interrupt(0x21, c);
    // The image must be the current process, or its exit call would end the program instead.
    machine::Registers s = dos(p, 0x50);
    s.bx = segment;
    p.interrupt(0x21, s);
    // The paragraph before a block is its memory control block, with the owner word at offset 1.
    // With the image as owner, MS-DOS frees the block when the image ends; a preloaded copy keeps
    // its owner and can be started again.
    if (own_block) p.machine().view(static_cast<std::uint16_t>(segment - 1), 1).set_word(0, segment);

    machine::Registers r;
    r.cs = segment;
    r.ds = r.es = r.ss = segment;
    r.sp = 0xFFFE;
    r.cx = static_cast<std::uint16_t>(size);
    r.set_iflag(true);
    try {
        // The image ends through MS-DOS, which goes on at its PSP's terminate address: the return point.
        p.machine().call({segment, 0x0100}, r, p.model().name + " loader");
    } catch (const machine::Jump& j) {
        // Only this target marks the end of the image; a jump to anywhere else is passed on.
        if (!(j.target == p.address(code::Routine::LoaderReturn))) throw;
    }
    const std::uint8_t code = exit_code(p);
    restore_vector(p, 0x22, ld::kSavedVectors);
    restore_vector(p, 0x23, ld::kSavedVectors + 4);
    // MS-DOS allots memory to the current PSP, so the program's must be current again before a
    // load block is allocated.
    machine::Registers back = dos(p, 0x50);
    back.bx = area(p).word(ld::kSavedPsp);
    p.interrupt(0x21, back);
    return code;
}

} // namespace

// Each part is cut at its first space, or kept whole if it has none. "LUSVAR  OVL" gives
// "LUSVAR.OVL"; an empty extension gives no dot.
std::string dotted_name(std::string_view fcb_name)
{
    std::string name(fcb_name.substr(0, 8));
    name.erase(std::min(name.find(' '), name.size()));
    std::string ext(fcb_name.size() > 8 ? fcb_name.substr(8, 3) : std::string_view{});
    ext.erase(std::min(ext.find(' '), ext.size()));
    return ext.empty() ? name : name + "." + ext;
}

// Six groups have overlays, as many as there are slots. With more groups than slots,
// preload_run_overlays passes over the ones left, and they are read from disk at their turn.
std::optional<std::string> overlay_of(int group)
{
    switch (group) {
    case 3: return "KBD     OVL";
    case 11: return "EXP     OVL";
    case 12: return "CACHE   OVL";
    case 13: return "SCSI    OVL";
    case 14: return "CMT     OVL";
    case 15: return "CRT17   OVL";
    default: return std::nullopt;
    }
}

// Runs a preloaded copy, a child of MS-DOS or an image read here. The first needs no disk and
// leaves the load block alone; the other two give the block up and allocate it anew. A file
// refused before that leaves the block in place.
std::optional<std::uint8_t> load_overlay_or_child(OldProgram& p, std::string_view name,
                                                  std::optional<std::string_view> tail)
{
    if (!p.vars().byte(vars::kWorkValid) || !p.vars().word(vars::kLoadBlock)) {
        no_memory(p);
        return std::nullopt;
    }
    const std::uint16_t block = p.vars().word(vars::kLoadBlock);
    const std::uint32_t room = static_cast<std::uint32_t>(p.vars().word(vars::kLoadBlockParagraphs)) * 16;
    if (const std::optional<std::uint16_t> slot = preloaded(p, name)) {
        const machine::RecordView s = area(p).at(*slot);
        return start_image(p, s.word(2), s.dword(4), false, tail);
    }
    machine::Registers reset = dos(p, 0x0D);
    p.interrupt(0x21, reset);
    if (!open_fcb(p, name)) {
        not_found(p, name);
        return std::nullopt;
    }
    // One record is read just to see the first word. Result 3, a file shorter than 512 bytes, is
    // accepted; 1 means there was nothing to read.
    const std::uint8_t first = read_records(p, block, 0, 1);
    if (first == 1 || first == 2) {
        read_error(p);
        return std::nullopt;
    }
    const std::uint16_t magic = p.machine().view(block, 0).word(0);
    // The word is little-endian: 5A4Dh is "MZ" in the file, 4D5Ah is "ZM".
    if (magic == 0x5A4D || magic == 0x4D5A) return run_executable(p, name, tail);

    // The first read closed the control block, so the file is opened again. The image now goes to
    // 0100h, leaving the first 256 bytes for its PSP.
    const std::optional<std::uint32_t> size = open_fcb(p, name);
    if (!size) {
        not_found(p, name);
        return std::nullopt;
    }
    // Enough for any size: 1000 bytes give 2 records, 1024 give 3 with the last one empty. In a
    // block of 64 KB or more the limit is 127 records, as 127 * 512 + 256 = 65280 and one more
    // would pass 65536.
    const std::uint32_t records = *size / kRecord + 1;
    // The image and its PSP must fit the block, and the segment it runs in.
    if (records * kRecord + 0x100 > std::min<std::uint32_t>(room, 0x10000)) {
        read_error(p);
        return std::nullopt;
    }
    // Results 1 and 3 are normal here, as the last record asked for is empty or partial.
    if (read_records(p, block, 0x0100, static_cast<std::uint16_t>(records)) == 2) {
        read_error(p);
        return std::nullopt;
    }
    const std::uint8_t code = start_image(p, block, *size, true, tail);
    startup::allocate_load_block(p);
    return code;
}

std::optional<std::uint8_t> run_group_overlay(OldProgram& p, std::string_view name)
{
    return load_overlay_or_child(p, name, std::nullopt);
}

// List mode is 0 while the child loads, so that preloaded() finds nothing for it, and is put back
// whatever the result. The video mode is set again before restore_screen, because setting it
// clears the screen.
std::optional<std::uint8_t> run_child_program(OldProgram& p, std::string_view name, std::optional<std::string_view> tail)
{
    screen::save_screen(p);
    bios::set_mode(p, p.vars().byte(vars::kVideoMode));
    bios::set_cursor_shape(p, 0x0607);
    const std::uint8_t list_mode = p.vars().byte(vars::kListMode);
    p.vars().set_byte(vars::kListMode, 0);
    const std::optional<std::uint8_t> code = load_overlay_or_child(p, name, tail);
    p.vars().set_byte(vars::kListMode, list_mode);
    bios::set_mode(p, p.vars().byte(vars::kVideoMode));
    bios::set_cursor_shape(p, bios::kCursorHidden);
    screen::restore_screen(p);
    return code;
}

// Gives false also when there is no load block. The table is cleared without freeing anything, so
// the blocks of an earlier run must have been released before.
bool preload_run_overlays(OldProgram& p)
{
    machine::RecordView table = area(p).at(ld::kSlots);
    for (std::uint16_t i = 0; i < ld::kSlotCount * ld::kSlotBytes; ++i) table.set_byte(i, 0);
    bool asked = false;
    const std::uint8_t count = p.vars().byte(vars::kItemCount);
    for (std::uint8_t i = 0; i < count; ++i) {
        // The high four bits of an item are its group: 32h belongs to group 3.
        const int group = p.vars().byte(vars::kRunList + i) >> 4;
        const std::optional<std::string> name = overlay_of(group);
        if (!name) continue;
        if (p.record().byte(record::kMenuItem) == 2 && !asked) {
            asked = true;
            show_window_lines(p, 10, 17, 15, 63, {" Mount the DIAGNOSTIC disk on the drive,", "then press [ENTER] key."});
            if (!wait_window(p, true)) return false;
        }
        int free_slot = -1;
        bool known = false;
        for (int s = 0; s < ld::kSlotCount; ++s) {
            const machine::RecordView slot = table.at(static_cast<std::uint32_t>(s) * ld::kSlotBytes);
            if (slot.word(2) && slot.byte(0) == group) known = true;
            if (!slot.word(2) && free_slot < 0) free_slot = s;
        }
        // A group that the list names again is read only once.
        if (known || free_slot < 0) continue;
        if (!p.vars().byte(vars::kWorkValid) || !p.vars().word(vars::kLoadBlock)) {
            no_memory(p);
            return false;
        }
        for (;;) {
            const std::optional<std::uint32_t> size = open_fcb(p, *name);
            if (!size) {
                if (!not_found(p, *name, true)) return false; // Esc cancels the run
                continue;
            }
            const std::uint16_t block = p.vars().word(vars::kLoadBlock);
            const std::uint32_t records = *size / kRecord + 1;
            const std::uint32_t room = static_cast<std::uint32_t>(p.vars().word(vars::kLoadBlockParagraphs)) * 16;
            // The size is tested first, so a file too large for the block is not read at all.
            if (records * kRecord + 0x100 > std::min<std::uint32_t>(room, 0x10000) ||
                read_records(p, block, 0x0100, static_cast<std::uint16_t>(records)) == 2) {
                read_error(p);
                continue;
            }
            machine::RecordView slot = table.at(static_cast<std::uint32_t>(free_slot) * ld::kSlotBytes);
            slot.set_byte(0, static_cast<std::uint8_t>(group));
            slot.set_word(2, block);
            slot.set_dword(4, *size);
            // The filled block is cut down so that the rest is free for the next load block. A
            // 1000-byte file has 2 records and keeps (256 + 1024) / 16 + 1 = 81 paragraphs.
            machine::Registers shrink = dos(p, 0x4A);
            shrink.es = block;
            shrink.bx = static_cast<std::uint16_t>((0x100 + records * kRecord) / 16 + 1);
            p.interrupt(0x21, shrink);
            startup::allocate_load_block(p);
            break;
        }
    }
    return true;
}

// Everything is freed before the new load block is allocated, so that it can use that space too.
// Segment 0 marks a slot empty and keeps a second call from freeing it again.
void release_run_overlays(OldProgram& p)
{
    machine::RecordView table = area(p).at(ld::kSlots);
    const auto release = [&](std::uint16_t segment) {
        machine::Registers f = dos(p, 0x49);
        f.es = segment;
        p.interrupt(0x21, f);
    };
    if (const std::uint16_t block = p.vars().word(vars::kLoadBlock)) release(block);
    for (int s = 0; s < ld::kSlotCount; ++s) {
        machine::RecordView slot = table.at(static_cast<std::uint32_t>(s) * ld::kSlotBytes);
        if (slot.word(2)) release(slot.word(2));
        slot.set_word(2, 0);
    }
    startup::allocate_load_block(p);
}

// start_image puts this address into the vectors and knows the image's end by it, so the mapping
// must come before the first image is started.
void map_loader(OldProgram& p)
{
    // Never run: the loader catches the jump here itself.
    p.map(code::Routine::LoaderReturn, "loader return point", [](machine::Registers&) {});
}

} // namespace olderframework::loader
