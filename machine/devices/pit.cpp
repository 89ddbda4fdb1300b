#include "machine/devices/pit.h"

namespace machine {

namespace {

using Tick = std::uint64_t;
using Wide = unsigned __int128;

Tick from_bcd(std::uint16_t v)
{
    return ((v >> 12) & 15) * 1000u + ((v >> 8) & 15) * 100u + ((v >> 4) & 15) * 10u + (v & 15);
}

std::uint16_t to_bcd(Tick v)
{
    return static_cast<std::uint16_t>((v / 1000 % 10) << 12 | (v / 100 % 10) << 8 | (v / 10 % 10) << 4 | v % 10);
}

Tick modulus(bool bcd) { return bcd ? 10000 : 0x10000; }

bool is_periodic(std::uint8_t mode) { return mode == 2 || mode == 3; }
bool is_gate_triggered(std::uint8_t mode) { return mode == 1 || mode == 5; }

} // namespace

Pit::Pit(Clock& clock) : clock_(clock), edge_timer_(clock.add_timer([this](Nanos) { on_edge0(); })) { reset(); }

void Pit::reset()
{
    clock_.disarm(edge_timer_);
    counters_ = {};
    counters_[2].gate = false;
    line0_ = true;
    speaker_data_ = false;
    tone_count_.reset();
    tones_.clear();
    out8(0x43, 0x36);
    out8(0x40, 0x00);
    out8(0x40, 0x00);
    out8(0x43, 0x54);
    out8(0x41, 18);
    out8(0x43, 0xB6);
}

// --- time ----------------------------------------------------------------------------------------------------

Pit::Tick Pit::ticks_at(Nanos t) { return static_cast<Tick>(Wide{t} * kInputHz / kSecond); }

// The first nanosecond at or after the tick, so that ticks_at(nanos_at(k)) == k.
Nanos Pit::nanos_at(Tick tick) { return static_cast<Nanos>((Wide{tick} * kSecond + kInputHz - 1) / kInputHz); }

// --- the counting element ------------------------------------------------------------------------------------

Pit::Tick Pit::initial_count(const Counter& c)
{
    if (c.bcd) {
        const Tick n = from_bcd(c.count_register);
        return n ? n : 10000;
    }
    return c.count_register ? c.count_register : 0x10000;
}

void Pit::start_counting(Counter& c, Tick t)
{
    // The count reaches the counting element on the next clock.
    c.n = initial_count(c);
    c.origin = t + 1;
    c.elapsed_base = 0;
    c.started = true;
    c.running = c.gate || is_gate_triggered(c.mode);
    c.null_count = false;
    c.reload_pending = false;
}

void Pit::settle(Counter& c, Tick t)
{
    if (!c.reload_pending || t < c.reload_at) return;
    c.origin = c.reload_at;
    c.n = initial_count(c);
    c.reload_pending = false;
}

// Reads that must not change the counter see a pending reload as if it had been settled.
Pit::Counter Pit::settled(const Counter& c, Tick t)
{
    Counter s = c;
    settle(s, t);
    return s;
}

Pit::Tick Pit::elapsed(const Counter& c, Tick t)
{
    if (!c.running || t <= c.origin) return c.elapsed_base;
    return c.elapsed_base + (t - c.origin);
}

std::uint16_t Pit::count_at(const Counter& counter, Tick t)
{
    if (!counter.started) return counter.held;
    const Counter c = settled(counter, t);
    const Tick m = modulus(c.bcd);
    const Tick e = elapsed(c, t);
    Tick v = 0;
    if (c.mode == 2) {
        v = c.n - e % c.n;
    } else if (c.mode == 3) {
        // Decrements by two; an odd count spends one clock more in the high half than in the low one.
        const Tick p = e % c.n;
        const Tick half = (c.n + 1) / 2;
        const Tick odd = c.n & 1;
        if (p < half) v = p == 0 ? c.n : c.n + odd - 2 * p;
        else v = p == half ? c.n : c.n - odd - 2 * (p - half);
    } else {
        // One-shot modes keep counting down past terminal count, wrapping.
        v = (c.n + m - e % m) % m;
    }
    v %= m;
    return c.bcd ? to_bcd(v) : static_cast<std::uint16_t>(v);
}

bool Pit::out_at(const Counter& counter, Tick t)
{
    if (!counter.started) return counter.mode != 0;
    const Counter c = settled(counter, t);
    const Tick e = elapsed(c, t);
    switch (c.mode) {
    case 0:
    case 1:
        return e >= c.n;
    case 2:
        return c.n == 1 || e % c.n != c.n - 1;
    case 3:
        return e % c.n < (c.n + 1) / 2;
    default:
        return e != c.n; // modes 4 and 5: one clock low at terminal count
    }
}

bool Pit::null_count_at(const Counter& c, Tick t) { return c.null_count || (c.reload_pending && t < c.reload_at); }

std::optional<Pit::Tick> Pit::next_rising_edge(const Counter& counter, Tick t)
{
    if (!counter.started || !counter.running) return std::nullopt;
    const Counter c = settled(counter, t);
    if (is_periodic(c.mode)) {
        const Tick periods = t >= c.origin ? (t - c.origin) / c.n + 1 : 1;
        return c.origin + periods * c.n;
    }
    if (c.elapsed_base >= c.n) return std::nullopt;
    const Tick terminal = c.origin + (c.n - c.elapsed_base);
    if (terminal <= t) return std::nullopt;
    return terminal;
}

// --- ports ---------------------------------------------------------------------------------------------------

std::uint8_t Pit::in8(std::uint16_t port)
{
    const int index = port & 3;
    if (index == 3) return 0xFF; // the control word cannot be read back; the bus floats
    Counter& c = counters_[index];
    const Tick t = now_tick();
    settle(c, t);
    return read_counter(c, t);
}

void Pit::out8(std::uint16_t port, std::uint8_t value)
{
    const int index = port & 3;
    if (index == 3) write_control(value);
    else write_counter(index, value);
}

void Pit::write_control(std::uint8_t value)
{
    const int index = value >> 6;
    if (index == 3) {
        read_back(value);
        return;
    }
    Counter& c = counters_[index];
    const Tick t = now_tick();
    const std::uint8_t rw = (value >> 4) & 3;
    if (rw == 0) {
        latch_count(c, t);
        return;
    }
    // A control word stops the counter until its next count is written.
    c.held = count_at(c, t);
    const std::uint8_t mode = (value >> 1) & 7;
    c.control = value & 0x3F;
    c.rw = rw;
    c.mode = mode > 5 ? static_cast<std::uint8_t>(mode - 4) : mode;
    c.bcd = value & 1;
    c.write_msb = c.read_msb = false;
    c.latched = c.status_latched = false;
    c.have_count = c.started = c.running = c.reload_pending = false;
    c.null_count = true;
    after_change(index);
}

void Pit::read_back(std::uint8_t value)
{
    const Tick t = now_tick();
    for (int i = 0; i < 3; ++i) {
        if (!(value & (2 << i))) continue;
        Counter& c = counters_[i];
        settle(c, t);
        if (!(value & 0x20)) latch_count(c, t);
        if (!(value & 0x10)) latch_status(c, t);
    }
}

void Pit::latch_count(Counter& c, Tick t)
{
    // A second latch before the first is read keeps the first value.
    if (c.latched) return;
    c.latch = count_at(c, t);
    c.latched = true;
}

void Pit::latch_status(Counter& c, Tick t)
{
    if (c.status_latched) return;
    c.status = static_cast<std::uint8_t>((out_at(c, t) ? 0x80 : 0) | (null_count_at(c, t) ? 0x40 : 0) | c.control);
    c.status_latched = true;
}

std::uint8_t Pit::read_counter(Counter& c, Tick t)
{
    if (c.status_latched) {
        c.status_latched = false;
        return c.status;
    }
    const std::uint16_t value = c.latched ? c.latch : count_at(c, t);
    bool msb = c.rw == 2;
    if (c.rw == 3) {
        msb = c.read_msb;
        c.read_msb = !c.read_msb;
    }
    if (c.latched && (c.rw != 3 || msb)) c.latched = false;
    return static_cast<std::uint8_t>(msb ? value >> 8 : value);
}

void Pit::write_counter(int index, std::uint8_t value)
{
    Counter& c = counters_[index];
    const Tick t = now_tick();
    settle(c, t);
    if (c.rw == 1) {
        c.count_register = value;
    } else if (c.rw == 2) {
        c.count_register = static_cast<std::uint16_t>(value << 8);
    } else if (!c.write_msb) {
        c.count_register = static_cast<std::uint16_t>((c.count_register & 0xFF00) | value);
        c.write_msb = true;
        // Mode 0 stops counting, output low, at the first byte of a new count.
        if (c.mode == 0) {
            c.held = count_at(c, t);
            c.started = c.running = false;
            c.null_count = true;
        }
        after_change(index);
        return;
    } else {
        c.count_register = static_cast<std::uint16_t>((c.count_register & 0x00FF) | value << 8);
        c.write_msb = false;
    }
    c.have_count = true;
    load_count(c, t);
    after_change(index);
}

void Pit::load_count(Counter& c, Tick t)
{
    if (is_gate_triggered(c.mode)) {
        c.null_count = true; // taken at the next gate trigger
    } else if (is_periodic(c.mode) && c.started) {
        // The period under way finishes with the old count.
        const Tick e = t >= c.origin ? t - c.origin : 0;
        c.reload_at = c.origin + (e / c.n + 1) * c.n;
        c.reload_pending = true;
    } else if (is_periodic(c.mode) && !c.gate) {
        c.null_count = true; // taken when the gate rises
    } else {
        start_counting(c, t);
    }
}

void Pit::set_gate(int index, bool level)
{
    Counter& c = counters_[index];
    if (c.gate == level) return;
    const Tick t = now_tick();
    settle(c, t);
    c.gate = level;
    if (c.mode == 0 || c.mode == 4) {
        // The gate only suspends counting.
        if (c.started && !level) {
            c.elapsed_base = elapsed(c, t);
            c.running = false;
        } else if (c.started && level) {
            c.origin = t + 1;
            c.running = true;
        }
    } else if (level) {
        // A rising gate triggers the one-shots and restarts the periodic modes from the full count.
        if (c.have_count) start_counting(c, t);
    } else if (is_periodic(c.mode) && c.started) {
        // Counting stops with the output high.
        c.held = count_at(c, t);
        c.null_count = c.reload_pending;
        c.started = c.running = c.reload_pending = false;
    }
    after_change(index);
}

void Pit::set_gate2(bool level) { set_gate(2, level); }

void Pit::set_speaker_data(bool level)
{
    speaker_data_ = level;
    update_tone();
}

bool Pit::out2() const { return out_at(counters_[2], now_tick()); }

void Pit::after_change(int index)
{
    if (index == 0) {
        update_line0();
        schedule_edge0(now_tick());
    } else if (index == 2) {
        update_tone();
    }
}

// --- counter 0's line ----------------------------------------------------------------------------------------

bool Pit::line_level(const Counter& c, Tick t) { return c.mode <= 1 ? out_at(c, t) : true; }

void Pit::drive_line0(bool level)
{
    line0_ = level;
    if (out0) out0(level);
}

void Pit::update_line0()
{
    const bool level = line_level(counters_[0], now_tick());
    if (level != line0_) drive_line0(level);
}

void Pit::schedule_edge0(Tick after)
{
    const std::optional<Tick> edge = next_rising_edge(counters_[0], after);
    if (!edge) {
        clock_.disarm(edge_timer_);
        return;
    }
    armed_edge_ = *edge;
    clock_.arm(edge_timer_, nanos_at(*edge));
}

std::uint64_t Pit::periodic_edges0_until(Nanos t) const
{
    const Counter& c = counters_[0];
    if (!is_periodic(c.mode) || !c.started || !c.running || c.reload_pending || !clock_.armed(edge_timer_))
        return 0;
    const Tick until = ticks_at(t);
    return until < armed_edge_ ? 0 : (until - armed_edge_) / c.n + 1;
}

void Pit::skip_edges0(std::uint64_t edges)
{
    if (edges == 0) return;
    armed_edge_ += edges * counters_[0].n;
    clock_.arm(edge_timer_, nanos_at(armed_edge_));
}

void Pit::on_edge0()
{
    Counter& c = counters_[0];
    const Tick edge = armed_edge_;
    settle(c, edge);
    // Armed before the line moves, so that whatever the line sets off may reprogram the counter.
    schedule_edge0(edge);
    if (c.mode > 1) drive_line0(false);
    drive_line0(true);
}

// --- the speaker ---------------------------------------------------------------------------------------------

std::optional<Pit::Tick> Pit::tone_count() const
{
    const Counter& c = counters_[2];
    if (!(c.gate && speaker_data_ && c.mode == 3 && c.started)) return std::nullopt;
    return c.reload_pending ? initial_count(c) : c.n;
}

void Pit::update_tone()
{
    const std::optional<Tick> count = tone_count();
    if (count == tone_count_) return;
    const Nanos now = clock_.now();
    if (tone_count_ && now > tone_start_)
        tones_.push_back(Tone{tone_start_, now - tone_start_, static_cast<double>(kInputHz) / *tone_count_});
    tone_count_ = count;
    tone_start_ = now;
}

std::optional<Pit::Tone> Pit::sounding() const
{
    if (!tone_count_) return std::nullopt;
    return Tone{tone_start_, clock_.now() - tone_start_, static_cast<double>(kInputHz) / *tone_count_};
}

} // namespace machine
