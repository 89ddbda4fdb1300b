// BIOS services: system. INT 11H (the equipment word at 40:10h), INT 12H (the base memory size at 40:13h) and
// INT 15H, the AT system services the programs call:
//   4Fh keyboard intercept, 83h event wait, 85h SysReq, 86h wait, 87h block move, 88h extended memory size,
//   89h switch to protected mode, 90h/91h device busy / interrupt complete, C0h configuration table,
//   E801h memory sizes,
// and the maker's extensions on the same vector: the setup items (AX=44F1h-44F5h) and the PCI relay
// (AX=44FEh/44FFh, PCI BIOS functions in BX). Anything else answers carry set with AH=86h.
//
// State of this area: the setup items (kept for the machine's life, see setup_items.h), the PCI functions
// (back to the profile's contents at every start of the firmware), and the one event wait that AH=83h arms.
// A profile's "bios.protected_mode_refused" fault makes AH=89h refuse the switch as a firmware without it does.
#pragma once

#include <cstdint>

#include "machine/bios/setup_items.h"
#include "machine/core/clock.h"
#include "machine/core/registers.h"
#include "machine/devices/pci.h"

namespace machine {

class Bios;
class Core;

class SystemBios {
public:
    // Status in AH with the carry set.
    static constexpr std::uint8_t kUnsupported = 0x86;
    static constexpr std::uint8_t kA20Failed = 0xFF;   // AH=89h
    static constexpr std::uint8_t kMoveFault = 0x02;   // AH=87h: the move ran past a descriptor's limit
    static constexpr std::uint8_t kEventBusy = 0x80;   // AH=83h: a wait is armed already
    // The 24-bit AT address space ends at 16 MB: AH=88h and the first half of E801h count up to here.
    static constexpr std::uint16_t kBelow16MbKb = 0x3C00;

    explicit SystemBios(Bios& bios);

    // Lays out this area's vectors and data at the power-on start.
    void install();

    SetupItems& setup_items() { return setup_items_; }
    PciBus& pci() { return pci_; }

private:
    Core& core();
    void int15(Registers& r);
    void event_wait(Registers& r);
    void wait(Registers& r);
    void block_move(Registers& r);
    void extended_memory_size(Registers& r);
    void switch_to_protected_mode(Registers& r);
    void memory_sizes(Registers& r);
    void setup_item_call(Registers& r);
    void pci_relay(Registers& r);
    bool enable_a20();
    void reprogram_pics(std::uint8_t master_base, std::uint8_t slave_base);
    void event_wait_ended();

    Bios& bios_;
    SetupItems setup_items_;
    PciBus& pci_;
    Clock::TimerId event_timer_ = -1;
    bool refuses_protected_mode_ = false;
};

} // namespace machine
