#include "machine/dos/dos_process.h"

#include <gtest/gtest.h>

#include "machine/core/trampoline.h"
#include "machine/devices/key_words.h"
#include "machine/dos/dos_memory.h"
#include "machine/dos/dos_testing.h"
#include "testkit/session.h"

namespace machine::dos {
namespace {

using namespace machine::dos::testing;

// The blocks of the arena as a program would walk them from DOS's first MCB.
std::vector<ArenaBlock> arena_of(Machine& m)
{
    std::vector<ArenaBlock> out;
    for (std::uint32_t at = kFirstMcb;;) {
        const RecordView b(m.memory(), at << 4);
        out.push_back({static_cast<std::uint16_t>(at + 1), b.word(mcb::kSize), b.word(mcb::kOwner),
                       b.byte(mcb::kSignature) == mcb::kLast});
        if (b.byte(mcb::kSignature) != mcb::kMiddle) break;
        at += 1u + b.word(mcb::kSize);
    }
    return out;
}

std::uint16_t owned_by(Machine& m, std::uint16_t psp)
{
    std::uint16_t n = 0;
    for (const ArenaBlock& b : arena_of(m))
        if (b.owner == psp) ++n;
    return n;
}

TEST(DosExec, TheChildFindsItsPathAndTheParentGetsItsExitCode)
{
    std::string parent_path, child_path, child_tail = "unset";
    std::uint16_t parent_psp = 0, child_parent = 0, child_psp = 0, exit_word = 0;
    bool exec_failed = true, segments_at_psp = false, interrupts_on = false;
    const ProgramRegistry programs = registry({
        program("PARENT",
                [&](Machine& m, Registers& entry) {
                    parent_psp = entry.ds;
                    parent_path = own_path(m, entry.ds);
                    shrink(m, entry.ds);
                    exec_failed = exec(m, entry.ds, "A:\\CHILD.EXE").cf();
                    exit_word = dos(m, [](Registers& r) { r.ah = 0x4D; }).ax;
                    end_program(m, 3);
                },
                "PARENT.EXE", {"CHILD"}),
        program("CHILD",
                [&](Machine& m, Registers& entry) {
                    child_psp = entry.ds;
                    interrupts_on = m.cpu().interrupts_enabled();
                    segments_at_psp = entry.es == entry.ds && entry.cs == entry.ds + 0x10;
                    child_path = own_path(m, entry.ds);
                    child_tail = command_tail(m, entry.ds);
                    child_parent = m.read16(entry.ds, psp::kParent);
                    end_program(m, 0x42);
                },
                "CHILD.EXE"),
    });
    testkit::Session s(Profile{}, programs, "PARENT");
    s.run_until_idle();
    ASSERT_TRUE(s.ended()) << s.fault();
    EXPECT_EQ(s.fault(), "");
    EXPECT_EQ(s.exit_code(), 3);
    EXPECT_EQ(parent_path, "A:\\PARENT.EXE");
    EXPECT_EQ(child_path, "A:\\CHILD.EXE");
    EXPECT_FALSE(exec_failed);
    EXPECT_EQ(exit_word, 0x0042) << "ended normally with code 42h";
    EXPECT_EQ(child_tail, "");
    EXPECT_EQ(child_parent, parent_psp);
    EXPECT_TRUE(segments_at_psp);
    EXPECT_TRUE(interrupts_on) << "a child starts with interrupts on, as its parent did";
    EXPECT_GT(child_psp, parent_psp);
}

TEST(DosExec, PresentMissingAndForeignFiles)
{
    struct Case {
        const char* path;
        bool fails;
        std::uint16_t error;
    };
    const Case cases[] = {
        {"A:\\CHILD.EXE", false, 0},
        {"CHILD.EXE", false, 0},             // the current drive and directory
        {"A:\\CHILD.EXE  ", false, 0},        // blank-padded to a table's width
        {"A:\\NOPE.EXE", true, 0x02},        // file not found
        {"A:\\NODIR\\CHILD.EXE", true, 0x03}, // path not found
        {"A:\\TEXT.DAT", true, 0x0B},        // a file without the program header
        {"Q:\\CHILD.EXE", true, 0x03},       // no such drive
    };
    std::vector<std::pair<bool, std::uint16_t>> got;
    std::uint16_t unshrunk_error = 0;
    const ProgramRegistry programs = registry({
        program("PARENT",
                [&](Machine& m, Registers& entry) {
                    // Owning all memory, as a program does until it shrinks, leaves none for a child.
                    const Registers full = exec(m, entry.ds, "A:\\CHILD.EXE");
                    unshrunk_error = full.cf() ? full.ax : 0;
                    shrink(m, entry.ds);
                    const Registers made = open_file(m, entry.ds, "A:\\TEXT.DAT", 0x3C);
                    const std::uint8_t text[] = {'n', 'o', ' ', 'p', 'r', 'o', 'g', 'r', 'a', 'm'};
                    write_handle(m, entry.ds, made.ax, text);
                    dos(m, [&](Registers& r) {
                        r.ah = 0x3E;
                        r.bx = made.ax;
                    });
                    for (const Case& c : cases) {
                        const Registers r = exec(m, entry.ds, c.path);
                        got.emplace_back(r.cf(), r.cf() ? r.ax : 0);
                    }
                },
                "PARENT.EXE", {"CHILD"}),
        program("CHILD", [](Machine&, Registers&) {}, "CHILD.EXE"),
    });
    testkit::Session s(Profile{}, programs, "PARENT");
    s.run_until_idle();
    ASSERT_TRUE(s.ended()) << s.fault();
    EXPECT_EQ(unshrunk_error, 0x08) << "insufficient memory";
    ASSERT_EQ(got.size(), std::size(cases));
    for (std::size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(cases[i].path);
        EXPECT_EQ(got[i].first, cases[i].fails);
        EXPECT_EQ(got[i].second, cases[i].error);
    }
}

TEST(DosExec, ThePspAsTheProgramSeesIt)
{
    std::vector<std::uint8_t> psp_bytes;
    std::uint16_t psp = 0, ax = 0, env_owner = 0, block_size = 0;
    CodeAddress int23, int24;
    const ProgramRegistry programs = registry({program("SHOW", [&](Machine& m, Registers& entry) {
        psp = entry.ds;
        ax = entry.ax;
        for (std::uint16_t i = 0; i < 0x100; ++i) psp_bytes.push_back(m.read8(psp, i));
        const std::uint16_t env = m.read16(psp, psp::kEnvironment);
        env_owner = m.read16(static_cast<std::uint16_t>(env - 1), mcb::kOwner);
        block_size = m.read16(static_cast<std::uint16_t>(psp - 1), mcb::kSize);
        int23 = m.vector(0x23);
        int24 = m.vector(0x24);
    })});
    testkit::Session s(Profile{}, programs, "SHOW", "B:FILE.TXT *.C");
    s.run_until_idle();
    ASSERT_TRUE(s.ended()) << s.fault();
    ASSERT_EQ(psp_bytes.size(), 0x100u);
    const auto word = [&](std::size_t at) {
        return static_cast<std::uint16_t>(psp_bytes[at] | psp_bytes[at + 1] << 8);
    };
    const auto fcb = [&](std::size_t at) { return std::string(psp_bytes.begin() + at, psp_bytes.begin() + at + 12); };
    EXPECT_EQ(psp_bytes[0], 0xCD);
    EXPECT_EQ(psp_bytes[1], 0x20);
    EXPECT_EQ(word(psp::kMemoryTop), psp + block_size);
    EXPECT_EQ(word(psp::kTerminate + 2), kCodeSegment) << "the return point of the interpreter's EXEC";
    EXPECT_EQ((CodeAddress{word(psp::kCtrlC + 2), word(psp::kCtrlC)}), int23);
    EXPECT_EQ((CodeAddress{word(psp::kCriticalError + 2), word(psp::kCriticalError)}), int24);
    EXPECT_EQ(env_owner, psp);
    EXPECT_EQ(word(psp::kHandleCount), 20);
    for (int h = 0; h < 5; ++h) EXPECT_NE(psp_bytes[psp::kHandles + h], psp::kClosed) << "standard handle " << h;
    EXPECT_EQ(psp_bytes[psp::kHandles + 5], psp::kClosed);
    EXPECT_EQ(psp_bytes[0x50], 0xCD);
    EXPECT_EQ(psp_bytes[0x51], 0x21);
    EXPECT_EQ(psp_bytes[0x52], 0xCB);
    EXPECT_EQ(fcb(psp::kFcb1), "\x02" "FILE    TXT");
    EXPECT_EQ(fcb(psp::kFcb2), std::string("\0????????C  ", 12));
    const std::string tail(psp_bytes.begin() + 0x81, psp_bytes.begin() + 0x81 + psp_bytes[0x80]);
    EXPECT_EQ(tail, " B:FILE.TXT *.C");
    EXPECT_EQ(psp_bytes[0x81 + psp_bytes[0x80]], 0x0D);
    EXPECT_EQ(ax, 0x0000) << "both FCBs name a drive that is there";
}

TEST(DosExec, AnFcbOfADriveThatIsNotThereGivesFFh)
{
    std::uint16_t ax = 0;
    const ProgramRegistry programs = registry({program("SHOW", [&](Machine&, Registers& entry) { ax = entry.ax; })});
    testkit::Session s(Profile{}, programs, "SHOW", "Q:X A:Y");
    s.run_until_idle();
    EXPECT_EQ(ax, 0x00FF);
}

TEST(DosExec, EveryWayToEndGivesTheMemoryAndTheCodeBack)
{
    enum class End { Return, Int20, JumpToPsp, Function4C };
    struct Case {
        const char* name;
        End how;
        std::uint16_t exit_word;
    };
    const Case cases[] = {
        {"return from the entry", End::Return, 0x0000},
        {"INT 20H", End::Int20, 0x0000},
        {"a jump to PSP:0000", End::JumpToPsp, 0x0000},
        {"AH=4Ch", End::Function4C, 0x0007},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::uint16_t exit_word = 0xFFFF, child_psp = 0, blocks_left = 0xFF;
        CodeAddress child_entry;
        bool code_left = true, after_end = false;
        const ProgramRegistry programs = registry({
            program("PARENT",
                    [&](Machine& m, Registers& entry) {
                        shrink(m, entry.ds);
                        exec(m, entry.ds, "CHILD.EXE");
                        exit_word = dos(m, [](Registers& r) { r.ah = 0x4D; }).ax;
                        blocks_left = owned_by(m, child_psp);
                        code_left = m.code().find(child_entry) != nullptr;
                    },
                    "PARENT.EXE", {"CHILD"}),
            program("CHILD",
                    [&](Machine& m, Registers& entry) {
                        child_psp = entry.ds;
                        child_entry = {entry.cs, 0};
                        if (c.how == End::Int20) m.interrupt(0x20, entry);
                        if (c.how == End::JumpToPsp) jump_to({entry.ds, 0});
                        if (c.how == End::Function4C) end_program(m, 7);
                        if (c.how != End::Return) after_end = true;
                    },
                    "CHILD.EXE"),
        });
        testkit::Session s(Profile{}, programs, "PARENT");
        s.run_until_idle();
        ASSERT_TRUE(s.ended()) << s.fault();
        EXPECT_EQ(exit_word, c.exit_word);
        EXPECT_FALSE(after_end) << "the end never comes back";
        EXPECT_EQ(blocks_left, 0);
        EXPECT_FALSE(code_left);
    }
}

TEST(DosExec, AResidentProgramKeepsItsBlockAndItsVector)
{
    std::uint16_t exit_word = 0, resident_psp = 0, kept = 0, env_blocks = 0;
    int calls = 0;
    const ProgramRegistry programs = registry({
        program("PARENT",
                [&](Machine& m, Registers& entry) {
                    shrink(m, entry.ds);
                    exec(m, entry.ds, "DRIVER.COM");
                    exit_word = dos(m, [](Registers& r) { r.ah = 0x4D; }).ax;
                    for (const ArenaBlock& b : arena_of(m))
                        if (b.owner == resident_psp) {
                            if (b.segment == resident_psp) kept = b.paragraphs;
                            else ++env_blocks;
                        }
                    Registers r;
                    m.interrupt(0x60, r);
                    m.interrupt(0x60, r);
                },
                "PARENT.EXE", {"DRIVER"}),
        program("DRIVER",
                [&](Machine& m, Registers& entry) {
                    resident_psp = entry.ds;
                    set_vector(m, 0x60, own_code(m, entry, 0x0200, [&](Registers&) { ++calls; }));
                    dos(m, [](Registers& r) {
                        r.ah = 0x31;
                        r.al = 0x05;
                        r.dx = 0x0030;
                    });
                },
                "DRIVER.COM"),
    });
    testkit::Session s(Profile{}, programs, "PARENT");
    s.run_until_idle();
    ASSERT_TRUE(s.ended()) << s.fault();
    EXPECT_EQ(exit_word, 0x0305) << "ended resident with code 5";
    EXPECT_EQ(kept, 0x0030);
    EXPECT_EQ(env_blocks, 1) << "its environment stays too";
    EXPECT_EQ(calls, 2);
}

TEST(DosExec, AJumpOutOfAChildEndsItQuietly)
{
    // The parent's Ctrl+C handler jumps back into the parent while the child waits in DOS, as the suite's
    // handlers do: the child is gone, the parent is the current process again.
    std::uint16_t parent_psp = 0, current_after = 0, child_psp = 0, child_blocks = 0xFF, in_dos = 0xFF;
    bool back_in_parent = false;
    const ProgramRegistry programs = registry({
        program("PARENT",
                [&](Machine& m, Registers& entry) {
                    parent_psp = entry.ds;
                    const CodeAddress menu = own_code(m, entry, 0x0300, [&](Registers&) {
                        back_in_parent = true;
                        current_after = dos(m, [](Registers& r) { r.ah = 0x62; }).bx;
                        child_blocks = owned_by(m, child_psp);
                        in_dos = m.read8(kKernelSegment, kernel::kInDos);
                    });
                    set_vector(m, 0x23, own_code(m, entry, 0x0310, [menu](Registers&) { jump_to(menu); }));
                    shrink(m, entry.ds);
                    exec(m, entry.ds, "CHILD.EXE");
                    ADD_FAILURE() << "the EXEC came back";
                },
                "PARENT.EXE", {"CHILD"}),
        program("CHILD",
                [&](Machine& m, Registers& entry) {
                    child_psp = entry.ds;
                    dos(m, [](Registers& r) { r.ah = 0x01; });
                    ADD_FAILURE() << "the key read came back";
                },
                "CHILD.EXE"),
    });
    testkit::Session s(Profile{}, programs, "PARENT");
    EXPECT_EQ(s.run_until_idle(), RunStop::Idle);
    s.press(keys::kCtrlC);
    s.run_until_idle();
    ASSERT_TRUE(s.ended()) << s.fault();
    EXPECT_TRUE(back_in_parent);
    EXPECT_EQ(current_after, parent_psp);
    EXPECT_EQ(child_blocks, 0);
    EXPECT_EQ(in_dos, 0) << "no DOS call left half done";
}

// The generation-2 loader: a new PSP behind the image, the auxiliary program read by FCB and called.
TEST(DosFcbLoader, TheImageRunsInItsPspAndEndsThroughItsTerminateAddress)
{
    std::uint16_t new_psp = 0, seen_psp = 0, current_psp = 0, read_result = 0xFFFF, records = 0;
    std::uint16_t current_after = 0, model_psp = 0;
    bool back_in_model = false, code_gone = false;
    const ProgramRegistry programs = registry({
        program("MODEL",
                [&](Machine& m, Registers& entry) {
                    model_psp = entry.ds;
                    const std::uint16_t image = entry.cs;
                    new_psp = static_cast<std::uint16_t>(image + 0x100);
                    const CodeAddress menu = own_code(m, entry, 0x0400, [&](Registers&) {
                        back_in_model = true;
                        current_after = dos(m, [](Registers& r) { r.ah = 0x62; }).bx;
                        code_gone = m.code().find({new_psp, 0x0100}) == nullptr;
                    });
                    set_vector(m, 0x22, menu);
                    dos(m, [&](Registers& r) {
                        r.ah = 0x26;
                        r.dx = new_psp;
                    });
                    dos(m, [&](Registers& r) {
                        r.ah = 0x1A;
                        r.ds = new_psp;
                        r.dx = 0x0100;
                    });
                    // The FCB at image + 5Ch: drive 0, "LUSVAR  COM".
                    const std::uint8_t name[] = {0, 'L', 'U', 'S', 'V', 'A', 'R', ' ', ' ', 'C', 'O', 'M'};
                    for (std::uint16_t i = 0; i < 0x25; ++i) m.write8(image, 0x5C + i, 0);
                    put_bytes(m, image, 0x5C, name);
                    const Registers opened = dos(m, [&](Registers& r) {
                        r.ah = 0x0F;
                        r.ds = image;
                        r.dx = 0x5C;
                    });
                    ASSERT_EQ(opened.al, 0x00);
                    m.write16(image, 0x5C + 0x0E, 1);   // record size
                    m.write16(image, 0x5C + 0x21, 0);   // random record
                    m.write16(image, 0x5C + 0x23, 0);
                    const Registers read = dos(m, [&](Registers& r) {
                        r.ah = 0x27;
                        r.cx = 0xFFFF;
                        r.ds = image;
                        r.dx = 0x5C;
                    });
                    read_result = read.al;
                    records = read.cx;
                    Registers go;
                    go.ds = go.es = go.ss = new_psp;
                    go.sp = 0x0100;
                    m.call({new_psp, 0x0100}, go, "the model's loader");
                    ADD_FAILURE() << "the auxiliary program came back";
                },
                "MODEL.EXE", {"LUSVAR"}),
        program("LUSVAR",
                [&](Machine& m, Registers& entry) {
                    seen_psp = entry.ds;
                    current_psp = dos(m, [](Registers& r) { r.ah = 0x62; }).bx;
                    end_program(m, 0);
                },
                "LUSVAR.COM"),
    });
    testkit::Session s(Profile{}, programs, "MODEL");
    s.run_until_idle();
    ASSERT_TRUE(s.ended()) << s.fault();
    EXPECT_EQ(read_result, 0x01) << "the whole file, ended by its end";
    EXPECT_EQ(records, 0x100u * 16) << "one record a byte";
    EXPECT_EQ(seen_psp, new_psp);
    EXPECT_EQ(current_psp, new_psp);
    EXPECT_TRUE(back_in_model);
    EXPECT_EQ(current_after, model_psp);
    EXPECT_TRUE(code_gone);
}

TEST(DosFcbLoader, AMissingFileFailsTheOpen)
{
    std::uint8_t al = 0;
    const ProgramRegistry programs = registry({program("MODEL", [&](Machine& m, Registers& entry) {
        const std::uint8_t name[] = {0, 'N', 'O', 'N', 'E', ' ', ' ', ' ', ' ', 'C', 'O', 'M'};
        put_bytes(m, entry.cs, 0x5C, name);
        al = dos(m, [&](Registers& r) {
                 r.ah = 0x0F;
                 r.ds = entry.cs;
                 r.dx = 0x5C;
             }).al;
    })});
    testkit::Session s(Profile{}, programs, "MODEL");
    s.run_until_idle();
    EXPECT_EQ(al, 0xFF);
}

} // namespace
} // namespace machine::dos
