#include "groups/floppy/floppy_variant.h"

namespace groups::floppy {

FloppyVariant generation4_form() { return {}; }

FloppyVariant first_sector_check_form()
{
    FloppyVariant v;
    v.media_check = MediaCheck::FromFirstSector;
    return v;
}

FloppyVariant full_range_draw_form()
{
    FloppyVariant v = first_sector_check_form();
    v.zero_draw_full_range = true;
    return v;
}

FloppyVariant plain_generation4_form()
{
    FloppyVariant v = first_sector_check_form();
    v.line_test_reads_below_50 = false;
    return v;
}

FloppyVariant eighty_track_form()
{
    FloppyVariant v;
    v.range_rule = RangeRule::EightyTrack;
    v.line_test_reads_below_50 = false;
    v.media_check = MediaCheck::StepCoded;
    return v;
}

FloppyVariant generation3_form()
{
    FloppyVariant v;
    v.change_wait = ChangeWait::MediaTypeOnly;
    v.patch_every_request = true;
    v.fdc_status_line = true;
    v.sequential_read_clear = 9216;
    v.line_test_reads_below_50 = false;
    v.media_check = MediaCheck::None;
    return v;
}

} // namespace groups::floppy
