// The CMOS memory and real-time clock (an MC146818-style chip): 128 battery-backed bytes behind index port 70h
// and data port 71h.
//
// Port 70h (write only; reads float at FFh) takes the register index in bits 6-0; bit 7 masks the processor's
// NMI, which the board takes from here through `nmi_mask`. Port 71h reads and writes the selected register.
//
//   00h-09h  seconds, alarm seconds, minutes, alarm minutes, hours, alarm hours, day of week (1 = Sunday), day of
//            month, month, year: BCD or binary, 24- or 12-hour (bit 7 of the hours = PM), as register B says
//   0Ah      status A: bit 7 update in progress (read only), bits 6-4 divider (010 = running, 11x = held),
//            bits 3-0 periodic rate (0 = none, 3-15 = 8192 Hz down to 2 Hz, 1 and 2 = 256 and 128 Hz)
//   0Bh      status B: bit 7 SET (updates stopped), 6 PIE, 5 AIE, 4 UIE, 3 SQWE, 2 DM (binary), 1 24-hour, 0 DSE
//   0Ch      status C (read only, cleared by a read): bit 7 IRQF, 6 PF, 5 AF, 4 UF
//   0Dh      status D (read only): bit 7 valid RAM and time
//   0Eh-7Fh  RAM: 0Eh diagnostic status, 0Fh shutdown code, 10h-2Dh the standard configuration (10h floppy types,
//            12h hard-disk types, 14h equipment, 15h/16h base KB, 17h/18h extended KB, 19h/1Ah hard-disk
//            extended types), 2Eh/2Fh their checksum (high, low), 30h/31h extended KB, 32h century (BCD)
//
// The clock counts on virtual time: once a second of the divider chain the time and date move on (midnight, month
// ends, leap years; the century byte 32h is carried along with the year), and the update-in-progress bit is high
// for the 244 us before each update. The update itself takes no time here, so a program that sees the bit clear
// always has 244 us to read a consistent time, as on the chip. Programs that set the clock move these registers,
// never the virtual clock. Register C's flags are set by the updates, the alarm matches and the periodic rate;
// IRQF, the chip's interrupt output, drives IRQ 8 through `irq8` whenever an enabled flag is set.
//
// Life cycle: a machine built without a CMOS file gets a fresh battery: the standard configuration the profile's
// machine has, with its checksum, and the clock at the profile's start moment. A power cycle keeps every byte
// and the clock keeps running through it; `reset` is the chip's RESET pin (interrupt enables and flags off).
// Between runs the work folder keeps the bytes (`save`/`load`); each run starts the clock again at the profile's
// start moment, since nothing says how long the machine stood switched off. A file that is missing, damaged or
// made for another machine (another standard configuration) leaves the fresh battery.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

#include "machine/core/clock.h"
#include "machine/core/device.h"
#include "machine/core/port_bus.h"
#include "machine/profile/profile.h"

namespace machine {

class CmosRtc : public PortDevice, public Device {
public:
    // Register indexes the firmware names.
    static constexpr int kSeconds = 0x00;
    static constexpr int kSecondsAlarm = 0x01;
    static constexpr int kMinutes = 0x02;
    static constexpr int kMinutesAlarm = 0x03;
    static constexpr int kHours = 0x04;
    static constexpr int kHoursAlarm = 0x05;
    static constexpr int kDayOfWeek = 0x06;
    static constexpr int kDayOfMonth = 0x07;
    static constexpr int kMonth = 0x08;
    static constexpr int kYear = 0x09;
    static constexpr int kStatusA = 0x0A;
    static constexpr int kStatusB = 0x0B;
    static constexpr int kStatusC = 0x0C;
    static constexpr int kStatusD = 0x0D;
    static constexpr int kDiagnosticStatus = 0x0E;
    static constexpr int kShutdownCode = 0x0F;
    static constexpr int kFloppyTypes = 0x10;
    static constexpr int kHardDiskTypes = 0x12;
    static constexpr int kEquipment = 0x14;
    static constexpr int kBaseMemoryLow = 0x15;
    static constexpr int kExtendedMemoryLow = 0x17;
    static constexpr int kHardDiskExtendedType = 0x19; // 19h drive C, 1Ah drive D
    static constexpr int kChecksumHigh = 0x2E;
    static constexpr int kChecksumLow = 0x2F;
    static constexpr int kExtendedMemoryFoundLow = 0x30;
    static constexpr int kCentury = 0x32;

