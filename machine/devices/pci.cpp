#include "machine/devices/pci.h"

#include <algorithm>
#include <utility>

namespace machine {

PciBus::PciBus(const std::vector<Profile::Firmware::PciFunction>& functions)
{
    for (const auto& f : functions) {
        Function fn;
        fn.at = location(f.bus, f.device, f.function);
        fn.vendor_id = f.vendor_id;
        fn.device_id = f.device_id;
        fn.power_on[0] = static_cast<std::uint8_t>(f.vendor_id);
        fn.power_on[1] = static_cast<std::uint8_t>(f.vendor_id >> 8);
        fn.power_on[2] = static_cast<std::uint8_t>(f.device_id);
        fn.power_on[3] = static_cast<std::uint8_t>(f.device_id >> 8);
        for (const auto& r : f.registers) fn.power_on[r.offset] = r.value;
        // The profile reader keeps one function per location; a later one still wins here.
        std::erase_if(functions_, [&](const Function& g) { return g.at == fn.at; });
        functions_.push_back(fn);
    }
    std::sort(functions_.begin(), functions_.end(), [](const Function& a, const Function& b) { return a.at < b.at; });
    reset();
}

void PciBus::reset()
{
    for (auto& f : functions_) f.config = f.power_on;
}

std::optional<PciBus::Location> PciBus::find(std::uint16_t vendor_id, std::uint16_t device_id,
                                             std::uint16_t index) const
{
    for (const auto& f : functions_) {
        if (f.vendor_id != vendor_id || f.device_id != device_id) continue;
        if (index-- == 0) return f.at;
    }
    return std::nullopt;
}

const PciBus::Function* PciBus::function_at(Location at) const
{
    const auto it = std::find_if(functions_.begin(), functions_.end(), [at](const Function& f) { return f.at == at; });
    return it == functions_.end() ? nullptr : &*it;
}

PciBus::Function* PciBus::function_at(Location at)
{
    return const_cast<Function*>(std::as_const(*this).function_at(at));
}

std::uint8_t PciBus::read8(Location at, std::uint8_t reg) const
{
    const Function* f = function_at(at);
    return f ? f->config[reg] : 0xFF;
}

std::uint16_t PciBus::read16(Location at, std::uint8_t reg) const
{
    return static_cast<std::uint16_t>(read8(at, reg) | read8(at, static_cast<std::uint8_t>(reg + 1)) << 8);
}

std::uint32_t PciBus::read32(Location at, std::uint8_t reg) const
{
    return read16(at, reg) | static_cast<std::uint32_t>(read16(at, static_cast<std::uint8_t>(reg + 2))) << 16;
}

void PciBus::write8(Location at, std::uint8_t reg, std::uint8_t value)
{
    Function* f = function_at(at);
    if (!f) return;
    f->config[reg] = value;
    if (config_written) config_written(at, reg, value);
}

void PciBus::write16(Location at, std::uint8_t reg, std::uint16_t value)
{
    write8(at, reg, static_cast<std::uint8_t>(value));
    write8(at, static_cast<std::uint8_t>(reg + 1), static_cast<std::uint8_t>(value >> 8));
}

void PciBus::write32(Location at, std::uint8_t reg, std::uint32_t value)
{
    write16(at, reg, static_cast<std::uint16_t>(value));
    write16(at, static_cast<std::uint8_t>(reg + 2), static_cast<std::uint16_t>(value >> 16));
}

} // namespace machine
