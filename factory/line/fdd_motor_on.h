// Key F5 of the line test menu: drive A's motor runs until the operator presses a key.
#pragma once

namespace framework {
class ModelProgram;
}

namespace factory {

void run_fdd_motor_on_test(framework::ModelProgram& p);

} // namespace factory
