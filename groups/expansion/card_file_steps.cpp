/*
 * Runs each file step as open, transfer and close through INT 21h; write and read differ only in
 * the function number given to the shared routine. Every call gets a fresh register set. The
 * caller's note holds the handle in between, because the transfer may never return here.
 */
#include "groups/expansion/card_file_steps.h"

#include "machine/assembly/machine.h"

namespace groups::expansion {

namespace {

constexpr std::uint16_t kOpenReadWriteDenyNone = 0x3D42;
constexpr std::uint8_t kClose = 0x3E, kRead = 0x3F, kWrite = 0x40;

struct Call {
    bool ok;
    std::uint16_t ax;
};

// With carry set AX is the error code, otherwise the call's result: the handle from an open, the
// byte count from a transfer.
Call dos(machine::Machine& m, machine::Registers& r)
{
    m.interrupt(0x21, r);
    return {!r.cf(), r.ax};
}

FileOutcome transfer(machine::Machine& m, FarBuffer name, FarBuffer buffer, std::uint16_t count, std::uint8_t function,
                     const HandleNote& note)
{
    machine::Registers r;
    r.ax = kOpenReadWriteDenyNone;
    r.ds = name.segment;
    r.dx = name.offset;
    const Call opened = dos(m, r);
    if (!opened.ok) return {false, opened.ax};
    const std::uint16_t handle = opened.ax;
    if (note) note(handle);

    machine::Registers t;
    t.ah = function;
    t.bx = handle;
    t.cx = count;
    t.ds = buffer.segment;
    t.dx = buffer.offset;
    const Call moved = dos(m, t);
    machine::Registers c;
    c.ah = kClose;
    c.bx = handle;
    // Closing before either result is judged keeps a failed transfer from leaving the handle open.
    const Call closed = dos(m, c);
    if (note) note(kNoHandle);
    if (!moved.ok) return {false, moved.ax};
    // Carry stays clear on a short transfer: 512 of 4096 bytes moved gives {false, 0}.
    if (moved.ax != count) return {false, 0};
    if (!closed.ok) return {false, closed.ax};
    return {};
}

} // namespace

FileOutcome write_file_start(machine::Machine& m, FarBuffer name, FarBuffer buffer, std::uint16_t count,
                             const HandleNote& note)
{
    return transfer(m, name, buffer, count, kWrite, note);
}

FileOutcome read_file_start(machine::Machine& m, FarBuffer name, FarBuffer buffer, std::uint16_t count,
                            const HandleNote& note)
{
    return transfer(m, name, buffer, count, kRead, note);
}

void close_file(machine::Machine& m, std::uint16_t handle)
{
    machine::Registers c;
    c.ah = kClose;
    c.bx = handle;
    dos(m, c);
}

} // namespace groups::expansion
