#include "machine/dos/fat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <set>
#include <sstream>

#include "machine/dos/fat_partition.h"
#include "machine/dos/fat_testing.h"

namespace machine {
namespace {

using fat_testing::bytes_of;
using fat_testing::Disk;
using fat_testing::pattern;
using Names = std::vector<std::string>;

// --- mounting -----------------------------------------------------------------------------------------------------

TEST(FatMount, RefusesWhatIsNotAVolume)
{
    struct Case {
        const char* what;
        std::vector<std::uint8_t> image;
        std::string expected;
    };
    std::vector<std::uint8_t> garbage = pattern(1440 * 1024, 99);
    std::vector<std::uint8_t> blank(1440 * 1024, 0xF6); // as a new floppy comes from the factory
    std::vector<std::uint8_t> truncated;
    {
        Disk disk;
        truncated.assign(disk.device.bytes().begin(), disk.device.bytes().begin() + 1000 * 512);
    }
    const std::vector<Case> cases = {
        {"garbage", garbage, "boot sector: "},
        {"blank", blank, "boot sector: no jump instruction"},
        {"image cut short", truncated, "volume of 2880 sectors on a disk of 1000"},
        {"no sectors", {}, "disk has no sectors"},
    };
    for (const Case& c : cases) {
        MemoryBlockDevice device(c.image);
        const auto mounted = FatVolume::mount(device);
        EXPECT_FALSE(mounted.volume) << c.what;
        EXPECT_NE(mounted.error.find(c.expected), std::string::npos) << c.what << ": " << mounted.error;
    }
}

// --- directories ----------------------------------------------------------------------------------------------

TEST(FatDirectory, PathsAndTheCurrentDirectory)
{
    Disk disk;
    ASSERT_EQ(disk.volume->make_directory("\\A"), FatError::none);
    ASSERT_EQ(disk.volume->make_directory("A\\B"), FatError::none);
    disk.write_file("\\A\\B\\F.TXT", bytes_of("deep"));
    EXPECT_EQ(disk.volume->current_directory(), "\\");

    ASSERT_EQ(disk.volume->change_directory("a"), FatError::none);
    EXPECT_EQ(disk.volume->current_directory(), "\\A");
    ASSERT_EQ(disk.volume->change_directory("B"), FatError::none);
    EXPECT_EQ(disk.volume->current_directory(), "\\A\\B");
    EXPECT_EQ(disk.read_file("F.TXT"), bytes_of("deep"));
    EXPECT_EQ(disk.read_file("..\\..\\A\\B\\F.TXT"), bytes_of("deep"));
    EXPECT_EQ(disk.read_file("/A/B/F.TXT"), bytes_of("deep"));

    EXPECT_EQ(disk.volume->change_directory("NONE"), FatError::path_not_found);
    EXPECT_EQ(disk.volume->change_directory("F.TXT"), FatError::path_not_found);
    EXPECT_EQ(disk.volume->change_directory("..\\..\\.."), FatError::path_not_found);
    EXPECT_EQ(disk.volume->current_directory(), "\\A\\B") << "a failed change leaves it";
    ASSERT_EQ(disk.volume->change_directory(".."), FatError::none);
    EXPECT_EQ(disk.volume->current_directory(), "\\A");
    ASSERT_EQ(disk.volume->change_directory("\\"), FatError::none);
    EXPECT_EQ(disk.volume->current_directory(), "\\");

    // A subdirectory opens with its "." and ".." entries, found as directories only.
    EXPECT_EQ(disk.find_all("\\A\\B\\*.*", fat_attribute::directory), (Names{".", "..", "F.TXT"}));
    EXPECT_EQ(disk.find_all("\\A\\B\\*.*", 0), (Names{"F.TXT"}));
}

TEST(FatDirectory, MakeAndRemoveRules)
{
    Disk disk;
    const std::uint32_t free_empty = disk.volume->free_space().free_clusters;
    ASSERT_EQ(disk.volume->make_directory("D"), FatError::none);
    ASSERT_EQ(disk.volume->make_directory("D\\E"), FatError::none);
    disk.write_file("D\\F.TXT", bytes_of("x"));

    EXPECT_EQ(disk.volume->make_directory("D"), FatError::exists);
    EXPECT_EQ(disk.volume->make_directory("D\\F.TXT"), FatError::exists);
    EXPECT_EQ(disk.volume->make_directory("NONE\\X"), FatError::path_not_found);
    EXPECT_EQ(disk.volume->make_directory("BAD+NAME"), FatError::invalid_name);
    EXPECT_EQ(disk.volume->make_directory("\\"), FatError::access_denied);

    EXPECT_EQ(disk.volume->remove_directory("D"), FatError::directory_not_empty);
    EXPECT_EQ(disk.volume->remove_directory("D\\F.TXT"), FatError::path_not_found);
    EXPECT_EQ(disk.volume->remove_directory("NONE"), FatError::path_not_found);
    EXPECT_EQ(disk.volume->remove_directory("\\"), FatError::access_denied);
    ASSERT_EQ(disk.volume->change_directory("D\\E"), FatError::none);
    EXPECT_EQ(disk.volume->remove_directory("."), FatError::current_directory);
    EXPECT_EQ(disk.volume->remove_directory("\\D\\E"), FatError::current_directory);
    EXPECT_EQ(disk.volume->remove_directory("\\D"), FatError::current_directory);
    ASSERT_EQ(disk.volume->change_directory("\\"), FatError::none);

    EXPECT_EQ(disk.volume->remove("D"), FatError::access_denied) << "a directory is not deleted as a file";
    ASSERT_EQ(disk.volume->remove_directory("D\\E"), FatError::none);
    ASSERT_EQ(disk.volume->remove("D\\F.TXT"), FatError::none);
    ASSERT_EQ(disk.volume->remove_directory("D"), FatError::none);
    EXPECT_EQ(disk.volume->free_space().free_clusters, free_empty);
    EXPECT_EQ(disk.find_all("*.*", 0x16), Names{});
}

TEST(FatDirectory, ASubdirectoryGrowsAndTheRootDoesNot)
{
    Disk disk; // 16 entries a cluster, 224 in the root
    const std::uint32_t free_empty = disk.volume->free_space().free_clusters;
    ASSERT_EQ(disk.volume->make_directory("MANY"), FatError::none);
    Names made;
    for (int i = 0; i < 60; ++i) {
        const std::string name = "FILE" + std::to_string(i) + ".TXT";
        ASSERT_TRUE(disk.volume->create("MANY\\" + name)) << name;
        made.push_back(name);
    }
    EXPECT_EQ(disk.find_all("MANY\\*.*", 0), made);
    EXPECT_EQ(disk.volume->free_space().free_clusters, free_empty - 4) << "62 entries take 4 clusters";

    for (int i = 1; i < 224; ++i) ASSERT_TRUE(disk.volume->create("R" + std::to_string(i))) << i;
    EXPECT_EQ(disk.volume->create("ONEMORE").error, FatError::directory_full);
    EXPECT_EQ(disk.volume->make_directory("ONEMORE"), FatError::directory_full);
    ASSERT_EQ(disk.volume->remove("R100"), FatError::none);
    EXPECT_TRUE(disk.volume->create("ONEMORE")) << "the deleted entry is taken again";
    EXPECT_TRUE(disk.fat_copies_equal());
}

// --- delete, rename, attributes -------------------------------------------------------------------------------

TEST(FatEntries, DeleteFreesTheChainAndTheEntry)
{
    Disk disk;
    const std::uint32_t free_empty = disk.volume->free_space().free_clusters;
    disk.write_file("ONE.BIN", pattern(2000, 1));
    disk.write_file("TWO.BIN", pattern(3000, 2));
    disk.write_file("THREE.BIN", pattern(1000, 3));
    ASSERT_EQ(disk.volume->remove("two.bin"), FatError::none);
    EXPECT_EQ(disk.volume->free_space().free_clusters, free_empty - 4 - 2);
    EXPECT_EQ(disk.find_all("*.*", 0), (Names{"ONE.BIN", "THREE.BIN"}));
    EXPECT_EQ(disk.volume->open("TWO.BIN", FileAccess::read).error, FatError::file_not_found);

    disk.write_file("FOUR.BIN", pattern(3000, 4));
    EXPECT_EQ(disk.find_all("*.*", 0), (Names{"ONE.BIN", "FOUR.BIN", "THREE.BIN"}));
    EXPECT_EQ(disk.read_file("ONE.BIN"), pattern(2000, 1));
    EXPECT_EQ(disk.read_file("THREE.BIN"), pattern(1000, 3));
    EXPECT_EQ(disk.read_file("FOUR.BIN"), pattern(3000, 4));

    disk.volume->set_attributes("ONE.BIN", fat_attribute::read_only);
    EXPECT_EQ(disk.volume->remove("ONE.BIN"), FatError::access_denied);
    EXPECT_EQ(disk.volume->remove("NONE.BIN"), FatError::file_not_found);
    EXPECT_EQ(disk.volume->remove("NODIR\\ONE.BIN"), FatError::path_not_found);
    EXPECT_EQ(disk.volume->remove("*.BIN"), FatError::invalid_name);
}

TEST(FatEntries, RenameWithinAndAcrossDirectories)
{
    Disk disk;
    disk.write_file("A.TXT", bytes_of("alpha"));
    disk.write_file("B.TXT", bytes_of("beta"));
    ASSERT_EQ(disk.volume->make_directory("SUB"), FatError::none);
    ASSERT_EQ(disk.volume->make_directory("OTHER"), FatError::none);

    ASSERT_EQ(disk.volume->rename("A.TXT", "C.TXT"), FatError::none);
    EXPECT_EQ(disk.read_file("C.TXT"), bytes_of("alpha"));
    ASSERT_EQ(disk.volume->rename("C.TXT", "SUB\\MOVED.TXT"), FatError::none);
    EXPECT_EQ(disk.read_file("SUB\\MOVED.TXT"), bytes_of("alpha"));
    ASSERT_EQ(disk.volume->rename("SUB", "NEWSUB"), FatError::none);
    EXPECT_EQ(disk.read_file("NEWSUB\\MOVED.TXT"), bytes_of("alpha"));
    EXPECT_EQ(disk.find_all("*.*", fat_attribute::directory), (Names{"B.TXT", "NEWSUB", "OTHER"}));

    EXPECT_EQ(disk.volume->rename("NEWSUB", "OTHER\\SUB"), FatError::access_denied);
    EXPECT_EQ(disk.volume->rename("B.TXT", "OTHER"), FatError::exists);
    EXPECT_EQ(disk.volume->rename("B.TXT", "b.txt"), FatError::exists);
    EXPECT_EQ(disk.volume->rename("NONE.TXT", "X.TXT"), FatError::file_not_found);
    EXPECT_EQ(disk.volume->rename("B.TXT", "NODIR\\X.TXT"), FatError::path_not_found);
    EXPECT_EQ(disk.volume->rename("B.TXT", "X?.TXT"), FatError::invalid_name);
    EXPECT_EQ(disk.read_file("B.TXT"), bytes_of("beta"));
}

TEST(FatEntries, RenamingAnOpenFileKeepsItsNewName)
{
    Disk disk;
    disk.write_file("OPEN.TXT", bytes_of("one"));
    auto file = disk.volume->open("OPEN.TXT", FileAccess::read_write);
    ASSERT_EQ(disk.volume->rename("OPEN.TXT", "SHUT.TXT"), FatError::none);
    file->seek(0, SeekOrigin::end);
    file->write(bytes_of(" two"));
    file->close();
    EXPECT_EQ(disk.find_all("*.*", 0), Names{"SHUT.TXT"});
    EXPECT_EQ(disk.read_file("SHUT.TXT"), bytes_of("one two"));
}

TEST(FatEntries, Attributes)
{
    Disk disk;
    disk.write_file("F.TXT", bytes_of("x"));
    ASSERT_EQ(disk.volume->make_directory("D"), FatError::none);
    EXPECT_EQ(*disk.volume->attributes("F.TXT"), fat_attribute::archive);
    EXPECT_EQ(*disk.volume->attributes("D"), fat_attribute::directory);

    const std::uint8_t rhs = fat_attribute::read_only | fat_attribute::hidden | fat_attribute::system;
    EXPECT_EQ(disk.volume->set_attributes("F.TXT", rhs), FatError::none);
    EXPECT_EQ(*disk.volume->attributes("F.TXT"), rhs);
    EXPECT_EQ(disk.volume->set_attributes("D", fat_attribute::directory | fat_attribute::hidden), FatError::none);
    EXPECT_EQ(*disk.volume->attributes("D"), fat_attribute::directory | fat_attribute::hidden);

    EXPECT_EQ(disk.volume->set_attributes("F.TXT", fat_attribute::directory), FatError::access_denied);
    EXPECT_EQ(disk.volume->set_attributes("F.TXT", fat_attribute::volume_label), FatError::access_denied);
    EXPECT_EQ(disk.volume->set_attributes("D", 0), FatError::access_denied);
    EXPECT_EQ(disk.volume->set_attributes("F.TXT", 0x40), FatError::access_denied);
    EXPECT_EQ(disk.volume->attributes("NONE").error, FatError::file_not_found);
    EXPECT_EQ(*disk.volume->attributes("F.TXT"), rhs) << "a refused change leaves the attributes";
}

// --- find first / next ----------------------------------------------------------------------------------------

class FatFind : public ::testing::Test {
protected:
    FatFind()
    {
        EXPECT_EQ(disk.volume->set_volume_label("DIAG DISK"), FatError::none);
        for (const char* name : {"COMMAND.COM", "TEST.COM", "README", "README.TXT", "HIDDEN.SYS", "SYSTEM.SYS"}) {
            disk.write_file(name, bytes_of(name));
        }
        disk.volume->set_attributes("HIDDEN.SYS", fat_attribute::hidden);
        disk.volume->set_attributes("SYSTEM.SYS", fat_attribute::system | fat_attribute::read_only);
        disk.volume->make_directory("SUBDIR");
        disk.write_file("SUBDIR\\INNER.COM", bytes_of("inner"));
    }
    Disk disk;
};

TEST_F(FatFind, PatternsAndAttributeMasks)
{
    struct Case {
        std::string path;
        std::uint8_t mask;
        Names expected;
    };
    const std::vector<Case> cases = {
        {"*.COM", 0, {"COMMAND.COM", "TEST.COM"}},
        {"*", 0, {"README"}},
        {"*.*", 0, {"COMMAND.COM", "TEST.COM", "README", "README.TXT"}},
        {"*.*", fat_attribute::hidden, {"COMMAND.COM", "TEST.COM", "README", "README.TXT", "HIDDEN.SYS"}},
        {"*.*", fat_attribute::system, {"COMMAND.COM", "TEST.COM", "README", "README.TXT", "SYSTEM.SYS"}},
        {"*.*", 0x16, {"COMMAND.COM", "TEST.COM", "README", "README.TXT", "HIDDEN.SYS", "SYSTEM.SYS", "SUBDIR"}},
        {"*.*", fat_attribute::volume_label, {"DIAG DIS.K"}}, // the label alone, shown in 8.3 form
        {"*.*", 0x3F, {"DIAG DIS.K", "COMMAND.COM", "TEST.COM", "README", "README.TXT", "HIDDEN.SYS", "SYSTEM.SYS",
                       "SUBDIR"}},
        {"*.*", fat_attribute::read_only | fat_attribute::archive, {"COMMAND.COM", "TEST.COM", "README", "README.TXT"}},
        {"T?ST.COM", 0, {"TEST.COM"}},
        {"README.???", 0, {"README", "README.TXT"}},
        {"readme.txt", 0, {"README.TXT"}},
        {"SUBDIR", 0, {}},
        {"SUBDIR", fat_attribute::directory, {"SUBDIR"}},
        {"\\SUBDIR\\*.COM", 0, {"INNER.COM"}},
        {"SUBDIR\\*.*", fat_attribute::directory, {".", "..", "INNER.COM"}},
        {"*.EXE", 0x3F, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(disk.find_all(c.path, c.mask), c.expected) << c.path << " mask " << int(c.mask);
    }
}

TEST_F(FatFind, TheStateIsPlainDataThatCanBeKeptAnywhere)
{
    FindState outer, inner;
    const auto first = disk.volume->find_first("*.COM", 0, outer);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->name, "COMMAND.COM");
    EXPECT_EQ(first->size, 11u);
    EXPECT_EQ(first->attributes, fat_attribute::archive);
    EXPECT_EQ(disk.volume->find_first("SUBDIR\\*.*", 0, inner)->name, "INNER.COM");

    FindState copy;
    std::memcpy(&copy, &outer, sizeof copy); // as the INT 21h layer keeps it in a DTA
    EXPECT_EQ(disk.volume->find_next(copy)->name, "TEST.COM");
    EXPECT_EQ(disk.volume->find_next(copy).error, FatError::no_more_files);
    EXPECT_EQ(disk.volume->find_next(copy).error, FatError::no_more_files);
    EXPECT_EQ(disk.volume->find_next(inner).error, FatError::no_more_files);
}

TEST_F(FatFind, Errors)
{
    FindState state;
    EXPECT_EQ(disk.volume->find_first("*.XYZ", 0, state).error, FatError::no_more_files);
    EXPECT_EQ(disk.volume->find_first("NODIR\\*.*", 0, state).error, FatError::path_not_found);
    EXPECT_EQ(disk.volume->find_first("README\\*.*", 0, state).error, FatError::path_not_found);
    EXPECT_EQ(disk.volume->find_first("A|B", 0, state).error, FatError::invalid_name);
    EXPECT_EQ(disk.volume->find_first("SUBDIR\\", 0, state).error, FatError::invalid_name);
}

TEST_F(FatFind, VolumeLabel)
{
    EXPECT_EQ(disk.volume->volume_label(), "DIAG DISK");
    EXPECT_EQ(disk.volume->set_volume_label("other"), FatError::none);
    EXPECT_EQ(disk.volume->volume_label(), "OTHER");
    EXPECT_EQ(disk.find_all("*.*", fat_attribute::volume_label), Names{"OTHER"});
    EXPECT_EQ(disk.volume->set_volume_label("A.B"), FatError::invalid_name);
    disk.remount();
    EXPECT_EQ(disk.volume->bpb().label, *parse_volume_label("OTHER")) << "the boot sector keeps the label too";
    EXPECT_TRUE(disk.volume->open("README", FileAccess::read)) << "a label is never a file";
}

// --- damage ---------------------------------------------------------------------------------------------------

// A volume with a file of 3 clusters (first cluster 2) in the root and a subdirectory (cluster 5) holding a file.
struct Damageable {
    Damageable()
    {
        disk.write_file("FILE.BIN", pattern(1500, 1));
        disk.volume->make_directory("SUB");
        disk.write_file("SUB\\IN.TXT", bytes_of("in"));
    }

