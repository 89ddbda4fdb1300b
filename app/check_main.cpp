// pcdiag-check: the launcher with the host's check program instead of the suite, for the terminal test.
#include <iostream>

#include "app/check_program.h"
#include "app/launcher.h"

int main(int argc, char** argv)
{
    return app::pcdiag_main(argc, argv, app::check_programs(), std::cout, std::cerr);
}
