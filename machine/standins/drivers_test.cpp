/*
 * Runs the three drivers on an emulated machine and checks what they leave in the vector table and
 * in DOS memory. Callbacks handed to the session gather vectors, registers and block sizes into
 * one record, and the expectations are checked after the session has gone idle. Within the same
 * session the driver is run a second time, which must change neither the vector nor the memory it
 * owns.
 */
#include "machine/standins/drivers.h"

#include <gtest/gtest.h>

#include "machine/devices/text_screen.h"
#include "machine/standins/standin_testing.h"

namespace machine::standins {
namespace {

using namespace machine::standins::testing;

// The blocks of DOS's memory arena that `psp` owns, by size, walked from the first MCB as a program would.
std::vector<std::uint16_t> blocks_of(Machine& m, std::uint16_t psp)
{
    std::vector<std::uint16_t> sizes;
    for (std::uint32_t at = dos::kFirstMcb;;) {
        const RecordView b(m.memory(), at << 4);
        // The block is tested before the signature ends the walk, so the last one in the arena is
        // counted too.
        if (b.word(dos::mcb::kOwner) == psp) sizes.push_back(b.word(dos::mcb::kSize));
        if (b.byte(dos::mcb::kSignature) != dos::mcb::kMiddle) break;
        // An MCB takes one paragraph ahead of its block: from a header at 1000h with size 20h the
        // next header is at 1021h.
        at += 1u + b.word(dos::mcb::kSize);
    }
    return sizes;
}

// What the parent found once the driver had ended.
struct Found {
    std::string title, state;
    CodeAddress before, after;
    Registers check, other;
    std::vector<std::uint16_t> blocks;
    // Starts as true so that a callback that never ran fails the test instead of passing on a
    // default.
    bool second_failed = true;
    std::uint16_t second_exit = 0;
    CodeAddress after_second;
    std::vector<std::uint16_t> blocks_after_second;
};

Registers call(Machine& m, std::uint8_t vector, std::uint8_t ah)
{
    Registers r;
    r.ah = ah;
    // A nonzero AL shows that the installation check clears the whole of AX and not just AH.
    r.al = 0x55;
    m.interrupt(vector, r);
    return r;
}

TEST(Drivers, InstallTheirVectorStayResidentAndAnswer)
{
    struct Case {
        const char* name;
        std::uint8_t vector;
        const char* title;
    };
    const Case cases[] = {
        {"FERVASK", 0x78, "FERVASK - CD-ROM driver"},
        {"COLVREM", 0x78, "COLVREM - CD-ROM driver"},
        {"LIMBRASK", 0x80, "LIMBRASK - infrared driver"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Found f;
        Started seen;
        const std::string path = std::string("A:\\") + c.name + ".COM";
        // The vector is noted here to be compared with the one found after the driver has gone
        // resident.
        auto s = start(
            c.name, seen, {}, [&](Machine& m, Registers&) { f.before = m.vector(c.vector); },
            [&](Machine& m, Registers& entry) {
                f.title = trimmed(TextScreen::active(m.video()).line(0));
                f.state = trimmed(TextScreen::active(m.video()).line(3));
                f.after = m.vector(c.vector);
                f.check = call(m, c.vector, 0x00);
                f.other = call(m, c.vector, 0x01);
                // The handler is mapped in the driver's own PSP segment, so the segment of the new
                // vector is also the owner to look for in the arena.
                f.blocks = blocks_of(m, f.after.segment);
                const Registers again = dos::testing::exec(m, entry.ds, path);
                f.second_failed = again.cf();
                // AH=4Dh gives the exit code in AL and the way the program ended in AH. Comparing
                // all of AX with the refusal code therefore also demands AH=00h, a normal end.
                f.second_exit = dos::testing::dos(m, [](Registers& r) { r.ah = 0x4D; }).ax;
                f.after_second = m.vector(c.vector);
                f.blocks_after_second = blocks_of(m, f.after.segment);
            });
        s->run_until_idle();
        ASSERT_TRUE(s->ended()) << s->fault();
        const std::string where = std::string("INT ") + (c.vector == 0x78 ? "78H" : "80H");
        EXPECT_EQ(f.title, c.title);
        EXPECT_EQ(f.state, "Installed at " + where + ": the driver stays resident.");
        EXPECT_TRUE(seen.parent_went_on);
        EXPECT_FALSE(seen.exec_failed);
        EXPECT_TRUE(seen.stayed_resident());
        EXPECT_EQ(seen.exit_code(), exit_code::kDone);
        EXPECT_FALSE(f.after == f.before) << "the vector leads to the driver now";
        EXPECT_EQ(f.check.ax, 0x0000);
        EXPECT_FALSE(f.check.cf());
        EXPECT_TRUE(f.other.cf());
        EXPECT_EQ(f.other.ah, 0x01);
        // The braces make a list of one element: exactly one block, of 20h paragraphs. An
        // environment still owned by the driver would show up as a second entry.
        EXPECT_EQ(f.blocks, std::vector<std::uint16_t>{kDriverResidentParagraphs})
            << "its PSP and image, the environment given back";

        // Started again, it finds itself and leaves nothing behind.
        EXPECT_FALSE(f.second_failed);
        EXPECT_EQ(f.second_exit, exit_code::kRefused) << "ended normally, refused";
        EXPECT_EQ(row(*s, 3), "Already installed at " + where + ": not installed again.");
        EXPECT_TRUE(f.after_second == f.after);
        EXPECT_EQ(f.blocks_after_second, f.blocks);
    }
}

} // namespace
} // namespace machine::standins
