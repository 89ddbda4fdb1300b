// Everything that makes one model program differ from another: its header, its texts and menus, its image
// sizes and the variants of the framework it uses. Each model's folder fills one of these; the framework reads
// it and never asks for a model by name.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/model/group_data.h"
#include "framework/model/header_field.h"
#include "framework/model/screen_record.h"
#include "framework/model/variants.h"
#include "framework/module/module_definition.h"

namespace framework {

class FactoryModes;

struct ModelData {
    std::string name;                  // the program's name, as its file is named ("HURVEL")
    std::string file_name;             // "HURVEL.EXE"
    std::uint16_t stack_size = 384;    // zeros before the header; the stack pointer starts at its end
    std::uint16_t image_size = 0xF5A0; // the size word of the image, a whole number of paragraphs
    HeaderFields header;
    std::uint16_t item_jump_entries = 256; // ITEM JUMP TABLE entries, up to the last code the program uses
    std::uint16_t floppy_request_size = 10; // the raw floppy request in SYS_PARAMATER
    // The notice after the version in the title lines (the rest of the 48 characters of the version line).
    std::string title_notice;
    // The test menu items from " 1 - SYSTEM TEST" to the exit item, in order; the retry item is the one before
    // the exit item.
    std::vector<std::string> test_menu_items;
    // The label beside the retry item.
    std::string retry_label = "[ FDD & HDD ]";
    // Sub-tests SUB-TEST SEL refuses (an empty item the program lacks), as item codes.
    std::vector<std::uint8_t> refused_subtests{};
    // Items of TEST SELECT that are refused (TEST SELECT again), by item number.
    std::vector<std::uint8_t> refused_test_items{};
    // The groups of the test menu with their sub-test menus and error tables, by group number.
    std::vector<GroupData> groups{};
    // Item codes that start an auxiliary program through COM FILE LOAD instead of a module (the pointing device).
    std::vector<std::uint8_t> auxiliary_items{};
    // The group modules of the program, in group order; groups without one lead back to SUB-TEST SEL.
    std::vector<module::ModuleDefinition> modules{};
    // The typed confirmation of the destructive hard-disk sub-tests: exactly 9 characters, compared case by case.
    std::string destroy_phrase = "DESTROYHD";
    // The own-name table of a program that looks for several names (length-prefixed names, blank-padded to 12).
    std::vector<std::string> own_names{};
    // The error log's names of the test groups, three letters each, by group number from 0; groups past the
    // table get a blank name.
    std::vector<std::string> log_group_names{"CNF", "ROM", "RAM", "KBD", "CRT", "FDD", "PRT",
                                             "RSC", "HDD", "RTM", "NDP", "EXP", "   "};
    // LOG UTILITIES: the column header above the records and the key line.
    std::string log_column_header = "CNT TS-NAME PASS STS  ADDR    WD RD HSTS [ ERROR STATUS NAME ]";
    std::string log_key_line = "[[ 1:Next,2:Prev,3:Exit,4:Clear,5:Print,6:FD Log Read,7:FD Log Write ]]";
    // The AuxiliaryProgramTable: the auxiliary programs' file names by entry, from 0, each entry laid blank-padded
    // to the entry width (11 characters, 12 in a few programs).
    std::vector<std::string> auxiliary_programs{"KOMBREV.COM", "LUSVAR.COM", "MEKROL.COM", "NOSVREL.COM",
                                                "OMBLEK.COM"};
    std::uint8_t auxiliary_entry_width = 11;
    // The entries the CD-ROM and infrared driver starters start (FFh: none).
    std::uint8_t cdrom_driver_entry = 0xFF;
    std::uint8_t ir_driver_entry = 0xFF;
    // The status an item ends with when its auxiliary program or driver did not start or install.
    std::uint8_t auxiliary_failure_status = 0xFE;
    FrameworkVariants variants;
    // The running test and the factory modes the program has (none: `no_factory_modes`).
    const FactoryModes* factory_modes = nullptr;
};

} // namespace framework
