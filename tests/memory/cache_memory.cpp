// Sub-test 06 cache memory: the processor cache, by speed. The same memory probe runs as often as it can in
// 48 timer ticks, once with the cache on and once with it off; the cached run must be clearly faster. Each
// probe also verifies what it wrote.
//
// The probe is copied to 7000:0000 before every cycle and runs there as a far call, so its code runs from the
// memory being timed: it fills 7000:003Fh-7000:7FFFh with 5Ah and reads it back. Those 32 KB are saved in the
// work buffer first and put back after, and the cache is left as it was found: the processor's bits as at the
// start, and the board's register with the value read at the start.
#include <array>

#include "framework/image/sys_parameter.h"
#include "tests/memory/group_routines.h"
#include "tests/memory/memory_texts.h"
#include "tests/memory/subtests.h"

namespace tests::memory {

namespace {

constexpr std::uint16_t kProbeSegment = 0x7000;
constexpr std::uint32_t kProbeArea = 0x70000;
constexpr std::uint32_t kProbeAreaBytes = 0x8000;
constexpr std::uint8_t kProbeData = 0x5A;
constexpr std::uint32_t kTimedTicks = 48;
constexpr std::uint32_t kTicksPerDay = 0x1800B0;
constexpr std::uint16_t kMargin = 5;
constexpr std::uint32_t kCacheBits = machine::Cpu::kCd | machine::Cpu::kNw;
constexpr std::uint8_t kPhaseOn = 1, kPhaseOff = 2, kTimingFailed = 3;

// The chipset's cache control and the older boards' system register for the same switch.
constexpr std::uint16_t kSystemIndexPort = 0xE4, kRouteChipset = 0x18A0;
constexpr std::uint16_t kChipsetIndexPort = 0x1882, kChipsetDataPort = 0x1883;
constexpr std::uint8_t kCacheControl = 0x20;
constexpr std::uint16_t kB5IndexPort = 0xEE, kB5DataPort = 0xEF;
constexpr std::uint8_t kCacheRegisterB5 = 0xB5, kB5On = 0xC0, kB5Off = 0x00;

std::uint8_t read_cache_register(State& s)
{
    machine::Machine& m = s.module.machine();
    m.cpu().cli();
    std::uint8_t value = 0;
    if (s.form.cache_switch == CacheSwitch::ChipsetRegister) {
        m.out16(kSystemIndexPort, kRouteChipset);
        m.out8(kChipsetIndexPort, kCacheControl);
        value = m.in8(kChipsetDataPort);
    } else {
        m.out8(kB5IndexPort, kCacheRegisterB5);
        value = m.in8(kB5DataPort);
    }
    m.cpu().sti();
    return value;
}

// Index and value in one word output, interrupts off.
void write_cache_register(machine::Machine& m, CacheSwitch how, std::uint8_t value)
{
    const bool was = m.cpu().interrupts_enabled();
    m.cpu().cli();
    if (how == CacheSwitch::ChipsetRegister) {
        m.out16(kSystemIndexPort, kRouteChipset);
        m.out16(kChipsetIndexPort, static_cast<std::uint16_t>(value << 8 | kCacheControl));
    } else {
        m.out16(kB5IndexPort, static_cast<std::uint16_t>(value << 8 | kCacheRegisterB5));
    }
    m.cpu().set_interrupts(was);
}

void write_cache_register(State& s, std::uint8_t value)
{
    write_cache_register(s.module.machine(), s.form.cache_switch, value);
}

// The register back as read, and the processor's cache bits as they were at the start.
void restore_cache_state(machine::Machine& m, CacheSwitch how, std::uint8_t saved_register, std::uint32_t saved_cr0)
{
    write_cache_register(m, how, saved_register);
    const bool was = m.cpu().interrupts_enabled();
    m.cpu().cli();
    m.set_cr0((m.cpu().cr0() & ~kCacheBits) | (saved_cr0 & kCacheBits));
    m.cpu().set_interrupts(was);
}

void cache_on(State& s)
{
    machine::Machine& m = s.module.machine();
    if (s.form.cache_switch == CacheSwitch::SystemRegisterB5) write_cache_register(s, kB5On);
    m.cpu().cli();
    m.set_cr0(m.cpu().cr0() & ~kCacheBits);
    m.cpu().sti();
}

void cache_off(State& s)
{
    machine::Machine& m = s.module.machine();
    if (s.form.cache_switch == CacheSwitch::SystemRegisterB5) write_cache_register(s, kB5Off);
    m.cpu().cli();
    m.set_cr0(m.cpu().cr0() | kCacheBits); // written back and invalidated first: nothing is lost from the cache
    m.cpu().sti();
}

void restore_cache_state(State& s)
{
    restore_cache_state(s.module.machine(), s.form.cache_switch, s.get(var::kSavedCacheRegister),
                        s.v.dword(var::kSavedCr0));
}

// The work buffer that holds the probe area meanwhile: the write buffer, or the read buffer when the work
// segment lies so low that the write buffer is the probe area itself.
std::uint32_t probe_save_area(State& s)
{
    const std::uint32_t work = std::uint32_t{s.module.sys().word(framework::sys::kBufferSegment)} << 4;
    return work == kProbeArea ? work + kProbeAreaBytes : work;
}

void move_probe_area_away(State& s)
{
    s.module.machine().memory().copy(probe_save_area(s), kProbeArea, kProbeAreaBytes);
    s.put(var::kCacheMoved, 1);
}

void put_probe_area_back(State& s)
{
    if (s.get(var::kCacheMoved) == 0) return;
    s.module.machine().memory().copy(kProbeArea, probe_save_area(s), kProbeAreaBytes);
    s.put(var::kCacheMoved, 0);
}

std::uint32_t ticks(State& s)
{
    machine::Registers r = s.module.program().regs();
    r.ah = 0x00;
    s.module.program().interrupt(0x1A, r);
    return std::uint32_t{r.cx} << 16 | r.dx;
}

// The probe's own code: fill past itself, read back; CF and the offset past the first bad byte on a failure.
void probe(machine::Machine& m, machine::Registers& r)
{
    machine::Memory& mem = m.memory();
    const std::uint32_t from = kProbeArea + code::kProbeBytes;
    const std::uint32_t length = kProbeAreaBytes - code::kProbeBytes;
    mem.fill(from, length, kProbeData);
    const std::optional<std::uint32_t> bad = mem.compare(from, length, kProbeData);
    r.set_cf(bad.has_value());
    if (bad) r.di = static_cast<std::uint16_t>(*bad - kProbeArea + 1);
}

[[noreturn]] void probe_failed(State& s, std::uint16_t past, std::uint8_t phase)
{
    restore_cache_state(s);
    put_probe_area_back(s);
    report_error(s, kDataCompareError,
                 Found{.segment = kProbeSegment, .offset = past, .expected = kProbeData, .read = phase});
}

// Probe cycles until 48 ticks have passed; the count goes to `counter`. Ticks are counted as they pass, so a run
// over midnight, where the BIOS count starts again at 0, takes its 48 ticks too.
void timed_run(State& s, std::uint16_t counter, std::uint8_t phase)
{
    machine::Machine& m = s.module.machine();
    const std::uint32_t start = ticks(s);
    s.put_word(counter, 0);
    for (;;) {
        m.memory().copy(kProbeArea, s.module.variables().base() - code::kSize + code::kProbe, code::kProbeBytes);
        machine::Registers r = s.module.program().regs();
        m.call({kProbeSegment, 0x0000}, r, "the cache probe");
        if (r.cf()) probe_failed(s, r.di, phase);
        s.put_word(counter, s.word(counter) + 1u);
        const std::uint32_t now = ticks(s);
        const std::uint32_t passed = now >= start ? now - start : now + kTicksPerDay - start;
        if (passed >= kTimedTicks) return;
    }
}

void show_counts(State& s)
{
    show_text(s, text::kCacheTitleRow, 0, text::kCacheTitle);
    show_text(s, text::kCacheTitleRow + 1, text::kCacheCountColumn,
              std::string(text::kCacheOn) + five_digits(s, s.word(var::kCacheOnCount)));
    show_text(s, text::kCacheTitleRow + 2, text::kCacheCountColumn,
              std::string(text::kCacheOff) + five_digits(s, s.word(var::kCacheOffCount)));
}

} // namespace

void cache_memory(State& s)
{
    machine::Machine& m = s.module.machine();
    s.module.set_continue(kGroupEnd);
    s.module.set_retry(kGroupEnd);
    report_progress(s, kProbeSegment, 0);
    s.put_word(var::kCacheOnCount, 0);
    s.put_word(var::kCacheOffCount, 0);
    s.put(var::kSavedCacheRegister, read_cache_register(s));
    s.v.set_dword(var::kSavedCr0, m.cpu().cr0());
    move_probe_area_away(s);

    const machine::CodeOwner owner = s.module.program().owner();
    m.code().map({kProbeSegment, 0x0000}, "the cache probe", [&m](machine::Registers& r) { probe(m, r); }, owner);
    // A break during a timed run leaves through the frame, which puts the probe area, the cache and the code
    // back then.
    const std::uint8_t saved_register = s.get(var::kSavedCacheRegister);
    const std::uint32_t saved_cr0 = m.cpu().cr0();
    const std::uint32_t save_area = probe_save_area(s);
    const machine::RecordView variables = s.v;
    const CacheSwitch how = s.form.cache_switch;
    s.module.keep([&m, saved_register, saved_cr0, save_area, variables, how] {
        m.code().unmap({kProbeSegment, 0x0000});
        machine::RecordView v = variables;
        if (v.byte(var::kCacheMoved)) {
            m.memory().copy(kProbeArea, save_area, kProbeAreaBytes);
            v.set_byte(var::kCacheMoved, 0);
            restore_cache_state(m, how, saved_register, saved_cr0);
        }
    });

    cache_on(s);
    timed_run(s, var::kCacheOnCount, kPhaseOn);
    cache_off(s);
    timed_run(s, var::kCacheOffCount, kPhaseOff);
    restore_cache_state(s);
    put_probe_area_back(s);

    show_counts(s);
    const std::uint16_t on = s.word(var::kCacheOnCount), off = s.word(var::kCacheOffCount);
    if (on > off + kMargin) end_group(s.module);
    report_error(s, kCacheError,
                 Found{.segment = kProbeSegment, .offset = 0, .expected = on, .read = kTimingFailed});
}

} // namespace tests::memory
