/*
 * Supplies the older framework with this model's data, the machine it expects and the program
 * entry that ties them together. build() fills the data on the first call of model(), and later
 * callers share that one object. program() hands over model() and default_machine() as functions,
 * not their results. Data and machine must agree on model byte and machine id, or the program
 * refuses to start.
 */
#include "models/TOSVREK/tosvrek.h"

#include "olderframework/image/header.h"
#include "olderframework/program/program_info.h"

namespace models::tosvrek {

namespace {

olderframework::OldModelData build()
{
    using olderframework::Unit;
    olderframework::OldModelData m;
    m.name = "TOSVREK";
    m.title = "KELDANO ZESTROV  DIAGNOSTIC PROGRAM";
    m.version_line = "          Version X.XX";
    m.version = "1.00    ";
    m.machine_name = "KELDANO ZESTROV";
    m.model_byte = 0xFC;
    m.machine_ids = {{0x25, 1}, {0x23, 3}, {0x22, 4}, {0x21, 5}};
    m.test_loop = {'1', '2', '1', '2'};
    m.error_stop = {'2', '1', '2', '2'};
    m.pass_limit = {0xFFFF, 1, 10, 1};
    m.heat_run_limit = 6;
    m.fdd_start = {0, 0, 70, 78};
    m.fdd_end = {79, 79, 78, 78};
    // The auto& return makes each assignment below write into m; a plain auto would return a copy
    // and the values would be lost.
    auto unit = [&m](Unit u) -> auto& { return m.unit_values[static_cast<std::size_t>(u)]; };
    unit(Unit::Rom) = {0x00, 0xF0};
    // Drive choice, last track, heads, sectors, retries, sectors of A and B, start and end tracks of A and B,
    // the detected media's sectors, media codes and media types (2DD).
    unit(Unit::Fdd) = {'0', 79, 2, 9, 5, 9, 9, 0, 0, 79, 79, 9, 9, 1, 1, 2, 2};
    auto& hdd = unit(Unit::Hdd);
    hdd[0] = '1';
    hdd[5] = 5;
    hdd[24] = hdd[25] = hdd[26] = '1';
    unit(Unit::Cmt)[2] = 40;
    m.kanji_identification = {0x2C, 0xFE, 0x38, 0x44};
    return m;
}

} // namespace

const olderframework::OldModelData& model()
{
    static const olderframework::OldModelData data = build();
    return data;
}

machine::Profile default_machine()
{
    machine::Profile p;
    p.identity.model_byte = 0xFC;
    // Must be one of the ids in build()'s machine_ids: with 0x24, which is not listed, the start
    // stops at the incompatible machine message.
    p.identity.machine_id = 0x25;
    p.identity.bios_version = "V1.00";
    p.memory = {.base_kb = 640, .extended_kb = 1024};
    p.floppy[0] = {.type = machine::FloppyType::M1_44, .change_line = true};
    p.floppy[1] = {.type = machine::FloppyType::None};
    p.hard_disk[0] = {.present = true, .cylinders = 615, .heads = 4, .sectors = 17};
    p.hard_disk[1] = {.present = false};
    p.kanji_rom.fitted = true;
    return p;
}

machine::ProgramInfo program()
{
    return olderframework::old_program_info("model diagnostics, older framework", &model, &default_machine);
}

} // namespace models::tosvrek
