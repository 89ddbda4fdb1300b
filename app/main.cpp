#include <iostream>

#include "app/launcher.h"
#include "app/suite.h"

int main(int argc, char** argv)
{
    return app::pcdiag_main(argc, argv, app::suite_programs(), std::cout, std::cerr);
}
