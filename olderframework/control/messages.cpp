#include "olderframework/control/messages.h"

#include <map>
#include <vector>

namespace olderframework::control {

namespace {

using List = std::vector<std::pair<std::uint8_t, const char*>>;

const std::map<int, List>& lists()
{
    static const List kMemory = {{0x01, "PARITY ERROR"}, {0x02, "PROTECTED MODE NO CHANGE"}};
    static const List kScsi = {{0x01, "CHECK CONDITION or BAD"}, {0x03, "DRIVE SELECTION FAILED"},
                               {0x04, "TARGET DRIVE BUSY"},      {0x05, "SCSI BUS TIME OUT ERROR"},
                               {0x09, "64K BYTE BOUNDARY ERROR"}, {0x0C, "RESERVATION CONFLICT"}};
    static const std::map<int, List> all = {
        {1, {{0x01, "CHECKSUM ERROR"}, {0x02, "CHECKSUM ERROR IN RAM"}}},
        {2, kMemory},
        {3, kMemory},
        {4, {{0x06, "NMI TIME OUT ERROR"}, {0x07, "HIDDEN BUF COUNTER ERROR"}}},
        {5, {{0x01, "BAD COMMAND ERROR"}, {0x02, "ADDRESS MARK NOT FOUND"}, {0x03, "WRITE PRROTECTED"},
             {0x04, "RECORD NOT FOUND"}, {0x08, "DMA OVERRUN ERROR"}, {0x09, "DMA BOUNDARY ERROR"},
             {0x10, "CRC ERROR"}, {0x20, "FDC ERROR"}, {0x40, "SEEK ERROR"}, {0x80, "TIME OUT ERROR"},
             {0x60, "NOT DRIVE ERROR"}, {0x06, "MEDIA REMOVED"}, {0xEE, "WRITE BUFFER ERROR"},
             {0xA1, "MEMORY ERROR"}, {0xA2, "TRAP INTERRUPT"}, {0xA3, "GATE ADDRESS 20H LINE"}}},
        {6, {{0x01, "TIME OUT"}, {0x08, "FAULT"}, {0x10, "SELECT LINE"}, {0x20, "OUT OF PAPER"},
             {0x40, "POWER OFF"}, {0x80, "BUSY LINE"}, {0xFE, "ACK INTERRUPT ERROR"}}},
        {7, {{0x01, "[DTR ON] TIME OUT"}, {0x02, "[CTS ON] TIME OUT"}, {0x04, "[RX READY] TIME OUT"},
             {0x08, "[TX FULL] TIME OUT"}, {0x10, "PARITY ERROR"}, {0x20, "FRAMING ERROR"},
             {0x40, "OVERRUN ERROR"}, {0x80, "LINE STATUS ERROR"}, {0x88, "MODEM STATUS ERROR"},
             {0x33, "NO CARRIER   (MODEM)"}, {0x34, "ERROR        (MODEM)"}, {0x36, "NO DIAL TONE (MODEM)"},
             {0xFE, "SIO DIP_SW SELECT ERROR"}}},
        {8, {{0x05, "HDC NOT RESET ERROR"}, {0x07, "DRIVE NOT INITIALIZE"}, {0x09, "DMA BOUNDARY ERROR"},
             {0x0B, "BAD TRACK ERROR"}, {0xBB, "UNDEFINED ERROR"}, {0xF0, "NOT SENSE ERROR"},
             {0x01, "BAD COMMAND ERROR"}, {0x02, "BAD ADDRESS MARK ERROR"}, {0x04, "RECORD NOT FOUND ERROR"},
             {0x10, "ECC ERROR"}, {0x20, "HDC ERROR"}, {0x40, "SEEK ERROR"}, {0x80, "TIME OUT ERROR"},
             {0x11, "ECC RECOVER ENABLE"}, {0xAA, "DRIVE NOT READY"}, {0xCC, "WRITE FAULT"},
             {0xE0, "STATUS ERROR"}, {0x0A, "BAD SECTOR"}, {0xFE, "NOT DRIVE ERROR"}}},
        {10, {{0x01, "NO CO-PROCESSOR"}, {0x02, "CONTROL WORD ERROR"}, {0x03, "STATUS WORD ERROR"},
              {0x04, "BUS ERROR"}, {0x05, "ADDITION ERROR"}, {0x06, "MULTIPLAY ERROR"}, {0x07, "EXCEPTION ERROR"}}},
        {11, {{0x01, "DATA COMPARE ERROR"}, {0x02, "ADDRESS COMPARE ERROR"}, {0x03, "CLOCK TEST ERROR"},
              {0x04, "INTERRPUT TEST ERROR"}, {0x05, "DMA T/C FLAG ERROR"}, {0x06, "STATUS ERROR"},
              {0x07, "SIGNAL CHECK ERROR"}, {0x08, "NO INTERRUPT"}, {0xFE, "PROTECT MODE SET ERROR"}}},
        {12, {{0x01, "MEMORY PARITY ERROR"}, {0x02, "PROTECT MODE ERROR"}, {0x03, "CACHEING TEST ERROR"},
              {0x04, "CACHE ENTRY ERROR"}, {0x05, "CACHE CONTROLLER ERROR"}, {0x06, "TAG TEST ERROR"}}},
        {13, kScsi},
        {14, kScsi},
    };
    return all;
}

} // namespace

std::string error_message(int group, std::uint8_t code)
{
    std::string text;
    if (code == 0xFF) {
        text = "DATA COMPARE ERROR";
    } else if (code != 0) {
        const auto list = lists().find(group & 0x7F);
        if (list != lists().end()) {
            for (const auto& [c, message] : list->second) {
                if (c == code) {
                    text = message;
                    break;
                }
            }
        }
    }
    text.resize(24, ' ');
    return text;
}

} // namespace olderframework::control
