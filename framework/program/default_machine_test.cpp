/*
 * Checks default_machine with a table of cases: each edits a reference header, builds a model from
 * it and compares the resulting profile with the expected identity and firmware versions. Where
 * the header gives no value, the expectation is read from an untouched profile, so it follows the
 * machine's own defaults.
 */
#include "framework/program/default_machine.h"

#include <functional>

#include <gtest/gtest.h>

#include "framework/image/reference_header.h"
#include "framework/program/program_testing.h"

namespace framework {
namespace {

// The identity and firmware versions follow the header; what it leaves out stays the machine's own.
TEST(DefaultMachine, FromTheHeader)
{
    // Declared before the table because the cases keep c_str() pointers into its strings: it must
    // stay alive and unchanged until the last comparison.
    const machine::Profile plain;
    const struct {
        const char* name;
        std::function<void(ReferenceHeader&)> header;
        std::uint8_t model_byte, machine_id;
        const char *bios, *boot_rom, *kbc, *micom;
    } cases[] = {
        {"the reference header", [](ReferenceHeader&) {}, 0xFC, 0x4A, plain.identity.bios_version.c_str(),
         plain.boot_rom.version.c_str(), plain.keyboard.kbc_version.c_str(), plain.psu_micro.version.c_str()},
        {"the versions in force",
         [](ReferenceHeader& h) {
             // Two BIOS versions are filled in and the first must win: V2.05 is expected, not
             // V2.06.
             h.bios_rom = {"V2.05", "V2.06", "", ""};
             h.boot_rom = {"V1.10", ""};
             h.kbc_version = {"V3.01", ""};
             h.ps_micom = {"V0.90", ""};
         },
         0xFC, 0x4A, "V2.05", "V1.10", "V3.01", "V0.90"},
        {"no model byte: no machine check, the machine's own identity",
         [](ReferenceHeader& h) { h.rom.model_byte = 0; }, plain.identity.model_byte, plain.identity.machine_id,
         plain.identity.bios_version.c_str(), plain.boot_rom.version.c_str(), plain.keyboard.kbc_version.c_str(),
         plain.psu_micro.version.c_str()},
    };
    for (const auto& c : cases) {
        // A new header per case, so one case's edits can't leak into the next.
        ReferenceHeader h = testing::reference_header();
        c.header(h);
        const machine::Profile p = default_machine(testing::reference_model(h));
        EXPECT_EQ(p.identity.model_byte, c.model_byte) << c.name;
        // In the last case only the model byte is cleared, yet the expected ID comes from the
        // plain profile too, although the header still holds 0x4A.
        EXPECT_EQ(p.identity.machine_id, c.machine_id) << c.name;
        EXPECT_EQ(p.identity.maker, "KELDANO") << c.name;
        EXPECT_EQ(p.identity.bios_version, c.bios) << c.name;
        EXPECT_EQ(p.boot_rom.version, c.boot_rom) << c.name;
        EXPECT_EQ(p.keyboard.kbc_version, c.kbc) << c.name;
        EXPECT_EQ(p.psu_micro.version, c.micom) << c.name;
    }
}

} // namespace
} // namespace framework
