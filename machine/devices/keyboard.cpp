#include "machine/devices/keyboard.h"

#include "machine/devices/key_words.h"
#include "machine/devices/scan_codes.h"

namespace machine {

namespace {

constexpr std::uint8_t kSetLeds = 0xED;
constexpr std::uint8_t kEcho = 0xEE;
constexpr std::uint8_t kScanCodeSet = 0xF0;
constexpr std::uint8_t kIdentify = 0xF2;
constexpr std::uint8_t kTypematic = 0xF3;
constexpr std::uint8_t kEnable = 0xF4;
constexpr std::uint8_t kDisable = 0xF5;
constexpr std::uint8_t kDefaults = 0xF6;
constexpr std::uint8_t kResendRequest = 0xFE;
constexpr std::uint8_t kReset = 0xFF;
constexpr std::uint8_t kSccVersion = 0xE7;   // the maker's
constexpr std::uint8_t kIndicatorOn = 0xEB;  // the maker's
constexpr std::uint8_t kIndicatorOff = 0xEC; // the maker's

// The identification of a multi-function keyboard; its second byte reads 41h through the translation.
constexpr std::uint8_t kId1 = 0xAB;
constexpr std::uint8_t kId2 = 0x83;
constexpr std::uint8_t kId2Translated = 0x41;

std::uint8_t shift_key_of(scan::Layer layer)
{
    switch (layer) {
    case scan::Layer::Shift: return scan::kLeftShift;
    case scan::Layer::Ctrl: return scan::kCtrl;
    case scan::Layer::Alt: return scan::kAlt;
    case scan::Layer::Plain: break;
    }
    return 0;
}

std::uint8_t char_at(const std::string& text, std::size_t i)
{
    return static_cast<std::uint8_t>(i < text.size() ? text[i] : ' ');
}

} // namespace

Keyboard::Keyboard(const Profile::Keyboard& profile) : scc_version_(profile.scc_version) {}

void Keyboard::reset()
{
    output_.clear();
    answers_waiting_ = 0;
    awaiting_.reset();
    leds_ = 0;
    last_sent_ = 0;
    scanning_ = true;
}

void Keyboard::send(std::uint8_t value, std::optional<std::uint16_t> host_word)
{
    output_.push_back(KeyboardByte{value, host_word});
}

void Keyboard::send_key(std::uint8_t make, bool extended, std::optional<std::uint16_t> host_word)
{
    if (extended) send(scan::kExtended);
    send(make, host_word);
    if (extended) send(scan::kExtended);
    send(static_cast<std::uint8_t>(make | scan::kBreak));
}

void Keyboard::press(std::uint16_t host_word)
{
    switch (host_word) {
    case keys::kCtrlBreak:
        send(scan::kCtrl);
        send_key(scan::kScrollLock, true);
        send(scan::kCtrl | scan::kBreak);
        return;
    case keys::kSysReq: send_key(scan::kSysReq, false); return;
    case keys::kPause:
        for (std::uint8_t b : {0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5}) send(b);
        return;
    case keys::kCapsLock: send_key(scan::kCapsLock, false); return;
    case keys::kNumLock: send_key(scan::kNumLock, false); return;
    case keys::kScrollLock: send_key(scan::kScrollLock, false); return;
    default: break;
    }
    const auto stroke = scan::stroke_for(host_word);
    if (!stroke) {
        send(scan::kOverrun, host_word);
        return;
    }
    const std::uint8_t shift_key = shift_key_of(stroke->layer);
    if (shift_key) send(shift_key);
    send_key(stroke->make, stroke->extended, host_word);
    if (shift_key) send(static_cast<std::uint8_t>(shift_key | scan::kBreak));
}

KeyboardByte Keyboard::take()
{
    KeyboardByte b = output_.front();
    output_.pop_front();
    if (answers_waiting_) --answers_waiting_;
    last_sent_ = b.value;
    return b;
}

// Answers go out before the keys still waiting, after any earlier answer.
void Keyboard::answer(std::initializer_list<std::uint8_t> bytes)
{
    auto at = output_.begin() + static_cast<std::ptrdiff_t>(answers_waiting_);
    for (std::uint8_t b : bytes) {
        at = output_.insert(at, KeyboardByte{b, std::nullopt}) + 1;
        ++answers_waiting_;
    }
}

void Keyboard::receive(std::uint8_t byte, bool translating)
{
    // Data bytes are below 80h; a command byte there instead starts afresh.
    if (awaiting_ && byte < 0x80) {
        const std::uint8_t c = *awaiting_;
        awaiting_.reset();
        argument(c, byte);
        return;
    }
    awaiting_.reset();
    command(byte, translating);
}

void Keyboard::command(std::uint8_t byte, bool translating)
{
    switch (byte) {
    case kSetLeds:
    case kScanCodeSet:
    case kTypematic:
        awaiting_ = byte;
        answer({kAck});
        return;
    case kEcho: answer({kEcho}); return;
    case kIdentify: answer({kAck, kId1, translating ? kId2Translated : kId2}); return;
    case kEnable:
    case kDisable:
    case kDefaults:
    case kReset:
        // These empty the keyboard's own buffer first.
        output_.clear();
        answers_waiting_ = 0;
        scanning_ = byte != kDisable;
        if (byte == kReset) {
            leds_ = 0;
            answer({kAck, kSelfTestPassed});
        }
        else answer({kAck});
        return;
    case kResendRequest: answer({last_sent_}); return;
    case kSccVersion:
        answer({kAck, char_at(scc_version_, 0), char_at(scc_version_, 1), char_at(scc_version_, 3),
                char_at(scc_version_, 4), 0x00});
        return;
    case kIndicatorOn:
    case kIndicatorOff: answer({kAck}); return;
    default:
        // F7h-FDh set the scan-code-set-3 key types, which a set-1 keyboard only acknowledges.
        answer({byte >= 0xF7 && byte <= 0xFD ? kAck : kResend});
        return;
    }
}

void Keyboard::argument(std::uint8_t command, std::uint8_t byte)
{
    if (command == kSetLeds) leds_ = byte & 0x07;
    if (command == kScanCodeSet && byte == 0) {
        answer({kAck, 0x02}); // the set in use, as the keyboard counts it
        return;
    }
    answer({kAck});
}

} // namespace machine
