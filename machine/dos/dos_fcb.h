// The file control block services the older loaders use: open (0Fh), close (10h), find first and next (11h,
// 12h) and the random block read (27h).
//
// An FCB names its file by a drive byte (0 the current drive, 1 = A) and the 8+3 name, blank-padded; an extended
// FCB puts FFh, five reserved bytes and an attribute byte in front. The fields DOS keeps in it:
//   0Ch current block (word)  0Eh record size (word)  10h file size (dword)  14h date  16h time
//   18h-1Fh DOS's own: here the open file's slot, or a search's place  20h current record  21h random record
// The open files themselves are a few slots of the DOS layer (the oldest is closed when a new open needs room).
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "machine/core/memory.h"
#include "machine/core/registers.h"
#include "machine/dos/fat.h"

namespace machine::dos {

class DosKernel;

namespace fcb {
inline constexpr std::uint16_t kDrive = 0x00;
inline constexpr std::uint16_t kName = 0x01; // 11 bytes
inline constexpr std::uint16_t kCurrentBlock = 0x0C;
inline constexpr std::uint16_t kRecordSize = 0x0E;
inline constexpr std::uint16_t kFileSize = 0x10;
inline constexpr std::uint16_t kDate = 0x14;
inline constexpr std::uint16_t kTime = 0x16;
inline constexpr std::uint16_t kSlot = 0x18;       // slot + 1, 0 when not open
inline constexpr std::uint16_t kSlotCheck = 0x19;  // the slot's open count, low byte
inline constexpr std::uint16_t kFindAttributes = 0x0C; // a search's place, in an unopened FCB
inline constexpr std::uint16_t kFindIndex = 0x0D;
inline constexpr std::uint16_t kFindCluster = 0x0F;
inline constexpr std::uint16_t kFindFinished = 0x11;
inline constexpr std::uint16_t kCurrentRecord = 0x20;
inline constexpr std::uint16_t kRandomRecord = 0x21;
inline constexpr std::uint8_t kExtended = 0xFF;
} // namespace fcb

class FcbServices {
public:
    static constexpr std::size_t kSlots = 8;

    explicit FcbServices(DosKernel& kernel) : kernel_(kernel) {}

    void reset();

    void open(Registers& r);        // 0Fh
    void close(Registers& r);       // 10h
    void find_first(Registers& r);  // 11h
    void find_next(Registers& r);   // 12h
    void block_read(Registers& r);  // 27h

private:
    struct Slot {
        FatFile file;
        std::uint8_t drive = 0;
        std::uint8_t serial = 0;
        std::uint64_t last_use = 0;
    };
    // The FCB at DS:DX (past an extended prefix) and the attribute the prefix gives.
    RecordView body(const Registers& r, std::uint8_t* attributes = nullptr);
    std::uint8_t drive_of(const RecordView& f);
    Slot* slot_of(const RecordView& f);
    void store_found(const Registers& r, std::uint8_t drive, const FoundEntry& found);

    DosKernel& kernel_;
    std::array<std::optional<Slot>, kSlots> slots_;
    std::uint64_t uses_ = 0;
    std::uint8_t serial_ = 0;
};

} // namespace machine::dos
