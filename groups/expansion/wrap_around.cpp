// The wrap test of a slot, step by step: each step registers its own start as RETRY and the next step as
// CONTINUE, shows its number, and fails through `fail_step`.
#include "framework/image/sys_parameter.h"
#include "framework/image/variables.h"
#include "framework/screen/screen_calls.h"
#include "groups/expansion/expansion_texts.h"
#include "groups/expansion/slots.h"
#include "groups/expansion/subtests.h"
#include "machine/assembly/machine.h"

namespace groups::expansion {

namespace {

constexpr std::uint8_t kInterfaceStatus = 0x01, kGeneralControl = 0x03, kMemoryStartHigh = 0x11,
                       kCardOffsetHigh = 0x15;
// Counted in 4 KB pages modulo 4000h: the window at D0000h is page D0h, and D0h + 3F30h = 4000h,
// which wraps to card page 0.
constexpr std::uint16_t kCardAddressZero = 0x3F30; // the card offset that puts card address 0 at D0000h
// 7Fh is the high byte of kCardAddressZero (3Fh) with bit 6 set as well, so the window turns to
// attribute memory while its card address stays 0.
constexpr std::uint8_t kSixteenBitWindow = 0x80, kAttributeWindow = 0x7F;
// A byte access leaves one of bits 5 and 4 set (A0h even, 90h odd), a word access clears both
// (80h), and the attribute window clears bit 7 too (00h).
constexpr std::uint8_t kEvenByteEnabled = 0xA0, kOddByteEnabled = 0x90, kWordEnabled = 0x80, kAttributeWord = 0x00;
constexpr std::uint8_t kGroupData = 0xFC;
constexpr int kWaitCycles = 10;
constexpr std::uint8_t kReadyAndBvd1 = 0x21;
constexpr std::uint16_t kRunningTestTicks = 5;
constexpr std::uint8_t kEnter = 0x0D;

machine::Machine& mc(State& s) { return s.machine(); }

// Card address 0 in the window, the window's offset 0 the last access.
void map_card_address_zero(State& s)
{
    map_pcmcia_memory_window(mc(s), s.socket(), kCardAddressZero);
    s.put_word(var::kWindowOffset, 0);
}

// The byte of a word pair that differs, the low one first.
std::pair<std::uint8_t, std::uint8_t> differing_bytes(std::uint16_t good, std::uint16_t bad)
{
    // When both bytes differ, only the low pair is returned: 1234h against 1035h gives 34h and
    // 35h, 1234h against 1034h gives 12h and 10h. Equal words would give their equal high bytes,
    // so call this only after a mismatch.
    if ((good & 0xFF) != (bad & 0xFF)) return {static_cast<std::uint8_t>(good), static_cast<std::uint8_t>(bad)};
    return {static_cast<std::uint8_t>(good >> 8), static_cast<std::uint8_t>(bad >> 8)};
}

std::uint16_t read_key(State& s, std::uint8_t function)
{
    machine::Registers r;
    r.ah = function;
    s.module.program().interrupt(0x16, r);
    // Function 01h only peeks: ZF set means no key waits, returned as FFFFh, and a waiting key
    // stays in the buffer. Function 00h blocks until a key comes and removes it.
    return r.zf() && function == 0x01 ? 0xFFFF : r.ax;
}

// Enter, or 5 ticks in the running test.
void wait_enter_or_ticks(State& s)
{
    if (s.module.sys().byte(framework::sys::kMenuItemChar) == '6') {
        framework::screen::wait_ticks(s.module.program(), kRunningTestTicks);
        return;
    }
    while ((read_key(s, 0x00) & 0xFF) != kEnter) {
    }
}

// Enter; a Ctrl+Break while waiting ends the test normally. No wait at all in the running test.
void wait_enter_or_break(State& s)
{
    // Unlike wait_enter_or_ticks, which looks at the menu character alone, this also wants run
    // mode '0'; in another mode a '6' still waits for Enter.
    if (s.module.run_mode() == '0' && s.module.sys().byte(framework::sys::kMenuItemChar) == '6') return;
    machine::RecordView vars = s.module.program().vars();
    for (;;) {
        // Peeking instead of blocking lets the loop reach the Ctrl+Break flag while no key waits.
        const std::uint16_t key = read_key(s, 0x01);
        if (key != 0xFFFF) {
            // The peek left the key in the buffer, so it is taken out here; otherwise a key other
            // than Enter would be found again on every turn.
            if ((read_key(s, 0x00) & 0xFF) == kEnter) return;
            continue;
        }
        if (vars.byte(framework::vars::kCtrlBreakFlag)) {
            vars.set_byte(framework::vars::kCtrlBreakFlag, 0);
            end_test(s);
        }
    }
}

} // namespace

void wrap_around(State& s)
{
    s.put(var::kSaved, 0);
    s.put(var::kMakerSaved, 0);
    s.put(var::kPowered, 0);
    choose_slots(s);
    start_slot(s, true);
    address_lines(s);
}

void address_lines(State& s)
{
    begin_step(s, 1, kAddressLines, kCardEnable);
    for (std::uint8_t k = 0; k < kAddressSteps; ++k) {
        s.put(var::kIndex, k);
        const AddressStep step = address_step(k);
        map_pcmcia_memory_window(mc(s), s.socket(), step.card_offset);
        strobe_wrap_card_address(mc(s), step.window_offset);
        s.put_word(var::kWindowOffset, step.window_offset);
        if (const auto miss = check_latched_address_lines(mc(s), step.card_address))
            fail_step(s, kAddressLineError, k, miss->read);
    }
    card_enable_lines(s);
}

void card_enable_lines(State& s)
{
    begin_step(s, 1, kCardEnable, kDataLines);
    machine::Machine& m = mc(s);
    const Socket socket = s.socket();
    // address_lines leaves the window at its last step's card offset, and a retry can enter here
    // directly, so this step maps card address 0 itself.
    map_card_address_zero(s);
    strobe_wrap_card_address(m, 0);
    if (const std::uint8_t lines = read_enable_lines(m); lines != kEvenByteEnabled)
        fail_step(s, kCe1LineError, kEvenByteEnabled, lines);
    write_pcic_register(m, socket, kMemoryStartHigh, kSixteenBitWindow);
    strobe_wrap_card_address(m, 1);
    s.put_word(var::kWindowOffset, 1);
    if (const std::uint8_t lines = read_enable_lines(m); lines != kOddByteEnabled)
        fail_step(s, kCe2LineError, kOddByteEnabled, lines);
    m.write16(kWindowSegment, 0, 0x0000);
    s.put_word(var::kWindowOffset, 0);
    if (const std::uint8_t lines = read_enable_lines(m); lines != kWordEnabled)
        fail_step(s, kCe1LineError, kWordEnabled, lines);
    write_pcic_register(m, socket, kCardOffsetHigh, kAttributeWindow);
    m.write16(kWindowSegment, 0, 0x0000);
    if (const std::uint8_t lines = read_enable_lines(m); lines != kAttributeWord)
        fail_step(s, kCe2LineError, kAttributeWord, lines);
    // The checks above wrote two of the window's registers directly. Mapping again puts card
    // address 0 back before data_lines, which maps nothing in its own body.
    map_card_address_zero(s);
    m.out8(kWrapMode, kIdleMode);
    data_lines(s);
}

void data_lines(State& s)
{
    begin_step(s, 2, kDataLines, kSpeaker);
    machine::Machine& m = mc(s);
    m.out8(kWrapMode, kDataMode);
    m.out8(kWrapGroup, kGroupData);
    const auto words = data_words(s.form.data_words == DataWords::ZeroFirst);
    for (std::size_t i = 0; i < words.size(); ++i) {
        s.put(var::kIndex, static_cast<unsigned>(i));
        const std::uint16_t read = loop_data_word(m, words[i]);
        if (read == words[i]) continue;
        // The full words are shown first because fail_step gets only one byte of each.
        show_good_bad_words(s, words[i], read);
        const auto [good, bad] = differing_bytes(words[i], read);
        fail_step(s, kDataLineError, good, bad);
    }
    m.out8(kWrapMode, kIdleMode);
    speaker_line(s);
}

void speaker_line(State& s)
{
    begin_step(s, 3, kSpeaker, kWaitLine);
    mc(s).out8(kWrapMode, kSpeakerMode);
    show_text(s, text::kSpeakerRow, 0, text::kSpeakerPrompt);
    if (s.form.speaker_wait == SpeakerWait::EnterOrTicks) wait_enter_or_ticks(s);
    else wait_enter_or_break(s);
    mc(s).out8(kWrapMode, kIdleMode);
    wait_line(s);
}

void wait_line(State& s)
{
    begin_step(s, 4, kWaitLine, kBusyLines);
    for (int i = 0; i < kWaitCycles; ++i) {
        s.put(var::kIndex, static_cast<unsigned>(i));
        const std::uint8_t held = wait_cycle(mc(s));
        // One cycle not held is enough to fail; kIndex then tells which of the ten, 0 to 9.
        if (!wait_held(held)) fail_step(s, kWaitLineError, kWaitMode, held);
    }
    mc(s).out8(kWrapMode, kIdleMode);
    busy_lines(s);
}

void busy_lines(State& s)
{
    begin_step(s, 5, kBusyLines, kSlotDone);
    machine::Machine& m = mc(s);
    const Socket socket = s.socket();
    write_pcic_register(m, socket, kGeneralControl, 0x40);
    map_card_address_zero(s);
    s.put_word(var::kWindowOffset, 0x230);
    write_card_control(m, 0x00);
    read_card_memory(m, 0x231);
    write_card_control(m, 0x11);
    // Both bits must be up: 21h passes, 20h or 01h alone fails. The second check, after control
    // 00h, wants both down, so a line stuck either way is caught.
    if ((read_pcic_register(m, socket, kInterfaceStatus) & kReadyAndBvd1) != kReadyAndBvd1)
        fail_step(s, kBusyLineError, kReadyAndBvd1, m.in8(kWrapData));
    write_card_control(m, 0x00);
    if (const auto lines = static_cast<std::uint8_t>(read_pcic_register(m, socket, kInterfaceStatus) & kReadyAndBvd1))
        fail_step(s, kBvd1LineError, 0x00, lines);
    slot_done(s);
}

void slot_done(State& s)
{
    const std::uint8_t slot = s.slot();
    // The slot leaves the bus before the next is powered, so the two cards never answer the same windows.
    end_slot(s, slot);
    // With both slots chosen, address_lines runs the whole chain again and comes back here with
    // slot 1, where this condition is false and end_test follows. A run of the second slot alone
    // is already at slot 1.
    if (slot == 0 && s.get(var::kBoth)) {
        s.put(var::kSlot, 1);
        start_slot(s, true);
        address_lines(s);
    }
    end_test(s);
}

} // namespace groups::expansion
