// The common part of COM FILE LOAD: the selected auxiliary program started by MS-DOS program execution from the
// program's own directory, with an empty command tail, in the memory above the shrunk program block.
#pragma once

namespace framework {
class ModelProgram;
}

namespace framework::comload {

// Starts the AuxiliaryProgramTable entry kept in vars::kAuxiliaryIndex and comes back when it has ended. A
// program that MS-DOS could not start (or an entry past the table) gets the failure notice and a wait for Enter;
// false then. The exit code of a program that did start is not read.
bool start_auxiliary(ModelProgram& p);

} // namespace framework::comload
