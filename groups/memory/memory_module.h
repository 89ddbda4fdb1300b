// MEMORY TEST, test group 2 (item codes 21h-2Fh, log name "RAM"): the machine's main memory. Base memory in real
// mode block by block (constant data, address pattern, refresh), extended memory in protected mode one 64 KB
// window per processor reset (protected mode, memory module), and the processor cache by timing.
//
// The handler masks the non-maskable interrupt for the whole test (CMOS index 8Fh) and resets the parity and
// channel-check latches; parity errors are found by polling port 61h after each block. Every sub-test ends
// through the group's normal end, which resets the latches and unmasks the NMI again.
#pragma once

#include "framework/module/module_definition.h"
#include "groups/memory/memory_form.h"

namespace groups::memory {

framework::module::ModuleDefinition memory_module(const MemoryForm& form);

} // namespace groups::memory
