// The 8254 programmable interval timer: three 16-bit down counters clocked at 1193182 Hz.
//
// Ports 40h-42h are counters 0-2, 43h the control word (and the read-back command). Counter 0 drives IRQ 0
// through `out0`; its gate is tied high. Counter 1 (memory refresh on the board) has no line here and its gate is
// tied high. Counter 2's gate is port 61h bit 0, its output reads back at 61h bit 5 and, ANDed with the speaker
// data bit 61h bit 1, drives the speaker; the sounds made are kept as a list of tones.
//
// Counters run on virtual time: a count is worked out from the clock when read, never stepped. Only counter 0
// arms a clock timer, once per output edge. Its line rests high in the periodic and strobe modes and gives a
// low-then-high pulse where the count reloads, so the PIC sees one rising edge per period from one timer event.
// Times are kept in input-clock ticks since power-on and turned into nanoseconds only to arm the timer, so the
// tick rate does not drift over long runs.
//
// Reset leaves the counters as the BIOS start-up leaves them: counter 0 in mode 3 with count 0 (18.2 Hz),
// counter 1 in mode 2 with count 18, counter 2 in mode 3 waiting for a count. Call it after the clock's reset,
// which disarms every timer.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "machine/core/clock.h"
#include "machine/core/device.h"
#include "machine/core/port_bus.h"

namespace machine {

class Pit : public PortDevice, public Device {
public:
    static constexpr std::uint64_t kInputHz = 1'193'182;

    struct Tone {
        Nanos start;
        Nanos length;
        double hz;
        friend bool operator==(const Tone&, const Tone&) = default;
    };

    explicit Pit(Clock& clock);
    Pit(const Pit&) = delete;
    Pit& operator=(const Pit&) = delete;

    std::vector<PortRange> ports() const override { return {{0x40, 0x43}}; }
    void reset() override;

    std::uint8_t in8(std::uint16_t port) override;
    void out8(std::uint16_t port, std::uint8_t value) override;

    // Counter 0's output line.
    std::function<void(bool level)> out0;

    // Counter 0's rising edges that come at or before `t` while it counts periodically (modes 2 and 3) with no
    // new count pending: the ones a quiet wait may count in one step. 0 in any other state.
    std::uint64_t periodic_edges0_until(Nanos t) const;
    // The next `edges` of those come and go unseen: counter 0's next edge is the one after them. The line stays
    // as it is between edges, high.
    void skip_edges0(std::uint64_t edges);
    // The timer counter 0's edges come from, so a caller can tell its events from the others.
    Clock::TimerId edge0_timer() const { return edge_timer_; }

    void set_gate2(bool level);
    void set_speaker_data(bool level);
    bool out2() const;

    // Tones that have ended, in order; one of zero length is not kept. `sounding` is the tone still on, with its
    // length so far.
    const std::vector<Tone>& tones() const { return tones_; }
    std::optional<Tone> sounding() const;

private:
    using Tick = std::uint64_t;

    struct Counter {
        // Programming
        std::uint8_t control = 0;   // status bits 5-0: RW, mode as written, BCD
        std::uint8_t mode = 0;      // 0..5, with 6 and 7 folded onto 2 and 3
        std::uint8_t rw = 3;        // 1 LSB, 2 MSB, 3 LSB then MSB
        bool bcd = false;
        std::uint16_t count_register = 0;
        bool write_msb = false;     // RW 3: the next write is the MSB
        bool read_msb = false;      // RW 3: the next read is the MSB
        bool have_count = false;    // a count was written since the control word
        bool null_count = true;     // the count register has not yet reached the counting element
        bool gate = true;

        // Output latch and status latch
        bool latched = false;
        std::uint16_t latch = 0;
        bool status_latched = false;
        std::uint8_t status = 0;

        // Counting element: while `started`, the count at tick t follows from the initial count `n` (in clocks)
        // and the clocks `elapsed(t)` since it was loaded at `origin`; `held` is the value shown otherwise.
        bool started = false;
        bool running = false;       // modes 0 and 4 stop while the gate is low
        Tick n = 0x10000;
        Tick origin = 0;
        Tick elapsed_base = 0;
        std::uint16_t held = 0;
        // Modes 2 and 3 take a new count at the end of the period under way.
        bool reload_pending = false;
        Tick reload_at = 0;
    };

    static Tick ticks_at(Nanos t);
    static Nanos nanos_at(Tick tick);
    Tick now_tick() const { return ticks_at(clock_.now()); }

    // Counter behaviour, all at a given tick.
    static Tick initial_count(const Counter& c);
    static void start_counting(Counter& c, Tick t);
    static void settle(Counter& c, Tick t);
    static Counter settled(const Counter& c, Tick t);
    static Tick elapsed(const Counter& c, Tick t);
    static std::uint16_t count_at(const Counter& c, Tick t);
    static bool out_at(const Counter& c, Tick t);
    static bool null_count_at(const Counter& c, Tick t);
    static std::optional<Tick> next_rising_edge(const Counter& c, Tick t);

    void write_control(std::uint8_t value);
    void read_back(std::uint8_t value);
    void latch_count(Counter& c, Tick t);
    void latch_status(Counter& c, Tick t);
    void write_counter(int index, std::uint8_t value);
    void load_count(Counter& c, Tick t);
    std::uint8_t read_counter(Counter& c, Tick t);
    void set_gate(int index, bool level);
    void after_change(int index);

    // Counter 0's line: its level while no pulse is under way, and the timer for its next edge.
    static bool line_level(const Counter& c, Tick t);
    void drive_line0(bool level);
    void update_line0();
    void schedule_edge0(Tick after);
    void on_edge0();

    void update_tone();
    std::optional<Tick> tone_count() const;

    Clock& clock_;
    Clock::TimerId edge_timer_;
    Tick armed_edge_ = 0;
    bool line0_ = true;
    std::array<Counter, 3> counters_;

    bool speaker_data_ = false;
    std::optional<Tick> tone_count_; // the count of the tone sounding now
    Nanos tone_start_ = 0;
    std::vector<Tone> tones_;
};

} // namespace machine
