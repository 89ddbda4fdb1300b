// The machine's firmware: the ROM image with the identity bytes, the BIOS data area, the interrupt services, and
// the power-on start that lays them out. Each service area is a class of its own (keyboard, video, time,
// system, printer, ...); this class owns them, hands out ROM code addresses and runs the start.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "machine/core/code_address.h"
#include "machine/core/native_code.h"

namespace machine {

class Machine;
class KeyboardBios;
class VideoBios;
class TimeBios;
class SystemBios;
class PrinterBios;
class DiskBios;
class HardDiskBios;

class Bios {
public:
    static constexpr std::uint16_t kRomSegment = 0xF000;

    explicit Bios(Machine& machine);
    ~Bios();
    Bios(const Bios&) = delete;
    Bios& operator=(const Bios&) = delete;

    Machine& machine() { return machine_; }

    // The power-on start: ROM, data area, vectors, devices programmed as the BIOS leaves them.
    void post();
    // After a processor reset: where the shutdown code says to continue, or nothing to start afresh.
    std::optional<CodeAddress> after_cpu_reset();

    // A handler at a fresh code address in the ROM segment.
    CodeAddress place_code(std::string name, NativeFn fn);
    // The same, with vector `number` pointed at it.
    CodeAddress install_interrupt(std::uint8_t number, std::string name, NativeFn fn);

    KeyboardBios& keyboard() { return *keyboard_; }
    VideoBios& video() { return *video_; }
    TimeBios& time() { return *time_; }
    SystemBios& system() { return *system_; }
    PrinterBios& printer() { return *printer_; }
    DiskBios& disk() { return *disk_; }
    HardDiskBios& hard_disk() { return *hard_disk_; }

private:
    void install_default_vectors();
    void install_data_area();

    Machine& machine_;
    std::uint16_t next_code_offset_;
    std::vector<std::pair<std::string, CodeAddress>> placed_;
    std::unique_ptr<KeyboardBios> keyboard_;
    std::unique_ptr<VideoBios> video_;
    std::unique_ptr<TimeBios> time_;
    std::unique_ptr<SystemBios> system_;
    std::unique_ptr<PrinterBios> printer_;
    std::unique_ptr<DiskBios> disk_;
    std::unique_ptr<HardDiskBios> hard_disk_;
};

} // namespace machine
