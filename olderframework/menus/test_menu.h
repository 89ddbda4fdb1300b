// The DIAGNOSTIC TEST MENU, the groups' sub-test menus and the retry-count question.
#pragma once

#include <optional>

namespace olderframework {
class OldProgram;
}

namespace olderframework::menus {

void run_test_menu(OldProgram& p);
// The editor's choice of a test: a group, then its full sub-test menu; the ItemCode, or nothing.
std::optional<unsigned char> choose_item(OldProgram& p);

} // namespace olderframework::menus