    std::uint8_t* root_entry(std::uint32_t index)
    {
        return disk.device.bytes().data() + disk.volume->layout().root_start * 512 + index * 32;
    }
    void set_first_cluster(std::uint32_t index, std::uint16_t cluster)
    {
        root_entry(index)[0x1A] = static_cast<std::uint8_t>(cluster);
        root_entry(index)[0x1B] = static_cast<std::uint8_t>(cluster >> 8);
    }
    void set_fat(std::uint32_t cluster, std::uint32_t value)
    {
        std::string ignored;
        FatTable table(disk.device, disk.volume->layout(), ignored);
        table.load();
        table.set(cluster, value);
        table.flush();
    }

    Disk disk;
};

TEST(FatDamage, BrokenChainsAndEntriesAreErrorsNotCrashes)
{
    struct Case {
        const char* what;
        std::function<void(Damageable&)> damage;
        std::function<FatError(FatVolume&)> call;
        std::string expected;
    };
    auto open_file = [](FatVolume& v) { return v.open("FILE.BIN", FileAccess::read).error; };
    auto into_sub = [](FatVolume& v) { return v.change_directory("SUB"); };
    const std::vector<Case> cases = {
        {"looping chain", [](Damageable& t) { t.set_fat(4, 2); }, open_file, "loops"},
        {"link out of range", [](Damageable& t) { t.set_fat(3, 0xFF0); }, open_file, "outside the data area"},
        {"first cluster out of range", [](Damageable& t) { t.set_first_cluster(0, 9999); }, open_file,
         "cluster 9999, outside"},
        {"chain into a free cluster", [](Damageable& t) { t.set_fat(3, 100); }, open_file, "marked free"},
        {"chain shorter than the size", [](Damageable& t) { t.set_fat(3, 0xFFF); }, open_file,
         "2 clusters for 1500 bytes"},
        {"size without a cluster", [](Damageable& t) { t.set_first_cluster(0, 0); }, open_file,
         "has a size but no cluster"},
        {"subdirectory out of range", [](Damageable& t) { t.set_first_cluster(1, 0xFFFF); }, into_sub, "outside"},
        {"subdirectory without a cluster", [](Damageable& t) { t.set_first_cluster(1, 0); }, into_sub,
         "directory SUB has no cluster"},
        {"looping subdirectory", [](Damageable& t) { t.set_fat(5, 5); },
         [](FatVolume& v) { return v.open("SUB\\IN.TXT", FileAccess::read).error; }, "loops"},
        {"find in a broken subdirectory", [](Damageable& t) { t.set_fat(5, 0xFF7); },
         [](FatVolume& v) {
             FindState state;
             return v.find_first("SUB\\*.*", 0, state).error;
         },
         "marked bad"},
    };
    for (const Case& c : cases) {
        Damageable fresh;
        c.damage(fresh);
        fresh.disk.remount();
        FatVolume& volume = *fresh.disk.volume;
        EXPECT_EQ(c.call(volume), FatError::damaged) << c.what;
        EXPECT_NE(volume.damage().find(c.expected), std::string::npos) << c.what << ": " << volume.damage();
    }
}

TEST(FatDamage, ADamagedFileCanStillBeDeleted)
{
    Damageable damaged;
    damaged.set_fat(4, 2); // FILE.BIN loops
    Disk& disk = damaged.disk;
    disk.remount();
    const std::uint32_t free_before = disk.volume->free_space().free_clusters;
    ASSERT_EQ(disk.volume->remove("FILE.BIN"), FatError::none);
    EXPECT_EQ(disk.volume->free_space().free_clusters, free_before + 3);
    EXPECT_EQ(disk.read_file("SUB\\IN.TXT"), bytes_of("in"));
}

// Reads everything reachable from `path`, as a program listing and reading the disk would; `depth` bounds the
// descent, since a damaged entry may lead a directory back into itself.
void read_everything(FatVolume& volume, const std::string& path, int depth, int& damaged)
{
    FindState state;
    std::vector<FoundEntry> entries;
    auto found = volume.find_first(path + "*.*", 0x3F, state);
    for (; found && entries.size() < 1000; found = volume.find_next(state)) entries.push_back(*found);
    damaged += found.error == FatError::damaged;
    for (const FoundEntry& e : entries) {
        if (e.name == "." || e.name == ".." || (e.attributes & fat_attribute::volume_label)) continue;
        if (e.attributes & fat_attribute::directory) {
            if (depth > 0) read_everything(volume, path + e.name + "\\", depth - 1, damaged);
            continue;
        }
        auto file = volume.open(path + e.name, FileAccess::read);
        damaged += file.error == FatError::damaged;
        if (!file) continue;
        std::vector<std::uint8_t> data(4096);
        while (true) {
            const auto got = file->read(data);
            if (!got || *got == 0) break;
        }
    }
}

TEST(FatDamage, RandomDamageIsNeverFatal)
{
    Damageable healthy;
    for (int i = 0; i < 40; ++i) healthy.disk.write_file("SUB\\M" + std::to_string(i), pattern(700 * i, i));
    const std::vector<std::uint8_t> clean = healthy.disk.device.bytes();
    const std::uint32_t damaged_area = (healthy.disk.volume->layout().data_start + 12) * 512; // FATs, root, SUB

    std::uint32_t seed = 2024;
    auto next = [&seed] { return seed = seed * 1103515245 + 12345, seed >> 8; };
    int damaged_calls = 0;
    for (int round = 0; round < 300; ++round) {
        Disk disk(clean);
        for (int k = 0; k < 12; ++k) {
            disk.device.bytes()[512 + next() % (damaged_area - 512)] = static_cast<std::uint8_t>(next());
        }
        disk.remount();
        ASSERT_TRUE(disk.volume);
        FatVolume& v = *disk.volume;
        read_everything(v, "\\", 6, damaged_calls);
        // Changes on a damaged volume fail or succeed, but never reach outside it.
        if (auto file = v.create("SUB\\NEW.BIN")) file->write(pattern(5000, 1));
        v.make_directory("NEWDIR");
        v.remove("FILE.BIN");
        v.rename("SUB\\IN.TXT", "MOVED.TXT");
        v.remove_directory("SUB");
        read_everything(v, "\\", 6, damaged_calls);
    }
    EXPECT_GT(damaged_calls, 0) << "the damage never reached a checked structure";
}

// --- bad clusters ---------------------------------------------------------------------------------------------

TEST(FatBadClusters, TheLogSectorsStayOutsideEveryFile)
{
    Disk disk(diagnostics_floppy());
    const std::vector<std::uint32_t> log_sectors = diagnostics_floppy().bad_sectors;
    EXPECT_EQ(disk.volume->bad_clusters(), 24u);
    EXPECT_EQ(disk.volume->free_space().free_clusters, 2847u - 24);
    for (const std::uint32_t lba : log_sectors) {
        std::fill_n(disk.device.bytes().begin() + lba * 512, 512, 0xAB); // the programs' raw log writes
    }

    // Fill the disk: files in the root and in a subdirectory, some deleted and written again.
    disk.volume->make_directory("LOGS");
    for (int i = 0; i < 6; ++i) disk.write_file("BIG" + std::to_string(i) + ".BIN", pattern(100000, i));
    disk.volume->remove("BIG2.BIN");
    disk.volume->remove("BIG4.BIN");
    auto fill = disk.volume->create("LOGS\\FILL.BIN");
    while (*fill->write(pattern(30000, 77)) > 0) {}
    EXPECT_EQ(disk.volume->free_space().free_clusters, 0u);

    for (const std::uint32_t lba : log_sectors) {
        const auto sector = disk.device.bytes().begin() + lba * 512;
        EXPECT_TRUE(std::all_of(sector, sector + 512, [](std::uint8_t b) { return b == 0xAB; })) << "sector " << lba;
    }
    EXPECT_TRUE(disk.fat_copies_equal());
    EXPECT_EQ(disk.volume->mark_bad(0), FatError::access_denied) << "the boot sector is not in the data area";
    EXPECT_EQ(disk.volume->mark_bad(33), FatError::access_denied) << "cluster 2 belongs to a file";
}

// --- FAT16 on a hard disk -------------------------------------------------------------------------------------

TEST(FatHardDisk, Fat16InAPartition)
{
    // 40 MB: 615 cylinders, 8 heads, 17 sectors; the partition starts on the second track, as DOS put it.
    MemoryBlockDevice disk(615 * 8 * 17);
    const std::uint32_t start = 17;
    const std::uint32_t sectors = disk.sector_count() - start;
    const FormatSpec format_spec = FormatSpec::hard_disk(sectors, 8, 17, start);
    ASSERT_EQ(write_partition_table(disk, {.type = dos_partition_type(FatType::fat16, sectors), .first_lba = start,
                                           .sectors = sectors, .active = true},
                                    8, 17),
              "");
    {
        BlockWindow partition(disk, start, sectors);
        ASSERT_EQ(format(partition, format_spec), "");
        auto mounted = FatVolume::mount(partition);
        ASSERT_TRUE(mounted.volume) << mounted.error;
        FatVolume& volume = *mounted.volume;
        EXPECT_EQ(volume.type(), FatType::fat16);
        EXPECT_EQ(volume.bpb().hidden_sectors, start);
        ASSERT_EQ(volume.make_directory("DATA"), FatError::none);
        auto file = volume.create("DATA\\LARGE.BIN");
        ASSERT_EQ(*file->write(pattern(3'000'000, 5)), 3'000'000u);
    }

    const auto found = find_dos_partition(disk);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->first_lba, start);
    BlockWindow partition(disk, found->first_lba, found->sectors);
    auto mounted = FatVolume::mount(partition);
    ASSERT_TRUE(mounted.volume) << mounted.error;
    auto file = mounted.volume->open("\\DATA\\LARGE.BIN", FileAccess::read);
    ASSERT_TRUE(file);
    std::vector<std::uint8_t> back(file->size());
    file->read(back);
    EXPECT_EQ(back, pattern(3'000'000, 5));
}

// --- the real peers: mtools and dosfstools read what we write, and we read what they write ---------------------

namespace peer {

using fat_testing::fsck_complaints;
using fat_testing::mtools;
using fat_testing::run;
using fat_testing::TempFile;

std::set<std::string> mdir_names(const std::string& image)
{
    const auto r = run(mtools("mdir -/ -b -i '" + image + "' ::"));
    EXPECT_EQ(r.status, 0) << r.output;
    std::set<std::string> names;
    std::istringstream lines(r.output);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty()) names.insert(line);
    }
    return names;
}

