// The `ScreenService`, software interrupt 51H: every text a model program shows, every line it reads, the
// number conversions and the waits go through it. Its register interface is fixed, service by service, since
// the device test modules and auxiliary programs call it too: AH selects the service, BX, CX, DX, SI, DI and BP
// come back as they went in, AX carries the results, and the service reaches its own variables and the caller's
// texts and buffers through DS (AH=08h and AH=10h write through ES), so callers run with DS = ES = the image.
#pragma once

#include <cstdint>

#include "machine/core/memory.h"
#include "machine/core/registers.h"

namespace framework {
class ModelProgram;
}

namespace framework::screen {

inline constexpr std::uint8_t kVector = 0x51;

// The INT 51H handler.
void service_entry(ModelProgram& p, machine::Registers& r);

// AH=00h as a near routine: the record list at `segment`:`list`, with the display-off handling first and the
// break poll last. Usable before the vector is installed.
void show_records(ModelProgram& p, std::uint16_t segment, std::uint16_t list);

// The count of services the program has (AH at or above it does nothing).
std::uint8_t service_count(const ModelProgram& p);

// The service's own variables as a caller's data segment reaches them.
machine::RecordView service_vars(ModelProgram& p, std::uint16_t ds);

} // namespace framework::screen
