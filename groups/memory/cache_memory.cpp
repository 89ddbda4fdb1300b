// Sub-test cache memory: the cache, by speed. The same memory probe runs as often as it can in 48 timer ticks,
// once with the cache on and once with it off; the cached run must be clearly faster. Each probe also verifies
// what it wrote.
//
// The probe is copied to 7000:0000 before every cycle and runs there as a far call, so its code runs from the
// memory being timed: it fills 7000:003Fh-7000:7FFFh with 5Ah and reads it back. Those 32 KB are saved in the
// work buffer first and put back after.
//
// The forms differ in where they switch the cache (`CacheSwitch`): the processor's CR0 bits beside a board
// register, a board port alone, or the host bridge's L2 enable. Each keeps what its put-back needs in the module
// variables, so the frame can put the cache back on a way out that the sub-test did not take itself; the
// reference form's end puts it back twice.
#include <array>

#include "framework/image/sys_parameter.h"
#include "groups/memory/group_routines.h"
#include "groups/memory/memory_texts.h"
#include "groups/memory/subtests.h"

namespace groups::memory {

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
constexpr std::uint8_t kCacheDisconnected = 0xCC;

// The chipset's cache control, routed through the system controller.
constexpr std::uint16_t kSystemIndexPort = 0xE4, kSystemDataPort = 0xE5, kRouteChipset = 0x18A0;
constexpr std::uint16_t kChipsetIndexPort = 0x1882, kChipsetDataPort = 0x1883;
constexpr std::uint8_t kCacheControl = 0x20;
// The board status: bit 4, the cache memory is not connected.
constexpr std::uint8_t kBoardStatus = 0xE0, kNotConnected = 0x10;
// System register B5h of the older boards.
constexpr std::uint16_t kB5IndexPort = 0xEE, kB5DataPort = 0xEF;
constexpr std::uint8_t kCacheRegisterB5 = 0xB5, kB5On = 0xC0, kB5Off = 0x00, kB5BitOn = 0x80, kB5BitOff = 0x7F;
// The cache port of the older boards, and the refresh toggle that a switch waits for.
constexpr std::uint16_t kCacheStatusPort = 0x808C, kCacheControlPort = 0x80A4;
constexpr std::uint8_t kPortCacheOff = 0x04, kPortCacheOn = 0x00;
constexpr std::uint16_t kPortB = 0x61;
constexpr std::uint8_t kRefreshToggle = 0x10;
constexpr std::uint32_t kRefreshReads = 8 * 0x10000;
// The host bridge's L2 cache control through the maker's PCI relay.
constexpr std::uint16_t kRelayRead = 0x44FE, kRelayWrite = 0x44FF;
constexpr std::uint16_t kFindDevice = 0xB102, kReadDword = 0xB10A, kWriteByte = 0xB10B, kWriteDword = 0xB10D;
constexpr std::uint8_t kL2Control = 0x80, kL2Timing = 0x8C, kL2TimingValue = 0x03;
constexpr std::uint32_t kL2Prepare = 0x03FC0020, kL2Enable = 0x10;

// What the switches reach: the machine and the module variables, for the sub-test and the frame's put-back alike.
struct CacheDoor {
    machine::Machine& m;
    machine::RecordView v;
    const MemoryForm& form;
};

CacheDoor door_of(State& s) { return CacheDoor{s.module.machine(), s.v, s.form}; }

// --- the board registers and ports ---

std::uint8_t read_chipset_cache(machine::Machine& m)
{
    m.cpu().cli();
    m.out16(kSystemIndexPort, kRouteChipset);
    m.out8(kChipsetIndexPort, kCacheControl);
    const std::uint8_t value = m.in8(kChipsetDataPort);
    m.cpu().sti();
    return value;
}

std::uint8_t read_b5(machine::Machine& m)
{
    m.cpu().cli();
    m.out8(kB5IndexPort, kCacheRegisterB5);
    const std::uint8_t value = m.in8(kB5DataPort);
    m.cpu().sti();
    return value;
}

// Index and value in one word output, interrupts off.
void write_chipset_cache(machine::Machine& m, std::uint8_t value)
{
    const bool was = m.cpu().interrupts_enabled();
    m.cpu().cli();
    m.out16(kSystemIndexPort, kRouteChipset);
    m.out16(kChipsetIndexPort, static_cast<std::uint16_t>(value << 8 | kCacheControl));
    m.cpu().set_interrupts(was);
}

void write_b5(machine::Machine& m, std::uint8_t value)
{
    const bool was = m.cpu().interrupts_enabled();
    m.cpu().cli();
    m.out16(kB5IndexPort, static_cast<std::uint16_t>(value << 8 | kCacheRegisterB5));
    m.cpu().set_interrupts(was);
}

std::uint8_t read_board_status(machine::Machine& m)
{
    m.cpu().cli();
    const std::uint8_t value = read_system_register(m, kBoardStatus);
    m.cpu().sti();
    return value;
}

// The controller's status is read before each switch; the refresh toggle then shows the bus has settled (or
// the reads give up).
void switch_cache_port(machine::Machine& m, std::uint8_t value)
{
    const bool was = m.cpu().interrupts_enabled();
    m.cpu().cli();
    m.in8(kCacheStatusPort);
    m.out8(kCacheControlPort, value);
    m.cpu().set_interrupts(was);
    const std::uint8_t first = m.in8(kPortB) & kRefreshToggle;
    for (std::uint32_t i = 1; i < kRefreshReads; ++i)
        if ((m.in8(kPortB) & kRefreshToggle) != first) return;
}

// --- the processor ---

// Off: flushed first, so nothing the cache holds is lost when it stops.
void set_processor_cache(machine::Machine& m, bool on)
{
    const bool was = m.cpu().interrupts_enabled();
    m.cpu().cli();
    if (!on) m.cpu().invalidate_cache();
    m.set_cr0(on ? m.cpu().cr0() & ~kCacheBits : m.cpu().cr0() | kCacheBits);
    m.cpu().set_interrupts(was);
}

void put_processor_cache_back(machine::Machine& m, std::uint32_t saved_cr0)
{
    const bool was = m.cpu().interrupts_enabled();
    m.cpu().cli();
    m.set_cr0((m.cpu().cr0() & ~kCacheBits) | (saved_cr0 & kCacheBits));
    m.cpu().set_interrupts(was);
}

// --- the host bridge ---

// The relay takes the location in the upper half of EBX and double words in ECX.
machine::Registers relay(std::uint16_t ax, std::uint16_t function, std::uint16_t location, std::uint8_t reg)
{
    machine::Registers r;
    r.ax = ax;
    r.ebx = static_cast<std::uint32_t>(location) << 16 | function;
    r.di = reg;
    return r;
}

std::uint32_t read_l2_control(machine::Machine& m, std::uint16_t location)
{
    machine::Registers r = relay(kRelayRead, kReadDword, location, kL2Control);
    m.interrupt(0x15, r);
    return r.ecx;
}

void write_l2_control(machine::Machine& m, std::uint16_t location, std::uint32_t value)
{
    machine::Registers r = relay(kRelayWrite, kWriteDword, location, kL2Control);
    r.ecx = value;
    m.interrupt(0x15, r);
}

void write_l2_timing(machine::Machine& m, std::uint16_t location)
{
    machine::Registers r = relay(kRelayWrite, kWriteByte, location, kL2Timing);
    r.cl = kL2TimingValue;
    m.interrupt(0x15, r);
}

// The bridge's location, or the error entry with the relay's status (nothing is switched yet then).
std::uint16_t find_host_bridge(State& s)
{
    machine::Registers r = s.module.program().regs();
    r.ax = kRelayRead;
    r.bx = kFindDevice;
    r.cx = s.form.l2_bridge.device;
    r.dx = s.form.l2_bridge.vendor;
    r.si = 0;
    s.module.program().interrupt(0x15, r);
    if (r.cf()) s.module.error(r.ah, memory_status(0, Found{.segment = kProbeSegment, .offset = 0}));
    return r.bx;
}

void set_l2_bit(machine::Machine& m, std::uint16_t location, bool on)
{
    const std::uint32_t value = read_l2_control(m, location) & ~kL2Enable;
    write_l2_control(m, location, on ? value | kL2Enable : value);
}

void prepare_l2(State& s)
{
    machine::Machine& m = s.module.machine();
    const std::uint16_t location = find_host_bridge(s);
    s.put_word(var::kL2BridgeLocation, location);
    const std::uint32_t saved = read_l2_control(m, location);
    s.v.set_dword(var::kSavedL2Control, saved);
    write_l2_timing(m, location);
    write_l2_control(m, location, kL2Prepare);
    m.cpu().invalidate_cache();
    s.put(var::kCacheSwitched, 1);
    write_l2_control(m, location, saved | kL2Enable);
}

// --- the forms ---

// What the form reads before it switches anything.
void save_cache_state(State& s)
{
    machine::Machine& m = s.module.machine();
    s.v.set_dword(var::kSavedCr0, m.cpu().cr0());
    switch (s.form.cache_switch) {
    case CacheSwitch::ChipsetRegister:
        s.put(var::kSavedCacheRegister, read_chipset_cache(m));
        break;
    case CacheSwitch::SystemRegisterB5:
    case CacheSwitch::SystemRegisterB5AfterConnectCheck:
        s.put(var::kSavedCacheRegister, read_b5(m));
        break;
    case CacheSwitch::SystemRegisterB5ReadAtEachSwitch:
    case CacheSwitch::CachePort80A4:
    case CacheSwitch::HostBridgeL2:
        break;
    }
}

// The register read anew into the saved value, then the fixed value for the run.
void switch_b5_after_reading(State& s, std::uint8_t value)
{
    s.put(var::kSavedCacheRegister, read_b5(s.module.machine()));
    write_b5(s.module.machine(), value);
}

void cache_on(State& s)
{
    machine::Machine& m = s.module.machine();
    switch (s.form.cache_switch) {
    case CacheSwitch::ChipsetRegister:
        s.put(var::kCacheSwitched, 1);
        set_processor_cache(m, true);
        break;
    case CacheSwitch::SystemRegisterB5:
    case CacheSwitch::SystemRegisterB5AfterConnectCheck:
        s.put(var::kCacheSwitched, 1);
        write_b5(m, kB5On);
        set_processor_cache(m, true);
        break;
    case CacheSwitch::SystemRegisterB5ReadAtEachSwitch:
        s.put(var::kCacheSwitched, 1);
        set_processor_cache(m, true);
        switch_b5_after_reading(s, kB5BitOn);
        break;
    case CacheSwitch::CachePort80A4: // the first run takes the cache as it is
        break;
    case CacheSwitch::HostBridgeL2:
        prepare_l2(s);
        break;
    }
}

void cache_off(State& s)
{
    machine::Machine& m = s.module.machine();
    s.put(var::kCacheSwitched, 1);
    switch (s.form.cache_switch) {
    case CacheSwitch::ChipsetRegister:
        set_processor_cache(m, false);
        break;
    case CacheSwitch::SystemRegisterB5:
    case CacheSwitch::SystemRegisterB5AfterConnectCheck:
        write_b5(m, kB5Off);
        set_processor_cache(m, false);
        break;
    case CacheSwitch::SystemRegisterB5ReadAtEachSwitch:
        set_processor_cache(m, false);
        switch_b5_after_reading(s, kB5BitOff);
        break;
    case CacheSwitch::CachePort80A4:
        switch_cache_port(m, kPortCacheOff);
        break;
    case CacheSwitch::HostBridgeL2:
        set_l2_bit(m, s.word(var::kL2BridgeLocation), false);
        break;
    }
}

// The cache as the form leaves it: as found, or on for the forms of the older boards.
void restore_cache_state(const CacheDoor& d)
{
    machine::Machine& m = d.m;
    const std::uint8_t saved_register = d.v.byte(var::kSavedCacheRegister);
    switch (d.form.cache_switch) {
    case CacheSwitch::ChipsetRegister:
        write_chipset_cache(m, saved_register);
        put_processor_cache_back(m, d.v.dword(var::kSavedCr0));
        break;
    case CacheSwitch::SystemRegisterB5:
    case CacheSwitch::SystemRegisterB5AfterConnectCheck:
        write_b5(m, saved_register);
        put_processor_cache_back(m, d.v.dword(var::kSavedCr0));
        break;
    case CacheSwitch::SystemRegisterB5ReadAtEachSwitch:
        write_b5(m, saved_register);
        set_processor_cache(m, true);
        break;
    case CacheSwitch::CachePort80A4:
        switch_cache_port(m, kPortCacheOn);
        break;
    case CacheSwitch::HostBridgeL2:
        set_l2_bit(m, d.v.word(var::kL2BridgeLocation), (d.v.dword(var::kSavedL2Control) & kL2Enable) != 0);
        break;
    }
}

// A board that shows its cache memory unconnected has nothing to time.
void check_cache_connected(State& s)
{
    if (s.form.cache_switch != CacheSwitch::SystemRegisterB5AfterConnectCheck) return;
    const std::uint8_t status = read_board_status(s.module.machine());
    if (status & kNotConnected)
        report_error(s, kCacheDisconnected, Found{.segment = kProbeSegment, .offset = 0, .read = status});
}

// --- the probe and its runs ---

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

// The cache is put back once before the report, if the sub-test has switched it by then.
[[noreturn]] void probe_failed(State& s, std::uint16_t past, std::uint8_t phase)
{
    if (s.get(var::kCacheSwitched)) restore_cache_state(door_of(s));
    s.put(var::kCacheSwitched, 0);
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
    const bool cashe = s.form.cache_texts == CacheCountTexts::Cashe;
    const std::uint8_t on_row = text::kCacheTitleRow + 1, off_row = text::kCacheTitleRow + 2;
    show_text(s, text::kCacheTitleRow, 0, text::kCacheTitle);
    show_text(s, on_row, text::kCacheCountColumn,
              std::string(cashe ? text::kCasheOn : text::kCacheOn) + five_digits(s, s.word(var::kCacheOnCount)));
    show_text(s, off_row, text::kCacheCountColumn,
              std::string(cashe ? text::kCasheOff : text::kCacheOff) + five_digits(s, s.word(var::kCacheOffCount)));
    if (s.form.cache_texts != CacheCountTexts::L2OverCache) return;
    show_text(s, on_row, text::kCacheCountColumn, text::kL2);
    show_text(s, off_row, text::kCacheCountColumn, text::kL2);
}

} // namespace

