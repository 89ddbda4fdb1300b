/*
 * Builds each variant as a plain value, taking the defaults of HardDiskVariant or another form's
 * result and overriding only the fields that differ. The forms build on each other: sense_f0_form
 * leads to untimed_sense_f0_form, which leads to generation2_form and no_retry_form, and
 * generation2_form to block_number_form. A change to an earlier form therefore reaches those after
 * it.
 */
#include "groups/harddisk/harddisk_variant.h"

namespace groups::harddisk {

HardDiskVariant generation4_form() { return {}; }

HardDiskVariant last_cylinder_search_form()
{
    HardDiskVariant v;
    v.ecc_search = EccSearch::LastCylinder;
    return v;
}

HardDiskVariant line_standby_form()
{
    HardDiskVariant v;
    v.line_standby = LineStandby::StandbyUntilBreak;
    return v;
}

HardDiskVariant sense_f0_form()
{
    HardDiskVariant v;
    v.sense_failure_as_f0 = true;
    return v;
}

HardDiskVariant untimed_sense_f0_form()
{
    HardDiskVariant v = sense_f0_form();
    v.timed_line_test = false;
    return v;
}

HardDiskVariant generation2_form()
{
    HardDiskVariant v = untimed_sense_f0_form();
    v.geometry = Geometry::ParametersOnly;
    v.stamp_words_from_byte_0 = true;
    return v;
}

HardDiskVariant block_number_form()
{
    HardDiskVariant v = generation2_form();
    v.stamp = Stamp::BlockNumber;
    return v;
}

HardDiskVariant no_retry_form()
{
    // Branches off before generation2_form, so the stamp and the start of the counting words keep
    // their defaults.
    HardDiskVariant v = untimed_sense_f0_form();
    v.geometry = Geometry::ParametersKeep3ff;
    v.record_retry_count = false;
    v.ecc_search = EccSearch::CeCylinder;
    return v;
}

HardDiskVariant timer_random_form()
{
    HardDiskVariant v;
    v.random = RandomSource::TimerCounter;
    v.ecc_search = EccSearch::Cylinder384AfterInit;
    return v;
}

} // namespace groups::harddisk
