/*
 * Each routine here brackets its item calls between an open and a close, all made through one
 * helper that loads AX, BX and CX and raises INT 15H. The values live in the BIOS store, and
 * nothing is remembered between calls. Three of the line-run preparations treat item 0105h reading
 * 1 as a sign that the work is done and skip their conditional writes.
 */
#include "factory/setup_items.h"

#include "machine/assembly/machine.h"

namespace factory {

namespace {

constexpr std::uint16_t kOpen = 0x44F1;
constexpr std::uint16_t kClose = 0x44F2;
constexpr std::uint16_t kRead = 0x44F3;
constexpr std::uint16_t kWrite = 0x44F4;
constexpr std::uint16_t kBeforeWrites = 0x44F5;

constexpr std::uint16_t kItem0100 = 0x0100;
constexpr std::uint16_t kItem0101 = 0x0101;
constexpr std::uint16_t kItem0102 = 0x0102;
constexpr std::uint16_t kItem0105 = 0x0105;
constexpr std::uint16_t kItem011F = 0x011F;

constexpr std::uint8_t kCmosIndex = 0x70;
constexpr std::uint8_t kCmosData = 0x71;
constexpr std::uint8_t kRequestRegister = 0x3E;
constexpr std::uint8_t kRequestBits = 0x07;

// One setup-item call; CX as the BIOS left it.
std::uint16_t setup_call(machine::Machine& m, std::uint16_t function, std::uint16_t item = 0, std::uint16_t value = 0)
{
    // A read enters with CX = 0, so a BIOS that leaves CX alone on failure yields 0, which counts
    // as not set.
    machine::Registers r;
    r.ax = function;
    r.bx = item;
    r.cx = value;
    m.interrupt(0x15, r);
    return r.cx;
}

// A failed read leaves in CX whatever the BIOS returned: anything but 1 leads to the writes.
bool item_0105_set(machine::Machine& m) { return setup_call(m, kRead, kItem0105) == 1; }

} // namespace

void prepare_setup_for_line_run_0105_only(machine::Machine& m)
{
    setup_call(m, kOpen);
    if (!item_0105_set(m)) {
        setup_call(m, kBeforeWrites);
        setup_call(m, kWrite, kItem0105, 1);
    }
    setup_call(m, kClose);
}

void prepare_setup_for_line_run_by_cmos(machine::Machine& m, CmosPreparation form)
{
    // An interrupt handler that selected another CMOS register between the two port accesses would
    // make the read return the wrong byte.
    m.cpu().cli();
    m.out8(kCmosIndex, kRequestRegister);
    const std::uint8_t request = m.in8(kCmosData);
    // F8h AND 07h is 0, so no call is made; 04h AND 07h is 4, so the items are written.
    if ((request & kRequestBits) != 0) {
        setup_call(m, kOpen);
        setup_call(m, kWrite, kItem0101, 0);
        setup_call(m, kWrite, kItem0105, 1);
        if (form == CmosPreparation::AlsoItem0102) setup_call(m, kWrite, kItem0102, 0x0021);
        setup_call(m, kClose);
    }
    // Interrupts come back on here whatever state the caller had them in.
    m.cpu().sti();
}

void prepare_setup_for_line_run_clear_011f(machine::Machine& m)
{
    setup_call(m, kOpen);
    // Made ahead of the test of 0105h so that it happens on both paths.
    setup_call(m, kWrite, kItem011F, 0);
    if (!item_0105_set(m)) {
        setup_call(m, kBeforeWrites);
        setup_call(m, kWrite, kItem0101, 0);
        setup_call(m, kWrite, kItem0105, 1);
    }
    setup_call(m, kClose);
}

void prepare_setup_for_line_run(machine::Machine& m, LineRunItems form)
{
    setup_call(m, kOpen);
    if (!item_0105_set(m)) {
        // Has to precede the writes: where this call reloads defaults, a write made before it
        // would be lost.
        setup_call(m, kBeforeWrites);
        setup_call(m, kWrite, kItem0101, 0);
        setup_call(m, kWrite, kItem0105, 1);
        if (form == LineRunItems::AlsoItem0102) setup_call(m, kWrite, kItem0102, 1);
    }
    setup_call(m, kClose);
}

void prepare_setup_for_line_run_full(machine::Machine& m)
{
    struct Item {
        std::uint16_t number, value;
    };
    static constexpr Item kItems[] = {{0x0100, 1}, {0x0101, 0}, {0x0102, 1}, {0x0104, 0}, {0x0105, 1},
                                      {0x0106, 1}, {0x0110, 1}, {0x0115, 0}, {0x0122, 0}};
    setup_call(m, kOpen);
    setup_call(m, kBeforeWrites);
    for (const Item& i : kItems) setup_call(m, kWrite, i.number, i.value);
    setup_call(m, kClose);
}

void restore_setup_after_long_run(machine::Machine& m)
{
    setup_call(m, kOpen);
    // No write follows, so the items stay as this call leaves them.
    setup_call(m, kBeforeWrites);
    setup_call(m, kClose);
}

void set_setup_after_pcb_run(machine::Machine& m)
{
    setup_call(m, kOpen);
    // Without a 44F5h call here, the routine itself asks for no change to any other item.
    setup_call(m, kWrite, kItem0100, 1);
    setup_call(m, kClose);
}

} // namespace factory
