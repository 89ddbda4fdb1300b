// `SYS_PARAMATER` and the TEST CONTROL block: the bytes the framework and a running sub-test share. The layout
// up to +22h is the same in every generation-3 and generation-4 program; the tail after the raw floppy request
// moves with the request's size, so its offsets come from the image layout.
#pragma once

#include <cstdint>

namespace framework::sys {

inline constexpr std::uint16_t kTaskItem = 0x00;       // main-menu item chosen last, as a number
inline constexpr std::uint16_t kTestGroup = 0x01;
inline constexpr std::uint16_t kSubTest = 0x02;
inline constexpr std::uint16_t kErrorStatus = 0x03;
inline constexpr std::uint16_t kTestUnit = 0x04;
inline constexpr std::uint16_t kAddressHigh = 0x05;
inline constexpr std::uint16_t kAddressWord = 0x06;
inline constexpr std::uint16_t kWriteData = 0x08;
inline constexpr std::uint16_t kReadData = 0x09;
inline constexpr std::uint16_t kRetryFlag = 0x0A;
inline constexpr std::uint16_t kCodeSegmentByte = 0x0B;
inline constexpr std::uint16_t kContinueAddress = 0x0C;
inline constexpr std::uint16_t kRetryAddress = 0x0E;
inline constexpr std::uint16_t kRunModeCopy = 0x10;
inline constexpr std::uint16_t kMenuItemChar = 0x11;   // '1' DIAGNOSTIC TEST, '6' running test
inline constexpr std::uint16_t kTestLoop = 0x12;
inline constexpr std::uint16_t kErrorStop = 0x13;
inline constexpr std::uint16_t kRetryCount = 0x14;
inline constexpr std::uint16_t kHddDirection = 0x15;
inline constexpr std::uint16_t kPassCopy = 0x16;
inline constexpr std::uint16_t kHddStatusBytes = 0x18;
inline constexpr std::uint16_t kReadBuffer = 0x1A;
inline constexpr std::uint16_t kWriteBuffer = 0x1C;
inline constexpr std::uint16_t kBufferSegment = 0x1E;  // the work segment
inline constexpr std::uint16_t kMenuLevel = 0x20;
inline constexpr std::uint16_t kTestSelectCursor = 0x21;
inline constexpr std::uint16_t kSubTestCursor = 0x22;
inline constexpr std::uint16_t kFloppyRequest = 0x23;
// The PC Card file test's critical-error flag, in the programs whose raw floppy request area leaves it free.
inline constexpr std::uint16_t kCardFileErrorFlag = 0x28;

// Menu levels.
inline constexpr std::uint8_t kLevelTaskSelect = 0;
inline constexpr std::uint8_t kLevelTestSelect = 1;
inline constexpr std::uint8_t kLevelSubTestSel = 2;
inline constexpr std::uint8_t kLevelFddUtilities = 0xFF;

// The tail after a raw floppy request of `request_size` bytes.
struct Tail {
    std::uint16_t hard_disk_count;
    std::uint16_t reserved;
    std::uint16_t divisor;
    std::uint16_t saved_int1b;
    std::uint16_t saved_int41;
    std::uint16_t saved_int46;
    std::uint16_t end;
};

constexpr Tail tail_for(std::uint16_t request_size)
{
    const auto count = static_cast<std::uint16_t>(kFloppyRequest + request_size);
    const auto divisor = static_cast<std::uint16_t>(count + 5);
    return {count,
            static_cast<std::uint16_t>(count + 1),
            divisor,
            static_cast<std::uint16_t>(divisor + 1),
            static_cast<std::uint16_t>(divisor + 5),
            static_cast<std::uint16_t>(divisor + 9),
            static_cast<std::uint16_t>(divisor + 13)};
}

} // namespace framework::sys

namespace framework::tc {

inline constexpr std::uint16_t kItemList = 0x00; // 32 bytes
inline constexpr std::uint16_t kItemCount = 0x20;
inline constexpr std::uint16_t kCurrentIndex = 0x21;
inline constexpr std::uint16_t kPassCount = 0x22;
inline constexpr std::uint16_t kErrorCount = 0x24;
inline constexpr std::uint16_t kSize = 0x26;

} // namespace framework::tc
