/*
 * Answers disk calls by driving an ATA controller through its ports, one register at a time.
 * int13() settles the calls that need no drive, then hands the rest to one method per function.
 * Those that run a command mostly follow one path: prepare() selects the drive, load_address()
 * fills the task file, the command is written, a wait method sleeps until the drive answers, and
 * result() turns its status into a BIOS code that end() stores and reports. The steps return kOk
 * or a failure code, and a failure keeps the following steps from running. Shared state lives in
 * the emulated machine's memory, not in the object: the data area bytes and the two parameter
 * tables, which are read again whenever they are needed.
 */
#include "machine/bios/hard_disk_bios.h"

#include <algorithm>

#include "machine/bios/bios.h"
#include "machine/bios/data_area.h"
#include "machine/bios/rom.h"
#include "machine/core/core.h"
#include "machine/devices/ata.h"

namespace machine {

using namespace fixed_disk_status;

namespace {

// The fixed-disk fields of the data area past those data_area.h names.
constexpr std::uint16_t kControllerStatus = 0x8C;
constexpr std::uint16_t kControllerError = 0x8D;
constexpr std::uint16_t kInterruptFlag = 0x8E;

constexpr std::uint16_t kData = AtaController::kData;
constexpr std::uint16_t kError = AtaController::kError;
constexpr std::uint16_t kSectorCount = AtaController::kSectorCount;
constexpr std::uint16_t kSectorNumber = AtaController::kSectorNumber;
constexpr std::uint16_t kCylinderLow = AtaController::kCylinderLow;
constexpr std::uint16_t kCylinderHigh = AtaController::kCylinderHigh;
constexpr std::uint16_t kDriveHead = AtaController::kDriveHead;
// One port with two meanings: a write starts a command, a read returns the status.
constexpr std::uint16_t kCommand = AtaController::kStatus;
// Reading this port gives the alternate status, which shows the same bits as the status register
// but does not acknowledge the drive's interrupt. The polling loops depend on that.
constexpr std::uint16_t kControl = AtaController::kControl;

constexpr Nanos kResetPulse = 10 * kMicrosecond;
constexpr unsigned kMaxSectors = 0x80; // what one 64 KB buffer holds
constexpr unsigned kSectorBytes = 512;
constexpr unsigned kLongSectorBytes = 512 + ata::kEccBytes;

// The controller's own bits must not come from a table a program wrote.
std::uint8_t control_port_value(std::uint8_t control_byte)
{
    // With kNien set the drive would raise no interrupt and wait_for_interrupt() would run into
    // its time-out; with kSrst set the drives would stay in reset.
    return static_cast<std::uint8_t>(control_byte & ~(ata::kNien | ata::kSrst));
}

// Several error bits can be set at once and the first match wins, so the order of the tests is the
// order of priority: kUnc together with kAbrt gives kEccError, not kBadCommand.
std::uint8_t status_of_error(std::uint8_t e)
{
    if (e & ata::kBbk) return (e & ata::kIdnf) ? kBadTrack : kBadSector;
    if (e & ata::kUnc) return kEccError;
    if (e & ata::kIdnf) return kSectorNotFound;
    if (e & ata::kAmnf) return kAddressMarkNotFound;
    if (e & ata::kTk0nf) return kSeekFailure;
    if (e & ata::kAbrt) return kBadCommand;
    if (e) return kUndefined;
    // Reached with e == 0: the status announced an error but the error register names none.
    return kStatusError;
}

} // namespace

HardDiskBios::HardDiskBios(Bios& bios) : bios_(bios) {}

Core& HardDiskBios::core() { return bios_.core(); }

RecordView HardDiskBios::bda() { return RecordView(core().memory(), bda::kBase); }

RecordView HardDiskBios::table(int unit)
{
    // The vector is used as a plain data pointer, not as a handler's address. Any unit but 0
    // selects 46h, so a unit must be checked against drive_count() first, as int13() does.
    return RecordView(core().memory(), core().vector(unit == 0 ? 0x41 : 0x46).linear());
}

// The count is a byte in memory that may hold any value; the cap at 2 matches the two tables that
// exist.
unsigned HardDiskBios::drive_count() { return std::min(2u, unsigned{bda().byte(bda::kHardDiskCount)}); }

// ---------------------------------------------------------------------------------------------------------------
// The start

void HardDiskBios::install()
{
    Core& m = core();
    // The tables and their vectors come first, because table(0) below already reads through vector
    // 41h.
    write_rom_tables();
    m.set_vector(0x41, {Bios::kRomSegment, rom::kFixedDiskTables});
    m.set_vector(0x46, {Bios::kRomSegment, static_cast<std::uint16_t>(rom::kFixedDiskTables + fdpt::kSize)});
    // The handler only records that the interrupt came and ends it at both interrupt controllers,
    // the second one (A0h) and then the first (20h), since IRQ 14 arrives through the second.
    // Reading the drive's status is left to the code that waits.
    bios_.install_interrupt(0x76, "fixed disk interrupt", [this, &m](Registers&) {
        bda().set_byte(kInterruptFlag, 0xFF);
        m.out8(0xA0, 0x20);
        m.out8(0x20, 0x20);
    });

    RecordView b = bda();
    const std::uint8_t control = table(0).byte(fdpt::kControl);
    b.set_byte(bda::kHardDiskStatus, kOk);
    b.set_byte(bda::kHardDiskControl, control);
    for (const std::uint16_t at : {kControllerStatus, kControllerError, kInterruptFlag}) b.set_byte(at, 0);
    // The controller starts afresh whatever a program left in it, and the start waits for the drives to be
    // ready: a program may talk to the task file at once.
    m.out8(kControl, static_cast<std::uint8_t>(control_port_value(control) | ata::kSrst));
    // The reset bit has to stay set for a while before the next write releases it.
    m.wait(kResetPulse);
    m.out8(kControl, control_port_value(control));
    // A time-out does not stop the start; it only leaves the last status in kControllerStatus.
    wait_not_busy();
}

void HardDiskBios::write_rom_tables()
{
    // Written as the ROM is laid out: the host's pen ignores the write protection.
    Memory& mem = core().memory();
    const std::uint32_t base = CodeAddress{Bios::kRomSegment, rom::kFixedDiskTables}.linear();
    for (std::size_t unit = 0; unit < 2; ++unit) {
        const Profile::HardDisk& d = bios_.profile().hard_disk[unit];
        // A drive that is not present keeps a table of zeros.
        std::uint8_t t[fdpt::kSize] = {};
        if (d.present) {
            // Stores the low byte first, as the processor reads words: 03FFh becomes FFh, 03h.
            const auto put_word = [&](std::uint16_t at, std::uint16_t v) {
                t[at] = static_cast<std::uint8_t>(v);
                t[at + 1] = static_cast<std::uint8_t>(v >> 8);
            };
            put_word(fdpt::kCylinders, d.cylinders);
            t[fdpt::kHeads] = d.heads;
            put_word(fdpt::kReducedWrite, 0xFFFF); // none: the drive looks after its own write current
            put_word(fdpt::kPrecompensation, 0xFFFF);
            t[fdpt::kControl] = d.heads > 8 ? fdpt::kManyHeads : 0;
            put_word(fdpt::kLandingZone, d.cylinders);
            t[fdpt::kSectorsPerTrack] = d.sectors;
        }
        // The second table starts kSize bytes after the first, which is the offset install() gives
        // to vector 46h.
        for (std::size_t i = 0; i < fdpt::kSize; ++i)
            mem.poke(static_cast<std::uint32_t>(base + unit * fdpt::kSize + i), t[i]);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Dispatch

void HardDiskBios::int13(Registers& r)
{
    // The subtraction is unsigned, so a DL below 80h wraps to a huge number and fails the
    // drive_count() check: 7Fh gives FFFFFFFFh, 80h gives 0.
    const unsigned unit = r.dl - 0x80u;
    // Handled before the drive check and without end(), so asking for the status does not change
    // it. A stored kEccCorrected shows here as it is, with carry set, although the read itself
    // reported success.
    if (r.ah == 0x01) {
        const std::uint8_t last = bda().byte(bda::kHardDiskStatus);
        r.ah = last;
        r.al = last;
        r.set_cf(last != kOk);
        return;
    }
    if (unit >= drive_count()) {
        // Returns without end(), so the stored status of the last operation stays as it was.
        if (r.ah == 0x15) {
            r.ah = 0x00; // no such drive
            r.cx = 0;
            r.dx = 0;
            r.set_cf(false);
            return;
        }
        if (r.ah == 0x08) {
            r.cx = 0;
            r.dh = 0;
            r.dl = static_cast<std::uint8_t>(drive_count());
            return end(r, kInitFailed);
        }
        // These functions answer with a sector count in AL, so a refused call must say that none
        // were moved. For other functions AL is left alone.
        const bool transfers = (r.ah >= 0x02 && r.ah <= 0x05) || r.ah == 0x0A || r.ah == 0x0B;
        if (transfers) r.al = 0;
        return end(r, kBadCommand);
    }
    switch (r.ah) {
    case 0x00: return reset(r);
    case 0x02: return transfer(r, Op::Read);
    case 0x03: return transfer(r, Op::Write);
    case 0x04: return transfer(r, Op::Verify);
    case 0x05: return format_track(r);
    case 0x08: return drive_parameters(r);
    case 0x09: return initialise_pair(r);
    case 0x0A: return transfer(r, Op::ReadLong);
    case 0x0B: return transfer(r, Op::WriteLong);
    case 0x0C: return seek(r);
    case 0x0D: return reset(r);
    case 0x10: return test_ready(r);
    case 0x11: return recalibrate(r);
    case 0x14: return diagnostic(r);
    case 0x15: return disk_type(r);
    default: return end(r, kBadCommand);
    }
}

void HardDiskBios::end(Registers& r, std::uint8_t status)
{
    bda().set_byte(bda::kHardDiskStatus, status);
    // A corrected read delivered good data: only the data area tells it was corrected.
    const std::uint8_t reported = status == kEccCorrected ? kOk : status;
    r.ah = reported;
    r.set_cf(reported != kOk);
}

// ---------------------------------------------------------------------------------------------------------------
// Functions

void HardDiskBios::reset(Registers& r)
{
    // int13() has already checked the unit, here and in the other functions that derive it from
    // DL.
    const int unit = r.dl - 0x80;
    std::uint8_t st = reset_controller(unit);
    // A reset makes the drive's geometry uncertain, so it is sent again before the recalibrate.
    // initialise() leaves the table's last head selected, hence the prepare() with head 0 that
    // follows.
    if (st == kOk) st = initialise(unit);
    if (st == kOk) st = prepare(unit, 0);
    if (st == kOk) st = run(0x10); // recalibrate, which also spins a drive in standby up
    end(r, st);
}

void HardDiskBios::transfer(Registers& r, Op op)
{
    const int unit = r.dl - 0x80;
    const unsigned count = r.al;
    const bool long_form = op == Op::ReadLong || op == Op::WriteLong;
    const unsigned bytes = long_form ? kLongSectorBytes : kSectorBytes;
    unsigned done = 0;
    std::uint8_t st = kOk;
    // A count of 0 is refused here because an ATA drive would take it as 256 sectors. The segment
    // check that follows allows a buffer to end exactly at 10000h: BX = FE00h holds one sector,
    // FE01h does not. Starting at 0, 127 long sectors (65532 bytes) fit and 128 (66048) do not. A
    // verify moves no data and skips that check.
    if (count == 0 || count > kMaxSectors) st = kBadCommand;
    // The buffer must not wrap round its segment.
    else if (op != Op::Verify && r.bx + count * bytes > 0x10000) st = kDmaBoundary;
    // The drive must be idle and selected before load_address() writes the task file.
    if (st == kOk) st = prepare(unit, r.dh & 0x0Fu);
    if (st == kOk) {
        load_address(unit, count, r);
        switch (op) {
        case Op::Read:
        case Op::ReadLong:
            // The flag is cleared before the command goes out. A leftover flag would end the first
            // wait at once, and clearing it after the command could wipe out the real interrupt.
            bda().set_byte(kInterruptFlag, 0);
            core().out8(kCommand, command_code(unit, long_form ? 0x22 : 0x20));
            st = read_sectors(r, count, long_form, done);
            break;
        case Op::Write:
        case Op::WriteLong:
            bda().set_byte(kInterruptFlag, 0);
            core().out8(kCommand, command_code(unit, long_form ? 0x32 : 0x30));
            st = write_sectors(r, count, long_form, done);
            break;
        case Op::Verify:
            st = run(command_code(unit, 0x40));
            // The drive counts down the sectors it verified.
            done = st == kOk || st == kEccCorrected ? count : count - core().in8(kSectorCount);
            break;
        }
    }
    r.al = static_cast<std::uint8_t>(done);
    end(r, st);
}

void HardDiskBios::format_track(Registers& r)
{
    const int unit = r.dl - 0x80;
    std::uint8_t st = r.bx + kSectorBytes > 0x10000 ? kDmaBoundary : prepare(unit, r.dh & 0x0Fu);
    if (st == kOk) {
        // The sector count register carries the table's sectors per track, not a count from the
        // caller.
        load_address(unit, table(unit).byte(fdpt::kSectorsPerTrack), r);
        bda().set_byte(kInterruptFlag, 0);
        core().out8(kCommand, 0x50);
        // The drive raises no interrupt when it wants the table, so its data request is polled
        // for; the interrupt comes once the track is done.
        st = wait_for_data();
        if (st == kOk) {
            send_block(r.es, r.bx, kSectorBytes);
            st = wait_for_interrupt();
        }
        if (st == kOk) st = result(status());
    }
    end(r, st);
}

void HardDiskBios::drive_parameters(Registers& r)
{
    RecordView t = table(r.dl - 0x80);
    const unsigned cylinders = t.word(fdpt::kCylinders);
    const unsigned heads = t.byte(fdpt::kHeads);
    // The last cylinder is kept back for the diagnostics (the CE cylinder): the highest number reported is
    // the one before it.
    const unsigned last = cylinders >= 2 ? cylinders - 2 : 0;
    r.al = 0;
    r.ch = static_cast<std::uint8_t>(last);
    // CL packs the sectors per track in bits 0-5 and cylinder bits 8-9 in bits 6-7. With 1024
    // cylinders and 17 sectors, last is 1022 (3FEh), so CH = FEh and CL = C0h + 11h = D1h.
    r.cl = static_cast<std::uint8_t>((t.byte(fdpt::kSectorsPerTrack) & 0x3F) | ((last >> 8) & 0x03) << 6);
    // A table with no heads gives 0 rather than wrapping to FFh.
    r.dh = static_cast<std::uint8_t>(heads ? heads - 1 : 0);
    r.dl = static_cast<std::uint8_t>(drive_count());
    end(r, kOk);
}

void HardDiskBios::initialise_pair(Registers& r)
{
    std::uint8_t st = kOk;
    for (unsigned u = 0; u < drive_count(); ++u) {
        const std::uint8_t s = initialise(static_cast<int>(u));
        // Each drive is tried even after another has failed, and the first failure is the one
        // reported.
        if (st == kOk) st = s;
    }
    end(r, st);
}

void HardDiskBios::seek(Registers& r)
{
    const int unit = r.dl - 0x80;
    std::uint8_t st = prepare(unit, r.dh & 0x0Fu);
    if (st == kOk) {
        // A seek moves no data, so the count is 0; only the cylinder matters here, as prepare()
        // has already set the head.
        load_address(unit, 0, r);
        st = run(0x70);
    }
    end(r, st);
}

void HardDiskBios::test_ready(Registers& r)
{
    // No command is issued, so there is no interrupt to wait for and the status is read directly.
    std::uint8_t st = prepare(r.dl - 0x80, 0);
    // What the last command left in ERR and CORR is no news about the drive.
    if (st == kOk) st = result(static_cast<std::uint8_t>(status() & ~(ata::kErr | ata::kCorr)));
    end(r, st);
}

void HardDiskBios::recalibrate(Registers& r)
{
    std::uint8_t st = prepare(r.dl - 0x80, 0);
    if (st == kOk) st = run(0x10);
    end(r, st);
}

void HardDiskBios::diagnostic(Registers& r)
{
    Core& m = core();
    // prepare() is not needed: the diagnostic command runs on both drives, whichever is selected.
    std::uint8_t st = wait_not_busy();
    if (st == kOk) {
        bda().set_byte(kInterruptFlag, 0);
        m.out8(kCommand, 0x90);
        st = wait_for_interrupt();
    }
    if (st == kOk) {
        // Called for its effects: it records the status and acknowledges the drive's interrupt.
        // result() would not fit here, as the error register now holds a diagnostic code instead
        // of error bits.
        status();
        const std::uint8_t code = m.in8(kError);
        bda().set_byte(kControllerError, code);
        // 01h: the drives passed (bit 7 would tell the slave failed).
        st = code == 0x01 ? kOk : kControllerFailure;
    }
    end(r, st);
}

void HardDiskBios::disk_type(Registers& r)
{
    RecordView t = table(r.dl - 0x80);
    const unsigned cylinders = t.word(fdpt::kCylinders);
    // The sectors that AH=08h's geometry holds.
    const std::uint32_t sectors = (cylinders >= 2 ? cylinders - 1u : 1u) * t.byte(fdpt::kHeads) *
                                  (t.byte(fdpt::kSectorsPerTrack) & 0x3Fu);
    // end() is not used because AH must carry the disk type, not the status.
    bda().set_byte(bda::kHardDiskStatus, kOk);
    r.ah = 0x03;
    // Example: 1024 cylinders, 16 heads and 63 sectors give 1023 * 16 * 63 = 1031184 = FBC10h, so
    // CX = 000Fh and DX = BC10h.
    r.cx = static_cast<std::uint16_t>(sectors >> 16);
    r.dx = static_cast<std::uint16_t>(sectors);
    r.set_cf(false);
}

// ---------------------------------------------------------------------------------------------------------------
// Steps of an operation

std::uint8_t HardDiskBios::reset_controller(int unit)
{
    Core& m = core();
    const std::uint8_t control = table(unit).byte(fdpt::kControl);
    bda().set_byte(bda::kHardDiskControl, control);
    m.out8(kControl, static_cast<std::uint8_t>(control_port_value(control) | ata::kSrst));
    m.wait(kResetPulse);
    m.out8(kControl, control_port_value(control));
    // A time-out is reported as a failed reset too, not as kTimeOut. The mask in the next check
    // drops bit 7, so 81h passes just as 01h does.
    if (wait_not_busy() != kOk) return kResetFailed;
    // The drives report their self-test in the error register.
    if ((m.in8(kError) & 0x7F) != 0x01) return kResetFailed;
    return kOk;
}

// Brings the controller to a known state before a command: control byte sent, old error cleared,
// drive and head selected. It waits twice, since a busy drive must not be given new register
// values, and after the selection the status is that of the chosen drive.
std::uint8_t HardDiskBios::prepare(int unit, unsigned head)
{
    Core& m = core();
    const std::uint8_t control = table(unit).byte(fdpt::kControl);
    RecordView b = bda();
    b.set_byte(bda::kHardDiskControl, control);
    b.set_byte(kControllerError, 0);
    m.out8(kControl, control_port_value(control));
    std::uint8_t st = wait_not_busy();
    if (st != kOk) return st;
    // Example: unit 1 with head 5 gives A0h + 10h + 05h = B5h.
    m.out8(kDriveHead, static_cast<std::uint8_t>(0xA0 | unit << 4 | (head & 0x0F)));
    return wait_not_busy();
}

void HardDiskBios::load_address(int unit, unsigned count, const Registers& r)
{
    Core& m = core();
    // On a write the error port takes the precompensation cylinder divided by 4. Only the low byte
    // is sent, so FFFFh goes out as FFh.
    m.out8(kError, static_cast<std::uint8_t>(table(unit).word(fdpt::kPrecompensation) >> 2));
    m.out8(kSectorCount, static_cast<std::uint8_t>(count));
    m.out8(kSectorNumber, r.cl & 0x3F);
    m.out8(kCylinderLow, r.ch);
    // Undoes the packing of CH and CL: CH = FEh with CL = D1h is cylinder 3FEh, sector 17. The
    // head is not written here, as prepare() has set it with the drive.
    m.out8(kCylinderHigh, static_cast<std::uint8_t>(r.cl >> 6));
}

std::uint8_t HardDiskBios::command_code(int unit, std::uint8_t base)
{
    // Either of the two bits is enough. Bit 0 of the command then asks for no retries, turning 20h
    // into 21h.
    const bool no_retries = table(unit).byte(fdpt::kControl) & fdpt::kNoRetries;
    return static_cast<std::uint8_t>(base | (no_retries ? 0x01 : 0x00));
}

// For commands without a data phase, which finish with a single interrupt. The result may be
// kEccCorrected, so a caller that cares must not take every value but kOk as a failure.
std::uint8_t HardDiskBios::run(std::uint8_t command)
{
    bda().set_byte(kInterruptFlag, 0);
    core().out8(kCommand, command);
    const std::uint8_t st = wait_for_interrupt();
    return st != kOk ? st : result(status());
}

std::uint8_t HardDiskBios::initialise(int unit)
{
    RecordView t = table(unit);
    const unsigned heads = t.byte(fdpt::kHeads);
    const std::uint8_t sectors = t.byte(fdpt::kSectorsPerTrack);
    // The command takes the highest head number from the drive/head register and the sectors per
    // track from the sector count register, so a drive with 16 heads is prepared with head 15.
    std::uint8_t st = prepare(unit, (heads - 1) & 0x0Fu);
    if (st != kOk) return st;
    core().out8(kSectorCount, sectors);
    st = run(0x91);
    // A drive that rejects the command has rejected the geometry, so the code says so.
    return st == kBadCommand ? kInitFailed : st;
}

std::uint8_t HardDiskBios::read_sectors(Registers& r, unsigned count, bool long_form, unsigned& done)
{
    const unsigned bytes = long_form ? kLongSectorBytes : kSectorBytes;
    bool corrected = false;
    for (unsigned i = 0; i < count; ++i) {
        // The drive interrupts once for each sector it has ready.
        std::uint8_t st = wait_for_interrupt();
        if (st != kOk) return st;
        const std::uint8_t s = status();
        st = result(s);
        // An early return leaves done at the sectors already in the buffer, which transfer() puts
        // into AL.
        if (st != kOk && st != kEccCorrected) return st;
        if (!(s & ata::kDrq)) return kControllerFailure;
        // One corrected sector marks the whole read, but the remaining sectors are still fetched.
        corrected = corrected || st == kEccCorrected;
        receive_block(r.es, static_cast<std::uint16_t>(r.bx + i * bytes), bytes);
        ++done;
    }
    status(); // what the drive shows once the last sector is taken
    return corrected ? kEccCorrected : kOk;
}

std::uint8_t HardDiskBios::write_sectors(Registers& r, unsigned count, bool long_form, unsigned& done)
{
    const unsigned bytes = long_form ? kLongSectorBytes : kSectorBytes;
    // The first sector is requested without an interrupt. Each later interrupt tells that the
    // sector just sent has been dealt with, which is why done is raised only after its status has
    // been checked.
    std::uint8_t st = wait_for_data();
    for (unsigned i = 0; st == kOk && i < count; ++i) {
        send_block(r.es, static_cast<std::uint16_t>(r.bx + i * bytes), bytes);
        st = wait_for_interrupt();
        if (st != kOk) break;
        const std::uint8_t s = status();
        st = result(s);
        if (st != kOk) break;
        ++done;
        // After the last sector no further data request is expected; before that, a missing one
        // means the drive has stopped taking data.
        if (i + 1 < count && !(s & ata::kDrq)) st = kControllerFailure;
    }
    return st;
}

void HardDiskBios::send_block(std::uint16_t seg, std::uint16_t off, unsigned bytes)
{
    Core& m = core();
    // The 512 data bytes go as 256 words; for an ordinary sector the loop below does not run.
    m.out16_string(kData, seg, off, kSectorBytes / 2);
    // The ECC bytes of a long sector go a byte at a time.
    for (unsigned i = kSectorBytes; i < bytes; ++i) m.out8(kData, m.read8(seg, static_cast<std::uint16_t>(off + i)));
}

void HardDiskBios::receive_block(std::uint16_t seg, std::uint16_t off, unsigned bytes)
{
    Core& m = core();
    m.in16_string(kData, seg, off, kSectorBytes / 2);
    for (unsigned i = kSectorBytes; i < bytes; ++i) m.write8(seg, static_cast<std::uint16_t>(off + i), m.in8(kData));
}

// ---------------------------------------------------------------------------------------------------------------
// Talking to the controller

void HardDiskBios::let_time_pass(Nanos until)
{
    Core& m = core();
    const Nanos now = m.clock().now();
    // Sleeps to the next event on the clock or to the deadline, whichever is nearer: at 1000, with
    // an event due at 1500 and a deadline of 1200, it waits 200. When nothing lies ahead it still
    // waits 1, so the loops that call it cannot stand still.
    const Nanos next = std::min(m.clock().next_due(), until);
    m.wait(next > now ? next - now : 1);
}

std::uint8_t HardDiskBios::wait_not_busy()
{
    Core& m = core();
    const Nanos until = m.clock().now() + kCommandTimeout;
    for (;;) {
        const std::uint8_t s = m.in8(kControl);
        // The status is tested before the deadline, so a drive that becomes ready at the last
        // moment still counts as ready.
        if (!(s & ata::kBsy)) return kOk;
        if (m.clock().now() >= until) {
            bda().set_byte(kControllerStatus, s);
            return kTimeOut;
        }
        let_time_pass(until);
    }
}

std::uint8_t HardDiskBios::wait_for_data()
{
    Core& m = core();
    const Nanos until = m.clock().now() + kCommandTimeout;
    for (;;) {
        const std::uint8_t s = m.in8(kControl);
        // The other status bits mean nothing while the drive is busy. Idle without a data request
        // means the command was not accepted: result() supplies the reason, and kControllerFailure
        // stands in when the drive shows none.
        if (!(s & ata::kBsy)) {
            if (s & ata::kDrq) return kOk;
            const std::uint8_t st = result(status());
            return st != kOk ? st : kControllerFailure;
        }
        if (m.clock().now() >= until) {
            bda().set_byte(kControllerStatus, s);
            return kTimeOut;
        }
        let_time_pass(until);
    }
}

std::uint8_t HardDiskBios::wait_for_interrupt()
{
    Core& m = core();
    const Nanos until = m.clock().now() + kCommandTimeout;
    // The flag is read from memory on each round because the INT 76h handler sets it while time
    // passes. Interrupts must therefore be enabled.
    while (bda().byte(kInterruptFlag) == 0) {
        if (m.clock().now() >= until) {
            bda().set_byte(kControllerStatus, m.in8(kControl));
            return kTimeOut;
        }
        let_time_pass(until);
    }
    // Cleared before the caller moves any data: taking or sending a sector lets the drive raise
    // its next interrupt, and a later clear could lose it.
    bda().set_byte(kInterruptFlag, 0);
    return kOk;
}

std::uint8_t HardDiskBios::status()
{
    // Reading this port, unlike kControl, acknowledges the drive's interrupt.
    const std::uint8_t s = core().in8(kCommand);
    bda().set_byte(kControllerStatus, s);
    return s;
}

std::uint8_t HardDiskBios::result(std::uint8_t s)
{
    std::uint8_t error = 0;
    // The error register is saved first, even when one of the checks below picks another status,
    // so the data area keeps the drive's own report.
    if (s & ata::kErr) {
        error = core().in8(kError);
        bda().set_byte(kControllerError, error);
    }
    // Tested from the most general trouble to the most specific: with both kDf and kErr set the
    // answer is kWriteFault, and kEccCorrected is returned only when nothing else is wrong.
    if (s & ata::kBsy) return kTimeOut;
    if (!(s & ata::kDrdy)) return kNotReady;
    if (s & ata::kDf) return kWriteFault;
    if (!(s & ata::kDsc)) return kSeekFailure;
    if (s & ata::kErr) return status_of_error(error);
    if (s & ata::kCorr) return kEccCorrected;
    return kOk;
}

} // namespace machine