std::string mtype(const std::string& image, const std::string& file)
{
    const auto r = run(mtools("mtype -i '" + image + "' ::" + file));
    EXPECT_EQ(r.status, 0) << file << ": " << r.output;
    return r.output;
}

std::vector<std::uint8_t> mcopy_out(const std::string& image, const std::string& file)
{
    TempFile out(".out");
    const auto r = run(mtools("mcopy -n -i '" + image + "' ::" + file + " '" + out.path() + "'"));
    EXPECT_EQ(r.status, 0) << file << ": " << r.output;
    return out.read();
}

TEST(FatPeer, OurWritesPassFsckAndMtoolsReadsThem)
{
    SKIP_WITHOUT_TOOL("fsck.fat");
    SKIP_WITHOUT_TOOL("mdir");
    Disk disk;
    FatVolume& v = *disk.volume;
    ASSERT_EQ(v.set_volume_label("OURDISK"), FatError::none);
    disk.write_file("README.TXT", bytes_of("read me\r\n"));
    disk.write_file("GONE.TXT", bytes_of("deleted"));
    disk.write_file("OLDNAME.TXT", bytes_of("renamed\r\n"));
    ASSERT_EQ(v.make_directory("SUB"), FatError::none);
    ASSERT_EQ(v.make_directory("SUB\\DEEP"), FatError::none);
    for (int i = 0; i < 20; ++i) {
        disk.write_file("SUB\\F" + std::to_string(i) + ".TXT", bytes_of("f" + std::to_string(i)));
    }
    disk.write_file("SUB\\DEEP\\NOTE.TXT", bytes_of("deep note"));
    ASSERT_EQ(v.remove("GONE.TXT"), FatError::none);
    ASSERT_EQ(v.remove("SUB\\F7.TXT"), FatError::none);
    ASSERT_EQ(v.rename("OLDNAME.TXT", "SUB\\DEEP\\NEWNAME.TXT"), FatError::none);
    ASSERT_EQ(v.rename("SUB\\F3.TXT", "SUB\\THREE.TXT"), FatError::none);
    ASSERT_EQ(v.make_directory("EMPTY"), FatError::none);
    ASSERT_EQ(v.remove_directory("EMPTY"), FatError::none);
    {
        auto fill = v.create("FILL.BIN");
        while (*fill->write(fat_testing::pattern(65536, 3)) > 0) {}
    }
    ASSERT_EQ(v.free_space().free_clusters, 0u);
    const std::vector<std::uint8_t> filled = disk.read_file("FILL.BIN");

    TempFile image(".img");
    image.write(disk.device.bytes());
    EXPECT_EQ(fsck_complaints(image.path()), "");

    std::set<std::string> expected = {"::/README.TXT", "::/SUB/", "::/SUB/DEEP/", "::/SUB/DEEP/NOTE.TXT",
                                      "::/SUB/DEEP/NEWNAME.TXT", "::/SUB/THREE.TXT", "::/FILL.BIN"};
    for (int i = 0; i < 20; ++i) {
        if (i != 3 && i != 7) expected.insert("::/SUB/F" + std::to_string(i) + ".TXT");
    }
    EXPECT_EQ(mdir_names(image.path()), expected);
    EXPECT_EQ(mtype(image.path(), "README.TXT"), "read me\r\n");
    EXPECT_EQ(mtype(image.path(), "SUB/DEEP/NEWNAME.TXT"), "renamed\r\n");
    EXPECT_EQ(mtype(image.path(), "SUB/DEEP/NOTE.TXT"), "deep note");
    EXPECT_EQ(mtype(image.path(), "SUB/F19.TXT"), "f19");
    EXPECT_EQ(mcopy_out(image.path(), "FILL.BIN"), filled);
    const auto listing = run(mtools("mdir -i '" + image.path() + "' ::"));
    EXPECT_NE(listing.output.find("OURDISK"), std::string::npos) << listing.output;
}

