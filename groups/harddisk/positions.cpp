/*
 * Moves the position in the module variables, drive before head and head before cylinder. The
 * steps compute in locals and store only a valid result.
 */
#include "groups/harddisk/positions.h"

namespace groups::harddisk {

bool next_drive(Module& m)
{
    State s(m);
    if (s.both() && s.drive() == kFirstDrive) {
        s.put(var::kDrive, kSecondDrive);
        return true;
    }
    s.put(var::kDrive, s.first_drive());
    s.put(var::kDriveDone, 1);
    return false;
}

bool step_forward(Module& m)
{
    State s(m);
    unsigned head = s.get(var::kHead) + 1u, cylinder = s.cylinder();
    // With last head 3, cylinder 5 head 3 gives head 4, which becomes cylinder 6 head 0.
    if (head > s.get(var::kLastHead)) {
        head = 0;
        ++cylinder;
    }
    if (cylinder > s.word(var::kLastCylinder)) return false;
    s.put_word(var::kCylinder, cylinder);
    s.put(var::kHead, head);
    s.put(var::kDriveDone, 0);
    return true;
}

bool step_back(Module& m)
{
    State s(m);
    unsigned cylinder = s.cylinder();
    unsigned head = s.get(var::kHead);
    if (head == 0) {
        // Tested before the decrement, so cylinder 0 cannot wrap around.
        if (cylinder <= s.word(var::kStartCylinder)) return false;
        head = s.get(var::kLastHead);
        --cylinder;
    } else {
        --head;
    }
    s.put_word(var::kCylinder, cylinder);
    s.put(var::kHead, head);
    s.put(var::kDriveDone, 0);
    return true;
}

} // namespace groups::harddisk
