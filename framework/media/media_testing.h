// For the media tests: the calls a program body makes through a vector, seen in front of its handler, the
// media a test puts into a drive, and a diskette parameter table of the test's own that INT 1EH points at.
// Included by tests only.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/floppy/raw_io.h"
#include "framework/media/parameter_sets.h"
#include "framework/program/model_program.h"
#include "machine/disk/disk_image.h"
#include "machine/disk/floppy_drive.h"

namespace framework::media::testing {

struct Call {
    std::uint8_t ah, al, dl, ch, cl;
    std::uint16_t bx;
};

// Every call through `vector` from the moment `install` runs (on the program's side); `answer` may take a call
// in the handler's place (true: answered).
struct CallTrace {
    std::vector<Call> calls;
    std::function<bool(machine::Registers&)> answer;

    void install(machine::Machine& m, std::uint8_t vector, machine::CodeAddress at)
    {
        const machine::CodeAddress handler = m.vector(vector);
        m.code().map(at, "call trace", [this, &m, handler](machine::Registers& r) {
            calls.push_back({r.ah, r.al, r.dl, r.ch, r.cl, r.bx});
            if (answer && answer(r)) return;
            m.call(handler, r, "call trace");
        });
        m.set_vector(vector, at);
    }
    int count(const std::function<bool(const Call&)>& which) const
    {
        int n = 0;
        for (const Call& c : calls) n += which(c) ? 1 : 0;
        return n;
    }
};

inline constexpr machine::CodeAddress kDiskTrace{0xD000, 0x0013};
inline constexpr machine::CodeAddress kScreenTrace{0xD000, 0x0051};

// A freshly formatted medium of `type` in drive `unit` (None: the drive left empty); the door opened and closed.
inline void put_medium(ModelProgram& p, int unit, machine::FloppyType type)
{
    machine::FloppyDrive& d = p.machine().floppy(unit);
    d.eject();
    if (type == machine::FloppyType::None) return;
    d.insert(machine::DiskImage::blank(*machine::DiskImage::floppy_geometry(type)));
}

// The five bytes a parameter set writes, in table order (+4, +5, +7, +0Bh, +0Ch).
using SetBytes = std::array<std::uint8_t, 5>;
inline constexpr SetBytes k720kbSet{0x09, 0x2A, 0x50, 0x4F, 0x80};
inline constexpr SetBytes k144mbSet{0x12, 0x1B, 0x6C, 0x4F, 0x00};
inline constexpr SetBytes k12mbSet{0x0F, 0x1B, 0x54, 0x4F, 0x00};
// What the test's own table holds there before the program writes it.
inline constexpr SetBytes kUnwritten{0x11, 0x22, 0x33, 0x44, 0x55};

inline constexpr std::uint16_t kSetOffsets[] = {kDptSectors, kDptGap, kDptFormatGap, kDptLastTrack, kDptDataRate};

// The BIOS table copied into the log segment with `kUnwritten` in the set's bytes, INT 1EH pointing at the copy
// as MS-DOS points it at its own; then saved as the start-up saves it.
inline machine::CodeAddress move_parameter_table(ModelProgram& p)
{
    machine::Machine& m = p.machine();
    const machine::CodeAddress from = m.vector(0x1E);
    const machine::CodeAddress to{floppy::log_segment(p), 0x0400};
    for (std::uint16_t i = 0; i < 13; ++i) {
        m.write8(to.segment, static_cast<std::uint16_t>(to.offset + i),
                 m.read8(from.segment, static_cast<std::uint16_t>(from.offset + i)));
    }
    for (std::size_t i = 0; i < kUnwritten.size(); ++i) {
        m.write8(to.segment, static_cast<std::uint16_t>(to.offset + kSetOffsets[i]), kUnwritten[i]);
    }
    m.set_vector(0x1E, to);
    floppy::save_diskette_parameters(p);
    return to;
}

inline SetBytes set_bytes_at(machine::Machine& m, machine::CodeAddress table)
{
    SetBytes b{};
    for (std::size_t i = 0; i < b.size(); ++i) {
        b[i] = m.read8(table.segment, static_cast<std::uint16_t>(table.offset + kSetOffsets[i]));
    }
    return b;
}

inline std::vector<std::uint8_t> bytes_at(machine::Machine& m, machine::CodeAddress at, std::uint16_t count)
{
    std::vector<std::uint8_t> out;
    for (std::uint16_t i = 0; i < count; ++i) {
        out.push_back(m.read8(at.segment, static_cast<std::uint16_t>(at.offset + i)));
    }
    return out;
}

// The body waits for a key: the session goes idle with the screen as the body left it.
inline void wait_for_key(ModelProgram& p)
{
    machine::Registers r;
    r.ah = 0x00;
    p.interrupt(0x16, r);
}

} // namespace framework::media::testing
