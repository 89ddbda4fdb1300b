#include "models/HURVEL/error_tables.h"

namespace models::hurvel {

namespace {

std::vector<framework::ErrorEntry> system_table()
{
    return {{0x01, "ROM - CHECKSUM ERROR"}};
}

std::vector<framework::ErrorEntry> memory_table()
{
    // No sub-test of this program reports 14h to 1Ch (backup and Hard-RAM memory); the table keeps them anyway.
    return {
        {0x01, "RAM - PARITY ERROR"},
        {0x02, "RAM - PROTECTED MODE NO CHANGE"},
        {0x14, "RAM - B-RAM WRITE/READ ERROR"},
        {0x1B, "RAM - H-RAM MAPPING ERROR"},
        {0x1C, "RAM - H-RAM WRITE/READ ERROR"},
        {0xDD, "RAM - CACHE MEMORY ERROR"},
    };
}

std::vector<framework::ErrorEntry> keyboard_table()
{
    // Only 01h is reported by this program's mouse check; the others serve the pointing-device variants
    // that share the table, some of them without the group's short name.
    return {
        {0x03, "INTERFACE ERROR"},
        {0x04, "RETRANSMIT ERROR"},
        {0x05, "MOUSE HANDLER NOT FOUND"},
        {0x80, "PS/2 MOUSE & IPS NOT SUPPORT"},
        {0x01, "KBD - MOUSE INTERFACE ERROR"},
        {0x02, "KBD - IPS INTERFACE ERROR"},
    };
}

std::vector<framework::ErrorEntry> floppy_table()
{
    // BIOS diskette status bytes as returned, except EEh: the write buffer changed under a write.
    return {
        {0x01, "FDD - BAD COMMAND ERROR"},
        {0x02, "FDD - ADDRESS MARK NOT FOUND"},
        {0x03, "FDD - WRITE PROTECTED"},
        {0x04, "FDD - RECORD NOT FOUND"},
        {0x08, "FDD - DMA OVERRUN ERROR"},
        {0x09, "FDD - DMA BOUNDARY ERROR"},
        {0x10, "FDD - CRC ERROR"},
        {0x20, "FDD - FDC ERROR"},
        {0x40, "FDD - SEEK ERROR"},
        {0x80, "FDD - TIME OUT ERROR"},
        {0x60, "FDD - NOT DRIVE ERROR"},
        {0x06, "FDD - MEDIA REMOVED"},
        {0xEE, "FDD - WRITE BUFFER ERROR"},
    };
}

std::vector<framework::ErrorEntry> printer_table()
{
    // Codes derived from the BIOS printer status; 80h is never derived but keeps its text.
    return {
        {0x01, "PRT - TIME OUT"},
        {0x08, "PRT - FAULT"},
        {0x10, "PRT - SELECT LINE"},
        {0x20, "PRT - OUT OF PAPER"},
        {0x40, "PRT - POWER OFF"},
        {0x80, "PRT - BUSY LINE"},
    };
}

std::vector<framework::ErrorEntry> async_table()
{
    return {
        {0x01, "RS232C - [DTR ON] TIME OUT"},
        {0x02, "RS232C - [CTS ON] TIME OUT"},
        {0x04, "RS232C - [RX READY] TIME OUT"},
        {0x08, "RS232C - [TX FULL] TIME OUT"},
        {0x10, "RS232C - PARITY ERROR"},
        {0x20, "RS232C - FRAMING ERROR"},
        {0x40, "RS232C - OVERRUN ERROR"},
        {0x80, "RS232C - LINE STATUS ERROR"},
        {0x88, "RS232C - MODEM STATUS ERROR"},
    };
}

std::vector<framework::ErrorEntry> hard_disk_table()
{
    // BIOS fixed-disk status bytes as returned, except 08h (data request left pending after a good
    // request) and EEh (a line-test access slower than the header's limit).
    return {
        {0x05, "HDD - HDC NOT RESET ERROR"},
        {0x07, "HDD - DRIVE NOT INITIALIZE"},
        {0x09, "HDD - DMA BOUNDARY ERROR"},
        {0x0B, "HDD - BAD TRACK ERROR"},
        {0xBB, "HDD - UNDEFINED ERROR"},
        {0x08, "HDD - OVERRUN ERROR (DRQ ON)"},
        {0x01, "HDD - BAD COMMAND ERROR"},
        {0x02, "HDD - ADDRESS MARK NOT FOUND"},
        {0x04, "HDD - RECORD NOT FOUND ERROR"},
        {0x10, "HDD - ECC ERROR"},
        {0x20, "HDD - HDC ERROR"},
        {0x40, "HDD - SEEK ERROR"},
        {0x80, "HDD - TIME OUT ERROR"},
        {0x11, "HDD - ECC RECOVER ENABLE"},
        {0xAA, "HDD - DRIVE NOT READY"},
        {0xCC, "HDD - WRITE FAULT"},
        {0xE0, "HDD - STATUS ERROR"},
        {0x0A, "HDD - BAD SECTOR"},
        {0xEE, "HDD - ACCESS TIME ERROR"},
        {0xDA, "HDD - NO HDD"},
    };
}

std::vector<framework::ErrorEntry> ndp_table()
{
    // One code per step of the coprocessor test, in step order.
    return {
        {0x01, "NDP - NO CO-PROCESSOR"},
        {0x02, "NDP - CONTROL WORD ERROR"},
        {0x03, "NDP - STATUS WORD ERROR"},
        {0x04, "NDP - BUS ERROR"},
        {0x05, "NDP - ADDITION ERROR"},
        {0x06, "NDP - MULTIPLAY ERROR"},
    };
}

std::vector<framework::ErrorEntry> expansion_table()
{
    // The PCMCIA wrap card's lines; this group writes the fault without a short name.
    return {
        {0xC1, "ADDRESS LINE ERROR"},
        {0xC3, "CE#1 LINE ERROR"},
        {0xC4, "CE#2 LINE ERROR"},
        {0xC5, "DATA LINE ERROR"},
        {0xC6, "WAIT LINE ERROR"},
        {0xC7, "BSY# LINE ERROR"},
        {0xC8, "BVD1 LINE ERROR"},
        {0xCD, "NO PCMCIA"},
    };
}

} // namespace

std::vector<framework::ErrorEntry> error_table(std::uint8_t group)
{
    switch (group) {
    case 1: return system_table();
    case 2: return memory_table();
    case 3: return keyboard_table();
    case 5: return floppy_table();
    case 6: return printer_table();
    case 7: return async_table();
    case 8: return hard_disk_table();
    case 10: return ndp_table();
    case 11: return expansion_table();
    default: return {}; // DISPLAY (4), REAL TIMER (9) and numbers outside 1..11
    }
}

} // namespace models::hurvel
