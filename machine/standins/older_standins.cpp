#include "machine/standins/older_standins.h"

#include <string>

#include "machine/core/core.h"
#include "machine/dos/dos_program.h"
#include "machine/dos/program_registry.h"
#include "machine/standins/hard_disk_format.h"
#include "machine/standins/standin_screen.h"

namespace machine::standins {

namespace {

// The TestRecord's fields the overlays fill in, and its size.
constexpr std::uint16_t kStatusCount = 0x04, kStatus = 0x05, kDetail = 0x2B, kRecord = 0x3B;
constexpr std::uint8_t kEndTest = '1', kRetry = '3';

std::uint8_t run_overlay(Core& m, const Registers& entry)
{
    m.cpu().sti();
    const std::uint16_t own = entry.ds;
    Registers r;
    r.cs = r.ds = r.es = r.ss = own;
    r.sp = 0xFFFE;
    r.ah = 0x03;
    m.interrupt(0x50, r);
    // Its own copy of the record and its length word, as every foreign caller keeps one.
    RecordView from = m.view(r.es, r.si);
    RecordView copy = m.view(own, room::kData);
    for (std::uint16_t i = 0; i < kRecord + 2; ++i) copy.set_byte(i, from.byte(i));
    std::uint8_t answer = kRetry;
    while (answer == kRetry) {
        copy.set_byte(kStatusCount, 1);
        copy.set_byte(kStatus, 0x00);
        copy.set_text(kDetail, std::string("NOT AVAILABLE") + '\0');
        Registers e;
        e.cs = e.es = e.ss = own;
        e.sp = 0xFFFE;
        e.ds = own;
        e.si = room::kData;
        e.ah = 0x00;
        m.interrupt(0x50, e);
        answer = e.al;
        if (answer != kEndTest && answer != '2' && answer != kRetry) break;
    }
    return 1;
}

ProgramInfo overlay(const char* name)
{
    return ProgramInfo{
        .name = name,
        .summary = "stand-in: test overlay with no test (reports NOT AVAILABLE)",
        .default_profile = nullptr,
        .main = [](Core& m, Registers& entry) { dos::end_program(m, run_overlay(m, entry)); },
        .file_name = std::string(name) + ".OVL",
        .image_paragraphs = 0x10,
    };
}

ProgramInfo child(const char* name, const char* purpose)
{
    return ProgramInfo{
        .name = name,
        .summary = std::string("stand-in: ") + purpose,
        .default_profile = nullptr,
        .main =
            [name = std::string(name), purpose = std::string(purpose)](Core& m, Registers& entry) {
                m.cpu().sti();
                Screen screen(m, entry.ds);
                screen.title(name, purpose);
                screen.show(3, "Command tail: \"" + dos::command_tail(m, entry.ds) + "\"");
                screen.show(5, "Press any key.");
                screen.read_key();
                dos::end_program(m, exit_code::kDone);
            },
        .file_name = std::string(name) + ".EXE",
        .image_paragraphs = 0x10,
    };
}

} // namespace

void add_older_standins(ProgramRegistry& registry)
{
    for (const char* name : {"KBD", "EXP", "CACHE", "SCSI", "CRT17"}) registry.add(overlay(name));
    registry.add(child("ULVMOR", "display adjust"));
    registry.add(child("OPT", "option test"));
    registry.add(ProgramInfo{
        .name = "ZEMBROL",
        .summary = "stand-in: hard disk format",
        .default_profile = nullptr,
        .main =
            [](Core& m, Registers& entry) {
                m.cpu().sti();
                Screen screen(m, entry.ds);
                screen.title("ZEMBROL", "hard disk format");
                dos::end_program(m, run_hard_disk_format(screen));
            },
        .file_name = "ZEMBROL.OVL",
        .image_paragraphs = 0x10,
    });
}

} // namespace machine::standins
