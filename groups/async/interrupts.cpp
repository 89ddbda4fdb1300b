/*
 * Proves that each serial channel can raise its transmitter interrupt on the IRQ line belonging to
 * its base address. map_interrupt_handlers has to run first, since interrupt_test points vectors
 * 0Bh to 0Dh at the code addresses mapped there. For one channel at a time the test switches the
 * interrupt on, polls a flag byte and switches it off again. Handlers and test share only the
 * module's variables: kIrqChannel tells a handler which UART to quiet, and kIrqFlags tells the
 * test which line fired.
 */
#include <string>

#include "framework/image/variables.h"
#include "groups/async/async_texts.h"
#include "groups/async/subtests.h"

namespace groups::async {

namespace {

constexpr std::uint8_t kFirstVector = 0x0B; // IRQ 3, 4, 5
constexpr int kFirstLine = 3;
// Bits 3, 4 and 5 of the interrupt mask: 08h + 10h + 20h = 38h. The failure reports also give it
// as their expected byte.
constexpr std::uint8_t kLinesMasked = 0x38;
constexpr std::uint16_t kPicCommand = 0x20, kPicMask = 0x21;
constexpr std::uint8_t kEndOfInterrupt = 0x20;
constexpr std::uint16_t kIer = 1, kLsr = 5, kMcr = 4, kMsr = 6;
constexpr std::uint8_t kTransmitterInterrupt = 0x02;
// DTR 01h, RTS 02h and OUT2 08h; on a PC the UART's interrupt reaches the bus only while OUT2 is
// on.
constexpr std::uint8_t kDtrRtsOut2 = 0x0B;
constexpr machine::Nanos kLineWait = 4 * 65536 * kRegisterReadTime;
constexpr std::uint16_t kInterruptTicks = 48;
constexpr machine::Nanos kFlagPoll = 100 * machine::kMicrosecond;
constexpr std::uint8_t kMaxChannels = 3;

std::uint16_t at(std::uint16_t base, std::uint16_t reg) { return static_cast<std::uint16_t>(base + reg); }

std::string result_line(std::uint8_t channel, std::string_view mark, std::optional<int> irq)
{
    const char digit = irq ? static_cast<char>('0' + *irq) : ' ';
    return "Channel#" + std::string(1, static_cast<char>('1' + channel)) + " = " + std::string(mark) + " (IRQ" +
           std::string(1, digit) + ")";
}

// Each vector takes four bytes, offset first: IRQ 4 (k = 1) is saved at +4 and +6. Interrupts stay
// off so that none goes through a half-changed table.
void save_and_install_vectors(State& s)
{
    machine::Machine& m = s.machine();
    Module& mod = s.module;
    m.cpu().cli();
    for (std::uint8_t k = 0; k < 3; ++k) {
        const auto vector = static_cast<std::uint8_t>(kFirstVector + k);
        const machine::CodeAddress was = m.vector(vector);
        s.v.set_word(var::kSavedVectors + 4u * k, was.offset);
        s.v.set_word(var::kSavedVectors + 4u * k + 2, was.segment);
        mod.keep_vector(vector);
        m.set_vector(vector, {mod.program().segment(), s.code_offset(code::kHandlers + code::kHandlerBytes * k)});
    }
    m.cpu().sti();
}

void restore_vectors(State& s)
{
    machine::Machine& m = s.machine();
    m.cpu().cli();
    for (std::uint8_t k = 0; k < 3; ++k) {
        m.set_vector(static_cast<std::uint8_t>(kFirstVector + k),
                     {s.v.word(var::kSavedVectors + 4u * k + 2), s.v.word(var::kSavedVectors + 4u * k)});
    }
    m.cpu().sti();
}

// The channel's transmitter interrupt on, its line unmasked, one character sent straight to the UART.
void raise_interrupt(State& s, std::uint16_t base, int irq)
{
    machine::Machine& m = s.machine();
    m.cpu().cli();
    m.out8(at(base, kIer), kTransmitterInterrupt);
    // Ends a level left in service, which would hold back lines of equal or lower priority.
    m.out8(kPicCommand, kEndOfInterrupt);
    m.out8(kPicMask, static_cast<std::uint8_t>(m.in8(kPicMask) & ~irq_bit(irq)));
    m.out8(at(base, kMcr), kDtrRtsOut2);
    // A time-out here is not reported. The character is then not sent, but a holding register that
    // is already empty can still raise the interrupt, and own_interrupt_came alone decides.
    if (wait_port_bits(m, at(base, kMsr), kDsr | kCts, kLineWait) &&
        wait_port_bits(m, at(base, kLsr), kHoldingEmpty, kLineWait)) {
        m.out8(base, s.get(var::kSendText));
    }
    // Cleared while interrupts are still off, so a flag from an earlier channel cannot pass this
    // one; a pending interrupt is taken after sti.
    s.put(var::kIrqFlags, 0);
    m.cpu().sti();
}

// Up to 48 ticks for the channel's own line; SysReq abandons the test.
bool own_interrupt_came(State& s, int irq)
{
    machine::Machine& m = s.machine();
    machine::RecordView framework_vars = s.module.program().vars();
    const std::uint16_t start = tick_count(m);
    for (;;) {
        if (framework_vars.byte(framework::vars::kSysReqFlag)) {
            framework_vars.set_byte(framework::vars::kSysReqFlag, 0);
            // This way out passes neither switch_off nor restore_vectors, so putting things back
            // rests on the earlier keep_vector and keep_port calls.
            s.module.abort_to_menu();
        }
        if (s.get(var::kIrqFlags) & irq_bit(irq)) return true;
        // The 16-bit difference survives a wrap of the count: from FFF0h to 0020h is 30h, the full
        // 48 ticks.
        if (static_cast<std::uint16_t>(tick_count(m) - start) >= kInterruptTicks) return false;
        m.wait(kFlagPoll);
    }
}

void switch_off(State& s, std::uint16_t base, int irq)
{
    machine::Machine& m = s.machine();
    m.cpu().cli();
    m.out8(at(base, kIer), 0);
    m.out8(at(base, kMcr), 0);
    m.out8(kPicMask, static_cast<std::uint8_t>(m.in8(kPicMask) | kLinesMasked | irq_bit(irq)));
    m.cpu().sti();
}

} // namespace

void map_interrupt_handlers(State& s)
{
    Module& m = s.module;
    machine::Machine& mc = m.machine();
    const std::uint32_t variables = m.variables().base();
    for (std::uint8_t k = 0; k < 3; ++k) {
        const machine::CodeAddress handler{m.program().segment(), s.code_offset(code::kHandlers + code::kHandlerBytes * k)};
        // The handler captures the machine and the variables' base, not the State, so it does not
        // depend on that object's lifetime.
        mc.code().map(handler, "ASYNC TEST IRQ " + std::to_string(kFirstLine + k) + " handler",
                      [&mc, variables, k](machine::Registers&) {
                          machine::RecordView v(mc.memory(), variables);
                          v.set_byte(var::kIrqFlags, static_cast<std::uint8_t>(v.byte(var::kIrqFlags) | irq_bit(kFirstLine + k)));
                          v.set_byte(var::kIrqRecords + k, static_cast<std::uint8_t>(v.byte(var::kIrqRecords + k) + 1));
                          // The UART this test switched on, wherever the BIOS has it.
                          const std::uint16_t base = port_base(mc, v.byte(var::kIrqChannel));
                          // Limits the channel to one interrupt, even when it arrives on the wrong
                          // line. Base 0 is skipped, as the write would land on port 1.
                          if (base) mc.out8(static_cast<std::uint16_t>(base + kIer), 0);
                          mc.out8(kPicCommand, kEndOfInterrupt);
                      },
                      m.program().owner());
    }
}

void interrupt_test(State& s)
{
    Module& m = s.module;
    machine::Machine& mc = s.machine();
    machine::Registers r;
    mc.interrupt(0x11, r);
    // Bits 9 to 11 of the equipment word count the serial ports: 0400h gives 2. The cap matches
    // the three saved vectors.
    const std::uint8_t count = std::min<std::uint8_t>(static_cast<std::uint8_t>((r.ax >> 9) & 7), kMaxChannels);
    s.put(var::kChannelCount, count);
    for (std::uint8_t k = 0; k < 3; ++k) s.put(var::kIrqRecords + k, 0);
    m.keep_port(kPicMask);
    save_and_install_vectors(s);
    for (std::uint8_t n = 0; n < count; ++n)
        show_text(m, static_cast<std::uint8_t>(text::kResultRow + n), 0,
                  result_line(n, "ON", irq_of_base(port_base(mc, n))));

    for (std::uint8_t n = 0; n < count; ++n) {
        clear(m, text::kFieldRow, 0, 5 * 80);
        show_text(m, text::kFieldRow, text::kFieldColumn, "[ Channel#" + std::string(1, static_cast<char>('1' + n)) + " ]");
        s.put(var::kChannel, n);
        s.put(var::kIrqChannel, n);
        init_port(mc, n, s.parameters());
        const std::uint16_t base = port_base(mc, n);
        const std::optional<int> irq = irq_of_base(base);
        const auto row = static_cast<std::uint8_t>(text::kResultRow + n);
        if (!irq) {
            // A port where this board has no interrupt line for it cannot pass.
            show_text(m, row, 0, result_line(n, "NG", irq));
            // The vectors go back before the report, because a failure can end in HALT OPERATION.
            restore_vectors(s);
            report_failure(s, {kCompareError, kLinesMasked, s.get(var::kIrqFlags)});
        }
        m.keep_port(at(base, kIer));
        m.keep_port(at(base, kMcr));
        raise_interrupt(s, base, *irq);
        const bool came = own_interrupt_came(s, *irq);
        // Done before the verdict is used, so the UART is quiet and its line masked on a pass and
        // on a failure.
        switch_off(s, base, *irq);
        show_text(m, row, 0, result_line(n, came ? "OK" : "NG", irq));
        if (!came) {
            restore_vectors(s);
            report_failure(s, {kCompareError, kLinesMasked, s.get(var::kIrqFlags)});
        }
    }
    restore_vectors(s);
    s.put(var::kChannel, 0);
}

} // namespace groups::async