TEST(FatPeer, FsckComplaintsAreSeen)
{
    SKIP_WITHOUT_TOOL("fsck.fat");
    Disk disk;
    disk.write_file("A.TXT", bytes_of("a"));
    std::string ignored;
    FatTable table(disk.device, disk.volume->layout(), ignored);
    table.load();
    table.set(100, table.end_mark()); // a cluster in use by no file
    table.flush();
    TempFile image(".img");
    image.write(disk.device.bytes());
    EXPECT_NE(fsck_complaints(image.path()), "") << "the check of the other tests would see nothing";
}

TEST(FatPeer, TheFilledDiagnosticsFloppyPassesFsck)
{
    SKIP_WITHOUT_TOOL("fsck.fat");
    Disk disk(diagnostics_floppy());
    disk.volume->make_directory("LOGS");
    auto fill = disk.volume->create("LOGS\\FILL.BIN");
    while (*fill->write(fat_testing::pattern(50000, 5)) > 0) {}
    TempFile image(".img");
    image.write(disk.device.bytes());
    EXPECT_EQ(fsck_complaints(image.path()), "");
}

TEST(FatPeer, OurFloppyFormatsMatchMformat)
{
    SKIP_WITHOUT_TOOL("mformat");
    SKIP_WITHOUT_TOOL("fsck.fat");
    struct Case {
        FloppyMedia media;
        const char* size;
    };
    for (const Case& c : {Case{FloppyMedia::K360, "360"}, Case{FloppyMedia::K720, "720"},
                          Case{FloppyMedia::M1_2, "1200"}, Case{FloppyMedia::M1_44, "1440"}}) {
        TempFile theirs(std::string("_") + c.size + ".img");
        ASSERT_EQ(run(mtools("mformat -C -i '" + theirs.path() + "' -f " + c.size + " ::")).status, 0);
        const auto their_bytes = theirs.read();
        ASSERT_GE(their_bytes.size(), 512u);
        const BiosParameterBlock expected = read_bpb(std::span<const std::uint8_t, 512>(their_bytes.data(), 512));

        FormatSpec format_spec = FormatSpec::floppy(c.media);
        format_spec.label = "OURS";
        Disk ours(format_spec);
        const BiosParameterBlock& got = ours.volume->bpb();
        EXPECT_EQ(got.total_sectors, expected.total_sectors) << c.size;
        EXPECT_EQ(got.sectors_per_cluster, expected.sectors_per_cluster) << c.size;
        EXPECT_EQ(got.reserved_sectors, expected.reserved_sectors) << c.size;
        EXPECT_EQ(got.fat_count, expected.fat_count) << c.size;
        EXPECT_EQ(got.root_entries, expected.root_entries) << c.size;
        EXPECT_EQ(got.media, expected.media) << c.size;
        EXPECT_EQ(got.sectors_per_fat, expected.sectors_per_fat) << c.size;
        EXPECT_EQ(got.sectors_per_track, expected.sectors_per_track) << c.size;
        EXPECT_EQ(got.heads, expected.heads) << c.size;

        TempFile image(std::string("_ours_") + c.size + ".img");
        image.write(ours.device.bytes());
        EXPECT_EQ(fsck_complaints(image.path()), "") << c.size;
        const auto listing = run(mtools("mdir -i '" + image.path() + "' ::"));
        EXPECT_EQ(listing.status, 0) << listing.output;
        EXPECT_NE(listing.output.find("OURS"), std::string::npos) << listing.output;
    }
}

