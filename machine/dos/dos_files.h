// The open files of the system and the handles programs know them by (INT 21H AH=3Ch-46h, 57h, 5Bh).
//
// The system file table holds counted references to open FAT files and to the character devices CON, AUX, PRN
// and NUL. Each program's handle table is bytes in its PSP (20 entries at the far pointer of PSP+34h, FFh for a
// closed handle), each entry the number of a system table entry; a child gets its parent's handles (but those
// opened "not inherited"), and a program's end closes all of its own. The first program's handles 0, 1 and 2 are
// the console, 3 AUX and 4 PRN. A file opened by name of a device (in any directory, with any extension) is that
// device, as in DOS.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "machine/core/memory.h"
#include "machine/core/registers.h"
#include "machine/dos/fat.h"

namespace machine {
class Core;
}

namespace machine::dos {

class DosKernel;
class DosConsole;

enum class CharDevice : std::uint8_t { console, aux, printer, nul };

// The device a file name names ("PRN", "A:\DIR\CON.TXT"), if any.
std::optional<CharDevice> device_named(std::string_view path);

// A path as a program passes it: ASCIIZ in simulated memory, at most `max` characters, the blanks at its end
// dropped as DOS drops them (the suite's loaders pad a name to its table's width).
std::string read_path(Core& machine, std::uint16_t segment, std::uint16_t offset, std::size_t max = 128);

class FileTable {
public:
    static constexpr std::size_t kFiles = 40;

    FileTable(DosKernel& kernel, DosConsole& console);

    // Every file closed; the three devices of the standard handles open.
    void reset();
    // Handles 0-4 of the first program.
    void set_standard_handles(std::uint16_t psp);
    // The child's handle table from its parent's.
    void inherit(std::uint16_t parent, std::uint16_t child);
    // Every handle of `psp` closed.
    void close_all(std::uint16_t psp);

    void create(Registers& r);          // 3Ch
    void create_new(Registers& r);      // 5Bh
    void open(Registers& r);            // 3Dh
    void close(Registers& r);           // 3Eh
    void read(Registers& r);            // 3Fh
    void write(Registers& r);           // 40h
    void seek(Registers& r);            // 42h
    void ioctl(Registers& r);           // 44h
    void duplicate(Registers& r);       // 45h
    void force_duplicate(Registers& r); // 46h
    void file_time(Registers& r);       // 57h

private:
    struct OpenFile {
        std::optional<CharDevice> device{}; // none: a file
        std::uint8_t drive = 0;
        FatFile file{};
        std::uint8_t mode = 0; // the open's AL: access in bits 0-2, bit 7 = not inherited
        int references = 0;
        bool written = false;
    };

    RecordView handles(std::uint16_t psp);
    std::uint16_t handle_count(std::uint16_t psp);
    // The entry behind a handle of the current program, with its table index.
    OpenFile* entry(std::uint16_t handle, std::uint8_t* index = nullptr);
    // A free system table entry and a free handle of the current program, the file put in.
    void give_handle(Registers& r, OpenFile file);
    void release(std::uint8_t index);
    void open_path(Registers& r, std::uint8_t mode, bool create, std::uint8_t attributes, CreateMode how);
    std::vector<std::uint8_t> read_device(const Registers& entry, CharDevice device, std::size_t count);
    std::size_t write_device(const Registers& entry, CharDevice device, std::span<const std::uint8_t> bytes);
    bool print(std::uint8_t c);

    DosKernel& kernel_;
    DosConsole& console_;
    std::array<OpenFile, kFiles> files_;
};

} // namespace machine::dos
