// For the framework's tests: a model program started from DOS on its machine, with the test's own body in place
// of the start-up or with its real start. Included by tests only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "framework/image/reference_header.h"
#include "framework/model/model_data.h"
#include "framework/program/default_machine.h"
#include "framework/program/model_program.h"
#include "framework/program/program_info.h"
#include "machine/dos/program_registry.h"
#include "testkit/session.h"

namespace framework::testing {

inline constexpr std::uint8_t kTestModelByte = 0xFC;
inline constexpr std::uint8_t kTestExportId = 0x4A;
inline constexpr std::uint8_t kTestDomesticId = 0x4B;

// The header of `reference_model`.
inline ReferenceHeader reference_header()
{
    ReferenceHeader h;
    h.machine_t = "TP1000  ";
    h.machine_j = "TP1000J ";
    h.version_export = "2.20";
    h.version_domestic = "2.21";
    h.item_counts = {3, 3, 3, 3};
    h.item_list = {0x11, 0x21, 0x51};
    h.rom = {.rom_segment = 0xF000,
             .parameter_2 = 0x08,
             .rom_retry_pages = 0x20,
             .parameter_4 = 0x4F,
             .model_byte = kTestModelByte,
             .machine_id = kTestExportId,
             .second_id = kTestDomesticId};
    h.fdd = {.drive_selection = '0',
             .retry_count = 3,
             .end_track = {79, 79},
             .hd_sectors_per_track = {18, 18},
             .media_type = {3, 3}};
    h.hdd = {.drive_selection = '0', .retry_count = 3};
    h.unit_list_a = {0x11, 0x51};
    h.unit_list_c = {0x21};
    h.pcb_list = {0x11, 0x21, 0x31};
    h.pcb_boards[0] = {0x81, 0x82};
    return h;
}

// A generation-4 program in the reference form, named TESTPROG, with the reference test menu.
inline ModelData reference_model(const ReferenceHeader& h = reference_header())
{
    ModelData d;
    d.name = "TESTPROG";
    d.file_name = "TESTPROG.EXE";
    d.header = reference_header_fields(h);
    d.title_notice = " test";
    d.test_menu_items = {" 1 - SYSTEM TEST",   " 2 - MEMORY TEST",      " 3 - KEYBOARD TEST",
                         " 4 - DISPLAY TEST",  " 5 - FLOPPY DISK TEST", " 6 - PRINTER TEST",
                         " 7 - ASYNC TEST",    " 8 - HARD DISK TEST",   " 9 - REAL TIMER TEST",
                         "10 - NDP TEST",      "11 - EXPANSION TEST",   "88 - ERROR RETRY COUNT SET",
                         "99 - EXIT TO DIAGNOSTICS MENU"};
    // The forms of the reference program.
    d.variants = generation4_variants();
    d.variants.model_variant_suffix = true;
    d.variants.sysreq_hook = true;
    d.variants.setup_size = 0x1000;
    d.variants.line_test_hours = false;
    return d;
}

// The healthy machine `reference_model` is made for.
inline machine::Profile reference_machine()
{
    machine::Profile p = default_machine(reference_model());
    // The firmware versions its header leaves blank.
    p.identity.bios_version = "V1.30";
    p.boot_rom.version = "V1.00";
    p.keyboard.kbc_version = "V1.00";
    p.psu_micro.version = "V1.00";
    p.identity.info_flags = 0x01; // the 2HD mode gate open
    p.keyboard.scc_version = "V1.00";
    p.keyboard.hw_status = 0x08; // bit 3: a hard disk
    p.firmware.setup_items = machine::shipped_setup_items();
    p.cpu.mhz = 75;
    p.memory.extended_kb = 7168;
    return p;
}

// The registry entry of `model` on `profile`, entered through `run` (the program's real start, or a body).
inline machine::ProgramInfo test_program_info(const ModelData& model, const machine::Profile& profile,
                                              std::function<void(ModelProgram&)> run)
{
    return machine::ProgramInfo{
        .name = model.name,
        .summary = "test",
        .default_profile = [profile] { return profile; },
        .main =
            [&model, run](machine::Core& core, machine::Registers& entry) {
                ModelProgram program(machine::Machine::of(core), model, entry);
                run(program);
            },
        .file_name = model.file_name,
        .image_paragraphs = static_cast<std::uint16_t>(model.image_size / 16),
    };
}

inline std::unique_ptr<testkit::Session> start_info(machine::ProgramInfo info, const machine::Profile& profile,
                                                    std::string tail)
{
    machine::ProgramRegistry registry;
    const std::string name = info.name;
    registry.add(std::move(info));
    return std::make_unique<testkit::Session>(profile, std::move(registry), name, tail);
}

// The program `model` from its file on drive A, with `tail`, its code mapped and its services installed, then
// `body` in place of its start-up. `model` must outlive the session.
inline std::unique_ptr<testkit::Session> start_body(const ModelData& model, const machine::Profile& profile,
                                                    std::function<void(ModelProgram&)> body,
                                                    std::string tail = "")
{
    return start_info(test_program_info(model, profile, [body](ModelProgram& p) { p.run_body(body); }), profile,
                      std::move(tail));
}

// The program `model` as it starts for real.
inline std::unique_ptr<testkit::Session> start_program(const ModelData& model, const machine::Profile& profile,
                                                       std::string tail = "")
{
    return start_info(test_program_info(model, profile, [](ModelProgram& p) { p.run(); }), profile,
                      std::move(tail));
}

} // namespace framework::testing
