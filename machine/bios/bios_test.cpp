#include "machine/bios/bios.h"

#include <gtest/gtest.h>

#include <set>

#include "machine/assembly/machine.h"
#include "machine/bios/data_area.h"
#include "machine/bios/rom.h"
#include "machine/core/signals.h"
#include "machine/devices/cmos_rtc.h"
#include "testkit/session.h"

namespace machine {
namespace {

Profile identity_profile()
{
    Profile p;
    p.identity.model_byte = 0xF8;
    p.identity.machine_id = 0x4A;
    p.identity.bios_version = "V2.05";
    p.identity.maker = "KELDANO";
    p.identity.cpu_type = 7;
    p.identity.info_market = 8;
    p.identity.info_flags = 0x01;
    p.identity.info_19 = 0x02;
    p.identity.info_1a = 0x5C;
    return p;
}

std::string text_at(Machine& m, std::uint32_t linear, std::uint32_t n)
{
    return RecordView(m.memory(), linear).text(0, n);
}

TEST(Bios, RomCarriesTheProfilesIdentityWhereProgramsLook)
{
    Machine m{identity_profile()};
    m.post();
    Memory& mem = m.memory();
    EXPECT_EQ(mem.read8(mem.real(0xFFFF, 0x000E)), 0xF8);
    EXPECT_EQ(mem.read8(mem.real(0xF000, 0xFFFE)), 0xF8) << "the same byte as F000:FFFE";
    EXPECT_EQ(mem.read8(mem.real(0xFFFF, 0x000A)), 0x4A);
    EXPECT_EQ(text_at(m, mem.real(0xFE00, 0x0008), 5), "V2.05");
    EXPECT_EQ(mem.read8(mem.real(0xF000, 0xE216)) >> 4, 7);

    // INT 15H AH=C0h's table: the maker's name at +0Ah, the information block's offset at +11h.
    const std::uint32_t table = mem.real(0xF000, rom::kConfigTable);
    EXPECT_EQ(mem.read8(table + 2), 0xF8);
    EXPECT_EQ(text_at(m, table + 0x0A, 7), "KELDANO");
    const std::uint32_t info = mem.real(0xF000, mem.read16(table + 0x11));
    EXPECT_EQ(mem.read8(info + 0x12) & 0x0F, 8);
    EXPECT_EQ(mem.read8(info + 0x13) & 0x01, 1);
    EXPECT_EQ(mem.read8(info + 0x19), 0x02);
    EXPECT_EQ(mem.read8(info + 0x1A), 0x5C);

    mem.write8(mem.real(0xFFFF, 0x000E), 0x00);
    EXPECT_EQ(mem.read8(mem.real(0xFFFF, 0x000E)), 0xF8) << "the ROM does not take writes";
}

TEST(Bios, EveryVectorLeadsToCode)
{
    Machine m{Profile{}};
    m.post();
    // These vectors hold the addresses of tables, not of code.
    const std::set<int> tables = {0x1D, 0x1E, 0x1F, 0x41, 0x43, 0x46};
    for (int n = 0; n < 256; ++n) {
        if (tables.count(n)) continue;
        const CodeAddress v = m.vector(static_cast<std::uint8_t>(n));
        EXPECT_NE(m.code().find(v), nullptr) << "INT " << n << " at " << v.text();
    }
}

TEST(Bios, SetupEntriesLeadToTheSetupProgram)
{
    Machine m{Profile{}};
    m.post();
    Memory& mem = m.memory();
    const std::uint32_t ptr = mem.real(0xF000, rom::kSetupPointer);
    const CodeAddress far{mem.read16(ptr + 2), mem.read16(ptr)};
    ASSERT_NE(m.code().find(far), nullptr);
    EXPECT_EQ(m.code().find(far)->name, "setup");
    ASSERT_NE(m.code().find({0xF000, rom::kSetupEntry}), nullptr);
    EXPECT_EQ(m.code().find({0xF000, rom::kSetupEntry})->name, "setup");
}

TEST(Bios, DataAreaDescribesTheBoard)
{
    struct Case {
        const char* what;
        bool second_floppy, com1, com2, lpt1;
        std::uint16_t equipment;
    };
    const Case cases[] = {
        {"two floppies, COM1, LPT1", true, true, false, true, 0x4261},
        {"one floppy, two COM ports, no printer port", false, true, true, false, 0x0421},
    };
    for (const auto& c : cases) {
        Profile p;
        if (!c.second_floppy) p.floppy[1].type = FloppyType::None;
        p.ports.com1 = c.com1;
        p.ports.com2 = c.com2;
        p.ports.lpt1 = c.lpt1;
        p.memory.base_kb = 512;
        Machine m{p};
        m.post();
        RecordView bda(m.memory(), bda::kBase);
        SCOPED_TRACE(c.what);
        EXPECT_EQ(bda.word(bda::kEquipment), c.equipment);
        EXPECT_EQ(bda.word(bda::kMemorySizeKb), 512);
        EXPECT_EQ(bda.word(bda::kComBase), 0x3F8);
        EXPECT_EQ(bda.word(bda::kLptBase), c.lpt1 ? 0x378 : 0);
        EXPECT_EQ(bda.word(bda::kKeyBufferHead), bda.word(bda::kKeyBufferTail));
        EXPECT_EQ(bda.byte(bda::kHardDiskCount), 1);
    }
}

// A program that sets the shutdown code and resume pointer, then resets the processor the way the memory tests
// do; after the reset it must continue at the resume address with RAM kept.
TEST(Bios, ShutdownCodeFiveResumesThroughTheDataAreaPointer)
{
    int boots = 0, resumed = 0;
    std::uint8_t kept = 0;
    testkit::Session s([&](Machine& m) {
        ++boots;
        const CodeAddress resume{0x2000, 0x0100};
        m.code().map(resume, "resume", [&](Registers&) {
            ++resumed;
            kept = m.memory().read8(0x30000);
        }, 1);
        m.memory().write8(0x30000, 0xA5);
        m.cmos().set_byte(0x0F, 0x05);
        m.view(bda::kSegment, bda::kResumePointer).set_word(0, resume.offset);
        m.view(bda::kSegment, bda::kResumePointer).set_word(2, resume.segment);
        throw CpuReset{};
        return 0;
    });
    EXPECT_EQ(s.run_until_idle(), RunStop::Ended);
    EXPECT_EQ(boots, 1);
    EXPECT_EQ(resumed, 1);
    EXPECT_EQ(kept, 0xA5);
}

TEST(Bios, OtherShutdownCodesStartAfresh)
{
    int boots = 0;
    testkit::Session s([&](Machine& m) {
        if (++boots == 1) {
            m.cmos().set_byte(0x0F, 0x00);
            throw CpuReset{};
        }
        return boots;
    });
    EXPECT_EQ(s.run_until_idle(), RunStop::Ended);
    EXPECT_EQ(s.exit_code(), 2);
}

} // namespace
} // namespace machine

