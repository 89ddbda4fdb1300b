/*
 * Brings the program from its MS-DOS entry to its menu and back out again. program_entry settles
 * the mode, checks the machine, takes the vectors, sets up display and memory, then jumps to
 * Dispatch; dispatch runs the menu and leaves through exit_program. The steps hand their results
 * on through the program's variables, the header and the test record. What the start replaces is
 * saved there first, because exit_program puts the machine back from those copies.
 */
#include "olderframework/startup/startup.h"

#include <string>

#include "machine/core/code_address.h"
#include "machine/core/signals.h"
#include "machine/dos/dos_layout.h"
#include "olderframework/editor/item_files.h"
#include "olderframework/errorlog/error_log.h"
#include "olderframework/image/test_record.h"
#include "olderframework/menus/diagnostics_menu.h"
#include "olderframework/program/old_program.h"
#include "olderframework/screen/bios_calls.h"
#include "olderframework/screen/screen_calls.h"
#include "olderframework/screen/screen_state.h"
#include "olderframework/startup/handlers.h"

namespace olderframework::startup {

namespace {

// Works on a copy of the program's registers with only AH changed; the caller fills in the rest
// and reads the results from that same copy.
machine::Registers dos(OldProgram& p, std::uint8_t ah)
{
    machine::Registers r = p.regs();
    r.ah = ah;
    return r;
}

// Function 09h prints from DS:DX up to a '$', hence the one appended; a '$' inside the text would
// cut the message short there.
void print(OldProgram& p, const std::string& text)
{
    machine::RecordView s = p.data(data::kScratch);
    s.set_text(0, text + "$");
    machine::Registers r = dos(p, 0x09);
    r.dx = data::kScratch;
    p.interrupt(0x21, r);
}

// A refused start: the machine halts with the start option 'S'; otherwise the program ends, with exit code 1
// so that a caller sees it did not run.
[[noreturn]] void refuse(OldProgram& p, const std::string& message)
{
    print(p, message);
    if (p.vars().byte(vars::kStartOption) == 'S') p.jump(code::Routine::Halt);
    machine::Registers r = dos(p, 0x4C);
    r.al = 1;
    p.interrupt(0x21, r);
    // Keeps the [[noreturn]] promise should the terminate call ever return.
    throw machine::MachineFault(p.model().name + ": INT 21H AH=4Ch came back");
}

// The tail runs from PSP:81h to a carriage return, and 127 bytes reach exactly to the PSP's last
// byte, FFh. Characters are judged one by one, so "2S" sets type '2' and option 'S', a later one
// overrides an earlier one ("12" leaves '2'), and lower-case letters are passed over. Without an
// option 'C' stands.
void read_command_line(OldProgram& p)
{
    p.vars().set_byte(vars::kStartOption, 'C');
    machine::RecordView tail = p.machine().view(p.psp(), 0x81);
    for (std::uint16_t i = 0; i < 127 && tail.byte(i) != 0x0D; ++i) {
        const std::uint8_t c = tail.byte(i);
        if (c >= '0' && c <= '3') p.data(header::kType).set_byte(0, c);
        if (c == 'C' || c == 'S') p.vars().set_byte(vars::kStartOption, c);
    }
}

} // namespace

// Slot 0 of each header table holds the value in force and slot m the value for mode m, so the
// mode must be '0' to '3'. For mode '2' the loop byte comes from kLoop + 2, the start track from
// kFddStartEnd + 2, the end track from kFddStartEnd + 6 and the loop count from kLoopCount + 4.
// Mode '0' already has its values in slot 0 and copies just its list.
void select_mode_values(OldProgram& p)
{
    const char mode = p.mode();
    const int m = mode - '0';
    machine::RecordView h = p.data();
    if (m != 0) {
        h.set_byte(header::kLoop, h.byte(header::kLoop + static_cast<std::uint32_t>(m)));
        h.set_byte(header::kStop, h.byte(header::kStop + static_cast<std::uint32_t>(m)));
        machine::RecordView f = p.unit(Unit::Fdd);
        const std::uint8_t start = h.byte(header::kFddStartEnd + static_cast<std::uint32_t>(m));
        const std::uint8_t end = h.byte(header::kFddStartEnd + 4u + static_cast<std::uint32_t>(m));
        f.set_byte(fdd::kStartTrack, start);
        f.set_byte(fdd::kStartTrack + 1, start);
        f.set_byte(fdd::kEndTrack, end);
        f.set_byte(fdd::kEndTrack + 1, end);
        h.set_byte(header::kItemCount, h.byte(header::kItemCount + 2u * static_cast<std::uint32_t>(m)));
        h.set_word(header::kLoopCount, h.word(header::kLoopCount + 2u * static_cast<std::uint32_t>(m)));
        for (int i = 0; i < kListItems; ++i)
            h.set_byte(header::kItemList + static_cast<std::uint32_t>(i),
                       h.byte(header::list(m) + static_cast<std::uint32_t>(i)));
        if (mode == '2' || mode == '3') {
            machine::RecordView ram = p.unit(Unit::Ram);
            ram.set_word(2, ram.word(5));
            p.vars().set_byte(vars::kListMode, 1);
        }
    } else {
        for (int i = 0; i < kListItems; ++i)
            h.set_byte(header::kItemList + static_cast<std::uint32_t>(i), h.byte(header::list(0) + static_cast<std::uint32_t>(i)));
    }
    machine::RecordView rec = p.record();
    rec.set_byte(record::kTestLoop, h.byte(header::kLoop));
    rec.set_byte(record::kErrorStop, h.byte(header::kStop));
    // The loop byte is a character, not a number: with '1' and a count of 50 the limit is 50, with
    // anything else it is one pass whatever the count.
    rec.set_word(record::kPassLimit, h.byte(header::kLoop) == '1' ? h.word(header::kLoopCount) : 1);
}

namespace {

// Reads the BIOS model byte at FFFFEh and a second identification byte at FFFFAh. Both have to fit
// the model data; the matching entry also supplies the model index, and a known model byte with an
// unlisted second byte is still refused.
void check_machine(OldProgram& p)
{
    const std::uint8_t model_byte = p.machine().read8(0xFFFF, 0x000E);
    const std::uint8_t id = p.machine().read8(0xFFFF, 0x000A);
    if (model_byte == p.model().model_byte) {
        for (const auto& [machine_id, index] : p.model().machine_ids) {
            if (machine_id == id) {
                p.record().set_byte(record::kModelIndex, index);
                return;
            }
        }
    }
    refuse(p, "\r\n   Incompatible machine type,\r\n   this TEST program is for the " + p.model().machine_name +
                  ".\r\n");
}

void check_mode(OldProgram& p)
{
    machine::Registers r = dos(p, 0x30);
    p.interrupt(0x21, r);
    // AL is the MS-DOS major version, refused from 10 up. Bit 0 of the machine status word is
    // protection enable: found set by a real-mode program, it means the processor is running it as
    // a virtual 8086 task.
    if (r.al >= 10 || (p.machine().cpu().machine_status_word() & 1))
        refuse(p, "\r\n  Cannot execute in a virtual 8086 mode.\r\n");
}

// Stores offset, then segment, at four bytes per entry; saved_vector and exit_program read the
// same layout, so all three must change together.
void save_vector(OldProgram& p, std::size_t index)
{
    const machine::CodeAddress v = p.machine().vector(kTakenVectors[index]);
    machine::RecordView s = p.vars().at(vars::kSavedVectors + 4 * static_cast<std::uint32_t>(index));
    s.set_word(0, v.offset);
    s.set_word(2, v.segment);
}

void take_vectors(OldProgram& p)
{
    // Every old value is saved before the first vector changes. Saving after a change would record
    // the program's own handler, and exit_program would leave the vector pointing into memory
    // already given back.
    for (std::size_t i = 0; i < std::size(kTakenVectors); ++i) save_vector(p, i);
    p.machine().set_vector(0x22, p.address(code::Routine::CtrlC));
    p.machine().set_vector(0x23, p.address(code::Routine::CtrlC));
    p.machine().set_vector(0x24, p.address(code::Routine::CriticalError));
    take_services(p);
    p.machine().set_vector(0x02, p.address(code::Routine::Nmi));
    // exit_program skips the disk tables under the same mode test, so the two conditions must stay
    // alike.
    if (p.mode() == '1') return;
    // The fixed-disk tables: private copies with bit 6 of the control byte set.
    for (int t = 0; t < 2; ++t) {
        const std::uint8_t vector = t == 0 ? 0x41 : 0x46;
        const machine::CodeAddress table = p.machine().vector(vector);
        machine::RecordView copy = p.vars().at(vars::kFixedDiskTables + 16u * static_cast<std::uint32_t>(t));
        for (std::uint16_t i = 0; i < 16; ++i) copy.set_byte(i, p.machine().read8(table.segment, static_cast<std::uint16_t>(table.offset + i)));
        copy.set_byte(8, static_cast<std::uint8_t>(copy.byte(8) | 0x40));
        p.machine().set_vector(vector, {p.data_segment(), static_cast<std::uint16_t>(data::kVariables + vars::kFixedDiskTables + 16 * t)});
    }
    // Function 09h makes the BIOS set up drive 80h from its parameter table, so it has to follow
    // the change of the vectors to take effect with the copies.
    machine::Registers r = p.regs();
    r.ah = 0x09;
    r.dl = 0x80;
    p.interrupt(0x13, r);
}

void set_display(OldProgram& p)
{
    // The low three bits become a character from '1' to '8': 0 gives '1', 2 gives '3'. The video
    // BIOS has the last word, since BH bit 0 set means a monochrome display and forces '4'.
    std::uint8_t type = static_cast<std::uint8_t>('1' + (p.machine().in8(0x40D1) & 0x07));
    machine::Registers r = p.regs();
    r.ah = 0x12;
    r.bl = 0x10;
    p.interrupt(0x10, r);
    if (r.bh & 1) type = '4';
    p.unit(Unit::Crt).set_byte(0, type);
    // Double-byte operation decides first, even on a type '4' display; otherwise it is text mode
    // 07h for monochrome and 03h for colour.
    const std::uint8_t mode = p.double_byte() ? 0x75 : type == '4' ? 0x07 : 0x03;
    p.unit(Unit::Crt).set_byte(1, mode);
    p.vars().set_byte(vars::kVideoMode, mode);
    p.vars().set_byte(vars::kHighlight, type == '4' ? 0x07 : 0x7E);

    // The current mode has to be read before set_mode below replaces it, as exit_program returns
    // to it.
    machine::Registers v = p.regs();
    v.ah = 0x0F;
    p.interrupt(0x10, v);
    p.vars().set_byte(vars::kStartVideoMode, v.al);
    if (p.double_byte()) {
        machine::Registers s = p.regs();
        s.ax = 0x8203;
        s.bl = 0xFF;
        p.interrupt(0x10, s);
        p.vars().set_byte(vars::kMakerVideoAl, s.al);
        p.vars().set_word(vars::kMakerVideoDx, s.dx);
        // The DX returned by the first call is handed back here and once more in exit_program.
        machine::Registers set = p.regs();
        set.ax = 0x8203;
        set.bl = 0x02;
        set.dx = s.dx;
        p.interrupt(0x10, set);
    }
    bios::set_mode(p, mode);
    bios::set_cursor_shape(p, bios::kCursorHidden);
}

// The input method is there when its handler's bytes 3 to 6 read its name.
void find_input_method(OldProgram& p)
{
    const machine::CodeAddress v = p.machine().vector(0x6F);
    const machine::RecordView h = p.machine().view(v.segment, static_cast<std::uint16_t>(v.offset + 3));
    const bool there = (v.segment || v.offset) && h.text(0, 4) == "ATOK";
    // This flag also decides whether exit_program makes the closing AH=12h call that pairs with
    // the AH=11h call below. A vector of 0:0 never counts as present, whatever bytes lie at its
    // address.
    p.vars().set_byte(vars::kAtok, there ? 1 : 0);
    if (!there) return;
    machine::Registers r = p.regs();
    r.ah = 0x11;
    p.interrupt(0x6F, r);
}

// Does not end the start: after Enter the program goes on to its menu with kWorkValid at 0.
void memory_failure(OldProgram& p)
{
    screen::show(p, 23, 0, 0x04, "Error memory location ");
    screen::show(p, 24, 0, 0x04, "Press [ENTER] key ");
    screen::wait_enter(p);
}

// Vector 1Eh points at the diskette parameter table, where byte 4 is the sectors per track and
// byte 7 the gap length for formatting.
void keep_disk_state(OldProgram& p)
{
    const machine::CodeAddress table = p.machine().vector(0x1E);
    machine::RecordView v = p.vars();
    v.set_word(vars::kDisketteTable, table.offset);
    v.set_word(vars::kDisketteTable + 2, table.segment);
    v.set_byte(vars::kDisketteSectors, p.machine().read8(table.segment, static_cast<std::uint16_t>(table.offset + 4)));
    v.set_byte(vars::kDisketteGap, p.machine().read8(table.segment, static_cast<std::uint16_t>(table.offset + 7)));
    machine::Registers r = p.regs();
    r.ah = 0x08;
    r.dl = 0x80;
    p.interrupt(0x13, r);
    // DL is the number of hard disks only when the call succeeds; carry set counts as none.
    v.set_byte(vars::kHardDisks, r.cf() ? 0 : r.dl);
}

// Writes 80h at E000:0000, then compares E000:0070h to 0073h with the model's four bytes. One
// mismatch gives flag 0, and the bytes after it are not read.
void check_kanji_board(OldProgram& p)
{
    p.machine().write8(0xE000, 0x0000, 0x80);
    bool same = true;
    for (std::uint16_t i = 0; i < 4; ++i)
        same = same && p.machine().read8(0xE000, static_cast<std::uint16_t>(0x70 + i)) == p.model().kanji_identification[i];
    p.data(header::kTypeFlag).set_byte(0, same ? 1 : 0);
}

} // namespace

// Saves nothing itself: in the start-up, take_vectors has stored the old values before calling it.
void take_services(OldProgram& p)
{
    p.machine().set_vector(0x50, {p.code_segment(), code::kTestControlEntry});
    p.machine().set_vector(0x51, p.address(code::Routine::ScreenService));
    p.machine().set_vector(0x1B, p.address(code::Routine::CtrlBreak));
}

void allocate_load_block(OldProgram& p)
{
    machine::RecordView v = p.vars();
    // Cleared first, so that every early return leaves no block recorded and the work segment
    // marked invalid.
    v.set_word(vars::kLoadBlock, 0);
    v.set_byte(vars::kWorkValid, 0);
    machine::Registers r = dos(p, 0x48);
    // A request for FFFFh paragraphs cannot be met; it fails on purpose, and MS-DOS answers with
    // the largest free size in BX.
    r.bx = 0xFFFF;
    p.interrupt(0x21, r);
    const std::uint16_t largest = r.bx;
    machine::Registers a = dos(p, 0x48);
    a.bx = largest;
    p.interrupt(0x21, a);
    // A work segment needs a 64 KB boundary inside the block with 64 KB above it.
    const std::uint32_t work = (static_cast<std::uint32_t>(a.ax) + 0x0FFF) & ~0x0FFFu;
    // A block at 2345h rounds up to work segment 3000h, whose 64 KB end at 4000h. With 2000h
    // paragraphs the block reaches 4345h and serves; with 1800h it reaches 3B45h and is refused.
    // The sums are 32 bits wide, so they cannot wrap near the top of memory.
    if (a.cf() || largest == 0 || work + 0x1000 > static_cast<std::uint32_t>(a.ax) + largest) {
        // A block that was obtained but is too small goes back at once; with kLoadBlock at 0,
        // exit_program would not free it.
        if (!a.cf() && largest) {
            machine::Registers f = dos(p, 0x49);
            f.es = a.ax;
            p.interrupt(0x21, f);
        }
        return;
    }
    v.set_word(vars::kLoadBlock, a.ax);
    v.set_word(vars::kLoadBlockParagraphs, largest);
    p.record().set_word(record::kWorkSegment, static_cast<std::uint16_t>(work));
    v.set_byte(vars::kWorkValid, 1);
}

// Cuts the program's own memory block down to end 64 KB above the screen save area, so that MS-DOS
// has free memory for allocate_load_block to ask for. The size counts from the PSP: with the PSP
// at 1000h and the image ending at 3000h, the save area is 3020h and BX is 3020h paragraphs.
void place_work_segment(OldProgram& p)
{
    const auto screen_save = static_cast<std::uint16_t>(p.image_end() + 0x20);
    p.vars().set_word(vars::kScreenSave, screen_save);
    p.data(data::kEditState).set_word(screen_state::kSaveTop, 0);
    machine::Registers r = dos(p, 0x4A);
    r.es = p.psp();
    r.bx = static_cast<std::uint16_t>(screen_save + 0x1000 - p.psp());
    p.interrupt(0x21, r);
    if (r.cf()) {
        p.vars().set_byte(vars::kWorkValid, 0);
        memory_failure(p);
        return;
    }
    allocate_load_block(p);
    if (!p.vars().byte(vars::kWorkValid)) memory_failure(p);
}

void program_entry(OldProgram& p, machine::Registers& entry)
{
    // MS-DOS starts a program with DS holding the PSP segment; the command line is read through it
    // later.
    p.vars().set_word(vars::kPsp, entry.ds);
    machine::Registers k = p.regs();
    k.ah = 0xF6;
    // BX goes in as 0, so a BIOS that leaves it untouched counts as single-byte.
    k.bx = 0;
    p.interrupt(0x16, k);
    p.record().set_byte(record::kDoubleByte, k.bx ? 1 : 0);
    // Comes before select_mode_values because a digit on the command line sets the header's type.
    read_command_line(p);
    editor::load_item_files(p);
    select_mode_values(p);
    p.record().set_byte(record::kType, static_cast<std::uint8_t>(p.mode()));
    // Both checks stand ahead of take_vectors because refuse ends the program without restoring
    // anything. A step that needs undoing must not move above them.
    check_machine(p);
    check_mode(p);
    take_vectors(p);
    set_display(p);
    find_input_method(p);
    p.code(code::kLogPointer + 2).set_word(0, p.data_segment());
    errorlog::prepare_log(p);
    place_work_segment(p);
    keep_disk_state(p);
    check_kanji_board(p);
    p.machine().cpu().sti();
    p.jump(code::Routine::Dispatch);
}

void dispatch(OldProgram& p)
{
    // Ctrl+C comes back here from anywhere: nothing of a run or a window is left standing.
    p.vars().set_byte(vars::kTestRunning, 0);
    p.data(data::kEditState).set_byte(screen_state::kWindows, 0);
    p.data(data::kEditState).set_word(screen_state::kSaveTop, 0);
    menus::run_diagnostics_menu(p);
    exit_program(p, 0);
}

// Undoes the start-up and ends the program. Interrupts stay off during the keyboard controller
// exchange, so that the keyboard interrupt cannot take the reply from port 60h.
void exit_program(OldProgram& p, std::uint8_t code)
{
    machine::Machine& m = p.machine();
    // The A20 gate off through the keyboard controller.
    m.cpu().cli();
    const auto command = [&](std::uint8_t c) {
        // Waits for the controller's input buffer to empty, but gives up after 1000 reads and
        // sends the command anyway, so a dead controller cannot block the exit here.
        for (int i = 0; i < 1000 && (m.in8(0x64) & 0x02); ++i) {
        }
        m.out8(0x64, c);
    };
    // The keyboard is disabled and leftover bytes are drained, so that the next byte read is the
    // output port's value and not a scan code.
    command(0xAD);
    while (m.in8(0x64) & 0x01) m.in8(0x60);
    command(0xD0);
    for (int i = 0; i < 1000 && !(m.in8(0x64) & 0x01); ++i) {
    }
    const std::uint8_t port = m.in8(0x60);
    // Bit 1 is the A20 gate; when it is already off, nothing is written. Otherwise it is cleared
    // and bit 4 set: CFh becomes DDh.
    if (port & 0x02) {
        command(0xD1);
        for (int i = 0; i < 1000 && (m.in8(0x64) & 0x02); ++i) {
        }
        m.out8(0x60, static_cast<std::uint8_t>((port & ~0x02) | 0x10));
    }
    command(0xAE);
    m.cpu().sti();
    if (p.vars().byte(vars::kAtok)) {
        machine::Registers r = p.regs();
        r.ah = 0x12;
        p.interrupt(0x6F, r);
    }
    if (p.double_byte()) {
        machine::Registers s = p.regs();
        s.ax = 0x8203;
        s.bl = 0x02;
        s.dx = p.vars().word(vars::kMakerVideoDx);
        p.interrupt(0x10, s);
    }
    bios::set_mode(p, p.vars().byte(vars::kStartVideoMode));
    bios::set_cursor_shape(p, 0x0607);
    // A value of 0 means allocate_load_block kept no block, so there is nothing to free.
    if (const std::uint16_t block = p.vars().word(vars::kLoadBlock)) {
        machine::Registers f = dos(p, 0x49);
        f.es = block;
        p.interrupt(0x21, f);
    }
    const auto restore = [&](std::uint8_t vector) {
        for (std::size_t i = 0; i < std::size(kTakenVectors); ++i) {
            if (kTakenVectors[i] != vector) continue;
            const machine::RecordView s = p.vars().at(vars::kSavedVectors + 4 * static_cast<std::uint32_t>(i));
            m.set_vector(vector, {s.word(2), s.word(0)});
        }
    };
    // Vectors 22h, 23h and 24h are left out because MS-DOS restores them from the PSP when the
    // program terminates.
    for (const std::uint8_t v : {0x1B, 0x50, 0x51, 0x02}) restore(v);
    if (p.mode() != '1') {
        restore(0x41);
        restore(0x46);
        // With the old tables back, the BIOS sets up drive 80h again, from its original
        // parameters.
        machine::Registers r = p.regs();
        r.ah = 0x09;
        r.dl = 0x80;
        p.interrupt(0x13, r);
    }
    machine::Registers r = dos(p, 0x4C);
    r.al = code;
    p.interrupt(0x21, r);
    throw machine::MachineFault(p.model().name + ": INT 21H AH=4Ch came back");
}

} // namespace olderframework::startup
