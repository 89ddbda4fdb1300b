// Every input a fuzzer ever found to fail (fuzz/regressions/TARGET/), and the seeds it starts from
// (fuzz/corpus/TARGET/), fed once more to the target's function: a mend that comes undone fails here, in the
// ordinary builds and under their sanitizers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "fuzz/fuzz_targets.h"

namespace fuzz {
namespace {

const std::filesystem::path kFuzzRoot = std::filesystem::path(PCDIAG_SOURCE_ROOT) / "fuzz";

std::vector<std::uint8_t> bytes_of(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::filesystem::path> files_in(const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec))
        if (e.is_regular_file()) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    return files;
}

class Replay : public ::testing::TestWithParam<Target> {};

TEST_P(Replay, EveryFoundInputAndSeedPassesAgain)
{
    const Target& target = GetParam();
    for (const char* folder : {"regressions", "corpus"}) {
        for (const auto& file : files_in(kFuzzRoot / folder / target.name)) {
            SCOPED_TRACE(file.string());
            const std::vector<std::uint8_t> input = bytes_of(file);
            EXPECT_EQ(target.run(input), 0);
        }
    }
}

TEST(Replay, EveryTargetHasSeeds)
{
    for (const Target& t : kTargets) EXPECT_FALSE(files_in(kFuzzRoot / "corpus" / t.name).empty()) << t.name;
}

INSTANTIATE_TEST_SUITE_P(Targets, Replay, ::testing::ValuesIn(kTargets),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace fuzz
