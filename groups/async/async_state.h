// The ASYNC TEST's module variables: the copy of the RS232C `UnitRecord` first, then everything a sub-test needs
// again after a report (the entries resume it with an empty stack) and what the interrupt handlers record, the
// first-pass answers, the send text, the receive buffer as the record that shows it, and the record the module
// fills before it draws a text. Offsets from the start of the variables.
#pragma once

#include <cstdint>
#include <memory>

#include "framework/module/module.h"
#include "framework/program/model_program.h"
#include "groups/async/async_form.h"
#include "groups/async/serial_steps.h"

namespace groups::async {

namespace var {
inline constexpr std::uint16_t kUnitByte = 0; // the record's rate code in bits 0-2
inline constexpr std::uint16_t kRecordBytes = 1;

inline constexpr std::uint16_t kChannel = 1;       // BIOS serial index 0-2: the sending channel
inline constexpr std::uint16_t kSecondChannel = 2; // the receiving channel
inline constexpr std::uint16_t kNextSend = 3;
inline constexpr std::uint16_t kNextExpected = 4;
inline constexpr std::uint16_t kStopFlag = 5;      // point to point: 'e' pressed or 05h received
inline constexpr std::uint16_t kTermColumn = 6;    // the terminal cursor
inline constexpr std::uint16_t kTermRow = 7;
inline constexpr std::uint16_t kTermWidth = 8;
inline constexpr std::uint16_t kChannelCount = 9;  // the interrupt test: serial ports of the equipment word
inline constexpr std::uint16_t kIrqFlags = 10;     // 08h IRQ 3, 10h IRQ 4, 20h IRQ 5, set by the handlers
inline constexpr std::uint16_t kIrqRecords = 11;   // 3: each handler's own count, IRQ 3, 4, 5
inline constexpr std::uint16_t kIrqChannel = 14;   // the channel the interrupt test has on
inline constexpr std::uint16_t kSavedVectors = 16; // 12: vectors 0Bh-0Dh as the test found them
inline constexpr std::uint16_t kParameters = 28;   // the line parameters in use (the modem tests ask for theirs)
inline constexpr std::uint16_t kReceived = 29;     // characters in the receive buffer
inline constexpr std::uint16_t kModemMode = 30;    // the modem tests' first-pass answers: '1' originate, '2' answer
inline constexpr std::uint16_t kModemDialling = 31; // '1' pulse, '2' touch-tone (the dial tester's too)
inline constexpr std::uint16_t kModemLine = 32;    // the analogue-loopback form: '1' BELL, '2' CCITT
inline constexpr std::uint16_t kReplyLength = 33;  // characters of the last modem reply
inline constexpr std::uint16_t kReply = 34;        // 12: the last modem reply
inline constexpr std::uint16_t kPhoneLength = 46;
inline constexpr std::uint16_t kPhone = 47;        // the typed telephone number, at most kPhoneMax characters
inline constexpr std::uint16_t kPhoneMax = 41;
inline constexpr std::uint16_t kDigits = 88;       // 8: hexadecimal text of a conversion
inline constexpr std::uint16_t kSendText = 96;     // the 95 characters 20h..7Eh
inline constexpr std::uint16_t kTextLength = 95;
// The receive buffer is the text of its own `ScreenRecord` (row 17, column 0, the count as its length),
// followed by the record that ends the list.
inline constexpr std::uint16_t kReceiveRecord = 192;
inline constexpr std::uint16_t kReceiveBuffer = kReceiveRecord + 3;
inline constexpr std::uint16_t kReceiveMax = 128;
inline constexpr std::uint16_t kText = 328;        // one `ScreenRecord`, then an empty one that ends the list
inline constexpr std::uint16_t kTextMax = 80;
inline constexpr std::uint16_t kSize = kText + 3 + kTextMax + 3;
} // namespace var

// The module's code beyond its entries: the three interrupt handlers of the interrupt test.
namespace code {
inline constexpr std::uint16_t kHandlers = 0; // IRQ 3, 4 and 5, four bytes each
inline constexpr std::uint16_t kHandlerBytes = 4;
inline constexpr std::uint16_t kSize = 3 * kHandlerBytes;
} // namespace code

// The resume points of the module, by index into its definition's points.
enum Point : std::size_t {
    kSubTestScreen, // the sub-test's screen again, then the sub-test: what RETRY restarts
    kPointCount
};

using framework::module::Module;

// The module variables and the report, read as the sub-tests use them.
struct State {
    State(Module& m, const AsyncForm& f) : v(m.variables()), module(m), form(f) {}

    std::uint8_t get(std::uint16_t at) { return v.byte(at); }
    void put(std::uint16_t at, unsigned value) { v.set_byte(at, static_cast<std::uint8_t>(value)); }

    machine::Machine& machine() { return module.machine(); }
    std::uint8_t channel() { return get(var::kChannel); }
    std::uint8_t second_channel() { return get(var::kSecondChannel); }
    std::uint8_t parameters() { return get(var::kParameters); }

    // Where a variable lies in the image, as the services are handed addresses.
    std::uint16_t image_offset(std::uint16_t at)
    {
        return static_cast<std::uint16_t>(v.base() - (std::uint32_t{module.program().segment()} << 4) + at);
    }
    std::uint16_t code_offset(std::uint16_t at)
    {
        return static_cast<std::uint16_t>(image_offset(0) - code::kSize + at);
    }

    machine::RecordView v;
    Module& module;
    const AsyncForm& form;
};

using Form = std::shared_ptr<const AsyncForm>;

} // namespace groups::async
