// BIOS services: time. The timer tick (INT 08h, IRQ 0), the time-of-day and real-time clock services (INT 1AH),
// the real-time clock's interrupt (INT 70h, IRQ 8), and the power-on start's part with the CMOS.
//
// INT 08h: the tick count at 40:6Ch goes up by one (at 1800B0h ticks, a day, it starts again at 0 and the
// midnight flag 40:70h is set); the floppy motor time-out at 40:40h counts down and at 0 the motor bits of 40:3Fh
// go off and the motors stop (3F2h := 0Ch); then INT 1CH, the user's tick hook; then the end of interrupt.
// INT 1AH: AH=00h read the tick count (CX:DX) and the midnight flag (AL, cleared by the read); 01h set it;
// 02h/03h read/set the clock's time (CH hours, CL minutes, DH seconds, BCD; DL daylight-saving bit); 04h/05h
// read/set the date (CH century, CL year, DH month, DL day, BCD). A clock that never leaves its update answers CF
// set. Other functions answer CF set unless another service area added them (the PCI BIOS's AH=B1h). A read of
// the tick count that follows the last one with nothing else done between is a program waiting on the count:
// the host may pace it (Machine::timed_wait).
// INT 70h: reads the clock's status C (which drops the request), passes an alarm on to INT 4AH, ends the interrupt.
//
// At the power-on start: a CMOS whose checksum is wrong gets the setup defaults back (diagnostic status 0Eh bit 6
// records it), the shutdown code is cleared, the clock's interrupt enables go off, and the tick count is set from
// the clock's time of day.
#pragma once

#include <cstdint>
#include <map>

#include "machine/core/clock.h"
#include "machine/core/native_code.h"

namespace machine {

class Bios;
class Core;

class TimeBios {
public:
    explicit TimeBios(Bios& bios);

    // Lays out this area's vectors and data at the power-on start.
    void install();

    // An INT 1AH function served by another area, chosen by AH.
    void add_service(std::uint8_t ah, NativeFn fn) { services_[ah] = std::move(fn); }

    // `ticks` timer interrupts that come and go while the program waits and nothing else happens, counted in
    // one step as the handler would count them one by one: how many it took. None while INT 08H or its hook
    // INT 1CH leads anywhere but the firmware's own code (a program's handler must see each one), and never the
    // tick that switches the diskette motors off, which runs as it is.
    std::uint64_t pass_ticks(std::uint64_t ticks);

private:
    Core& core();
    void start_cmos();
    void set_ticks_from_clock();

    void timer_tick(Registers& r);
    void time_services(Registers& r);
    void read_ticks(Registers& r);
    void clock_interrupt(Registers& r);

    void read_time(Registers& r);
    void set_time(Registers& r);
    void read_date(Registers& r);
    void set_date(Registers& r);

    // As the keyboard's key-wait look: at most this between two reads, or the program did work in between.
    static constexpr Nanos kQuietPollGap = 5 * kMicrosecond;

    Bios& bios_;
    std::map<std::uint8_t, NativeFn> services_;
    CodeAddress tick_handler_{};
    std::uint64_t last_read_activity_ = 0;
    Nanos last_read_time_ = kNever;
};

} // namespace machine
