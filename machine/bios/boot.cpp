#include "machine/bios/boot.h"

#include "machine/bios/bios.h"

namespace machine {

Runner::Boot firmware_boot(std::function<int(Machine&)> program)
{
    return [program = std::move(program)](Machine& m) {
        m.post();
        return program(m);
    };
}

Runner::ResetHandler firmware_reset()
{
    return [](Machine& m) { return m.bios().after_cpu_reset(); };
}

} // namespace machine