void cache_memory(State& s)
{
    machine::Machine& m = s.module.machine();
    s.module.set_continue(kGroupEnd);
    s.module.set_retry(kGroupEnd);
    check_cache_connected(s);
    report_progress(s, kProbeSegment, 0);
    s.put_word(var::kCacheOnCount, 0);
    s.put_word(var::kCacheOffCount, 0);
    s.put(var::kCacheSwitched, 0);
    save_cache_state(s);
    move_probe_area_away(s);

    const machine::CodeOwner owner = s.module.program().owner();
    m.code().map({kProbeSegment, 0x0000}, "the cache probe", [&m](machine::Registers& r) { probe(m, r); }, owner);
    // A way out that the sub-test did not take itself (a break during a timed run) leaves through the frame,
    // which puts the probe area, the cache and the code back then.
    const std::uint32_t save_area = probe_save_area(s);
    const machine::RecordView variables = s.v;
    const MemoryForm* form = &s.form;
    s.module.keep([&m, save_area, variables, form] {
        m.code().unmap({kProbeSegment, 0x0000});
        machine::RecordView v = variables;
        if (v.byte(var::kCacheMoved)) {
            m.memory().copy(kProbeArea, save_area, kProbeAreaBytes);
            v.set_byte(var::kCacheMoved, 0);
        }
        if (v.byte(var::kCacheSwitched)) {
            restore_cache_state(CacheDoor{m, v, *form});
            v.set_byte(var::kCacheSwitched, 0);
        }
    });

    cache_on(s);
    timed_run(s, var::kCacheOnCount, kPhaseOn);
    cache_off(s);
    timed_run(s, var::kCacheOffCount, kPhaseOff);
    restore_cache_state(door_of(s));
    if (s.form.cache_put_back_twice) restore_cache_state(door_of(s));
    s.put(var::kCacheSwitched, 0);
    put_probe_area_back(s);

    show_counts(s);
    const std::uint16_t on = s.word(var::kCacheOnCount), off = s.word(var::kCacheOffCount);
    if (on > off + kMargin) end_group(s.module);
    report_error(s, kCacheError,
                 Found{.segment = kProbeSegment, .offset = 0, .expected = on, .read = kTimingFailed});
}

} // namespace groups::memory
