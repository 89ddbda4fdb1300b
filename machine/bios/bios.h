// The machine's firmware: the ROM image with the identity bytes, the BIOS data area, the interrupt services, and
// the power-on start that lays them out. Each service area is a class of its own (keyboard, video, time,
// system, printer, ...); this class owns them, hands out ROM code addresses and runs the start.
//
// It runs on the core, reaches most chips through their ports, and is handed the few it drives directly by the
// machine that carries them (BiosDevices), with the profile it was built for and the file of its setup store.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "machine/core/code_address.h"
#include "machine/core/native_code.h"

namespace machine {

class Core;
class Keyboard8042;
class Video;
class CmosRtc;
class FloppyDrive;
class PciBus;
struct Profile;
class KeyboardBios;
class VideoBios;
class TimeBios;
class SystemBios;
class PrinterBios;
class SerialBios;
class DiskBios;
class HardDiskBios;

// The chips the firmware drives directly rather than through their ports.
struct BiosDevices {
    Keyboard8042& keyboard;
    Video& video;
    CmosRtc& cmos;
    std::array<FloppyDrive*, 2> floppy; // drives 0 (A:) and 1 (B:)
    PciBus& pci;                        // what the maker's PCI relay reaches
};

class Bios {
public:
    static constexpr std::uint16_t kRomSegment = 0xF000;

    // `setup_store` empty: the setup items live in memory only.
    Bios(Core& core, const Profile& profile, BiosDevices devices, std::filesystem::path setup_store);
    ~Bios();
    Bios(const Bios&) = delete;
    Bios& operator=(const Bios&) = delete;

    Core& core() { return core_; }
    const Profile& profile() const { return profile_; }
    const BiosDevices& devices() const { return devices_; }
    const std::filesystem::path& setup_store() const { return setup_store_; }

    // The power-on start: ROM, data area, vectors, devices programmed as the BIOS leaves them.
    void post();
    // After a processor reset: where the shutdown code says to continue, or nothing to start afresh.
    std::optional<CodeAddress> after_cpu_reset();

    // A handler at a fresh code address in the ROM segment.
    CodeAddress place_code(std::string name, NativeFn fn);
    // The same, with vector `number` pointed at it.
    CodeAddress install_interrupt(std::uint8_t number, std::string name, NativeFn fn);

    // Where every vector the firmware serves no further leads (an IRET).
    CodeAddress default_handler() const { return default_handler_; }

    KeyboardBios& keyboard() { return *keyboard_; }
    VideoBios& video() { return *video_; }
    TimeBios& time() { return *time_; }
    SystemBios& system() { return *system_; }
    PrinterBios& printer() { return *printer_; }
    SerialBios& serial() { return *serial_; }
    DiskBios& disk() { return *disk_; }
    HardDiskBios& hard_disk() { return *hard_disk_; }

private:
    void install_default_vectors();
    void install_data_area();

    Core& core_;
    const Profile& profile_;
    BiosDevices devices_;
    std::filesystem::path setup_store_;
    std::uint16_t next_code_offset_;
    std::vector<std::pair<std::string, CodeAddress>> placed_;
    CodeAddress default_handler_{};
    std::unique_ptr<KeyboardBios> keyboard_;
    std::unique_ptr<VideoBios> video_;
    std::unique_ptr<TimeBios> time_;
    std::unique_ptr<SystemBios> system_;
    std::unique_ptr<PrinterBios> printer_;
    std::unique_ptr<SerialBios> serial_;
    std::unique_ptr<DiskBios> disk_;
    std::unique_ptr<HardDiskBios> hard_disk_;
};

} // namespace machine