TEST(FatPeer, WeReadWhatMtoolsWrites)
{
    SKIP_WITHOUT_TOOL("mformat");
    SKIP_WITHOUT_TOOL("mcopy");
    SKIP_WITHOUT_TOOL("fsck.fat");
    TempFile image(".img");
    TempFile text(".txt");
    TempFile binary(".bin");
    text.write(bytes_of("made by a peer\r\n"));
    const auto data = fat_testing::pattern(100000, 11);
    binary.write(data);
    const std::string i = " -i '" + image.path() + "' ";
    ASSERT_EQ(run(mtools("mformat -C" + i + "-f 720 -v PEERDISK ::")).status, 0);
    ASSERT_EQ(run(mtools("mmd" + i + "::TOOLS")).status, 0);
    ASSERT_EQ(run(mtools("mcopy" + i + "'" + text.path() + "' ::HELLO.TXT")).status, 0);
    ASSERT_EQ(run(mtools("mcopy" + i + "'" + binary.path() + "' ::TOOLS/DATA.BIN")).status, 0);
    ASSERT_EQ(run(mtools("mattrib +h" + i + "::HELLO.TXT")).status, 0);

    Disk disk(image.read());
    ASSERT_TRUE(disk.volume);
    EXPECT_EQ(disk.volume->volume_label(), "PEERDISK");
    EXPECT_EQ(disk.read_file("HELLO.TXT"), bytes_of("made by a peer\r\n"));
    EXPECT_EQ(disk.read_file("\\TOOLS\\DATA.BIN"), data);
    EXPECT_EQ(disk.find_all("*.*", 0), Names{});
    EXPECT_EQ(disk.find_all("*.*", 0x16), (Names{"TOOLS", "HELLO.TXT"}));

    // And what we add to their disk is still a clean disk for them.
    disk.write_file("TOOLS\\OURS.TXT", bytes_of("ours"));
    ASSERT_EQ(disk.volume->remove("HELLO.TXT"), FatError::none) << "hidden is not read-only";
    image.write(disk.device.bytes());
    EXPECT_EQ(fsck_complaints(image.path()), "");
    EXPECT_EQ(mtype(image.path(), "TOOLS/OURS.TXT"), "ours");
    EXPECT_EQ(mdir_names(image.path()), (std::set<std::string>{"::/TOOLS/", "::/TOOLS/DATA.BIN", "::/TOOLS/OURS.TXT"}));
}

