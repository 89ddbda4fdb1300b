/*
 * Drives drive A's motor by writing the digital output register directly, waits in the BIOS
 * keyboard read, then stops the motor and blanks the prompt row before returning to the menu loop.
 */
#include "factory/line/fdd_motor_on.h"

#include "factory/factory_texts.h"
#include "framework/program/model_program.h"
#include "framework/screen/screen_calls.h"

namespace factory {

namespace {

constexpr std::uint16_t kDigitalOutput = 0x3F2;
constexpr std::uint8_t kDriveAMotorOn = 0x14; // drive A selected, its motor on, controller, interrupts and DMA on
// Bit 2 stays set, so stopping the motor does not reset the controller.
constexpr std::uint8_t kMotorsOff = 0x04;
constexpr std::uint8_t kRow = 12;
constexpr std::uint16_t kLineLength = 80;

} // namespace

void run_fdd_motor_on_test(framework::ModelProgram& p)
{
    framework::screen::show(p, factory_text(p, FactoryText::MotorTest));
    p.machine().out8(kDigitalOutput, kDriveAMotorOn);
    machine::Registers key;
    key.ah = 0x00;
    p.interrupt(0x16, key);
    p.machine().out8(kDigitalOutput, kMotorsOff);
    framework::screen::clear_area(p, kRow, 0, kLineLength);
}

} // namespace factory
