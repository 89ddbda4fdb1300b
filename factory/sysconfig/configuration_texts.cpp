/*
 * Places the texts of the configuration page in the program image behind a table of word
 * addresses, and finds them again at run time. place_configuration_texts reserves the table first
 * and stores each text's address as it places it, so a text's slot depends on its ConfigText value
 * and not on the order of placing. The checks overwrite characters inside these texts, so the
 * literals and the positions in the field namespace must change together.
 */
#include "factory/sysconfig/configuration_texts.h"

#include <algorithm>
#include <string>

#include "factory/factory_form.h"
#include "factory/factory_texts.h"
#include "framework/image/image_builder.h"
#include "framework/program/model_program.h"

namespace factory {

namespace {

using framework::ImageBuilder;
using framework::RecordList;

// After the count byte, which stops at 255, an entry takes seven bytes, the same as kConfigEntry:
// the CPU number cut or padded with spaces to four characters ("12" becomes "12  "), then three
// expectation bytes.
void put_configs(ImageBuilder& b, const BoardTable& t)
{
    b.put_bytes({static_cast<std::uint8_t>(std::min<std::size_t>(t.boards.size(), 255))});
    for (const Board& board : t.boards) {
        std::string number = board.cpu_number;
        number.resize(4, ' ');
        b.put(number);
        b.put_bytes({board.type, board.memory_mb, board.keyboard});
    }
}

// The lines go down from row 0 at column 11. An empty form gives one blank record, so the list is
// never without a record.
RecordList cpu_list(const ConfigurationForm& form)
{
    RecordList list;
    std::uint8_t row = 0;
    for (const std::string& line : form.cpu_list) list.push_back({row++, 11, line});
    if (list.empty()) list.push_back({0, 11, ""});
    return list;
}

} // namespace

std::uint16_t config_text(framework::ModelProgram& p, ConfigText t)
{
    const std::uint16_t table = factory_text(p, FactoryText::Configuration);
    // Each slot is a 16-bit address: Memory has the value 2, so its address is read at table + 4.
    return p.image(static_cast<std::uint16_t>(table + 2 * static_cast<std::uint16_t>(t))).word(0);
}

// The text starts three bytes into the list, so position 0 of the view is the first record's first
// character. The board tables have no such head and must be reached through config_text.
machine::RecordView config_line(framework::ModelProgram& p, ConfigText t)
{
    return p.image(static_cast<std::uint16_t>(config_text(p, t) + 3));
}

void place_configuration_texts(ImageBuilder& b, const FactoryForm& form)
{
    const ConfigurationForm& c = form.configuration;
    const std::uint16_t table = b.here();
    b.zeros(2 * static_cast<std::uint16_t>(ConfigText::Count));
    const auto here_is = [&b, table](ConfigText t) {
        b.set_word(static_cast<std::uint16_t>(table + 2 * static_cast<std::uint16_t>(t)), b.here());
    };
    const auto list = [&](ConfigText t, const RecordList& records) {
        here_is(t);
        b.place_list(records);
    };
    // The field positions count on a prefix of exactly four characters: in the Cpu line "< " and
    // the prefix fill positions 0 to 5, which puts the digits at 6 (kCpuDigits) and the type at 18
    // (kCpuType). A longer prefix is cut here, but a shorter one would shift both.
    const std::string prefix = c.cpu_prefix.substr(0, 4);

    list(ConfigText::Title, {{0, 2, "<<         System Configuration Test : V     >>"}});
    list(ConfigText::Cpu, {{2, 48, "< " + prefix + "     Type = F >"}});
    list(ConfigText::Memory, {{2, 0, " 1.Memory Size (   MB )      :         MB"}});
    list(ConfigText::FddCount, {{4, 0, " 2.FDD Drive(s) =            :         "}});
    list(ConfigText::Fdd720, {{5, 0, " 3.FDD Test [2DD  720KB]     :     "}});
    list(ConfigText::Notch720, {{5, 40, "Notch signal =   "}});
    // This text starts at column 12, so its result at position 21 lands in screen column 33, in
    // line with kResult of the lines that start at column 0.
    list(ConfigText::Fdd120, {{6, 12, "[2HD 1.20MB]     :     "}});
    list(ConfigText::Notch120, {{6, 40, "Notch signal =   "}});
    list(ConfigText::Fdd144, {{7, 12, "[2HD 1.44MB]     :     "}});
    list(ConfigText::Notch144, {{7, 40, "Notch signal =   "}});
    list(ConfigText::Printer, {{8, 0, " 4.Printer  Wrap Around Test :     "}});
    list(ConfigText::Serial, {{9, 0, " 5.Serial#A Wrap Around Test :           "}});
    list(ConfigText::HardDisk,
         {{11, 0, " 6.HDD Test [  0MB] =        :          MB (Drive(s) =   ,Read =   ,Size =   )"}});
    list(ConfigText::Timer, {{13, 0, " 7.Timer Test                :     "}});
    list(ConfigText::Keyboard, {{14, 0, " 8.KB Test                   :     "}});
    list(ConfigText::Display, {{15, 0, " 9.Display Type     =        :             [ VRAM size =    ]"}});
    // The numbers have a list of their own so that each firmware line stays a one-record list that
    // config_line can fill.
    list(ConfigText::FirmwareNumbers, {{16, 0, "10."}, {17, 0, "11."}, {18, 0, "12."}, {19, 0, "13."}});
    list(ConfigText::Bios, {{16, 3, "ROM-BIOS         =        :            "}});
    list(ConfigText::BootRom, {{17, 3, "ROM(BOOT)        =        :            "}});
    list(ConfigText::Kbc, {{18, 3, "KBC Version      =        :            "}});
    list(ConfigText::Micom, {{19, 3, "PS Micom Version =        :            "}});
    list(ConfigText::Buzzer, {{21, 0, "14.Buzzer Test               :     "}});
    list(ConfigText::Verdict, {{24, 0, "*** System Configuration Test:     "}});

    list(ConfigText::CpuPrompt, {{12, 0, "Press CPU number (" + prefix + "nnnn) = "}});
    list(ConfigText::CpuListHead, {{0, 2, prefix + "xxxx"}});
    list(ConfigText::CpuList, cpu_list(c));
    list(ConfigText::Reinsert, {{22, 0, "Reinsert DIAGNOSTIC disk in drive A"}, {23, 0, "Press [Enter] key ! "}});
    list(ConfigText::KeyTitle, {{10, 10, "KB Test = "}});
    list(ConfigText::KeyLine, {{10, 20, "     - ****"}});
    list(ConfigText::WrongKey, {{12, 27, "****"}});
    list(ConfigText::American, {{8, 4, "[ American KB check ] : 82 key"}});
    list(ConfigText::European, {{8, 4, "[ European KB check ] : 84 key"}});
    list(ConfigText::Japan, {{8, 4, "Japan KB check ! Press [\x9D] key "}});
    list(ConfigText::LedTest, {{0, 0, "[ Caps/Num/Overlay LED test ]"},
                               {4, 2, "(1) Press [ Caps Lock     ] key ! ... Caps   (on/off)"},
                               {6, 2, "(2) Press [ Fn + F10      ] key ! ... Arrow  (on/off)"},
                               {8, 2, "(3) Press [ Fn + F11      ] key ! ... Num    (on/off)"},
                               {24, 0, "PRESS [Enter] KEY "}});
    list(ConfigText::BuzzerTitle, {{10, 9, "[[[ Buzzer ON test ]]]"}});
    list(ConfigText::BuzzerQuestion, {{12, 6, "Press key ( Y=OK , N=NG ) ? "}});
    list(ConfigText::ColourTitle, {{0, 0, "320*200 GRAPHICS DISPLAY [ 13 ]"}});
    list(ConfigText::PressEnter, {{24, 0, "PRESS [Enter] KEY "}});

    here_is(ConfigText::ExportConfigs);
    put_configs(b, form.export_boards);
    here_is(ConfigText::DomesticConfigs);
    put_configs(b, form.domestic_boards);
}

} // namespace factory
