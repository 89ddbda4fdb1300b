#include "machine/standins/standins.h"

#include <gtest/gtest.h>

#include <set>

#include "machine/dos/program_file.h"
#include "machine/dos/program_registry.h"
#include "machine/standins/standin_testing.h"

namespace machine::standins {
namespace {

using namespace machine::standins::testing;

// Every file the generation-3 and -4 programs' auxiliary program tables start, but COTVAR's own.
const std::set<std::string> kTableFiles = {
    "KOMBREV.COM", "LUSVAR.COM",  "MEKROL.COM",  "NOSVREL.COM",  "OMBLEK.COM",  "ZIRVOK.COM",  "ALBRESK.COM",
    "EMSOLV.COM",  "UNVESK.COM",  "WOLBREK.COM", "YEMBRAL.COM",  "BEKVOL.COM",  "CREMVAK.COM", "DOSBREL.COM",
    "BESKRUM.COM", "GILVROM.COM", "HEMBRAK.COM", "ISKMOL.COM",   "ELVOSKAR.COM", "JURVESK.COM", "DIRMAK.COM",
    "KELVROM.COM", "FARBRIM.COM", "GOSVREK.COM", "HILBRAM.COM",  "FERVASK.COM", "COLVREM.COM", "LIMBRASK.COM",
};

TEST(Standins, EveryTableFileIsThereAndStartsByEXEC)
{
    ProgramRegistry registry;
    add_standins(registry);
    std::set<std::string> files;
    for (const ProgramInfo& p : registry.all()) {
        files.insert(p.file());
        EXPECT_EQ(dos::form_for_file_name(p.file()), dos::ProgramForm::image) << p.name;
        // Holds the drivers, which set their own image size, to the same 256 bytes as the others.
        EXPECT_LE(p.image_paragraphs, 0x10) << p.name;
    }
    EXPECT_EQ(files, kTableFiles);

    for (const ProgramInfo& p : registry.all()) {
        SCOPED_TRACE(p.name);
        Started seen;
        auto s = start(p.name, seen);
        s->run_until_idle();
        const std::string title = row(*s, 0);
        EXPECT_TRUE(title.starts_with(p.name + " - ")) << title;
        EXPECT_EQ(title.substr(p.name.size() + 3), p.summary.substr(p.summary.find(": ") + 2))
            << "the summary `pcdiag list` shows";
        EXPECT_EQ(row(*s, 1), std::string(79, '\xC4'));
        EXPECT_EQ(s->fault(), "");
    }
}

TEST(Standins, TooLittleMemoryEndsThemAtOnce)
{
    // The parent leaves the stand-in about 16 KB: less than the room it keeps to.
    Started seen;
    auto s = start("LUSVAR", seen, {}, [](Machine& m, Registers& entry) {
        // The parent has to give memory back first, or there would be no large free block to
        // measure and take.
        dos::testing::shrink(m, entry.ds);
        const Registers asked = dos::testing::dos(m, [](Registers& r) {
            r.ah = 0x48;
            // No block is this large, so DOS refuses and reports the largest free one in BX.
            r.bx = 0xFFFF;
        });
        dos::testing::dos(m, [&](Registers& r) {
            r.ah = 0x48;
            // Takes all of it but 400h paragraphs, 16 KB, where has_room() wants 800h.
            r.bx = static_cast<std::uint16_t>(asked.bx - 0x0400);
        });
    });
    s->run_until_idle();
    ASSERT_TRUE(s->ended()) << s->fault();
    EXPECT_FALSE(seen.exec_failed);
    EXPECT_EQ(seen.exit_code(), exit_code::kDeviceFailed);
    EXPECT_EQ(row(*s, 3), "Not enough memory to run LUSVAR.");
}

} // namespace
} // namespace machine::standins