TEST(FatPeer, Fat16MadeByMkfsIsReadAndWrittenByUs)
{
    SKIP_WITHOUT_TOOL("mkfs.fat");
    SKIP_WITHOUT_TOOL("mcopy");
    SKIP_WITHOUT_TOOL("fsck.fat");
    TempFile image(".img");
    TempFile binary(".bin");
    const auto data = fat_testing::pattern(300000, 21);
    binary.write(data);
    ASSERT_EQ(run("mkfs.fat -C -F 16 '" + image.path() + "' 40960").status, 0);
    ASSERT_EQ(run(mtools("mcopy -i '" + image.path() + "' '" + binary.path() + "' ::BIG.BIN")).status, 0);

    Disk disk(image.read());
    ASSERT_TRUE(disk.volume);
    EXPECT_EQ(disk.volume->type(), FatType::fat16);
    EXPECT_EQ(disk.read_file("BIG.BIN"), data);
    ASSERT_EQ(disk.volume->make_directory("NEW"), FatError::none);
    disk.write_file("NEW\\COPY.BIN", data);
    ASSERT_EQ(disk.volume->remove("BIG.BIN"), FatError::none);
    image.write(disk.device.bytes());
    EXPECT_EQ(fsck_complaints(image.path()), "");
    EXPECT_EQ(mcopy_out(image.path(), "NEW/COPY.BIN"), data);
}

