/*
 * Models the serial chip as register state plus one timer for the frame being sent. A byte written
 * to THR goes through `start_frame` into the shift register; when the timer runs out, `frame_out`
 * starts the waiting byte, if there is one, and hands the finished frame to the attachment.
 * Incoming frames and modem levels arrive by `receive` and `drive_status`. Changes to interrupt
 * state are followed by `update_irq`, which recomputes the request and reports only a change of
 * level.
 */
#include "machine/devices/uart.h"

namespace machine {

namespace {

enum Register : std::uint16_t { kData = 0, kIer = 1, kIir = 2, kLcr = 3, kMcr = 4, kLsr = 5, kMsr = 6, kScr = 7 };

constexpr std::uint8_t kIerReceived = 0x01, kIerTransmitter = 0x02, kIerLine = 0x04, kIerModem = 0x08;
// Bit 0 set means nothing is pending. Modem status is 00h, so a zero IIR is a real interrupt.
constexpr std::uint8_t kNoInterrupt = 0x01;
constexpr std::uint8_t kIirLine = 0x06, kIirReceived = 0x04, kIirTransmitter = 0x02, kIirModem = 0x00;
constexpr std::uint8_t kDtr = 0x01, kRts = 0x02, kOut2 = 0x08;
constexpr std::uint8_t kOverrun = 0x02, kParity = 0x04, kFraming = 0x08;

} // namespace

Uart::Uart(Clock& clock, Wiring wiring)
    : clock_(clock), wiring_(wiring), frame_timer_(clock.add_timer([this](Nanos) { frame_out(); }))
{
    reset();
}

std::vector<PortRange> Uart::ports() const
{
    if (!wiring_.fitted) return {};
    return {{wiring_.base, static_cast<std::uint16_t>(wiring_.base + kScr)}};
}

void Uart::reset()
{
    // A frame still being sent is dropped; its timer must not run out into the cleared state.
    clock_.disarm(frame_timer_);
    rbr_ = thr_ = 0;
    thr_full_ = shifting_busy_ = thre_interrupt_ = false;
    ier_ = lcr_ = scr_ = dll_ = dlm_ = 0;
    data_ready_ = false;
    line_errors_ = msr_deltas_ = 0;
    // Goes through `write_mcr` so that an attachment sees DTR and RTS fall and the IRQ line drops.
    // The attachment and the input levels are kept.
    write_mcr(0);
}

void Uart::attach(SerialAttachment* attachment)
{
    // A new attachment learns the present DTR and RTS at once, without waiting for a change.
    // Detaching turns the inputs off, which sets deltas for those that were on.
    attached_ = attachment;
    if (attached_) attached_->drive_control(control());
    else drive_status({});
}

ModemControl Uart::control() const { return {.dtr = (mcr_ & kDtr) != 0, .rts = (mcr_ & kRts) != 0}; }

std::uint8_t Uart::in8(std::uint16_t port)
{
    switch (port - wiring_.base) {
    case kData:
        if (latch_open()) return dll_;
        // Reading RBR frees it for the next frame and may uncover a lower interrupt; the byte
        // itself stays readable.
        data_ready_ = false;
        update_irq();
        return rbr_;
    case kIer: return latch_open() ? dlm_ : ier_;
    case kIir: return read_iir();
    case kLcr: return lcr_;
    case kMcr: return mcr_;
    case kLsr: return read_lsr();
    case kMsr: return read_msr();
    default: return scr_;
    }
}

void Uart::out8(std::uint16_t port, std::uint8_t value)
{
    switch (port - wiring_.base) {
    case kData:
        if (latch_open()) dll_ = value;
        else write_thr(value);
        break;
    case kIer:
        if (latch_open()) {
            dlm_ = value;
            break;
        }
        ier_ = value & 0x0F;
        // Enabling the transmitter interrupt with THR empty raises it at once, as the 8250 does.
        if ((ier_ & kIerTransmitter) && !thr_full_) thre_interrupt_ = true;
        break;
    case kIir: break; // FCR: no FIFO to set up
    case kLcr: lcr_ = value; break;
    case kMcr: write_mcr(value); return;
    case kScr: scr_ = value; break;
    default: return; // LSR and MSR are read-only
    }
    update_irq();
}

std::uint8_t Uart::read_iir()
{
    // Taken before the clear below, so the caller sees the cause that was pending. The other
    // causes stay until LSR, RBR or MSR is read.
    const std::uint8_t iir = pending();
    // Showing the transmitter interrupt is what clears it.
    if (iir == kIirTransmitter) thre_interrupt_ = false;
    update_irq();
    return iir;
}

std::uint8_t Uart::read_lsr()
{
    std::uint8_t lsr = line_errors_;
    if (data_ready_) lsr |= 0x01;
    // Bit 5 says THR can take a byte, bit 6 that the shift register is idle too: 20h while one
    // byte is being sent, 60h when all is out.
    if (!thr_full_) lsr |= 0x20;
    if (!thr_full_ && !shifting_busy_) lsr |= 0x40;
    line_errors_ = 0;
    update_irq();
    return lsr;
}

std::uint8_t Uart::read_msr()
{
    std::uint8_t msr = msr_deltas_;
    if (inputs_.cts) msr |= 0x10;
    if (inputs_.dsr) msr |= 0x20;
    if (inputs_.ri) msr |= 0x40;
    if (inputs_.dcd) msr |= 0x80;
    msr_deltas_ = 0;
    update_irq();
    return msr;
}

void Uart::write_thr(std::uint8_t value)
{
    // Must come before `start_frame`, which raises the interrupt again when the byte passes
    // straight through.
    thre_interrupt_ = false;
    if (!shifting_busy_) {
        start_frame(value);
        return;
    }
    thr_ = value;
    thr_full_ = true;
}

// THR empties into the shift register, which raises the transmitter interrupt again.
void Uart::start_frame(std::uint8_t data)
{
    // Format and divisor are taken now, so a later change to LCR or the latch leaves the frame
    // under way as it was. The mask drops the break and latch bits.
    shifting_ = {.data = data, .format = static_cast<std::uint8_t>(lcr_ & 0x3F), .divisor = divisor()};
    shifting_busy_ = true;
    thre_interrupt_ = true;
    clock_.arm(frame_timer_, clock_.now() + frame_time(shifting_.format, shifting_.divisor));
}

void Uart::frame_out()
{
    // Copied first, because `start_frame` overwrites `shifting_` with the waiting byte.
    const SerialFrame sent = shifting_;
    shifting_busy_ = false;
    if (thr_full_) {
        thr_full_ = false;
        start_frame(thr_);
    }
    update_irq();
    // Comes last, so an attachment that calls back into the port finds the transmitter state and
    // IRQ line already settled.
    if (attached_) attached_->transmit(sent);
}

void Uart::write_mcr(std::uint8_t value)
{
    // `control` reads `mcr_`, so the old levels must be taken before the write.
    const ModemControl before = control();
    mcr_ = value & 0x1F;
    if (attached_ && control() != before) attached_->drive_control(control());
    update_irq();
}

void Uart::receive(const SerialFrame& frame)
{
    const ReceivedFrame got = sample_frame(frame, static_cast<std::uint8_t>(lcr_ & 0x3F), divisor());
    // The new byte replaces the unread one: after 'x' and 'y', RBR holds 'y' and LSR shows the
    // overrun.
    if (data_ready_) line_errors_ |= kOverrun;
    if (got.parity_error) line_errors_ |= kParity;
    if (got.framing_error) line_errors_ |= kFraming;
    rbr_ = got.data;
    data_ready_ = true;
    update_irq();
}

void Uart::drive_status(ModemStatus status)
{
    // Cut before the comparison, so a broken CTS gives neither a level nor a delta.
    if (wiring_.cts_broken) status.cts = false;
    if (status.cts != inputs_.cts) msr_deltas_ |= 0x01;
    if (status.dsr != inputs_.dsr) msr_deltas_ |= 0x02;
    if (inputs_.ri && !status.ri) msr_deltas_ |= 0x04; // the ring's trailing edge
    if (status.dcd != inputs_.dcd) msr_deltas_ |= 0x08;
    inputs_ = status;
    update_irq();
}

// The order of the tests is the chip's priority: line status, received data, transmitter, modem
// status. A source not enabled in IER is passed over but keeps its state, so enabling it later
// brings it up.
std::uint8_t Uart::pending() const
{
    if ((ier_ & kIerLine) && line_errors_) return kIirLine;
    if ((ier_ & kIerReceived) && data_ready_) return kIirReceived;
    if ((ier_ & kIerTransmitter) && thre_interrupt_) return kIirTransmitter;
    if ((ier_ & kIerModem) && msr_deltas_) return kIirModem;
    return kNoInterrupt;
}

// The board's driver passes the chip's request to the IRQ line only with OUT2 on.
void Uart::update_irq()
{
    const bool level = pending() != kNoInterrupt && (mcr_ & kOut2);
    if (level == irq_level_) return;
    irq_level_ = level;
    if (irq) irq(level);
}

} // namespace machine
