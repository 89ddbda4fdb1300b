#include "framework/media/parameter_sets.h"

#include "framework/media/media_record.h"
#include "framework/program/model_program.h"
#include "framework/startup/machine_check.h"

namespace framework::media {

namespace {

struct SetBytes {
    std::uint8_t sectors, gap, format_gap, last_track, data_rate;
    std::uint8_t mode; // AL of the drive-mode call: 01h the 1.44 MB mode, 00h the 720 KB / 1.2 MB mode
};

constexpr SetBytes bytes_of(ParameterSet set)
{
    switch (set) {
    case ParameterSet::K720: return {0x09, 0x2A, 0x50, 0x4F, 0x80, 0x00};
    case ParameterSet::M144: return {0x12, 0x1B, 0x6C, 0x4F, 0x00, 0x01};
    case ParameterSet::M12: return {0x0F, 0x1B, 0x54, 0x4F, 0x00, 0x00};
    }
    return {};
}

constexpr std::uint8_t kFormatType2hd = 0x03;

void int13(ModelProgram& p, std::uint16_t ax)
{
    machine::Registers r;
    r.ax = ax;
    r.bx = 0;
    r.dl = 0;
    p.interrupt(0x13, r);
}

} // namespace

void write_parameter_set(ModelProgram& p, ParameterSet set)
{
    // Through the vector, read each time: MS-DOS and the drivers it loads keep their own copy of the table and
    // point INT 1EH at it, and that copy is the one the BIOS reads, not the start's table at 0000:0522h.
    machine::Machine& m = p.machine();
    const machine::CodeAddress table = m.vector(0x1E);
    const SetBytes b = bytes_of(set);
    const auto put = [&](std::uint16_t at, std::uint8_t v) {
        m.write8(table.segment, static_cast<std::uint16_t>(table.offset + at), v);
    };
    put(kDptSectors, b.sectors);
    put(kDptGap, b.gap);
    put(kDptFormatGap, b.format_gap);
    put(kDptLastTrack, b.last_track);
    put(kDptDataRate, b.data_rate);
}

void reset_floppy_drive(ModelProgram& p) { int13(p, 0x0000); }

void patch_dpt(ModelProgram& p, ParameterSet set)
{
    write_parameter_set(p, set);
    reset_floppy_drive(p);
}

void select_media(ModelProgram& p, ParameterSet set)
{
    patch_dpt(p, set);
    int13(p, static_cast<std::uint16_t>(0x7000 | bytes_of(set).mode));
    if (set == ParameterSet::M144 && p.variants().media_144mb_sets_format_type) {
        int13(p, static_cast<std::uint16_t>(0x1700 | kFormatType2hd));
    }
}

void patch_dpt_720kb(ModelProgram& p) { patch_dpt(p, ParameterSet::K720); }
void patch_dpt_144mb(ModelProgram& p) { patch_dpt(p, ParameterSet::M144); }
void patch_dpt_12mb(ModelProgram& p) { patch_dpt(p, ParameterSet::M12); }
void select_media_720kb(ModelProgram& p) { select_media(p, ParameterSet::K720); }
void select_media_144mb(ModelProgram& p) { select_media(p, ParameterSet::M144); }
void select_media_12mb(ModelProgram& p) { select_media(p, ParameterSet::M12); }

void restore_144mb_media_mode(ModelProgram& p)
{
    constexpr std::uint8_t kSectors12mb = 15;
    if (!p.variants().restores_144mb_mode) return;
    if (!startup::domestic_model(p) || sectors_per_track(p, 0) != kSectors12mb) return;
    set_sectors_per_track(p, 0, 0);
    select_media_144mb(p);
}

} // namespace framework::media