TEST(FatPeer, OurHardDiskPartitionIsCleanForThem)
{
    SKIP_WITHOUT_TOOL("fsck.fat");
    SKIP_WITHOUT_TOOL("mdir");
    MemoryBlockDevice disk(615 * 8 * 17);
    const std::uint32_t start = 17;
    const std::uint32_t sectors = disk.sector_count() - start;
    ASSERT_EQ(write_partition_table(disk, {.type = 0x06, .first_lba = start, .sectors = sectors}, 8, 17), "");
    BlockWindow partition(disk, start, sectors);
    ASSERT_EQ(format(partition, FormatSpec::hard_disk(sectors, 8, 17, start)), "");
    {
        auto mounted = FatVolume::mount(partition);
        ASSERT_TRUE(mounted.volume);
        ASSERT_EQ(mounted.volume->make_directory("DOS"), FatError::none);
        auto file = mounted.volume->create("DOS\\FILE.TXT");
        file->write(bytes_of("on the hard disk"));
    }

    TempFile whole(".img");
    whole.write(disk.bytes());
    const auto listing = run(mtools("mdir -/ -b -i '" + whole.path() + "@@" + std::to_string(start * 512) + "' ::"));
    EXPECT_NE(listing.output.find("::/DOS/FILE.TXT"), std::string::npos) << listing.output;

    TempFile alone(".part");
    alone.write({disk.bytes().begin() + start * 512, disk.bytes().end()});
    EXPECT_EQ(fsck_complaints(alone.path()), "");
}

} // namespace peer

} // namespace
} // namespace machine
