// The TestRecord: the 59 bytes every test, overlay and child program reports through, then its length word.
// It is an interface format: foreign callers keep a copy and hand it back.
#pragma once

#include <cstdint>

namespace olderframework::record {

inline constexpr std::uint16_t kMenuItem = 0x00;
inline constexpr std::uint16_t kGroup = 0x01; // bit 7: no message line
inline constexpr std::uint16_t kSubTest = 0x02;
inline constexpr std::uint16_t kStep = 0x03;
inline constexpr std::uint16_t kStatusCount = 0x04;
inline constexpr std::uint16_t kStatus = 0x05; // two bytes, the first the error code
inline constexpr std::uint16_t kUnit = 0x07;
inline constexpr std::uint16_t kLogicalUnit = 0x08;
inline constexpr std::uint16_t kAddress = 0x09; // four bytes
inline constexpr std::uint16_t kDataCount = 0x0D;
inline constexpr std::uint16_t kWriteData = 0x0E;
inline constexpr std::uint16_t kReadData = 0x12;
inline constexpr std::uint16_t kRetryFlag = 0x16;
inline constexpr std::uint16_t kContinue = 0x17;
inline constexpr std::uint16_t kRetry = 0x19;
inline constexpr std::uint16_t kType = 0x1B;
inline constexpr std::uint16_t kTestLoop = 0x1C;
inline constexpr std::uint16_t kErrorStop = 0x1D;
inline constexpr std::uint16_t kPassCount = 0x1F;
inline constexpr std::uint16_t kPassLimit = 0x21;
inline constexpr std::uint16_t kLogBuffer = 0x23;
inline constexpr std::uint16_t kSetupValue = 0x25;
inline constexpr std::uint16_t kWorkSegment = 0x27;
inline constexpr std::uint16_t kDoubleByte = 0x29;
inline constexpr std::uint16_t kModelIndex = 0x2A;
inline constexpr std::uint16_t kDetail = 0x2B; // 16 bytes, zero-terminated
inline constexpr std::uint16_t kDetailBytes = 16;
inline constexpr std::uint16_t kSize = 0x3B;   // 59
inline constexpr std::uint16_t kLength = 0x3B; // the length word after the record

inline constexpr std::uint16_t kEndless = 0xFFFF;

} // namespace olderframework::record
