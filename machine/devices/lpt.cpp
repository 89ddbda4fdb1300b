#include "machine/devices/lpt.h"

#include <cerrno>
#include <stdexcept>
#include <system_error>

#include "machine/core/message_text.h"

namespace machine {

namespace {

using Attached = Profile::Printer::Attached;
using Bidirectional = Profile::Printer::Bidirectional;
using ControlReadback = Profile::Printer::ControlReadback;

// Control register bits.
constexpr std::uint8_t kStrobe = 0x01;
constexpr std::uint8_t kAutoFeed = 0x02;
constexpr std::uint8_t kInit = 0x04;
constexpr std::uint8_t kSelectIn = 0x08;
constexpr std::uint8_t kIrqEnable = 0x10;
constexpr std::uint8_t kDirection = 0x20; // the ECP's byte mode
constexpr std::uint8_t kTurnRound = 0x80; // the mode-register and switch boards
// The bits above the four lines and the IRQ enable read as ones: the direction bits are write-only.
constexpr std::uint8_t kControlUnused = 0xE0;

// Status register: bits 1-0 are not wired and read as ones, bit 2 is the interrupt mark.
constexpr std::uint8_t kStatusUnused = 0x03;
constexpr std::uint8_t kStatusNoIrq = 0x04;

// ECR modes that let control bit 5 turn the data lines round; standard (0) and parallel-port FIFO (2) drive
// them always.
bool ecr_mode_turns_round(std::uint8_t ecr)
{
    const int mode = ecr >> 5;
    return mode != 0 && mode != 2;
}

constexpr std::uint8_t kEcrAtReset = 0x14; // standard mode, error and service interrupts off
constexpr std::uint8_t kEcrFifoEmpty = 0x01; // no FIFO is built, so it is always empty and never full

bool bit(std::uint8_t v, int n) { return (v >> n) & 1; }

std::uint8_t with_bit(std::uint8_t v, int n, bool on)
{
    return static_cast<std::uint8_t>(on ? v | 1 << n : v & ~(1 << n));
}

} // namespace

ParallelPort::ParallelPort(const Clock& clock, const Profile& profile, const std::filesystem::path& capture_file)
    : clock_(clock), config_(profile.printer), fitted_(profile.ports.lpt1)
{
    if (!capture_file.empty()) {
        errno = 0;
        // Appended: what earlier runs printed stays in the tray.
        capture_.reset(std::fopen(capture_file.c_str(), "ab"));
        if (!capture_)
            throw std::runtime_error("cannot write the printer file " + quoted_path(capture_file) + ": " +
                                     std::generic_category().message(errno));
    }
    reset();
}

ParallelPort::~ParallelPort() = default;

// The port answers only on a board that has it.
std::vector<PortRange> ParallelPort::ports() const
{
    if (!fitted_) return {};
    return {{kBase, kModeRegister}, {kBase + 0x400, kEcr}};
}

void ParallelPort::reset()
{
    data_ = 0;
    control_ = 0; // INIT low: a printer stays in reset until the BIOS start releases it
    ecr_ = kEcrAtReset;
    mode_register_ = 0;
    irq_latched_ = false;
    printer_busy_until_ = 0;
    last_ack_ = pins().ack;
}

void ParallelPort::set_direction_switch(bool on)
{
    direction_switch_ = on;
    follow_ack();
}

bool ParallelPort::data_reversed() const
{
    switch (config_.bidirectional) {
    case Bidirectional::None: return false;
    case Bidirectional::ModeRegister: return (mode_register_ & 0x01) && (control_ & kTurnRound);
    case Bidirectional::Switch: return direction_switch_ && (control_ & kTurnRound);
    case Bidirectional::Ecp: return ecr_mode_turns_round(ecr_) && (control_ & kDirection);
    }
    return false;
}

ParallelPort::Pins ParallelPort::pins() const
{
    Pins p{};
    p.data = data_reversed() ? 0xFF : data_;
    p.strobe = !(control_ & kStrobe);
    p.auto_feed = !(control_ & kAutoFeed);
    p.init = control_ & kInit;
    p.select_in = !(control_ & kSelectIn);
    p.busy = p.ack = p.paper_end = p.select = p.error = true; // status inputs with nothing on them
    switch (config_.attached) {
    case Attached::Nothing: break;
    case Attached::WrapPlug: drive_wrap_plug(p); break;
    case Attached::Printer:
    case Attached::OffLine:
    case Attached::PaperOut: drive_printer_status(p); break;
    }
    return p;
}

void ParallelPort::drive_printer_status(Pins& p) const
{
    p.ack = true; // the printer's acknowledge pulse is over before the program could look
    p.paper_end = config_.attached == Attached::PaperOut;
    if (config_.attached == Attached::Printer) {
        p.busy = !p.init || clock_.now() < printer_busy_until_;
        p.select = true;
        p.error = true;
    } else {
        // Off line, with or without paper: busy to the port and reporting an error.
        p.busy = true;
        p.select = config_.select_held;
        p.error = false;
    }
}

void ParallelPort::drive_wrap_plug(Pins& p) const
{
    const std::uint8_t d = p.data;
    const bool w1 = bit(d, 1) && p.select_in;
    const bool w3 = bit(d, 3) && p.strobe;
    const bool w4 = bit(d, 4) && p.init;
    const bool w6 = bit(d, 6) && p.auto_feed;
    p.data = with_bit(with_bit(with_bit(with_bit(d, 1, w1), 3, w3), 4, w4), 6, w6);
    p.select_in = w1;
    p.strobe = w3;
    p.ack = w3;
    p.init = w4;
    p.auto_feed = w6;
    p.busy = bit(d, 0);
    p.paper_end = bit(d, 2);
    p.select = bit(d, 5);
    p.error = bit(d, 7);
}

std::uint8_t ParallelPort::read_status()
{
    const Pins p = pins();
    std::uint8_t s = kStatusUnused;
    if (!irq_latched_) s |= kStatusNoIrq;
    if (p.error) s |= 0x08;
    if (p.select) s |= 0x10;
    if (p.paper_end) s |= 0x20;
    if (p.ack) s |= 0x40;
    if (!p.busy) s |= 0x80; // the port inverts BUSY
    irq_latched_ = false;
    return s;
}

std::uint8_t ParallelPort::read_control() const
{
    const Pins p = pins();
    const bool latched = config_.control_readback == ControlReadback::StrobeInitLatch;
    std::uint8_t c = kControlUnused | (control_ & kIrqEnable);
    if (latched ? (control_ & kStrobe) : !p.strobe) c |= kStrobe;
    if (!p.auto_feed) c |= kAutoFeed;
    if (latched ? (control_ & kInit) : p.init) c |= kInit;
    if (!p.select_in) c |= kSelectIn;
    return c;
}

void ParallelPort::write_control(std::uint8_t value)
{
    const Pins before = pins();
    control_ = value;
    if (config_.attached == Attached::Printer) {
        const bool init = pins().init;
        if (!before.init && init) printer_busy_until_ = clock_.now() + kPrinterResetTime;
        // The printer latches the data on the leading edge of -STROBE, unless it is busy.
        const Pins after = pins();
        if (before.strobe && !after.strobe && !after.busy) take_byte(after.data);
    }
    follow_ack();
}

void ParallelPort::take_byte(std::uint8_t byte)
{
    printed_.push_back(static_cast<char>(byte));
    if (capture_) {
        // A full disk loses the file's copy, never the run; printed() keeps every byte.
        std::fputc(byte, capture_.get());
        std::fflush(capture_.get());
    }
    // The printer's acknowledge pulse: its trailing edge is an interrupt.
    if (control_ & kIrqEnable) ack_pulse();
}

void ParallelPort::follow_ack()
{
    const bool ack = pins().ack;
    if (ack && !last_ack_ && (control_ & kIrqEnable)) ack_pulse();
    last_ack_ = ack;
}

void ParallelPort::ack_pulse()
{
    irq_latched_ = true;
    if (irq7) {
        irq7(true);
        irq7(false);
    }
}

std::uint8_t ParallelPort::in8(std::uint16_t port)
{
    switch (port) {
    case kBase: return pins().data;
    case kBase + 1: return read_status();
    case kBase + 2: return read_control();
    case kModeRegister: return config_.bidirectional == Bidirectional::ModeRegister ? mode_register_ : 0xFF;
    case kEcr:
        return config_.bidirectional == Bidirectional::Ecp ? static_cast<std::uint8_t>(ecr_ | kEcrFifoEmpty)
                                                           : 0xFF;
    default: return 0xFF; // 37Bh-37Eh and the ECP FIFO and configuration registers are not built
    }
}

void ParallelPort::out8(std::uint16_t port, std::uint8_t value)
{
    switch (port) {
    case kBase: data_ = value; break;
    case kBase + 2: write_control(value); return;
    case kModeRegister:
        if (config_.bidirectional != Bidirectional::ModeRegister) return;
        mode_register_ = value;
        break;
    case kEcr:
        if (config_.bidirectional != Bidirectional::Ecp) return;
        ecr_ = static_cast<std::uint8_t>(value & 0xFC); // FIFO full and empty are read-only
        break;
    default: return;
    }
    follow_ack(); // on the wrap plug the data lines drive -ACK
}

} // namespace machine
