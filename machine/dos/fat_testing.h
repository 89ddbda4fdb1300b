// Test support for the FAT files: a formatted volume in memory, and the real peers (mtools, dosfstools) run on
// an image file.
#pragma once

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "machine/dos/fat.h"
#include "machine/dos/fat_format.h"

namespace machine::fat_testing {

inline std::vector<std::uint8_t> bytes_of(std::string_view text) { return {text.begin(), text.end()}; }

// Deterministic bytes that differ from one offset to the next, so a misplaced sector shows.
inline std::vector<std::uint8_t> pattern(std::size_t size, std::uint32_t seed)
{
    std::vector<std::uint8_t> out(size);
    for (std::size_t i = 0; i < size; ++i) {
        seed = seed * 1664525 + 1013904223;
        out[i] = static_cast<std::uint8_t>(seed >> 24);
    }
    return out;
}

// A formatted disk in memory and the volume mounted on it.
struct Disk {
    explicit Disk(const FormatSpec& format_spec = FormatSpec::floppy(FloppyMedia::M1_44)) : device(format_spec.total_sectors)
    {
        const std::string error = format(device, format_spec);
        EXPECT_EQ(error, "");
        remount();
    }
    explicit Disk(std::vector<std::uint8_t> image) : device(std::move(image)) { remount(); }

    void remount()
    {
        volume.reset();
        auto mounted = FatVolume::mount(device);
        EXPECT_EQ(mounted.error, "");
        volume = std::move(mounted.volume);
        if (volume) volume->clock = [this] { return now; };
    }

    void write_file(std::string_view path, const std::vector<std::uint8_t>& data)
    {
        auto file = volume->create(path);
        ASSERT_TRUE(file) << path << ": " << describe(file.error);
        const auto written = file->write(data);
        ASSERT_TRUE(written) << path << ": " << describe(written.error);
        ASSERT_EQ(*written, data.size()) << path;
    }

    std::vector<std::uint8_t> read_file(std::string_view path)
    {
        auto file = volume->open(path, FileAccess::read);
        EXPECT_TRUE(file) << path << ": " << describe(file.error);
        if (!file) return {};
        std::vector<std::uint8_t> data(file->size());
        const auto got = file->read(data);
        EXPECT_TRUE(got) << path << ": " << describe(got.error);
        EXPECT_EQ(got ? *got : 0, data.size()) << path;
        return data;
    }

    std::vector<std::string> find_all(std::string_view path, std::uint8_t attributes)
    {
        std::vector<std::string> names;
        FindState state;
        for (auto found = volume->find_first(path, attributes, state); found; found = volume->find_next(state)) {
            names.push_back(found->name);
        }
        return names;
    }

    // Both FAT copies, byte for byte.
    bool fat_copies_equal() const
    {
        const VolumeLayout& l = volume->layout();
        const auto begin = device.bytes().begin() + l.fat_start * 512;
        const auto size = static_cast<std::ptrdiff_t>(l.sectors_per_fat) * 512;
        return l.fat_count < 2 || std::equal(begin, begin + size, begin + size);
    }

    MemoryBlockDevice device;
    std::unique_ptr<FatVolume> volume;
    DosStamp now = DosStamp::of(1994, 6, 15, 10, 30, 0);
};

// --- the real peers ---------------------------------------------------------------------------------------------

inline bool have_tool(const std::string& name)
{
    return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

#define SKIP_WITHOUT_TOOL(name) \
    if (!::machine::fat_testing::have_tool(name)) GTEST_SKIP() << name << " is not installed"

struct Run {
    int status = -1;
    std::string output; // stdout and stderr
};

inline Run run(const std::string& command)
{
    Run result;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return result;
    char buffer[4096];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) result.output.append(buffer, got);
    const int status = ::pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// A file in the temporary folder, named for the running test so parallel tests never share one; removed at the
// end of the test.
class TempFile {
public:
    explicit TempFile(const std::string& suffix)
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        path_ = (std::filesystem::temp_directory_path() /
                 ("pcdiag_" + std::string(info->test_suite_name()) + "_" + info->name() + "_" +
                  std::to_string(::getpid()) + suffix))
                    .string();
        std::filesystem::remove(path_);
    }
    ~TempFile() { std::filesystem::remove(path_); }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    const std::string& path() const { return path_; }
    void write(const std::vector<std::uint8_t>& bytes) const
    {
        std::ofstream(path_, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                      static_cast<std::streamsize>(bytes.size()));
    }
    std::vector<std::uint8_t> read() const
    {
        std::ifstream in(path_, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

private:
    std::string path_;
};

// What fsck.fat -n says beyond its banner and its one-line summary: empty for a clean volume.
inline std::string fsck_complaints(const std::string& image)
{
    const Run r = run("fsck.fat -n '" + image + "'");
    std::istringstream lines(r.output);
    std::string line, complaints;
    while (std::getline(lines, line)) {
        if (line.rfind("fsck.fat ", 0) == 0) continue;
        if (line.rfind(image + ": ", 0) == 0 && line.find(" files, ") != std::string::npos) continue;
        complaints += line + "\n";
    }
    if (r.status != 0) complaints += "exit status " + std::to_string(r.status) + "\n";
    return complaints;
}

inline std::string mtools(const std::string& command)
{
    // mtools checks a geometry against its own tables; our images carry their geometry in the BPB.
    return "MTOOLS_SKIP_CHECK=1 MTOOLS_NO_VFAT=1 " + command;
}

} // namespace machine::fat_testing
