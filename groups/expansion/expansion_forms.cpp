/*
 * Builds each named form from the struct's defaults, setting the fields that matter to it. Some
 * forms start from another form instead and change a field or two. A changed default or base form
 * therefore reaches every form that does not set that field itself.
 */
#include "groups/expansion/expansion_form.h"

namespace groups::expansion {

ExpansionForm generation4_form() { return {}; }

ExpansionForm file_test_form()
{
    ExpansionForm f;
    // The list is indexed from sub-test 01, so None holds place 02 and keeps the file test at 03.
    f.subtests = {SubTest::WrapAround, SubTest::None, SubTest::CardFile};
    return f;
}

ExpansionForm two_controller_form()
{
    ExpansionForm f;
    f.subtests = {SubTest::WrapAround, SubTest::WrapAroundSecondChip, SubTest::CardFile};
    f.sockets = SocketMap::ChipPerSubTest;
    f.pcb_variant_one_second_chip_first_slot = true;
    f.power_on = PowerOn::ControllerOnly;
    f.slot_end = SlotEnd::WindowsOff;
    return f;
}

ExpansionForm single_socket_form()
{
    ExpansionForm f;
    f.sockets = SocketMap::OneChip;
    f.slot_choice = SlotChoice::FirstSlotOnly;
    f.pcb_tests_both = false;
    f.power_on = PowerOn::MakerSwitchNoWaits;
    f.slot_end = SlotEnd::PowerDown;
    return f;
}

ExpansionForm single_socket_kept_powered_form()
{
    ExpansionForm f = single_socket_form();
    // Replaces the inherited one-entry list; the two None entries move the wrap test to 03.
    f.subtests = {SubTest::None, SubTest::None, SubTest::WrapAround};
    f.slot_end = SlotEnd::KeepPowered;
    return f;
}

ExpansionForm generation3_form()
{
    ExpansionForm f;
    f.sockets = SocketMap::OneChip;
    f.slot_choice = SlotChoice::HeaderAnswer;
    f.pcb_tests_both = false;
    f.power_on = PowerOn::TwoStepSupply;
    f.power_waits = PowerWaits::Refresh340;
    f.io_window = IoWindow::WholeRange;
    f.slot_end = SlotEnd::PowerDown;
    f.error_exit = ErrorExit::Generation3;
    f.speaker_wait = SpeakerWait::EnterOrBreakOrNone;
    f.status_address = StatusAddress::SegmentAndOffset;
    return f;
}

ExpansionForm generation3_long_wait_form()
{
    ExpansionForm f = generation3_form();
    // Both waits together grow from 680 to 7380 refresh cycles.
    f.power_waits = PowerWaits::Refresh340Then6700;
    return f;
}

ExpansionForm generation3_loop_wait_form()
{
    ExpansionForm f = generation3_form();
    f.power_waits = PowerWaits::TwoLoopsOf20;
    // Undoes the base form's false, so the header's slot answer no longer limits the PCB test.
    f.pcb_tests_both = true;
    return f;
}

ExpansionForm generation3_short_loop_form()
{
    ExpansionForm f = generation3_form();
    // Two waits of 40 counts make 80, the same total as two waits of two 20-count loops.
    f.power_waits = PowerWaits::OneLoopOf40;
    return f;
}

} // namespace groups::expansion
