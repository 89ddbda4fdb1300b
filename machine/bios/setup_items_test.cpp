#include "machine/bios/setup_items.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "machine/assembly/machine.h"
#include "machine/bios/bios.h"
#include "machine/bios/system_bios.h"

namespace machine {
namespace {

using Call = SetupItems::Call;
using Status = SetupItems::Status;

constexpr std::uint16_t kOpen = SetupItems::kOpen, kClose = SetupItems::kClose, kRead = SetupItems::kRead,
                        kWrite = SetupItems::kWrite, kDefaults = SetupItems::kLoadDefaults;

// A machine with the maker's setup items.
Profile shipped()
{
    Profile p;
    p.firmware.setup_items = shipped_setup_items();
    return p;
}

Profile with_item(std::uint16_t number, std::uint16_t value)
{
    Profile p = shipped();
    for (auto& i : p.firmware.setup_items)
        if (i.number == number) i.value = value;
    return p;
}

struct Booted {
    explicit Booted(const Profile& p = shipped(), MachineFiles files = {}) : m(p, std::move(files)) { m.post(); }
    Registers call(std::uint16_t ax, std::uint16_t bx = 0, std::uint16_t cx = 0)
    {
        Registers r;
        r.ax = ax;
        r.bx = bx;
        r.cx = cx;
        m.interrupt(0x15, r);
        return r;
    }
    SetupItems& items() { return m.bios().system().setup_items(); }
    Machine m;
};

// --- the register interface ---

struct Step {
    std::uint16_t ax, bx, cx;
    // expected
    bool cf;
    std::uint8_t ah;
    std::uint16_t out_cx;
};

TEST(SetupItems, AnswersEachCallOfAnOpenCloseSequence)
{
    Booted b;
    const Step steps[] = {
        {kRead, 0x0105, 0, true, 0x01, 0},          // not opened yet
        {kWrite, 0x0105, 0, true, 0x01, 0},
        {kDefaults, 0, 0, true, 0x01, 0},
        {kOpen, 0, 0, false, 0x00, 0},
        {kRead, 0x0105, 0x5555, false, 0x00, 1},    // the shipped value
        {kWrite, 0x0105, 0, false, 0x00, 0},
        {kRead, 0x0105, 0, false, 0x00, 0},
        {kWrite, 0x0101, 0xBEEF, false, 0x00, 0xBEEF},
        {kRead, 0x0101, 0, false, 0x00, 0xBEEF},
        {kRead, 0x0520, 0x7777, true, 0x02, 0},     // no sound system on this machine: carry, CX = 0
        {kWrite, 0x0520, 1, true, 0x02, 1},
        {kRead, 0x0520, 0, true, 0x02, 0},          // a refused write adds nothing
        {kDefaults, 0, 0, false, 0x00, 0},
        {kRead, 0x0105, 0, false, 0x00, 1},
        {kRead, 0x0101, 0, false, 0x00, 0},
        {kOpen, 0, 0, false, 0x00, 0},              // opening twice is harmless
        {kClose, 0, 0, false, 0x00, 0},
        {kRead, 0x0105, 0, true, 0x01, 0},
        {kClose, 0, 0, false, 0x00, 0},             // and so is closing twice
    };
    int n = 0;
    for (const Step& s : steps) {
        const Registers r = b.call(s.ax, s.bx, s.cx);
        EXPECT_EQ(r.cf(), s.cf) << "step " << n;
        EXPECT_EQ(r.ah, s.ah) << "step " << n;
        EXPECT_EQ(r.al, static_cast<std::uint8_t>(s.ax)) << "step " << n;
        EXPECT_EQ(r.cx, s.out_cx) << "step " << n;
        EXPECT_EQ(r.bx, s.bx) << "step " << n;
        ++n;
    }
}

// The factory preparation that clears 011Fh and brings 0105h to 1, on a machine whose 0105h reads 0: the trace
// shows every call in the program's order, the store what it left.
TEST(SetupItems, TraceShowsAPreparationInItsOrder)
{
    Booted b(with_item(0x0105, 0));
    b.items().clear_trace();
    b.call(kOpen);
    b.call(kWrite, 0x011F, 0);
    const Registers read = b.call(kRead, 0x0105);
    if (read.cx != 1) {
        b.call(kDefaults);
        b.call(kWrite, 0x0101, 0);
        b.call(kWrite, 0x0105, 1);
    }
    b.call(kClose);

    const std::vector<Call> expected = {
        {kOpen, 0, 0, Status::Ok},          {kWrite, 0x011F, 0, Status::Ok}, {kRead, 0x0105, 0, Status::Ok},
        {kDefaults, 0, 0, Status::Ok},      {kWrite, 0x0101, 0, Status::Ok}, {kWrite, 0x0105, 1, Status::Ok},
        {kClose, 0, 0, Status::Ok},
    };
    EXPECT_EQ(std::vector<Call>(b.items().trace().begin(), b.items().trace().end()), expected);
    EXPECT_EQ(b.items().value(0x0105), 1);
    EXPECT_EQ(b.items().value(0x0101), 0);
    EXPECT_EQ(b.items().value(0x011F), 0);
    EXPECT_FALSE(b.items().is_open());
}

TEST(SetupItems, TraceRecordsRefusedCallsAndKeepsOnlyTheLatest)
{
    Booted b;
    b.items().clear_trace();
    b.call(kRead, 0x0105);
    b.call(kOpen);
    b.call(kRead, 0x0999);
    const std::vector<Call> expected = {
        {kRead, 0x0105, 0, Status::NotOpen}, {kOpen, 0, 0, Status::Ok}, {kRead, 0x0999, 0, Status::NoSuchItem}};
    EXPECT_EQ(std::vector<Call>(b.items().trace().begin(), b.items().trace().end()), expected);

    for (std::size_t i = 0; i < SetupItems::kTraceLimit; ++i) b.call(kWrite, 0x0106, static_cast<std::uint16_t>(i));
    EXPECT_EQ(b.items().trace().size(), SetupItems::kTraceLimit);
    EXPECT_EQ(b.items().trace().back().value, SetupItems::kTraceLimit - 1);
    EXPECT_EQ(b.items().trace().front().value, 0) << "the oldest calls made room";
}

// --- what outlives a boot ---

TEST(SetupItems, KeptAcrossAPowerCycleAndARestartWithTheInterfaceClosed)
{
    Booted b;
    b.call(kOpen);
    b.call(kWrite, 0x0105, 0);
    b.call(kWrite, 0x0100, 7);
    b.m.power_cycle();
    b.m.post();
    EXPECT_FALSE(b.items().is_open());
    b.call(kOpen);
    EXPECT_EQ(b.call(kRead, 0x0105).cx, 0);
    EXPECT_EQ(b.call(kRead, 0x0100).cx, 7);
    b.m.post(); // a warm start runs the firmware start again
    EXPECT_EQ(b.call(kRead, 0x0105).cf(), true) << "closed by the new start";
    EXPECT_EQ(b.items().value(0x0100), 7);
}

class SetupItemsFile : public testing::Test {
protected:
    void SetUp() override
    {
        dir_ = std::filesystem::temp_directory_path() /
               ("setup_items_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    MachineFiles files() const
    {
        MachineFiles f;
        f.work_dir = dir_;
        return f;
    }
    std::filesystem::path file() const { return dir_ / "setup_items.txt"; }
    void write_file(const std::string& text) const { std::ofstream(file(), std::ios::binary) << text; }

    std::filesystem::path dir_;
};

TEST_F(SetupItemsFile, KeptForTheNextRunInTheWorkFolder)
{
    {
        Booted b(shipped(), files());
        b.call(kOpen);
        b.call(kWrite, 0x0105, 0);
        b.call(kWrite, 0x0122, 0x00AB);
        b.call(kClose);
    }
    Booted next(shipped(), files());
    EXPECT_EQ(next.items().value(0x0105), 0);
    EXPECT_EQ(next.items().value(0x0122), 0x00AB);
    EXPECT_EQ(next.items().value(0x0100), 1);
    EXPECT_FALSE(std::filesystem::exists(dir_ / "setup_items.txt.new"));
}

TEST_F(SetupItemsFile, TheFileHoldsOnlyThisMachinesItems)
{
    write_file("pcdiag setup items 1\n0105=0000\n0777=1234\n");
    Profile p = shipped();
    p.firmware.setup_items.push_back({0x0520, 1});
    Booted b(p, files());
    EXPECT_EQ(b.items().value(0x0105), 0) << "taken from the file";
    EXPECT_EQ(b.items().value(0x0777), std::nullopt) << "not an item of this machine";
    EXPECT_EQ(b.items().value(0x0520), 1) << "new to the machine: its default";
}

TEST_F(SetupItemsFile, ADamagedFileGivesTheDefaults)
{
    const char* damaged[] = {
        "",
        "pcdiag setup items 2\n0105=0000\n",
        "0105=0000\n",
        "pcdiag setup items 1\n0105=000\n",
        "pcdiag setup items 1\n0105:0000\n",
        "pcdiag setup items 1\n0105=00000\n",
        "pcdiag setup items 1\n0105=00G0\n",
        "pcdiag setup items 1\n0105=-001\n",
        "pcdiag setup items 1\n0101=0001\n0105=0000\r\n",
        "pcdiag setup items 1\n0105=0000\n\n",
        "\x7F" "ELF\x01\x01\x00\x00",
    };
    for (const char* text : damaged) {
        write_file(text);
        Booted b(shipped(), files());
        EXPECT_EQ(b.items().value(0x0105), 1) << '"' << text << '"';
        EXPECT_EQ(b.items().value(0x0101), 0) << '"' << text << '"';
    }
    // A work folder whose file is a directory neither loads nor stops the machine.
    std::filesystem::remove(file());
    std::filesystem::create_directories(file());
    Booted b(shipped(), files());
    b.call(kOpen);
    EXPECT_FALSE(b.call(kWrite, 0x0105, 0).cf()) << "the write counts for this run";
    EXPECT_EQ(b.items().value(0x0105), 0);
}

// --- profile keys ---

// On a machine with the maker's setup items.
Profile apply(const std::string& text)
{
    Profile p = shipped();
    apply_profile_text(p, text, "x.toml");
    return p;
}

std::string error_of(const std::string& text)
{
    try {
        apply(text);
    } catch (const ProfileError& e) {
        return e.what();
    }
    return "no error";
}

TEST(SetupItemsProfile, ItemsAreChangedAddedAndTakenAway)
{
    const Profile p = apply(R"([[firmware.setup_item]]
number = 0x0105
value = 0

[[firmware.setup_item]]
number = 0x0520
value = 1

[[firmware.setup_item]]
number = 0x0122
present = false

[[firmware.setup_item]]
number = 0x0101
)");
    Booted b(p);
    EXPECT_EQ(b.items().value(0x0105), 0);
    EXPECT_EQ(b.items().value(0x0520), 1);
    EXPECT_EQ(b.items().value(0x0122), std::nullopt);
    EXPECT_EQ(b.items().value(0x0101), 0) << "named without a value: kept as it was";
    EXPECT_EQ(b.items().value(0x0100), 1) << "not named: the default";
}

TEST(SetupItemsProfile, PciFunctionsWithTheirRegisters)
{
    const Profile p = apply(R"([[firmware.pci]]
bus = 0
device = 6
vendor_id = 0x1179
device_id = 0x0606
[[firmware.pci.register]]
offset = 0x70
value = 0x0E

[[firmware.pci]]
bus = 0
device = 6
function = 0
vendor_id = 0x1179
device_id = 0x0607
)");
    ASSERT_EQ(p.firmware.pci.size(), 1u) << "the same location replaces the earlier function";
    EXPECT_EQ(p.firmware.pci[0].device_id, 0x0607);
    EXPECT_TRUE(p.firmware.pci[0].registers.empty());

    const Profile q = apply(R"([[firmware.pci]]
bus = 1
device = 31
function = 7
vendor_id = 0x1179
device_id = 0x0606
[[firmware.pci.register]]
offset = 0x70
value = 0x0E
[[firmware.pci.register]]
offset = 0xFF
value = 0x01
)");
    ASSERT_EQ(q.firmware.pci.size(), 1u);
    const auto& f = q.firmware.pci[0];
    EXPECT_EQ(f.bus, 1);
    EXPECT_EQ(f.device, 31);
    EXPECT_EQ(f.function, 7);
    EXPECT_EQ(f.registers, (std::vector<Profile::Firmware::PciRegister>{{0x70, 0x0E}, {0xFF, 0x01}}));
}

TEST(SetupItemsProfile, BadKeysGiveTheirMessages)
{
    struct Bad {
        const char* text;
        const char* message;
    };
    const Bad bad[] = {
        {"[[firmware.setup_item]]\nvalue = 1\n", "x.toml:1: firmware.setup_item.number is missing"},
        {"[[firmware.setup_item]]\nnumber = 0x10000\n",
         "x.toml:2: firmware.setup_item.number = 0x10000 is out of range 0x0..0xFFFF"},
        {"[[firmware.setup_item]]\nnumber = 5\nvalue = -1\n",
         "x.toml:3: firmware.setup_item.value = -1 is out of range 0..65535"},
        {"[[firmware.setup_item]]\nnumber = 5\npresent = 1\n",
         "x.toml:3: firmware.setup_item.present must be true or false"},
        {"[[firmware.setup_item]]\nnumber = 5\nvalu = 1\n", "x.toml:3: unknown key 'firmware.setup_item.valu'"},
        {"[firmware]\nsetup_item = 5\n", "x.toml:2: firmware.setup_item must be an array of tables"},
        {"[[firmware.pci]]\nbus = 0\ndevice = 6\ndevice_id = 1\n", "x.toml:1: firmware.pci.vendor_id is missing"},
        {"[[firmware.pci]]\nbus = 0\ndevice = 32\nvendor_id = 1\ndevice_id = 1\n",
         "x.toml:3: firmware.pci.device = 32 is out of range 0..31"},
        {"[[firmware.pci]]\nbus = 0\ndevice = 1\nfunction = 8\nvendor_id = 1\ndevice_id = 1\n",
         "x.toml:4: firmware.pci.function = 8 is out of range 0..7"},
        {"[[firmware.pci]]\nbus = 0\ndevice = 1\nvendor_id = 0xFFFF\ndevice_id = 1\n",
         "x.toml:4: firmware.pci.vendor_id = 0xFFFF is out of range 0x0..0xFFFE"},
        {"[[firmware.pci]]\nbus = 0\ndevice = 1\nvendor_id = 1\ndevice_id = 1\n[[firmware.pci.register]]\n"
         "offset = 2\nvalue = 0\n",
         "x.toml:7: firmware.pci.register.offset = 2 is out of range 4..255"},
        {"[[firmware.pci]]\nbus = 0\ndevice = 1\nvendor_id = 1\ndevice_id = 1\n[[firmware.pci.register]]\n"
         "offset = 0x40\nvalue = 0x100\n",
         "x.toml:8: firmware.pci.register.value = 0x100 is out of range 0x0..0xFF"},
        {"[firmware]\nsetup = 1\n", "x.toml:2: unknown key 'firmware.setup'"},
    };
    for (const Bad& b : bad) EXPECT_EQ(error_of(b.text), b.message) << b.text;
}

} // namespace
} // namespace machine
