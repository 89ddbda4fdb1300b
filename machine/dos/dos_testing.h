// Test support for the DOS layer: small programs registered for a session, and the calls they make as the
// suite's programs do (registers in, INT 21H, registers out).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "machine/assembly/machine.h"
#include "machine/core/trampoline.h"
#include "machine/disk/disk_image.h"
#include "machine/disk/floppy_drive.h"
#include "machine/dos/dos_layout.h"
#include "machine/dos/dos_program.h"
#include "machine/dos/program_registry.h"
#include "testkit/session.h"

namespace machine::dos::testing {

using Main = std::function<void(Machine&, Registers&)>;

// A program of a test's registry: small (4 KB), so a session loads it fast. Its body reaches the whole machine.
inline ProgramInfo program(std::string name, Main main, std::string file = {}, std::vector<std::string> floppy = {})
{
    ProgramInfo p{std::move(name), "a test program", nullptr, nullptr};
    if (main) p.main = [main = std::move(main)](Core& core, Registers& entry) { main(Machine::of(core), entry); };
    p.file_name = std::move(file);
    p.image_paragraphs = 0x100;
    p.floppy_programs = std::move(floppy);
    return p;
}

inline ProgramRegistry registry(std::vector<ProgramInfo> programs)
{
    ProgramRegistry r;
    for (auto& p : programs) r.add(std::move(p));
    return r;
}

// INT 21H with the registers `set` fills in.
inline Registers dos(Machine& m, const std::function<void(Registers&)>& set)
{
    Registers r;
    set(r);
    m.interrupt(0x21, r);
    return r;
}

// Where a test program keeps its strings and buffers: above its PSP, in its own block.
inline constexpr std::uint16_t kScratch = 0x0800; // paragraphs above the PSP

inline void put_bytes(Machine& m, std::uint16_t seg, std::uint16_t off, std::span<const std::uint8_t> bytes)
{
    for (std::size_t i = 0; i < bytes.size(); ++i) m.write8(seg, static_cast<std::uint16_t>(off + i), bytes[i]);
}

// An ASCIIZ text at seg:off.
inline void put_text(Machine& m, std::uint16_t seg, std::uint16_t off, std::string_view text)
{
    for (std::size_t i = 0; i < text.size(); ++i)
        m.write8(seg, static_cast<std::uint16_t>(off + i), static_cast<std::uint8_t>(text[i]));
    m.write8(seg, static_cast<std::uint16_t>(off + text.size()), 0);
}

inline std::string text_at(Machine& m, std::uint16_t seg, std::uint16_t off, std::size_t max = 128)
{
    std::string out;
    for (std::size_t i = 0; i < max; ++i) {
        const char c = static_cast<char>(m.read8(seg, static_cast<std::uint16_t>(off + i)));
        if (c == 0) break;
        out.push_back(c);
    }
    return out;
}

// The program path after the environment's strings, found as the programs find it: the word 0001h.
inline std::string own_path(Machine& m, std::uint16_t psp)
{
    const std::uint16_t env = m.read16(psp, psp::kEnvironment);
    for (std::uint16_t i = 0; i < 2048; ++i)
        if (m.read8(env, i) == 0x00 && m.read8(env, static_cast<std::uint16_t>(i + 1)) == 0x01 &&
            m.read8(env, static_cast<std::uint16_t>(i + 2)) == 0x00)
            return text_at(m, env, static_cast<std::uint16_t>(i + 3));
    return {};
}

// Opens or creates `path` (ASCIIZ at scratch) and returns the registers of the call.
inline Registers open_file(Machine& m, std::uint16_t psp, std::string_view path, std::uint8_t ah, std::uint8_t al = 0)
{
    const auto seg = static_cast<std::uint16_t>(psp + kScratch);
    put_text(m, seg, 0, path);
    return dos(m, [&](Registers& r) {
        r.ah = ah;
        r.al = al;
        r.cx = 0;
        r.ds = seg;
        r.dx = 0;
    });
}

// Writes `data` to a handle through a scratch buffer.
inline Registers write_handle(Machine& m, std::uint16_t psp, std::uint16_t handle, std::span<const std::uint8_t> data)
{
    const auto seg = static_cast<std::uint16_t>(psp + kScratch + 0x10);
    put_bytes(m, seg, 0, data);
    return dos(m, [&](Registers& r) {
        r.ah = 0x40;
        r.bx = handle;
        r.cx = static_cast<std::uint16_t>(data.size());
        r.ds = seg;
        r.dx = 0;
    });
}

// Reads up to `max` bytes from a handle through a scratch buffer, as text.
inline std::string read_handle(Machine& m, std::uint16_t psp, std::uint16_t handle, std::uint16_t max = 100)
{
    const auto seg = static_cast<std::uint16_t>(psp + kScratch + 0x20);
    const Registers got = dos(m, [&](Registers& r) {
        r.ah = 0x3F;
        r.bx = handle;
        r.cx = max;
        r.ds = seg;
        r.dx = 0;
    });
    std::string text;
    if (got.cf()) return text;
    for (std::uint16_t i = 0; i < got.ax; ++i) text.push_back(static_cast<char>(m.read8(seg, i)));
    return text;
}

inline void close_handle(Machine& m, std::uint16_t handle)
{
    dos(m, [&](Registers& r) {
        r.ah = 0x3E;
        r.bx = handle;
    });
}

// EXEC of `path` with an empty tail and blank FCBs, the parameter block made in scratch memory.
inline Registers exec(Machine& m, std::uint16_t psp, std::string_view path, std::uint16_t environment = 0)
{
    const auto seg = static_cast<std::uint16_t>(psp + kScratch);
    put_text(m, seg, 0x000, path);
    const std::uint8_t tail[] = {0x00, 0x0D};
    put_bytes(m, seg, 0x100, tail);
    std::vector<std::uint8_t> fcb(16, 0);
    std::fill(fcb.begin() + 1, fcb.begin() + 12, '?');
    put_bytes(m, seg, 0x110, fcb);
    put_bytes(m, seg, 0x120, fcb);
    RecordView block = m.view(seg, 0x140);
    block.set_word(0x00, environment);
    block.set_word(0x02, 0x100);
    block.set_word(0x04, seg);
    block.set_word(0x06, 0x110);
    block.set_word(0x08, seg);
    block.set_word(0x0A, 0x120);
    block.set_word(0x0C, seg);
    return dos(m, [&](Registers& r) {
        r.ax = 0x4B00;
        r.ds = seg;
        r.dx = 0;
        r.es = seg;
        r.bx = 0x140;
    });
}

// Shrinks the program's block to `paragraphs`, as the suite's programs do before an EXEC.
inline Registers shrink(Machine& m, std::uint16_t psp, std::uint16_t paragraphs = 0x0A00)
{
    return dos(m, [&](Registers& r) {
        r.ah = 0x4A;
        r.es = psp;
        r.bx = paragraphs;
    });
}

// Maps `fn` as code of the program entered with `entry`, at its load segment's `offset`.
inline CodeAddress own_code(Machine& m, const Registers& entry, std::uint16_t offset, NativeFn fn)
{
    const CodeAddress at{entry.cs, offset};
    m.code().map(at, "test code", std::move(fn), program_owner(m, entry));
    return at;
}

// Sets vector n with INT 21H AH=25h.
inline void set_vector(Machine& m, std::uint8_t n, CodeAddress at)
{
    dos(m, [&](Registers& r) {
        r.ah = 0x25;
        r.al = n;
        r.ds = at.segment;
        r.dx = at.offset;
    });
}

} // namespace machine::dos::testing
