// The I/O port bus: 64K byte ports, each claimed by at most one device.
//
// An unclaimed port reads FFh (a floating ISA bus) and ignores writes. The bus itself only dispatches and, when
// asked, records every access with its virtual time; what an access costs and the interrupt poll that follows it
// belong to the machine.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "machine/core/clock.h"

namespace machine {

class PortDevice {
public:
    virtual ~PortDevice() = default;
    virtual std::uint8_t in8(std::uint16_t port) = 0;
    virtual void out8(std::uint16_t port, std::uint8_t value) = 0;
    // A word access is two byte accesses unless the device knows better (the ATA data port does).
    virtual std::uint16_t in16(std::uint16_t port);
    virtual void out16(std::uint16_t port, std::uint16_t value);
    // A string of word accesses (REP INSW / REP OUTSW), its words low byte first: word by word unless the
    // device streams them (the ATA data port).
    virtual void in16_string(std::uint16_t port, std::span<std::uint8_t> out);
    virtual void out16_string(std::uint16_t port, std::span<const std::uint8_t> data);
};

struct PortAccess {
    std::uint16_t port;
    std::uint16_t value;
    bool write;
    std::uint8_t width; // 8 or 16
    Nanos time;
    friend bool operator==(const PortAccess&, const PortAccess&) = default;
};

class PortBus {
public:
    explicit PortBus(const Clock& clock);

    // Claims first..last inclusive. Claiming a port that another device holds is a wiring fault of ours.
    void claim(std::uint16_t first, std::uint16_t last, PortDevice* device);
    void release(std::uint16_t first, std::uint16_t last);
    PortDevice* owner(std::uint16_t port) const { return owners_[port]; }

    std::uint8_t in8(std::uint16_t port);
    void out8(std::uint16_t port, std::uint8_t value);
    std::uint16_t in16(std::uint16_t port);
    void out16(std::uint16_t port, std::uint16_t value);
    // A traced string goes word by word, so the trace shows every word.
    void in16_string(std::uint16_t port, std::span<std::uint8_t> out);
    void out16_string(std::uint16_t port, std::span<const std::uint8_t> data);

    void set_tracing(bool on) { tracing_ = on; }
    bool tracing() const { return tracing_; }
    const std::vector<PortAccess>& trace() const { return trace_; }
    void clear_trace() { trace_.clear(); }

private:
    void record(std::uint16_t port, std::uint16_t value, bool write, std::uint8_t width)
    {
        trace_.push_back(PortAccess{port, value, write, width, clock_.now()});
    }

    const Clock& clock_;
    std::array<PortDevice*, 0x10000> owners_{};
    bool tracing_ = false;
    std::vector<PortAccess> trace_;
};

} // namespace machine
