// Where the program's code lies in its code segment. The code is native; these offsets are the 16-bit addresses
// the program stores (vectors, the test control handler's function table, the return points of the test loop).
//
// The test control handler is preceded, at fixed distances, by what a program holding the INT 50H vector looks
// for: the handler's function table, the foreign-caller flag, the far pointer to the error log and the
// program's signature with its zero byte.
#pragma once

#include <cstdint>

namespace olderframework::code {

// The first 256 bytes hold the copy of the program's PSP that a loaded image's PSP is made from.
inline constexpr std::uint16_t kPspCopy = 0x0000;
inline constexpr std::uint16_t kFunctionTable = 0x0120; // four words: the entries of functions 00h to 03h
inline constexpr std::uint16_t kForeignFlag = 0x0128;
inline constexpr std::uint16_t kLogPointer = 0x0129; // offset, then segment
inline constexpr std::uint16_t kSignature = 0x012D;  // the program's name and a zero byte, 8 bytes
inline constexpr std::uint16_t kTestControlEntry = 0x0135;

// The group handler table: sixteen code addresses by group. A group without a routine of the program points at
// the run's end.
inline constexpr std::uint16_t kGroupHandlers = 0x0160;

// The rest of the code, one address per routine.
enum class Routine : std::uint16_t {
    ProgramEntry = 0x0200,
    Dispatch = 0x0204,       // start-up's dispatch by mode, also where Ctrl+C comes back to
    ScreenService = 0x0208,
    CtrlBreak = 0x020C,
    Nmi = 0x0210,
    CtrlC = 0x0214,          // INT 22H and 23H
    CriticalError = 0x0218,
    ErrorEntry = 0x021C,     // the four functions of the test control service
    NormalEntry = 0x0220,
    ShowStatus = 0x0224,
    GetTestRecord = 0x0228,
    LoopStart = 0x0230,      // the test loop's return points: the list from item 0
    LoopItem = 0x0234,       // the current item index
    LoopEnd = 0x0238,        // the end of the run
    LoaderReturn = 0x023C,   // where a loaded image's end comes back to
    Halt = 0x0240,           // the endless loop of a refused start with the start option 'S'
};

inline constexpr std::uint16_t kCodeBytes = 0x1000;

} // namespace olderframework::code
