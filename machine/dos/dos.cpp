/*
 * Puts a DOS together from its parts and routes a program's interrupts to them. Loading clears the
 * kernel's variables, installs native handlers in the vector table and resets each part; from then
 * on INT 21H goes through one gate to a switch on AH, which hands the registers to the console,
 * files, directories, processes or FCB calls. The calls that belong to no part, such as date,
 * time, country and name parsing, are answered here. State that several calls share lives in the
 * kernel's variable area. A command line is started by the same process code, with the
 * interpreter's messages for failures.
 */
#include "machine/dos/dos.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "machine/bios/data_area.h"
#include "machine/core/core.h"
#include "machine/core/signals.h"
#include "machine/dos/dos_console.h"
#include "machine/dos/dos_directory.h"
#include "machine/dos/dos_fcb.h"
#include "machine/dos/dos_files.h"
#include "machine/dos/dos_kernel.h"
#include "machine/dos/dos_layout.h"
#include "machine/dos/dos_process.h"
#include "machine/profile/profile.h"

namespace machine::dos {

namespace {

// Two decimal digits, one in each half of the byte: 59 becomes 0x59 and comes back as 59. Values
// must lie in 0 to 99.
std::uint8_t to_bcd(int v) { return static_cast<std::uint8_t>(v / 10 << 4 | v % 10); }
int from_bcd(std::uint8_t v) { return (v >> 4) * 10 + (v & 0x0F); }

// 2000 is a leap year by the last rule, 2100 is not by the second.
bool leap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int days_in(int year, int month)
{
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // `month` must be 1 to 12, since it indexes the table without a check.
    return month == 2 && leap(year) ? 29 : kDays[month - 1];
}

// 0 = Sunday.
int day_of_week(int year, int month, int day)
{
    static constexpr int kOffsets[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    // January and February count with the year before, so that a leap day comes at the end of the
    // counted year. For 1 January 1980: 1979 + 494 - 19 + 4 + 0 + 1 = 2459, and 2459 % 7 = 2, a
    // Tuesday.
    if (month < 3) year -= 1;
    return (year + year / 4 - year / 100 + year / 400 + kOffsets[month - 1] + day) % 7;
}

std::string upper(std::string_view s)
{
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// What the command interpreter says when a program cannot be started from `drive` ('A', 'C', ...).
std::string interpreter_message(std::uint16_t error, char drive)
{
    switch (error) {
    case error::insufficient_memory: return "Program too big to fit in memory";
    case error::file_not_found:
    case error::path_not_found:
    case error::invalid_format: return "Bad command or file name";
    default: return std::string("General failure reading drive ") + drive;
    }
}

} // namespace

// The kernel comes first because the other parts hold on to it; the files also need the console,
// and the processes need the files.
Dos::Dos(Core& core, const Profile& profile, const ProgramRegistry& programs)
    : core_(core), kernel_(std::make_unique<DosKernel>(core, profile, programs)),
      console_(std::make_unique<DosConsole>(*kernel_)), files_(std::make_unique<FileTable>(*kernel_, *console_)),
      directories_(std::make_unique<DirectoryCalls>(*kernel_)),
      processes_(std::make_unique<ProcessControl>(*kernel_, *files_)), fcbs_(std::make_unique<FcbServices>(*kernel_))
{
    // The kernel has to end and enter programs, but the part that does so is built on the kernel.
    // These hooks close the circle once both exist.
    kernel_->end_program = [this](std::uint8_t code, std::uint8_t how) { processes_->end_program(code, how); };
    kernel_->loaded = [this](std::uint16_t s, std::uint16_t o, std::uint32_t n) { processes_->loaded(s, o, n); };
}

// Defined here, where the parts are complete types, as the destructor of a unique_ptr needs.
Dos::~Dos() = default;

// Starts DOS afresh on a machine whose firmware has already set its vectors and data area. The
// order matters: variables are cleared before the parts put their own values in, and old handler
// code is dropped before new handlers are placed.
void Dos::load()
{
    Core& m = core_;
    DosKernel& k = *kernel_;
    RecordView vars = k.vars();
    for (std::uint16_t i = 0; i < 0x100; ++i) vars.set_byte(i, 0);
    vars.set_byte(kernel::kSwitchChar, '/');
    // The header of the block device INT 24H's BP:SI names: no next device, a block device of three units.
    RecordView header = vars.at(kernel::kBlockDeviceHeader);
    header.set_word(0, 0xFFFF);
    header.set_word(2, 0xFFFF);
    header.set_word(4, 0x0000);
    header.set_byte(10, 3);
    // The firmware's own disk service, where DOS 3.30 kept it for programs that go round DOS's.
    const CodeAddress int13 = m.vector(0x13);
    RecordView bios_data = m.view(kBiosDataSegment, 0);
    bios_data.set_word(kOriginalInt13, int13.offset);
    bios_data.set_word(kOriginalInt13 + 2, int13.segment);

    k.reset_code();
    install_vectors();
    k.drives().reset();
    console_->reset();
    files_->reset();
    fcbs_->reset();
    // The first paragraph past DOS memory: 640 KB * 64 = 0xA000. The smaller of the firmware's
    // figure and the memory really fitted is taken, so the arena never runs past either.
    const std::uint16_t top = static_cast<std::uint16_t>(std::min<std::uint32_t>(
        m.read16(bda::kSegment, bda::kMemorySizeKb) * 64u, m.memory().base_bytes() >> 4));
    k.arena().reset(kFirstMcb, top);
    processes_->load();
}

void Dos::attach_drive(char letter, BlockDevice& device)
{
    // Letters count from A = 0 in either case, so 'c' gives 2. A and B are refused, and so is a
    // character that is no letter.
    const int drive = std::toupper(static_cast<unsigned char>(letter)) - 'A';
    if (drive < 2 || drive >= kDriveCount) throw std::invalid_argument("only drives C to E can be attached");
    kernel_->drives().attach(static_cast<std::uint8_t>(drive), device);
}

// Each handler is native code placed at an address of its own, and the vector points there, so
// programs can read, save and replace these vectors like those of a real DOS.
void Dos::install_vectors()
{
    Core& m = core_;
    DosKernel& k = *kernel_;
    const auto install = [&](std::uint8_t n, std::string name, NativeFn fn) {
        m.set_vector(n, k.place_code(std::move(name), std::move(fn)));
    };
    install(0x20, "INT 20H end of program", [this](Registers&) { kernel_->end_program(0, exit_type::normal); });
    install(0x21, "INT 21H DOS services", [this](Registers& r) { int21(r); });
    install(0x22, "INT 22H DOS terminate address", [](Registers&) {
        throw MachineFault("a jump to the terminate address with no program to return to");
    });
    // DOS's own Ctrl+C handler ends the program; its critical-error handler fails the call.
    install(0x23, "INT 23H DOS Ctrl+C", [](Registers& r) { r.set_cf(true); });
    install(0x24, "INT 24H DOS critical error",
            [](Registers& r) { r.al = static_cast<std::uint8_t>(CriticalAnswer::fail); });
    install(0x25, "INT 25H absolute disk read", [this](Registers& r) { absolute_disk(r, false); });
    install(0x26, "INT 26H absolute disk write", [this](Registers& r) { absolute_disk(r, true); });
    install(0x27, "INT 27H keep resident", [this](Registers& r) { processes_->keep_bytes_resident(r.dx); });
    install(0x29, "INT 29H fast console output", [this](Registers& r) { console_->put(r.al); });
    // One shared handler that does nothing serves the interrupts that programs may call but that
    // have no service here.
    const CodeAddress iret = k.place_code("DOS IRET", [](Registers&) {});
    for (const std::uint8_t n : {0x28, 0x2A, 0x2B, 0x2C, 0x2D, 0x2E, 0x2F}) m.set_vector(n, iret);
    // The key can be hit at any moment, so only a flag is set here and no program is ended inside
    // the keyboard's interrupt.
    install(0x1B, "INT 1BH DOS Ctrl+Break", [this](Registers&) { kernel_->vars().set_byte(kernel::kBreakPending, 1); });
}

void Dos::int21(Registers& r)
{
    DosKernel::Call call(*kernel_);
    // A critical-error handler interrupts a call that holds the file system: it may only use the console, the
    // version and the extended error, as DOS allows.
    const bool allowed = (r.ah >= 0x01 && r.ah <= 0x0C) || r.ah == 0x30 || r.ah == 0x59;
    // The calls that end a program (00H, 31H, 4CH) pass as well, so that a handler can give up the
    // program instead of returning to DOS.
    if (kernel_->vars().byte(kernel::kInCriticalError) && !allowed && r.ah != 0x00 && r.ah != 0x4C && r.ah != 0x31)
        return kernel_->fail(r, error::access_denied);
    dispatch(r);
    call.finish();
}

// The called part sets the result registers and flags itself; what is answered in place here
// leaves the carry flag alone. A function with no case fails with the invalid function error.
void Dos::dispatch(Registers& r)
{
    DosKernel& k = *kernel_;
    DosConsole& c = *console_;
    FileTable& f = *files_;
    DirectoryCalls& d = *directories_;
    ProcessControl& p = *processes_;
    FcbServices& b = *fcbs_;
    switch (r.ah) {
    case 0x00: return k.end_program(0, exit_type::normal);
    case 0x01: return c.read_echo(r);
    case 0x02: return c.write_char(r);
    case 0x06: return c.direct_io(r);
    case 0x07: return c.read_raw(r);
    case 0x08: return c.read_no_echo(r);
    case 0x09: return c.write_string(r);
    case 0x0A: return c.read_line(r);
    case 0x0B: return c.input_status(r);
    case 0x0C: return c.flush_then(r);
    case 0x0D: return k.drives().reset_media();
    case 0x0E: return select_drive(r);
    case 0x0F: return b.open(r);
    case 0x10: return b.close(r);
    case 0x11: return b.find_first(r);
    case 0x12: return b.find_next(r);
    case 0x19: r.al = k.current_drive(); return;
    case 0x1A: return k.set_dta({r.ds, r.dx});
    case 0x25: return core_.set_vector(r.al, {r.ds, r.dx});
    case 0x26: return p.create_psp(r);
    case 0x27: return b.block_read(r);
    case 0x29: return parse_name(r);
    case 0x2A: return get_date(r);
    case 0x2B: return set_date(r);
    case 0x2C: return get_time(r);
    case 0x2D: return set_time(r);
    case 0x2E:
        // Only bit 0 of AL counts. The setting goes both to the drives, which act on it, and to
        // the variable that function 54H reads back.
        k.drives().set_verify((r.al & 1) != 0);
        return k.vars().set_byte(kernel::kVerify, r.al & 1);
    case 0x2F: {
        const CodeAddress dta = k.dta();
        r.es = dta.segment;
        r.bx = dta.offset;
        return;
    }
    case 0x30: return version(r);
    case 0x31: return p.keep_resident(r);
    case 0x33: return break_check(r);
    case 0x35: {
        const CodeAddress v = core_.vector(r.al);
        r.es = v.segment;
        r.bx = v.offset;
        return;
    }
    case 0x36: return d.free_space(r);
    case 0x37:
        // AL 0 reads the switch character, AL 1 sets it, and AL is then 0 for these two and 0xFF
        // for other subfunctions.
        if (r.al == 0x00) r.dl = k.vars().byte(kernel::kSwitchChar);
        else if (r.al == 0x01) k.vars().set_byte(kernel::kSwitchChar, r.dl);
        r.al = r.al <= 1 ? 0x00 : 0xFF;
        return;
    case 0x38: return country(r);
    case 0x39: return d.make_directory(r);
    case 0x3A: return d.remove_directory(r);
    case 0x3B: return d.change_directory(r);
    case 0x3C: return f.create(r);
    case 0x3D: return f.open(r);
    case 0x3E: return f.close(r);
    case 0x3F: return f.read(r);
    case 0x40: return f.write(r);
    case 0x41: return d.remove(r);
    case 0x42: return f.seek(r);
    case 0x43: return d.attributes(r);
    case 0x44: return f.ioctl(r);
    case 0x45: return f.duplicate(r);
    case 0x46: return f.force_duplicate(r);
    case 0x47: return d.current_directory(r);
    case 0x48: return p.allocate(r);
    case 0x49: return p.release(r);
    case 0x4A: return p.resize(r);
    case 0x4B: return p.exec(r);
    case 0x4C: return p.end(r);
    case 0x4D: return p.exit_code(r);
    case 0x4E: return d.find_first(r);
    case 0x4F: return d.find_next(r);
    case 0x50: return p.set_psp(r);
    case 0x51:
    case 0x62: return p.get_psp(r);
    case 0x54: r.al = k.vars().byte(kernel::kVerify); return;
    case 0x56: return d.rename(r);
    case 0x57: return f.file_time(r);
    case 0x58: return p.strategy(r);
    case 0x59: return extended_error(r);
    case 0x5B: return f.create_new(r);
    default: return k.fail(r, error::invalid_function);
    }
}

// --- the calls without a part of their own ---------------------------------------------------------------------

void Dos::select_drive(Registers& r)
{
    // An unknown drive leaves the current one as it is, and AL gives the same count either way. A
    // program finds out whether the change was made by asking for the current drive.
    if (kernel_->drives().exists(r.dl)) kernel_->set_current_drive(r.dl);
    r.al = kDriveCount;
}

void Dos::get_date(Registers& r)
{
    Registers t;
    t.ah = 0x04;
    core_.interrupt(0x1A, t);
    // The clock service answers in BCD with the century in CH: 0x19 and 0x95 make 1995. If it
    // reports failure through the carry flag, the date is 1 January 1980, the first day DOS can
    // hold.
    const int year = t.cf() ? 1980 : from_bcd(t.ch) * 100 + from_bcd(t.cl);
    // A clock with nonsense in it must not send day_of_week outside its table.
    const int month = t.cf() ? 1 : std::clamp(from_bcd(t.dh), 1, 12);
    const int day = t.cf() ? 1 : std::clamp(from_bcd(t.dl), 1, 31);
    r.cx = static_cast<std::uint16_t>(year);
    r.dh = static_cast<std::uint8_t>(month);
    r.dl = static_cast<std::uint8_t>(day);
    r.al = static_cast<std::uint8_t>(day_of_week(year, month, day));
}

void Dos::set_date(Registers& r)
{
    const int year = r.cx, month = r.dh, day = r.dl;
    // The month is checked before days_in uses it, and the order of these tests keeps it that way.
    // 29 February passes in 2000 and fails in 2001.
    if (year < 1980 || year > 2099 || month < 1 || month > 12 || day < 1 || day > days_in(year, month)) {
        r.al = 0xFF;
        return;
    }
    Registers t;
    t.ah = 0x05;
    t.ch = to_bcd(year / 100);
    t.cl = to_bcd(year % 100);
    t.dh = to_bcd(month);
    t.dl = to_bcd(day);
    core_.interrupt(0x1A, t);
    r.al = 0x00;
}

void Dos::get_time(Registers& r)
{
    Registers t;
    t.ah = 0x02;
    core_.interrupt(0x1A, t);
    if (!t.cf()) {
        r.ch = static_cast<std::uint8_t>(from_bcd(t.ch));
        r.cl = static_cast<std::uint8_t>(from_bcd(t.cl));
        r.dh = static_cast<std::uint8_t>(from_bcd(t.dh));
        // The clock counts whole seconds, so the hundredths are 0.
        r.dl = 0;
        return;
    }
    // A clock that does not answer: the time of day from the tick count.
    Registers ticks;
    ticks.ah = 0x00;
    core_.interrupt(0x1A, ticks);
    const std::uint64_t count = std::uint64_t{ticks.cx} << 16 | ticks.dx;
    // 8,640,000 is the number of hundredths in a day. Half a day of ticks gives 4,320,000, and
    // 4,320,000 / 360,000 = 12, so 12:00:00.00. The 64-bit product cannot overflow, since the
    // count has at most 32 bits.
    const std::uint64_t hundredths = count * 8640000 / bda::kTicksADay;
    r.ch = static_cast<std::uint8_t>(hundredths / 360000 % 24);
    r.cl = static_cast<std::uint8_t>(hundredths / 6000 % 60);
    r.dh = static_cast<std::uint8_t>(hundredths / 100 % 60);
    r.dl = static_cast<std::uint8_t>(hundredths % 100);
}

void Dos::set_time(Registers& r)
{
    if (r.ch > 23 || r.cl > 59 || r.dh > 59 || r.dl > 99) {
        r.al = 0xFF;
        return;
    }
    Registers t;
    t.ah = 0x03;
    t.ch = to_bcd(r.ch);
    t.cl = to_bcd(r.cl);
    t.dh = to_bcd(r.dh);
    // In this clock service DL is the daylight saving flag, not the hundredths, which are checked
    // above and then dropped.
    t.dl = 0;
    core_.interrupt(0x1A, t);
    r.al = 0x00;
}

void Dos::version(Registers& r)
{
    // The major version is in the high byte: 0x031E gives AL 3 and AH 30, which is DOS 3.30. The
    // registers take the two bytes the other way round from the word.
    const std::uint16_t v = kernel_->profile().dos.version;
    r.al = static_cast<std::uint8_t>(v >> 8);
    r.ah = static_cast<std::uint8_t>(v);
    r.bh = 0xFF; // the OEM: the maker's own build
    r.bl = 0;
    r.cx = 0;
}

void Dos::break_check(Registers& r)
{
    RecordView v = kernel_->vars();
    switch (r.al) {
    case 0x00: r.dl = v.byte(kernel::kBreakCheck); return;
    // Only bit 0 is kept, so a later read gives 0 or 1.
    case 0x01: v.set_byte(kernel::kBreakCheck, r.dl & 1); return;
    case 0x05: r.dl = 1; return; // booted from A:
    case 0x06: {
        const std::uint16_t ver = kernel_->profile().dos.version;
        r.bl = static_cast<std::uint8_t>(ver >> 8);
        r.bh = static_cast<std::uint8_t>(ver);
        r.dx = 0;
        return;
    }
    default: r.al = 0xFF; return;
    }
}

void Dos::country(Registers& r)
{
    if (r.al != 0x00) return kernel_->succeed(r); // setting a country: nothing to change here
    const std::uint16_t code = kernel_->profile().dos.country;
    RecordView out = core_.view(r.ds, r.dx);
    // The caller's buffer is 34 bytes long. Clearing it first ends each short text with a zero and
    // leaves nothing of the caller's data in the fields not set below.
    for (std::uint16_t i = 0; i < 34; ++i) out.set_byte(i, 0);
    const bool domestic = code == 81;
    out.set_word(0x00, domestic ? 2 : 0); // date format: y-m-d, or m-d-y
    // Byte 0x5C is the yen sign in the Japanese character set.
    out.set_text(0x02, domestic ? "\\" : "$");
    out.set_text(0x07, ",");
    out.set_text(0x09, ".");
    out.set_text(0x0B, "-");
    out.set_text(0x0D, ":");
    out.set_byte(0x10, 2); // digits after the decimal point
    out.set_byte(0x11, domestic ? 1 : 0); // 24-hour clock
    out.set_text(0x16, ",");
    r.bx = code;
    // AX stops at 0xFF, while BX holds the full code: 81 comes back in both, but 358 gives 0xFF in
    // AX and 358 in BX.
    r.ax = code < 0xFF ? code : 0xFF;
    kernel_->succeed(r);
}

// Turns the text at DS:SI into the drive and name fields of an FCB at ES:DI, and moves SI on to
// the character that ended the name, so that a program can call again for the next one.
void Dos::parse_name(Registers& r)
{
    Core& m = core_;
    std::string text;
    std::uint16_t at = r.si;
    // Leading separators go when AL bit 0 says so, blanks always.
    while (true) {
        const char c = static_cast<char>(m.read8(r.ds, at));
        const bool separator = c == ':' || c == '.' || c == ';' || c == ',' || c == '=' || c == '+';
        if (c == ' ' || c == '\t' || ((r.al & 1) && separator)) {
            ++at;
            continue;
        }
        break;
    }
    for (std::uint16_t i = 0; i < 128; ++i) {
        const char c = static_cast<char>(m.read8(r.ds, static_cast<std::uint16_t>(at + i)));
        // A colon belongs to the name only as its second character, after a drive letter. The
        // limit of 128 characters ends the scan in text that has no terminator.
        if (c <= ' ' || c == '/' || c == '"' || c == '[' || c == ']' || c == '<' || c == '>' || c == '|' ||
            c == ';' || c == ',' || c == '=' || c == '+' || (c == ':' && i != 1))
            break;
        text.push_back(c);
    }
    std::vector<std::uint8_t> f = fcb_for_word(text);
    RecordView out = m.view(r.es, r.di);
    // With AL bit 1 set, a name without a drive leaves the drive byte in the caller's FCB as it
    // was.
    const bool keep_drive = (r.al & 0x02) && !(text.size() >= 2 && text[1] == ':');
    // Only the drive byte and the eleven characters of name and extension are written, so the rest
    // of the caller's FCB survives.
    for (std::uint16_t i = 0; i < 12; ++i) {
        if (i == 0 && keep_drive) continue;
        out.set_byte(i, f[i]);
    }
    r.si = static_cast<std::uint16_t>(at + text.size());
    const bool wild = std::any_of(f.begin() + 1, f.begin() + 12, [](std::uint8_t c) { return c == '?'; });
    // Drive 0 stands for the current drive and is not looked up; 1 is A, hence the 1 taken off.
    const bool bad_drive = f[0] && !kernel_->drives().exists(static_cast<std::uint8_t>(f[0] - 1));
    r.al = bad_drive ? 0xFF : wild ? 0x01 : 0x00;
}

// Reports the error that the kernel recorded in its variables: the code in AX, class and action in
// BH and BL, the locus in CH.
void Dos::extended_error(Registers& r)
{
    const RecordView v = kernel_->vars();
    r.ax = v.word(kernel::kLastError);
    r.bh = v.byte(kernel::kLastErrorClass);
    r.bl = v.byte(kernel::kLastErrorAction);
    r.ch = v.byte(kernel::kLastErrorLocus);
}

void Dos::absolute_disk(Registers& r, bool write)
{
    DosKernel::Call call(*kernel_);
    // AL drive, CX sectors, DX the first sector, DS:BX the buffer; AH and AL say what failed.
    BlockDevice* device = kernel_->drives().sectors(r.al);
    if (!device) {
        r.set_cf(true);
        r.ax = 0x8002; // the drive did not answer
        return call.finish();
    }
    Memory& memory = core_.memory();
    std::vector<std::uint8_t> data(std::size_t{r.cx} * BlockDevice::kSectorSize);
    const std::uint32_t buffer = memory.real(r.ds, r.bx);
    // Data passes through a host buffer, and a read reaches the program's memory only when the
    // whole transfer succeeded. The buffer is one linear block from DS:BX, so it does not wrap at
    // the end of the segment.
    if (write) memory.read_block(buffer, data);
    const BlockStatus s = write ? device->write(r.dx, data) : device->read(r.dx, data);
    if (!write && s == BlockStatus::ok) memory.write_block(buffer, data);
    switch (s) {
    case BlockStatus::ok: r.set_cf(false); break;
    case BlockStatus::write_protected: r.set_cf(true); r.ax = 0x0300; break;
    case BlockStatus::not_ready: r.set_cf(true); r.ax = 0x8002; break;
    // AH has the disk service's kind of error and AL the DOS device error, so 0x0408 says sector
    // not found in both.
    case BlockStatus::out_of_range: r.set_cf(true); r.ax = 0x0408; break;
    default: r.set_cf(true); r.ax = write ? 0x040A : 0x040B; break;
    }
    call.finish();
}

bool Dos::ends_start_command(CodeAddress at) const { return processes_->first_exec_return() == at; }

// --- the command interpreter -------------------------------------------------------------------------------------

int Dos::run_command(std::string_view command)
{
    std::vector<std::string> words;
    std::string word;
    for (const char c : command) {
        if (c == ' ' || c == '\t') {
            if (!word.empty()) words.push_back(std::move(word));
            // A string that was moved from has no promised content, so it is cleared before the
            // next word.
            word.clear();
        } else {
            word.push_back(c);
        }
    }
    if (!word.empty()) words.push_back(std::move(word));
    start_failure_.clear();
    if (words.empty()) return 0;

    const std::string program = upper(words[0]);
    // Only blanks can stand before the first word, so the first match is the word itself. The tail
    // is cut from the original text to keep its case and inner spacing: "run  a  B" leaves "a  B".
    const auto arguments_start = command.find(words[0]) + words[0].size();
    std::string_view arguments = command.substr(std::min(arguments_start, command.size()));
    while (!arguments.empty() && (arguments.front() == ' ' || arguments.front() == '\t')) arguments.remove_prefix(1);

    ExecRequest request;
    request.tail = command_tail_bytes(arguments);
    request.fcb1 = fcb_for_word(words.size() > 1 ? words[1] : "");
    request.fcb2 = fcb_for_word(words.size() > 2 ? words[2] : "");

    const auto cut = program.find_last_of("\\:");
    // A dot counts only after the last backslash or colon: in "A:\SUITE.1\RUN" it belongs to the
    // directory, so RUN.COM and then RUN.EXE are tried.
    const bool has_extension = program.find('.', cut == std::string::npos ? 0 : cut) != std::string::npos;
    std::vector<std::string> tries = has_extension ? std::vector<std::string>{program}
                                                   : std::vector<std::string>{program + ".COM", program + ".EXE"};
    std::uint16_t failure = error::file_not_found;
    for (const std::string& path : tries) {
        request.path = path;
        DosKernel::Call call(*kernel_);
        failure = processes_->run(request);
        call.finish();
        // Only a missing file moves on to the next name. A .COM file that is there but fails keeps
        // its own error, and is not hidden by an .EXE of the same name.
        if (failure != error::file_not_found) break;
    }
    if (failure) {
        const bool names_drive = program.size() >= 2 && program[1] == ':';
        const char drive = names_drive ? program[0] : static_cast<char>('A' + kernel_->current_drive());
        start_failure_ = interpreter_message(failure, drive);
        for (const char c : start_failure_ + "\r\n") console_->put(static_cast<std::uint8_t>(c));
        return kCommandFailed;
    }
    // The low byte is the program's code: a stored 0x0103 returns 3.
    return kernel_->vars().word(kernel::kExitCode) & 0xFF;
}

} // namespace machine::dos
