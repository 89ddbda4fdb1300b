/*
 * Wraps INT 21H file functions: each routine starts from a copy of the program's registers, sets
 * the function and its arguments, and issues the interrupt. The value of a successful open or
 * create is the handle the other calls take.
 */
#include "olderframework/files/dos_file.h"

#include "olderframework/program/old_program.h"

namespace olderframework::files {

namespace {

Result call(OldProgram& p, machine::Registers& r)
{
    // Saved before the interrupt, because AX comes back holding the result or the error code.
    const std::uint8_t function = r.ah;
    p.interrupt(0x21, r);
    if (r.cf()) return {.ok = false, .value = 0, .function = function, .error = r.al};
    return {.ok = true, .value = r.ax, .function = function, .error = 0};
}

// The name as an ASCIZ string in the scratch area.
std::uint16_t put_name(OldProgram& p, std::string_view name)
{
    // Overwrites the start of the scratch area; the name and its zero must fit in its 512 bytes.
    machine::RecordView s = p.data(data::kScratch);
    s.set_text(0, name);
    s.set_byte(static_cast<std::uint32_t>(name.size()), 0);
    return data::kScratch;
}

} // namespace

Result open(OldProgram& p, std::string_view name, Access access)
{
    machine::Registers r = p.regs();
    r.ah = 0x3D;
    r.al = static_cast<std::uint8_t>(access);
    r.dx = put_name(p, name);
    return call(p, r);
}

Result create(OldProgram& p, std::string_view name)
{
    machine::Registers r = p.regs();
    // An existing file of that name is emptied.
    r.ah = 0x3C;
    r.cx = 0;
    r.dx = put_name(p, name);
    return call(p, r);
}

// Fewer bytes than asked for is still ok here; the caller must compare `value` with `count`.
Result read(OldProgram& p, std::uint16_t handle, std::uint16_t offset, std::uint16_t count)
{
    machine::Registers r = p.regs();
    r.ah = 0x3F;
    r.bx = handle;
    r.cx = count;
    r.dx = offset;
    return call(p, r);
}

Result write(OldProgram& p, std::uint16_t handle, std::uint16_t offset, std::uint16_t count)
{
    machine::Registers r = p.regs();
    r.ah = 0x40;
    r.bx = handle;
    r.cx = count;
    r.dx = offset;
    Result w = call(p, r);
    // A short write is a full disk to the caller.
    if (w.ok && w.value != count) return {.ok = false, .value = w.value, .function = 0x40, .error = 0x1D};
    return w;
}

Result rewind(OldProgram& p, std::uint16_t handle)
{
    machine::Registers r = p.regs();
    r.ah = 0x42;
    r.al = 0x00;
    r.bx = handle;
    r.cx = r.dx = 0;
    return call(p, r);
}

void close(OldProgram& p, std::uint16_t handle)
{
    // Lets a caller close without asking whether the open succeeded.
    if (handle == kNoHandle) return;
    machine::Registers r = p.regs();
    r.ah = 0x3E;
    r.bx = handle;
    p.interrupt(0x21, r);
}

} // namespace olderframework::files
