/*
 * Builds the reference form: it fills in the menu keys and the edit key and leaves the other
 * fields at their defaults.
 */
#include "factory/factory_form.h"

namespace factory {

FactoryForm canonical_form()
{
    FactoryForm f;
    // Order matters: rows follow it, and the prompt names the first and last key.
    f.keys = {
        {0x3E00, LineAction::CountedEndless, "MULTI I/O (Endless)"},
        {0x3F00, LineAction::MotorTest, "FDD MOTOR ON"},
        {0x4000, LineAction::SystemConfiguration, "SYSTEM CONFIG"},
        {0x4100, LineAction::Counted, "MULTI I/O"},
        {0x4200, LineAction::OneHour, "1H RUNNING"},
        {0x4300, LineAction::LongRun, "23H RUNNING"},
        {0x4400, LineAction::PointingDevice, "POINTING DEVICE"},
    };
    f.edit_key = {"ROM=1X", "RAM=2X", "KBD=3X", "CRT=4X", "FDD=5X", "PRT=6X",
                  "CCM=7X", "HDD=8X", "TIM=9X", "NDP=AX", "EXP=BX"};
    return f;
}

} // namespace factory
