/*
 * Loads comparison texts for the tests from below PCDIAG_SOURCE_ROOT, a path fixed when the tests
 * are built.
 */
#include "testkit/golden.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace testkit {

std::filesystem::path source_path(const std::string& relative)
{
    return std::filesystem::path(PCDIAG_SOURCE_ROOT) / relative;
}

bool golden_exists(const std::string& relative) { return std::filesystem::is_regular_file(source_path(relative)); }

std::string golden(const std::string& relative)
{
    const std::filesystem::path path = source_path(relative);
    // Binary mode keeps line endings exactly as stored.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        // ADD_FAILURE does not stop the test, so a text still has to be returned.
        ADD_FAILURE() << "golden file " << path << " is missing or unreadable";
        return "<missing golden file " + relative + ">";
    }
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace testkit
