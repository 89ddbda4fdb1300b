// Reviewed files the tests compare against (golden screens and their kin), found from the source tree whatever
// the working directory. A golden that is missing or unreadable fails the test that asked for it: a test must
// never pass by comparing against nothing.
#pragma once

#include <filesystem>
#include <string>

namespace testkit {

// A path below the source root ("models/HURVEL/testdata/task_select.txt").
std::filesystem::path source_path(const std::string& relative);
// The whole text of a golden file, or a failure of the running test and a text no screen can equal.
std::string golden(const std::string& relative);
// Whether the golden exists, without failing.
bool golden_exists(const std::string& relative);

} // namespace testkit
