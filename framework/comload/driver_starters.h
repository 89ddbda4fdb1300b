// The driver starters: the CD-ROM driver (INT 78H) before the CD-ROM TEST uses it, the infrared driver (INT 80H)
// before the infrared sub-tests. Each starts its AuxiliaryProgramTable entry through COM FILE LOAD's common part
// and returns to its caller once the driver has installed itself, stayed resident and ended.
#pragma once

namespace framework {
class ModelProgram;
}

namespace framework::comload {

// Group 13 (and sub-test 1 by variant), the model's CD-ROM driver entry. A driver that did not install its
// vector (or an entry the table lacks) shows the driver notice and ends the item as an error: the test never
// calls into an unserved vector. Where the program's form says so, control leaves to the menu instead of
// returning.
void load_cdrom_driver(ModelProgram& p);
// The same for the infrared driver: group 7, INT 80H.
void load_ir_driver(ModelProgram& p);

} // namespace framework::comload
