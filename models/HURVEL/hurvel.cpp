/*
 * Describes one diagnostics program to the framework as data, together with the machine it runs
 * on. build() gathers header fields, menus, test groups, error tables, test modules and factory
 * modes into one ModelData, which model() creates at its first call and then keeps.
 * default_machine() starts from that same data and adds the hardware, so the disk geometry given
 * there has to agree with the header's drive records. program() pairs both functions with a
 * description in a ProgramInfo, the form in which the program is registered.
 */
#include "models/HURVEL/hurvel.h"

#include "factory/factory_modes.h"
#include "framework/image/reference_header.h"
#include "models/HURVEL/error_tables.h"
#include "framework/program/default_machine.h"
#include "framework/program/program_info.h"
#include "groups/async/async_module.h"
#include "groups/display/display_module.h"
#include "groups/expansion/expansion_module.h"
#include "groups/floppy/floppy_module.h"
#include "groups/harddisk/harddisk_module.h"
#include "groups/memory/memory_module.h"

namespace models::hurvel {

namespace {

// Fills the reference header by field name; build() passes it through reference_header_fields() to
// get the slot values. A member left out of a record's braces keeps its default, and the record
// bytes expected in hurvel_test.cpp show those as zero.
framework::ReferenceHeader header()
{
    framework::ReferenceHeader h;
    // Both machine names are padded with blanks to eight characters.
    h.machine_t = "HV4000  ";
    h.machine_j = "HV4000J ";
    h.version_export = "2.20";
    h.version_domestic = "2.20";
    // These are literals, not derived from the lists: 17 is the length of item_list, 16 that of
    // unit_list_a and of unit_list_b, 21 that of pcb_list. Adding a code to a list means changing
    // its count here as well.
    h.item_counts = {17, 10, 16, 21};
    // An item byte holds the group in its high digit and the test in its low one, in hexadecimal:
    // 23H is group 2, test 3, and B1H is group 11, test 1. One digit a field limits both to 15.
    h.item_list = {0x11, 0x12, 0x21, 0x22, 0x23, 0x31, 0x41, 0x42, 0x51, 0x52,
                   0x61, 0x71, 0x81, 0x82, 0x91, 0xA1, 0xB1};
    // The machine check: model byte FCh, 4Ah the export model, 4Bh the domestic one.
    h.rom = {.rom_segment = 0x0101, .model_byte = 0xFC, .machine_id = 0x4A, .second_id = 0x4B};
    // The default machine takes its firmware versions from this header, so an edit here changes
    // the program's expectation and the emulated machine together.
    h.bios_rom = {"V1.30", "V1.30", "V1.30", "V1.30"};
    h.boot_rom = {"V1.00", "V1.00"};
    h.kbc_version = {"V1.00", "V1.00"};
    h.ps_micom = {"V1.00", "V1.00"};
    h.ram = {.parity_check_select = 'y'}; // from segment 0 to the INT 12H size
    h.crt = {.parameters = {0x01}};
    // Both drives, 3 retries, tracks 0-79 of two heads and 18 sectors, 2HD media.
    h.fdd = {.drive_selection = '0',
             .last_track = 79,
             .heads = 2,
             .sectors_per_track = 9,
             .retry_count = 3,
             .drive_sectors_per_track = {9, 9},
             .start_track = {0, 0},
             .end_track = {79, 79},
             .hd_sectors_per_track = {18, 18},
             .media_type = {3, 3}};
    h.printer = {.ripple_first = 0x01};
    h.rs232c = {.baud_rate_code = 0x07}; // 9600 bit/s
    // Drive 80h, 3 retries (ERROR RETRY COUNT SET keeps them with the floppy's), from cylinder 0; the geometry
    // is the drive's at every sub-test.
    h.hdd = {.drive_selection = '1',
             .ce_cylinder = 0x0266,
             .heads = 4,
             .sectors_per_track = 0x11,
             .retry_count = 3,
             .sectors_per_track_copy = 0x11,
             .first_cylinder = 0,
             .last_cylinder = 0x0266};
    // Lists a and b hold the same sixteen codes, with 13H at the end instead of in numeric order.
    h.unit_list_a = {0x11, 0x12, 0x21, 0x22, 0x31, 0x41, 0x51, 0x52, 0x61, 0x71, 0x81, 0x82, 0x91, 0xA1, 0xB1, 0x13};
    h.unit_list_b = {0x11, 0x12, 0x21, 0x22, 0x31, 0x41, 0x51, 0x52, 0x61, 0x71, 0x81, 0x82, 0x91, 0xA1, 0xB1, 0x13};
    h.unit_list_c = {0x11, 0x21, 0x51, 0x61, 0x71, 0x81, 0x91};
    h.pcb_list = {0x11, 0x12, 0x13, 0x21, 0x22, 0x23, 0x31, 0x32, 0x41, 0x42, 0x51,
                  0x52, 0x61, 0x71, 0x72, 0x81, 0x82, 0x91, 0xA1, 0xB1, 0xB2};
    h.pcb_boards[0] = {0x81, 0x82, 0x83};
    h.pcb_boards[1] = {0x61, 0x71};
    h.pcb_boards[2] = {0x31, 0x32};
    return h;
}

// The running test and the factory modes in the reference form, with the boards the System Configuration Test
// knows by their CPU numbers (class, display, layout and memory in the digits and letters: "20e4" a 250 MB board
// with the STN monochrome panel, the European keyboard and 4 MB) and the part numbers of the result page. A
// board's display index names its model: the export models by panel, the one domestic model.
factory::FactoryForm factory_form()
{
    // Whatever is not assigned below stays as canonical_form() gives it; the assignments replace
    // whole tables and do not append to them.
    factory::FactoryForm f = factory::canonical_form();
    // cpu_number repeats the other fields of its row, and nothing here derives one from the other,
    // so a new row has to keep them in agreement. "12e8" reads as type 1, display 2 (HV4000T),
    // keyboard 1 and 8 MB; an 'a' in the third place goes with keyboard 0.
    f.export_boards.boards = {
        {.part_number = "HV40E01-A01", .model_name = 0, .cpu_number = "10a8", .type = 0x01, .memory_mb = 8, .keyboard = 0},
        {.part_number = "HV40E02-A01", .model_name = 0, .cpu_number = "10e8", .type = 0x01, .memory_mb = 8, .keyboard = 1},
        {.part_number = "HV40E03-A01", .model_name = 1, .cpu_number = "11a8", .type = 0x01, .memory_mb = 8, .keyboard = 0},
        {.part_number = "HV40E04-A01", .model_name = 1, .cpu_number = "11e8", .type = 0x01, .memory_mb = 8, .keyboard = 1},
        {.part_number = "HV40E05-A01", .model_name = 2, .cpu_number = "12a8", .type = 0x01, .memory_mb = 8, .keyboard = 0},
        {.part_number = "HV40E06-A01", .model_name = 2, .cpu_number = "12e8", .type = 0x01, .memory_mb = 8, .keyboard = 1},
        {.part_number = "HV40E07-A01", .model_name = 0, .cpu_number = "20a4", .type = 0x02, .memory_mb = 4, .keyboard = 0},
        {.part_number = "HV40E08-A01", .model_name = 0, .cpu_number = "20e4", .type = 0x02, .memory_mb = 4, .keyboard = 1},
        {.part_number = "HV40E09-A01", .model_name = 1, .cpu_number = "21a4", .type = 0x02, .memory_mb = 4, .keyboard = 0},
        {.part_number = "HV40E10-A01", .model_name = 1, .cpu_number = "21e4", .type = 0x02, .memory_mb = 4, .keyboard = 1},
        {.part_number = "HV40E11-A01", .model_name = 2, .cpu_number = "22a4", .type = 0x02, .memory_mb = 4, .keyboard = 0},
        {.part_number = "HV40E12-A01", .model_name = 2, .cpu_number = "22e4", .type = 0x02, .memory_mb = 4, .keyboard = 1},
        {.part_number = "HV40E13-A01", .model_name = 0, .cpu_number = "30a8", .type = 0x03, .memory_mb = 8, .keyboard = 0},
        {.part_number = "HV40E14-A01", .model_name = 0, .cpu_number = "30e8", .type = 0x03, .memory_mb = 8, .keyboard = 1},
        {.part_number = "HV40E15-A01", .model_name = 1, .cpu_number = "31a8", .type = 0x03, .memory_mb = 8, .keyboard = 0},
        {.part_number = "HV40E16-A01", .model_name = 1, .cpu_number = "31e8", .type = 0x03, .memory_mb = 8, .keyboard = 1},
        {.part_number = "HV40E17-A01", .model_name = 2, .cpu_number = "32a8", .type = 0x03, .memory_mb = 8, .keyboard = 0},
        {.part_number = "HV40E18-A01", .model_name = 2, .cpu_number = "32e8", .type = 0x03, .memory_mb = 8, .keyboard = 1},
        {.part_number = "HV40E19-A01", .model_name = 0, .cpu_number = "50a8", .type = 0x05, .memory_mb = 8, .keyboard = 0},
        {.part_number = "HV40E20-A01", .model_name = 0, .cpu_number = "50e8", .type = 0x05, .memory_mb = 8, .keyboard = 1},
        {.part_number = "HV40E21-A01", .model_name = 1, .cpu_number = "51a8", .type = 0x05, .memory_mb = 8, .keyboard = 0},
        {.part_number = "HV40E22-A01", .model_name = 1, .cpu_number = "51e8", .type = 0x05, .memory_mb = 8, .keyboard = 1},
        {.part_number = "HV40E23-A01", .model_name = 2, .cpu_number = "52a8", .type = 0x05, .memory_mb = 8, .keyboard = 0},
    };
    // The order matters: model_name in the rows above is an index into this list, so 0 is HV4000M
    // and 2 is HV4000T.
    f.export_boards.model_names = {"HV4000M", "HV4000C", "HV4000T"};
    // The domestic boards index their own list of names. Model 0 means HV4000J here, not the
    // HV4000M of the export table. The third character is 'j', and keyboard keeps its default.
    f.domestic_boards.boards = {
        {.part_number = "HV40J01-A01", .model_name = 0, .cpu_number = "10j8", .type = 0x01, .memory_mb = 8},
        {.part_number = "HV40J02-A01", .model_name = 0, .cpu_number = "30j8", .type = 0x03, .memory_mb = 8},
    };
    f.domestic_boards.model_names = {"HV4000J"};
    // The list 'Q' shows (from column 11 of the 40-column screen): a row a hard-disk class, then the domestic
    // boards, then the key to the rows.
    f.configuration.cpu_list = {
        "10a8 10e8 11a8 11e8 12a8 12e8", "20a4 20e4 21a4 21e4 22a4 22e4", "30a8 30e8 31a8 31e8 32a8 32e8",
        "50a8 50e8 51a8 51e8 52a8",      "10j8 30j8",                     "FDD/250MB/330MB/500MB/JAPAN",
    };
    // The rows of cpu_list are typed out apart from the board tables, so a new board needs an
    // entry in both. A full row is six numbers and five blanks, 29 characters, which from column
    // 11 ends in column 39; a seventh number would not fit in 40 columns.
    return f;
}

// The test groups in menu order. Only numbers, titles and item texts are set here; build() adds
// the error tables afterwards by group number. The texts carry their own two-digit numbers, so
// moving an item means renumbering its text.
std::vector<framework::GroupData> groups()
{
    return {
        {.group = 1, .title = "SYSTEM TEST", .items = {"01 - ROM checksum", "02 - HW status", "03 - Version check"}},
        {.group = 2,
         .title = "MEMORY TEST",
         .items = {"01 - RAM constant data", "02 - RAM address pattern data", "03 - RAM refresh",
                   "04 - Protected mode", "05 - Memory module", "06 - Cache memory"}},
        {.group = 3,
         .title = "KEYBOARD TEST",
         .items = {"01 - Pressed key display", "02 - Pressed key code display", "03 - PS/2 Mouse connect check",
                   "04 - Pointing stick"}},
        {.group = 4,
         .title = "DISPLAY TEST",
         .items = {"01 - VRAM read/write", "02 - Character attributes", "03 - Character set",
                   "04 - 80*25/30 Character display", "05 - 320 * 200 Graphics display",
                   "06 - 640 * 200 Graphics display", "07 - 640*350/480 Graphics display", "08 - Display page",
                   "09 - \"H\" pattern display/Border color", "10 - LED/DAC pallet", "11 - Color display"}},
        {.group = 5,
         .title = "FLOPPY DISK",
         .items = {"01 - Sequential read", "02 - Sequential read/write", "03 - Random address/data",
                   "04 - Write specified address", "05 - Read specified address"}},
        {.group = 6, .title = "PRINTER TEST", .items = {"01 - Ripple pattern", "02 - Function", "03 - Wrap around"}},
        {.group = 7,
         .title = "ASYNC TEST",
         .items = {"01 - Wrap around (board)", "02 - Board(#1) <=> board(#2)", "03 - Point to point (send)",
                   "04 - Point to point (receive)", "05 - Interrupt test"}},
        {.group = 8,
         .title = "HARD DISK TEST",
         .items = {"01 - Sequential read", "02 - Address uniqueness", "03 - Random address/data",
                   "04 - Cross talk & peak shift", "05 - Write/read/compare(CE)", "06 - Write specified address",
                   "07 - Read  specified address", "08 - ECC circuit", "09 - Sequential write",
                   "10 - W-R-C specified address"}},
        {.group = 9, .title = "REAL TIME TEST", .items = {"01 - Real time", "02 - Backup memory", "03 - Real time carry"}},
        {.group = 10, .title = "NDP TEST", .items = {"01 - NDP test"}},
        {.group = 11, .title = "EXPANSION TEST", .items = {"01 - PCMCIA wrap around"}},
    };
}

// Puts the whole model together. It runs once, from model(), and some steps depend on earlier
// ones: the groups must exist before their error tables are attached, and the module list before
// modules are inserted at its front.
framework::ModelData build()
{
    framework::ModelData d;
    d.name = "HURVEL";
    d.file_name = "HURVEL.EXE";
    d.stack_size = 384;
    // 62880 bytes, which is 2656 short of a full 64 KB segment.
    d.image_size = 0xF5A0;
    d.header = framework::reference_header_fields(header());
    d.title_notice = "   (C) KELDANO";
    // Entries 1 to 11 carry the numbers that groups() gives its groups; 88 and 99 are commands
    // without a group.
    d.test_menu_items = {" 1 - SYSTEM TEST",   " 2 - MEMORY TEST",      " 3 - KEYBOARD TEST",
                         " 4 - DISPLAY TEST",  " 5 - FLOPPY DISK TEST", " 6 - PRINTER TEST",
                         " 7 - ASYNC TEST",    " 8 - HARD DISK TEST",   " 9 - REAL TIMER TEST",
                         "10 - NDP TEST",      "11 - EXPANSION TEST",   "88 - ERROR RETRY COUNT SET",
                         "99 - EXIT TO DIAGNOSTICS MENU"};
    d.groups = groups();
    // Group 3, test 4, in the same coding as the header's item bytes. item_list does not contain
    // it.
    d.auxiliary_items = {0x34}; // the pointing stick
    // The loop takes each group by reference; with a copy the tables would be lost at the end of
    // the pass. The lookup uses the group's number, not its position.
    for (framework::GroupData& g : d.groups) g.errors = error_table(g.group);
    // The final order is memory, display, floppy, hard disk, async, expansion. This list gives the
    // middle three, the two insertions go in at the front, and expansion is appended.
    d.modules = {groups::floppy::floppy_module(groups::floppy::generation4_form()),
                 groups::harddisk::harddisk_module(groups::harddisk::generation4_form()),
                 groups::async::async_module(groups::async::generation4_form())};
    d.modules.insert(d.modules.begin(), groups::display::display_module(groups::display::generation4_form()));
    // Inserted after display, and therefore ahead of it: the last insertion at begin() comes
    // first.
    d.modules.insert(d.modules.begin(), groups::memory::memory_module(groups::memory::generation4_form()));
    d.modules.push_back(groups::expansion::expansion_module(groups::expansion::generation4_form()));
    // The generation's common settings come first; the four assignments after it override single
    // fields, so they must stay below it.
    d.variants = framework::generation4_variants();
    d.variants.model_variant_suffix = true;
    d.variants.sysreq_hook = true;
    d.variants.setup_size = 0x1000;
    d.variants.line_test_hours = false;
    // ModelData keeps only a pointer to the modes, so they need static storage to outlive this
    // call. Their construction ends before that of the static in model(), so at program exit they
    // are destroyed after the data that points to them.
    static const factory::Modes modes(factory_form());
    d.factory_modes = &modes;
    d.auxiliary_programs = {"KOMBREV.COM", "LUSVAR.COM", "MEKROL.COM", "NOSVREL.COM", "OMBLEK.COM", "ZIRVOK.COM"};
    return d;
}

} // namespace

// Builds the model at the first call and returns the same object from then on. The reference stays
// valid until static destruction, and C++ makes the first initialization thread-safe.
const framework::ModelData& model()
{
    static const framework::ModelData data = build();
    return data;
}

// Calls model(), so it works whether or not the model has been built yet. The qualified
// framework::default_machine() is a different function, which derives a profile from the header;
// the hardware is then laid over that result, and each call returns a fresh copy that a caller may
// alter.
machine::Profile default_machine()
{
    // The identity and the firmware versions come from the header.
    machine::Profile p = framework::default_machine(model());
    p.identity.info_flags = 0x01; // the 2HD mode gate open
    // 8 MB, of which the BIOS keeps 193 KB for itself: what it reports is 640 KB and 7359 KB.
    p.memory = {.base_kb = 640, .extended_kb = 7359};
    p.cpu = {.mhz = 75, .v86 = false, .loop_clocks = 7};
    // Both drives are 1.44 MB: 80 tracks, two heads and 18 sectors, the range of the header's
    // floppy record (tracks 0 to 79).
    p.floppy[0] = {.type = machine::FloppyType::M1_44, .change_line = true};
    p.floppy[1] = {.type = machine::FloppyType::M1_44, .change_line = true};
    // The geometry matches the header's hard-disk record: 615 cylinders make 614 the last one,
    // which is its 0266H, and 17 sectors are its 11H. Changing one side alone would leave the
    // tests working with another geometry than the drive has.
    p.hard_disk[0] = {.present = true, .cylinders = 615, .heads = 4, .sectors = 17};
    p.hard_disk[1] = {.present = false};
    p.ports = {.com1 = true, .com2 = false, .lpt1 = true};
    // The serial wrap plug on COM1, as the wrap test wants it.
    p.serial.com[0] = machine::Profile::Serial::Attached::WrapPlug;
    // Set member by member, because assigning a whole Keyboard would throw away the kbc_version
    // already taken from the header. The boot ROM and the PSU micom below are treated likewise.
    p.keyboard.scc_version = "V1.00";
    p.keyboard.kbc_state = 0x00;
    p.keyboard.hw_status = 0x08; // bit 3: a hard disk
    p.keyboard.double_byte = false;
    // The monochrome STN panel (model variant 0) with its smaller video memory.
    p.video = {.monochrome = false,
               .display_type = 1,
               .switch_setting = 9,
               .output = machine::DisplayOutput::Lcd,
               .vram_config = 0x01};
    p.printer = {.attached = machine::Profile::Printer::Attached::Printer,
                 .select_held = true,
                 .bidirectional = machine::Profile::Printer::Bidirectional::Ecp,
                 .control_readback = machine::Profile::Printer::ControlReadback::Pins};
    p.firmware.setup_items = machine::shipped_setup_items();
    p.boot_rom.mapping = machine::Profile::BootRom::Mapping::Chipset;
    p.boot_rom.version_offset = 0x18;
    p.psu_micro.first_index = 0x41;
    p.psu_micro.state = machine::Profile::PsuMicro::State::Healthy;
    // The two sockets, one on each controller, with the wrap cards the expansion test reads back.
    using Card = machine::Profile::PcCard::Card;
    // Each controller has a card in its first socket and nothing in its second.
    p.pc_card.controllers[0] = {.present = true, .sockets = {Card::WrapCard, Card::None}};
    p.pc_card.controllers[1] = {.present = true, .sockets = {Card::WrapCard, Card::None}};
    return p;
}

// Passes the addresses of model() and default_machine(), not their results, so composing the
// arguments builds neither the model nor a profile.
machine::ProgramInfo program()
{
    return framework::model_program_info("model diagnostics, generation 4 (the reference program)", &model,
                                         &default_machine);
}

} // namespace models::hurvel