    // Status bits.
    static constexpr std::uint8_t kUip = 0x80;      // A
    static constexpr std::uint8_t kSet = 0x80;      // B
    static constexpr std::uint8_t kPie = 0x40;      // B
    static constexpr std::uint8_t kAie = 0x20;      // B
    static constexpr std::uint8_t kUie = 0x10;      // B
    static constexpr std::uint8_t kBinary = 0x04;   // B
    static constexpr std::uint8_t kHours24 = 0x02;  // B
    static constexpr std::uint8_t kIrqf = 0x80;     // C
    static constexpr std::uint8_t kPf = 0x40;       // C
    static constexpr std::uint8_t kAf = 0x20;       // C
    static constexpr std::uint8_t kUf = 0x10;       // C
    static constexpr std::uint8_t kChecksumBad = 0x40; // diagnostic status 0Eh

    static constexpr Nanos kUpdateWarning = 244 * kMicrosecond;
    // The divider starts its first second this long after it is let go.
    static constexpr Nanos kFirstUpdateDelay = 500 * kMillisecond;

    CmosRtc(Clock& clock, const Profile& profile);
    CmosRtc(const CmosRtc&) = delete;
    CmosRtc& operator=(const CmosRtc&) = delete;

    // The RESET pin at power-on: interrupt enables, square wave and flags off; the battery-backed bytes stay.
    std::vector<PortRange> ports() const override { return {{0x70, 0x71}}; }
    void reset() override;

    std::uint8_t in8(std::uint16_t port) override;
    void out8(std::uint16_t port, std::uint8_t value) override;

    // Registers as the board's own firmware reaches them, without port cycles or their time. `byte` is a look:
    // register C keeps its flags. `set_byte` is a write as through port 71h.
    std::uint8_t byte(int index);
    void set_byte(int index, std::uint8_t value);
    // The NMI mask bit of the last index written, so the firmware can keep the caller's choice.
    bool nmi_masked() const { return nmi_masked_; }

    // The checksum of 10h-2Dh against 2Eh/2Fh.
    bool checksum_good() const;
    void store_checksum();
    // The standard configuration bytes (10h-2Dh, 30h/31h) as the profile's machine has them, with the checksum:
    // what the firmware's setup defaults hold.
    void load_defaults();

    // Kept in the work folder between runs. `load` answers whether the file was taken; anything else leaves the
    // fresh battery. `save` throws std::runtime_error when the file cannot be written.
    bool load(const std::filesystem::path& file);
    void save(const std::filesystem::path& file) const;

    std::function<void(bool level)> irq8;
    std::function<void(bool masked)> nmi_mask;

private:
    // Time and date as counted, decoded from the registers (hours 0-23 whatever the register format).
    struct Calendar {
        int second, minute, hour, weekday, day, month, year, century;
    };

    bool binary() const { return ram_[kStatusB] & kBinary; }
    bool hours24() const { return ram_[kStatusB] & kHours24; }
    bool divider_running() const { return (ram_[kStatusA] & 0x70) == 0x20; }
    bool counting() const { return divider_running() && !(ram_[kStatusB] & kSet); }

    int decode(std::uint8_t raw) const;
    std::uint8_t encode(int value) const;
    int decode_hours(std::uint8_t raw) const;
    std::uint8_t encode_hours(int hour) const;
    Calendar read_calendar() const;
    void write_calendar(const Calendar& was, const Calendar& now);
    void set_calendar(const DateTime& moment);
    bool alarm_matches(const Calendar& c) const;
    bool alarm_can_match() const;

    // Brings registers and flags up to the present, then the interrupt output and its next event.
    void sync();
    void count_seconds(std::uint64_t seconds);
    std::uint64_t periodic_edges_until(Nanos t) const;
    Nanos next_periodic_edge() const;
    void update_irq();
    void schedule();

    std::uint8_t read_register(int index);
    void write_register(int index, std::uint8_t value);
    void write_status_a(std::uint8_t value);
    void write_status_b(std::uint8_t value);

    Clock& clock_;
    Clock::TimerId timer_;
    DateTime start_;
    std::array<std::uint8_t, 128> defaults_{}; // the fresh battery, clock at the start moment
    std::array<std::uint8_t, 128> ram_{};      // 0Ch holds the flags PF, AF, UF
    std::uint8_t index_ = 0;
    bool nmi_masked_ = false;
    bool irq_level_ = false;

    // The divider chain: whole seconds end at origin_ + k s (k >= 1), periodic edges at origin_ + a multiple of
    // the rate's period. Kept signed: a divider let go at time t starts at t + 500 ms - 1 s.
    std::int64_t origin_ = 0;
    Nanos next_update_ = kSecond;
    Nanos synced_to_ = 0;
};

} // namespace machine