namespace machine {
namespace {

// The diagnostics call the setup program through the far pointer (and some through the direct entry) and rely
// only on its return.
TEST(Bios, SetupProgramShowsItsScreenAndReturnsOnEsc)
{
    for (const bool through_pointer : {true, false}) {
        bool returned = false;
        testkit::Session s([&](Machine& m) {
            CodeAddress entry{Bios::kRomSegment, rom::kSetupEntry};
            if (through_pointer) {
                const std::uint32_t p = m.memory().real(0xF000, rom::kSetupPointer);
                entry = CodeAddress{m.memory().read16(p + 2), m.memory().read16(p)};
            }
            Registers r;
            r.cx = 0x1000;
            m.call(entry, r, "the menu's SETUP item");
            returned = r.cx == 0x1000;
            return 0;
        });
        SCOPED_TRACE(through_pointer ? "far pointer at F000:E020" : "direct entry F000:E05E");
        EXPECT_EQ(s.run_until_idle(), RunStop::Idle);
        EXPECT_TRUE(s.screen().contains("SYSTEM SETUP"));
        s.press(0x1C0D); // anything but Esc keeps it open
        EXPECT_EQ(s.run_until_idle(), RunStop::Idle);
        s.press(0x011B);
        EXPECT_EQ(s.run_until_idle(), RunStop::Ended);
        EXPECT_TRUE(returned);
    }
}

} // namespace
} // namespace machine
