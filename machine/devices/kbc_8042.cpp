#include "machine/devices/kbc_8042.h"

namespace machine {

namespace {

constexpr std::uint16_t kDataPort = 0x60;

constexpr std::uint8_t kStatusOutputFull = 0x01;
constexpr std::uint8_t kStatusSystemFlag = 0x04;
constexpr std::uint8_t kStatusCommand = 0x08;
constexpr std::uint8_t kStatusNotInhibited = 0x10;

constexpr std::uint8_t kCommandIrq1 = 0x01;
constexpr std::uint8_t kCommandSystemFlag = 0x04;
constexpr std::uint8_t kCommandKeyboardOff = 0x10;
constexpr std::uint8_t kCommandAuxOff = 0x20;
constexpr std::uint8_t kCommandTranslate = 0x40;

constexpr std::uint8_t kOutputPortReset = 0x01; // low: the processor is held in reset
constexpr std::uint8_t kOutputPortA20 = 0x02;
// Reset line high, A20 off, the buffer-full outputs low, the keyboard's clock and data lines released.
constexpr std::uint8_t kOutputPortAtStart = 0xDD;

constexpr std::uint8_t kInputPortUnlocked = 0x80;
constexpr std::uint8_t kInputPortOthers = 0x30; // no manufacturing jumper, full base memory on the board

constexpr std::uint8_t kStatusByteMedia2dd = 0x20;

constexpr std::size_t kVersionAnswerLength = 20;
constexpr std::size_t kVersionStateByte = 13;

std::uint8_t char_at(const std::string& text, std::size_t i)
{
    return static_cast<std::uint8_t>(i < text.size() ? text[i] : ' ');
}

} // namespace

Keyboard8042::Keyboard8042(Clock& clock, const Profile& profile)
    : clock_(clock), link_timer_(clock.add_timer([this](Nanos) { transfer(); })),
      kbc_version_(profile.keyboard.kbc_version), state_at_start_(profile.keyboard.kbc_state),
      hw_status_(profile.keyboard.hw_status), keyboard_(profile.keyboard)
{
    reset();
}

void Keyboard8042::reset()
{
    clock_.disarm(link_timer_);
    keyboard_.reset();
    ram_.fill(0);
    output_buffer_ = 0;
    output_full_ = false;
    output_host_word_.reset();
    host_word_.reset();
    state_byte_ = state_at_start_;
    empty_polls_ = 0;
    program_at_start();
}

void Keyboard8042::program_at_start()
{
    answers_.clear();
    awaiting_data_.reset();
    command_written_last_ = false;
    output_port_ = kOutputPortAtStart;
    if (a20) a20(false);
    set_command_byte(kCommandByteAtStart);
}

std::uint8_t Keyboard8042::in8(std::uint16_t port)
{
    return port == kDataPort ? read_data() : read_status();
}

void Keyboard8042::out8(std::uint16_t port, std::uint8_t value)
{
    empty_polls_ = 0;
    if (port == kDataPort) write_data(value);
    else write_command(value);
}

void Keyboard8042::pump(std::deque<std::uint16_t>& host_keys)
{
    if (host_keys.empty() || !keyboard_.ready_for_key()) return;
    keyboard_.press(host_keys.front());
    host_keys.pop_front();
    schedule_transfer();
}

Nanos Keyboard8042::transfer_due() const
{
    return clock_.armed(link_timer_) ? transfer_at_ : kNever;
}

// --- port 60h ---

std::uint8_t Keyboard8042::read_data()
{
    empty_polls_ = 0;
    // With nothing new the register still holds the last byte.
    const std::uint8_t value = output_buffer_;
    host_word_ = output_full_ ? output_host_word_ : std::nullopt;
    output_full_ = false;
    output_host_word_.reset();
    update_irq();
    refill();
    return value;
}

void Keyboard8042::write_data(std::uint8_t value)
{
    command_written_last_ = false;
    if (awaiting_data_) {
        const std::uint8_t command = *awaiting_data_;
        awaiting_data_.reset();
        command_data(command, value);
        return;
    }
    // Talking to the keyboard takes its clock line out of inhibit, so its answer can come back.
    set_command_byte(static_cast<std::uint8_t>(ram_[0] & ~kCommandKeyboardOff));
    keyboard_.receive(value, ram_[0] & kCommandTranslate);
    schedule_transfer();
}

// --- port 64h ---

std::uint8_t Keyboard8042::status() const
{
    std::uint8_t s = 0;
    if (output_full_) s |= kStatusOutputFull;
    if (ram_[0] & kCommandSystemFlag) s |= kStatusSystemFlag;
    if (command_written_last_) s |= kStatusCommand;
    if (!key_locked_) s |= kStatusNotInhibited;
    return s;
}

std::uint8_t Keyboard8042::read_status()
{
    if (nothing_coming()) note_empty_poll();
    else empty_polls_ = 0;
    return status();
}

// A program that reads the status again and again, doing nothing else, while no byte can be on its way, waits
// for a key the operator has not pressed yet: the host gets its turn, as when a program asks the BIOS.
void Keyboard8042::note_empty_poll()
{
    if (!activity || !idle) return;
    const bool quiet = empty_polls_ > 0 && activity() == last_poll_activity_ + 1 &&
                       clock_.now() - last_poll_time_ <= kQuietPollGap;
    empty_polls_ = quiet ? empty_polls_ + 1 : 1;
    if (empty_polls_ >= kPollsThatWait) idle();
    last_poll_activity_ = activity();
    last_poll_time_ = clock_.now();
}

bool Keyboard8042::nothing_coming() const
{
    return !output_full_ && answers_.empty() && !keyboard_.has_output() && !keyboard_interface_off();
}

void Keyboard8042::write_command(std::uint8_t command)
{
    command_written_last_ = true;
    awaiting_data_.reset();
    if (command >= 0x20 && command <= 0x3F) {
        answer({ram_[command & 0x1F]});
        return;
    }
    if ((command >= 0x60 && command <= 0x7F) || command == 0xBD || (command >= 0xD1 && command <= 0xD4)) {
        awaiting_data_ = command;
        return;
    }
    if (command >= 0xF0) {
        pulse_output_port(command);
        return;
    }
    switch (command) {
    case 0xA7: set_command_byte(ram_[0] | kCommandAuxOff); return;
    case 0xA8: set_command_byte(static_cast<std::uint8_t>(ram_[0] & ~kCommandAuxOff)); return;
    case 0xA9:
    case 0xAB: answer({0x00}); return;
    case 0xAA: answer({0x55}); return;
    case 0xAC: answer_version(); return;
    case 0xAD: set_command_byte(ram_[0] | kCommandKeyboardOff); return;
    case 0xAE: set_command_byte(static_cast<std::uint8_t>(ram_[0] & ~kCommandKeyboardOff)); return;
    case 0xB4: {
        const bool media = media_2dd && media_2dd();
        answer({static_cast<std::uint8_t>((hw_status_ & ~kStatusByteMedia2dd) | (media ? kStatusByteMedia2dd : 0))});
        return;
    }
    case 0xC0:
        answer({static_cast<std::uint8_t>(kInputPortOthers | (key_locked_ ? 0 : kInputPortUnlocked))});
        return;
    case 0xD0: answer({output_port_}); return;
    default: return; // B0h and B1h light the power lamp, which no program reads back
    }
}

void Keyboard8042::command_data(std::uint8_t command, std::uint8_t value)
{
    if (command >= 0x60 && command <= 0x7F) {
        if (command == 0x60) set_command_byte(value);
        else ram_[command & 0x1F] = value;
        return;
    }
    switch (command) {
    case 0xBD: state_byte_ = value; return;
    case 0xD1: write_output_port(value); return;
    case 0xD2: answer({value}); return;
    default: return; // D3h, D4h: nothing on the auxiliary port takes the byte
    }
}

// ACh: the version's characters without its point, then the maker's bytes, the state byte among them.
void Keyboard8042::answer_version()
{
    std::array<std::uint8_t, kVersionAnswerLength> a{};
    a[0] = char_at(kbc_version_, 0);
    a[1] = char_at(kbc_version_, 1);
    a[2] = char_at(kbc_version_, 3);
    a[3] = char_at(kbc_version_, 4);
    a[kVersionStateByte] = state_byte_;
    answers_.clear();
    answers_.insert(answers_.end(), a.begin(), a.end());
    if (!output_full_) refill();
}

void Keyboard8042::answer(std::initializer_list<std::uint8_t> bytes)
{
    // A new answer replaces one the program never read.
    answers_.assign(bytes.begin(), bytes.end());
    if (!output_full_) refill();
}

// --- the output buffer ---

void Keyboard8042::fill(std::uint8_t value, std::optional<std::uint16_t> host_word)
{
    output_buffer_ = value;
    output_full_ = true;
    output_host_word_ = host_word;
    update_irq();
}

void Keyboard8042::refill()
{
    if (!answers_.empty()) {
        const std::uint8_t value = answers_.front();
        answers_.pop_front();
        fill(value, std::nullopt);
        return;
    }
    schedule_transfer();
}

void Keyboard8042::schedule_transfer()
{
    if (output_full_ || !answers_.empty() || keyboard_interface_off() || !keyboard_.has_output()) return;
    if (clock_.armed(link_timer_)) return;
    transfer_at_ = clock_.now() + kByteTime;
    clock_.arm(link_timer_, transfer_at_);
}

void Keyboard8042::transfer()
{
    // The buffer filled or the interface closed meanwhile: the byte waits for the next chance.
    if (output_full_ || !answers_.empty() || keyboard_interface_off() || !keyboard_.has_output()) return;
    const KeyboardByte b = keyboard_.take();
    fill(b.value, b.host_word);
}

void Keyboard8042::update_irq()
{
    if (irq1) irq1(output_full_ && (ram_[0] & kCommandIrq1));
}

// --- command byte and output port ---

void Keyboard8042::set_command_byte(std::uint8_t value)
{
    ram_[0] = value;
    update_irq();
    schedule_transfer();
}

void Keyboard8042::write_output_port(std::uint8_t value)
{
    // A reset written here ends as the processor starts again; the port keeps everything else.
    output_port_ = value | kOutputPortReset;
    if (a20) a20(value & kOutputPortA20);
    if (!(value & kOutputPortReset) && reset_pulse) reset_pulse();
}

void Keyboard8042::pulse_output_port(std::uint8_t command)
{
    if (!(command & kOutputPortReset) && reset_pulse) reset_pulse();
}

} // namespace machine
