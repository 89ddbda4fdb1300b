// The register pairs the firmware readers go through: the system controller's (index port E4h, data port E5h)
// and the chipset's configuration pair (1882h, 1883h). Each access runs with interrupts off, so that no handler
// moves the index between the two port accesses.
#pragma once

#include <cstdint>

namespace framework {
class ModelProgram;
}

namespace framework::sysconfig {

inline constexpr std::uint16_t kSysIndexPort = 0xE4;
inline constexpr std::uint16_t kSysDataPort = 0xE5;
inline constexpr std::uint16_t kChipsetIndexPort = 0x1882;
inline constexpr std::uint16_t kChipsetDataPort = 0x1883;

void write_sys_register(ModelProgram& p, std::uint8_t reg, std::uint8_t value);
std::uint8_t read_sys_register(ModelProgram& p, std::uint8_t reg);

void write_chipset_register(ModelProgram& p, std::uint8_t reg, std::uint8_t value);
std::uint8_t read_chipset_register(ModelProgram& p, std::uint8_t reg);

// Any index/data pair whose data port follows its index port.
void write_indexed(ModelProgram& p, std::uint16_t index_port, std::uint8_t reg, std::uint8_t value);
std::uint8_t read_indexed(ModelProgram& p, std::uint16_t index_port, std::uint8_t reg);

// Interrupts off until the end of the scope, then as they were: a caller that already runs with them off (a
// reader between its own CLI and STI) keeps them off.
class InterruptsOff {
public:
    explicit InterruptsOff(ModelProgram& p);
    ~InterruptsOff();
    InterruptsOff(const InterruptsOff&) = delete;
    InterruptsOff& operator=(const InterruptsOff&) = delete;

private:
    ModelProgram& p_;
    bool was_on_;
};

} // namespace framework::sysconfig
