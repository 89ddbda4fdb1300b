/*
 * Turns a request into INT 13H register values and builds the retry rule from that call, a reset
 * and the media type call. The parameter table is shared memory, so a patch is written just before
 * the interrupt and undone right after it, whatever the status. The statuses of the recovery calls
 * are dropped: only the request's own tries decide the outcome.
 */
#include "groups/floppy/diskette_request.h"

#include "machine/assembly/machine.h"

namespace groups::floppy {

namespace {

constexpr std::uint16_t kTableSectors = 4, kTableFormatGap = 7;
constexpr std::uint8_t kSetMediaType = 0x17;

void write_table(machine::Machine& m, machine::CodeAddress t, std::uint8_t sectors, std::uint8_t gap)
{
    m.write8(t.segment, static_cast<std::uint16_t>(t.offset + kTableSectors), sectors);
    m.write8(t.segment, static_cast<std::uint16_t>(t.offset + kTableFormatGap), gap);
}

// A reset through the request's own path, with its registers and its patch.
void reset_as_requested(machine::Machine& m, const DisketteRequest& r, const TablePatch* patch)
{
    DisketteRequest reset = r;
    reset.function = kDisketteReset;
    diskette_call(m, reset, patch);
}

} // namespace

std::uint8_t diskette_call(machine::Machine& m, const DisketteRequest& r, const TablePatch* patch)
{
    machine::Registers regs;
    regs.ah = r.function;
    regs.al = r.count;
    regs.ch = r.track;
    regs.cl = r.sector;
    regs.dh = r.head;
    regs.dl = r.drive;
    regs.es = r.buffer.segment;
    regs.bx = r.buffer.offset;
    if (patch) write_table(m, patch->table, patch->sectors, patch->gap);
    m.interrupt(0x13, regs);
    if (patch) write_table(m, patch->table, patch->saved_sectors, patch->saved_gap);
    return regs.ah;
}

void reset_drive(machine::Machine& m, std::uint8_t drive)
{
    machine::Registers regs;
    regs.ah = kDisketteReset;
    regs.dl = drive;
    m.interrupt(0x13, regs);
}

std::uint8_t set_media_type(machine::Machine& m, std::uint8_t drive, std::uint8_t type)
{
    machine::Registers regs;
    regs.ah = kSetMediaType;
    regs.al = type == 0 ? 1 : type;
    regs.dl = drive;
    m.interrupt(0x13, regs);
    return regs.ah;
}

RetriedRequest request_with_retries(machine::Machine& m, const DisketteRequest& r, std::uint8_t retries,
                                    std::uint8_t type, const TablePatch* patch,
                                    const std::function<void(std::uint8_t)>& after_try)
{
    RetriedRequest outcome;
    // With 3 retries and a lasting failure, `left` runs 3, 2, 1, 0: four tries. The return at 0
    // comes before the decrement, so the unsigned count never wraps.
    for (unsigned left = retries;; --left) {
        outcome.status = diskette_call(m, r, patch);
        // Runs before any recovery call, so the callback sees the machine as the try left it.
        if (after_try) after_try(outcome.status);
        if (outcome.status == 0) return outcome;
        // `retried` is still false only on the first try, so a later failure with another status
        // does not replace the first: 10h, then 06h, keeps 10h.
        if (!outcome.retried) outcome.first_failure = outcome.status;
        if (left == 0) {
            reset_drive(m, r.drive);
            set_media_type(m, r.drive, type);
            return outcome;
        }
        reset_as_requested(m, r, patch);
        set_media_type(m, r.drive, type);
        outcome.retried = true;
    }
}

} // namespace groups::floppy
