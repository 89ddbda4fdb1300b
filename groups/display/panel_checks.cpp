// The older programs' checks of the panel's own parts: the status indicator panel (system register 8Ch), the
// display chip's bit-block engine, and the F.Z connector's colour levels through the attribute controller.
#include <array>
#include <vector>

#include "framework/image/sys_parameter.h"
#include "framework/screen/display_off.h"
#include "framework/screen/screen_calls.h"
#include "groups/display/display_screens.h"
#include "groups/display/display_subtests.h"

namespace groups::display {

namespace {

// Runs three checks of parts of the display hardware, each on its own path from setting a mode to
// end_subtest. The indicator and connector checks change registers and leave the judging to the
// operator, while the bit-block check reads video memory back and compares it itself. The
// indicator check keeps its undo state in the module's variables, so that a registered call can
// restore the register if the check is left early. The bit-block check passes its squares through
// the framework's work buffer.
constexpr std::uint8_t kIndicatorRegister = 0x8C;
// The on and off values lie in bits 6 and 7, and the mask drops both on restoring: a saved C5h
// goes back as 05h.
constexpr std::uint8_t kAllOn = 0x40, kAllOff = 0x80, kKeptBits = 0x3F;

// The framework's no-break-check byte: while it is set the record drawing polls no break key.
void hold_break_check(framework::ModelProgram& p, bool held)
{
    if (auto switches = framework::screen::display_off_switches(p, p.segment()))
        switches->set_byte(framework::screen::kNoBreakCheck, held ? 1 : 0);
}

// Reached both from the registered call and directly at the end of the check. The flag is cleared
// on the first pass, so a second one neither writes the register nor releases the break check
// again.
void put_back_indicators(framework::ModelProgram& p, std::uint32_t variables)
{
    machine::RecordView v(p.machine().memory(), variables);
    const std::uint8_t changed = v.byte(var::kChanged);
    if (!(changed & kChangedIndicators)) return;
    v.set_byte(var::kChanged, static_cast<std::uint8_t>(changed & ~kChangedIndicators));
    write_system_register(p.machine(), kIndicatorRegister,
                          static_cast<std::uint8_t>(v.byte(var::kSavedIndicators) & kKeptBits));
    hold_break_check(p, false);
}

void wait_enter_outside_line_test(State& s)
{
    if (line_test(s)) return;
    draw(s, s.get(var::kPressRow), text::kPressEnter.column, text::kPressEnter.text);
    framework::screen::input_line(s.program(), 0);
}

// --- the bit-block engine ---

constexpr std::uint16_t kBltSelect = 0x23C0, kBltData = 0x23C2;
constexpr std::uint16_t kCopyRegisters = 0x0001, kStatusRegisters = 0x1001;
constexpr std::uint16_t kBusy = 0x0800;
// Bounds the wait; the caller is not told whether the engine went idle or the polls ran out.
constexpr std::uint32_t kIdlePolls = 65536;
constexpr std::uint32_t kSide = 30, kPitch = 640;
constexpr std::uint16_t kSourceOffset = 0x3214;
constexpr std::uint8_t kSquareColour = 0x03;

void blt_word(machine::Machine& m, std::uint16_t reg, std::uint16_t value)
{
    // The top four bits carry the register number and the low twelve its value. Destination 3D14Eh
    // therefore goes out as 414Eh and 503Dh.
    m.out16(kBltData, static_cast<std::uint16_t>(reg << 12 | (value & 0x0FFF)));
}

// The engine is polled until idle, as the program polls it, but never without end.
void wait_engine_idle(machine::Machine& m)
{
    m.out16(kBltSelect, kStatusRegisters);
    for (std::uint32_t i = 0; i < kIdlePolls && (m.in16(kBltData) & kBusy); ++i) {
    }
}

void start_copy_to(machine::Machine& m, std::uint32_t destination)
{
    // The idle wait leaves the status registers selected, so the copy registers must be selected
    // again before each copy. Only the destination is rewritten; source, size and pitch stay as
    // kSetUp left them, and the write to register 0 comes last.
    m.out16(kBltSelect, kCopyRegisters);
    blt_word(m, 4, static_cast<std::uint16_t>(destination));
    blt_word(m, 5, static_cast<std::uint16_t>(destination >> 12));
    blt_word(m, 0, 0x0900);
    wait_engine_idle(m);
}

// The square at window offset `offset` of the 4 KB window position `window` into the work buffer at `to`.
void copy_square(State& s, std::uint8_t window, std::uint16_t offset, std::uint16_t to)
{
    machine::Machine& m = s.machine();
    machine::Memory& mem = m.memory();
    write_graphics(m, 0x0F, 0x05);
    // Window position and offset add up to the engine's linear address: 03h with 0214h is 3214h,
    // the source, and 43h with 054Eh is 4354Eh, the first destination.
    write_graphics(m, 0x09, window);
    const std::uint16_t work = s.module.sys().word(framework::sys::kBufferSegment);
    for (std::uint32_t line = 0; line < kSide; ++line)
        mem.copy(mem.real(work, static_cast<std::uint16_t>(to + line * kSide)),
                 mem.real(kGraphicsSegment, static_cast<std::uint16_t>(offset + line * kPitch)), kSide);
}

} // namespace

void status_indicator_panel(State& s)
{
    framework::ModelProgram& p = s.program();
    machine::Machine& m = s.machine();
    hold_break_check(p, true);
    s.put(var::kSavedIndicators, read_system_register(m, kIndicatorRegister));
    s.put(var::kChanged, s.get(var::kChanged) | kChangedIndicators);
    const std::uint32_t variables = s.v.base();
    // Registered after the value is saved and flagged but before the register is first written, so
    // an early exit has a valid value to put back.
    s.module.keep([&p, variables] { put_back_indicators(p, variables); });
    set_video_mode(s, 0x03);
    draw(s, text::kIndicatorTitle);
    draw(s, text::kIndicatorsOn);
    write_system_register(m, kIndicatorRegister, kAllOn);
    wait_enter_outside_line_test(s);
    draw(s, text::kIndicatorsOff);
    write_system_register(m, kIndicatorRegister, kAllOff);
    wait_enter_outside_line_test(s);
    put_back_indicators(p, variables);
    end_subtest(s);
}

void bit_block_copy(State& s)
{
    // Words 2214h and 3003h give source 3214h, 454Eh and 5043h destination 4354Eh, 601Eh and 701Eh
    // the side of 30, and 8280h the pitch of 640.
    static constexpr std::uint8_t kSquare[] = {kSquareColour};
    static constexpr std::uint16_t kSetUp[] = {0xA000, 0xB000, 0x2214, 0x3003, 0x454E, 0x5043, 0x601E,
                                               0x701E, 0x8280, 0xE0FF, 0x9300, 0x1000, 0x0900};
    static constexpr std::uint32_t kFurther[] = {0x0323C, 0x03264, 0x0328C, 0x09614, 0x09628,
                                                 0x03264, 0x0344E, 0x3D14E, 0x36D4E};
    machine::Machine& m = s.machine();
    machine::Memory& mem = m.memory();
    set_mode_only(s, 0x5F);
    m.cpu().cli();
    draw(s, text::kBitBlockTitle);
    m.cpu().cli();
    for (std::uint32_t line = 0; line < kSide; ++line)
        mem.fill_pattern(mem.real(kGraphicsSegment, static_cast<std::uint16_t>(kSourceOffset + line * kPitch)), kSide,
                         kSquare);
    m.out16(kBltSelect, kCopyRegisters);
    for (const std::uint16_t w : kSetUp) m.out16(kBltData, w);
    wait_engine_idle(m);
    // These copies are only drawn; the comparison below covers the source and the first copy.
    for (const std::uint32_t destination : kFurther) start_copy_to(m, destination);

    copy_square(s, 0x03, 0x0214, 0);
    copy_square(s, 0x43, 0x054E, kSide * kSide);
    const std::uint16_t work = s.module.sys().word(framework::sys::kBufferSegment);
    std::vector<std::uint8_t> source(kSide * kSide), copy(kSide * kSide);
    mem.read_block(mem.real(work, 0), source);
    mem.read_block(mem.real(work, static_cast<std::uint16_t>(kSide * kSide)), copy);
    // Interrupts on again before any wait for a key, or the keyboard could never bring one.
    m.cpu().sti();
    if (source != copy) {
        draw(s, text::kBitBlockFailed);
        framework::screen::beep(s.program());
    }
    // The picture is held for a key except in the PCB test or in a running test with run mode '0'.
    if (!pcb_test(s) && !(running_test(s) && s.module.run_mode() == '0')) {
        machine::Registers r = s.program().regs();
        r.ah = 0x10;
        s.program().interrupt(0x16, r);
    }
    end_subtest(s);
}

void connector_check(State& s)
{
    // In groups of three, the third value combines the two before it: 04h and 20h give 24h.
    static constexpr std::uint8_t kLevels[] = {0x04, 0x20, 0x24, 0x02, 0x10, 0x12, 0x01, 0x08, 0x09};
    machine::Machine& m = s.machine();
    const std::uint16_t status = 0x3DA;
    set_video_mode(s, 0x00);
    draw(s, text::kConnectorOn);
    framework::screen::input_line(s.program(), 0);
    std::array<std::uint8_t, 20> saved{};
    const bool keep = s.form.connector_keeps_palette;
    if (keep) {
        m.cpu().cli();
        for (std::uint8_t i = 0; i < saved.size(); ++i) {
            // Reading the status port makes 3C0h expect an index next. Interrupts stay off so that
            // no handler can disturb that state between the index and the data.
            m.in8(status);
            m.out8(0x3C0, i);
            saved[i] = m.in8(0x3C1);
        }
        m.in8(status);
        // Indexes written with bit 5 clear cut the palette off from the display; 20h turns the
        // picture on again.
        m.out8(0x3C0, 0x20);
        m.cpu().sti();
    }
    for (const std::uint8_t level : kLevels) {
        m.cpu().cli();
        m.in8(status);
        // Changes palette register 0, the background colour, so the level shows across the blank
        // screen until Enter.
        m.out8(0x3C0, 0x00);
        m.out8(0x3C0, level);
        m.out8(0x3C0, 0x20);
        m.cpu().sti();
        framework::screen::input_line(s.program(), 0);
    }
    if (keep) {
        // Written back through 3C0h, the attribute controller's write port (3C1h only reads).
        m.cpu().cli();
        for (std::uint8_t i = 0; i < saved.size(); ++i) {
            m.in8(status);
            m.out8(0x3C0, i);
            m.out8(0x3C0, saved[i]);
        }
        m.out8(0x3C0, 0x20);
        m.cpu().sti();
    }
    set_video_mode(s, 0x00);
    draw(s, text::kConnectorOff);
    framework::screen::input_line(s.program(), 0);
    end_subtest(s);
}

} // namespace groups::display
