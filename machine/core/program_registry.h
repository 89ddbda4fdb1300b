// The native programs a machine can run, by name: the suite's programs and the stand-ins it starts by file name.
// The launcher looks programs up here, and so does the DOS layer when it starts a program file.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "machine/profile/profile.h"

namespace machine {

class Machine;

struct ProgramInfo {
    std::string name;    // upper case, as on the launcher's command line and in `pcdiag list`
    std::string summary; // one line for `pcdiag list`
    // The healthy default machine this program is made for.
    std::function<Profile()> default_profile;
    // Runs the program on a powered-on machine with its DOS command tail; returns the exit code.
    std::function<int(Machine&, const std::string& tail)> main;
};

class ProgramRegistry {
public:
    void add(ProgramInfo info);
    // Case-insensitive, as DOS names are.
    const ProgramInfo* find(std::string_view name) const;
    const std::vector<ProgramInfo>& all() const { return programs_; }

private:
    std::vector<ProgramInfo> programs_;
};

} // namespace machine
