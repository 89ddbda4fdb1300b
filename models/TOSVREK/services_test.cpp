// TOSVREK's two services as a child program sees them: a test-only child started from CHILD PROCESS calls
// INT 50H and INT 51H from its own code segment, as the tape test and the overlays do.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "machine/core/core.h"
#include "machine/dos/dos_program.h"
#include "machine/dos/dos_testing.h"
#include "models/TOSVREK/tosvrek_testing.h"

namespace models::tosvrek {
namespace {

namespace keys = machine::keys;
using Bench = tosvrek_testing::Machine;

// The child's own copy of the TestRecord (59 bytes and the length word) at this offset of its segment.
constexpr std::uint16_t kCopy = 0x0400;
constexpr std::uint16_t kErrorStop = 0x1D, kPassCount = 0x1F, kDetail = 0x2B, kLength = 0x3B;

struct Child {
    machine::Machine& m;
    std::uint16_t seg;

    machine::Registers regs() const
    {
        machine::Registers r;
        r.cs = r.ds = r.es = r.ss = seg;
        r.sp = 0xFFF0;
        return r;
    }
    machine::Registers call(std::uint8_t vector, std::uint8_t ah, const std::function<void(machine::Registers&)>& set = {})
    {
        machine::Registers r = regs();
        r.ah = ah;
        if (set) set(r);
        m.interrupt(vector, r);
        return r;
    }
    // The record fetched and copied, as a foreign caller keeps it.
    machine::RecordView fetch()
    {
        const machine::Registers r = call(0x50, 0x03);
        const machine::RecordView from = m.view(r.es, r.si);
        machine::RecordView copy = m.view(seg, kCopy);
        for (std::uint16_t i = 0; i < 61; ++i) copy.set_byte(i, from.byte(i));
        return copy;
    }
    machine::Registers report(std::uint8_t ah)
    {
        return call(0x50, ah, [&](machine::Registers& r) { r.si = kCopy; });
    }
};

// TOSVREK with the probe PROBE.EXE on its floppy, the probe's body given by the test.
Bench with_probe(std::function<void(Child&)> body, machine::Profile profile = default_machine())
{
    machine::ProgramInfo probe = machine::dos::testing::program(
        "PROBE",
        [body = std::move(body)](machine::Machine& m, machine::Registers& entry) {
            m.cpu().sti();
            Child c{m, entry.ds};
            body(c);
            machine::dos::end_program(m, 0);
        },
        "PROBE.EXE");
    return Bench(profile, "", tosvrek_testing::registry({probe}, {"PROBE"}));
}

// OPTION, CHILD PROCESS (no list file), then "PROBE.EXE" typed and started.
void start_probe(Bench& run, std::string_view tail = "")
{
    run.type("08"); // OPTION
    run.type("02"); // CHILD PROCESS
    ASSERT_TRUE(run.shows("Chiled process file not found.")) << run.dump();
    run.key(keys::kEnter);
    ASSERT_TRUE(run.shows("CHILD PROCESS"));
    run.type("PROBE.EXE");
    if (!tail.empty()) run.type(" " + std::string(tail));
    run.key(keys::kEnter);
}

TEST(TosvrekServices, AHolderOfTheVectorFindsTheSignatureAndTheLogBeforeIt)
{
    std::string signature, log_text;
    Bench run = with_probe([&](Child& c) {
        const machine::CodeAddress v = c.m.vector(0x50);
        signature = c.m.view(v.segment, static_cast<std::uint16_t>(v.offset - 8)).text(0, 8);
        const machine::RecordView ptr = c.m.view(v.segment, static_cast<std::uint16_t>(v.offset - 12));
        log_text = c.m.view(ptr.word(2), ptr.word(0)).text(6, 6);
        // The same text once the log has a record.
        c.fetch();
        c.call(0x50, 0x00, [&](machine::Registers& r) { r.si = kCopy; });
        log_text += c.m.view(ptr.word(2), ptr.word(0)).text(6, 6);
    });
    start_probe(run);
    EXPECT_EQ(signature, std::string("TOSVREK") + '\0');
    EXPECT_EQ(log_text, "ERRORSERRORS");
}

TEST(TosvrekServices, AForeignErrorEntryAnswersWithoutAWindowOrAfterHaltOperation)
{
    std::vector<std::uint8_t> answers;
    bool halt_seen = false;
    Bench* bench = nullptr;
    Bench run = with_probe([&](Child& c) {
        machine::RecordView copy = c.fetch();
        copy.set_byte(kErrorStop, '2');
        answers.push_back(c.report(0x00).al);
        copy.set_byte(kErrorStop, '1');
        answers.push_back(c.report(0x00).al); // the operator answers at the HALT OPERATION window
        (void)bench;
    });
    bench = &run;
    start_probe(run);
    halt_seen = run.shows(" [ HALT OPERATION ] ");
    EXPECT_TRUE(halt_seen) << run.dump();
    run.key(keys::kDown);
    run.key(keys::kDown);
    run.key(keys::kEnter); // 3. Retry
    EXPECT_EQ(answers, (std::vector<std::uint8_t>{'2', '3'}));
}

TEST(TosvrekServices, AForeignNormalEntryGivesTheRecordBackWithinTheCallersLength)
{
    std::uint16_t pass_before = 0, pass_after = 0;
    std::uint8_t beyond = 0;
    Bench run = with_probe([&](Child& c) {
        machine::RecordView copy = c.fetch();
        pass_before = copy.word(kPassCount);
        c.report(0x01);
        pass_after = copy.word(kPassCount);
        // A caller whose copy is shorter gets no more bytes than its length word says.
        copy.set_word(kLength, 0x20);
        copy.set_byte(kDetail, 0x5A);
        c.report(0x01);
        beyond = copy.byte(kDetail);
    });
    start_probe(run);
    EXPECT_EQ(pass_after, pass_before + 1);
    EXPECT_EQ(beyond, 0x5A);
}

TEST(TosvrekServices, TheNinetyFifthErrorIsCountedNotStoredAndTheFloppyLogTakesThem)
{
    Bench run = with_probe([&](Child& c) {
        machine::RecordView copy = c.fetch();
        copy.set_byte(kErrorStop, '2');
        for (int i = 0; i < 95; ++i) c.report(0x00);
    });
    start_probe(run);
    run.key(keys::kEsc); // leave CHILD PROCESS
    run.key(keys::kEsc); // and OPTION
    run.type("04");      // LOG UTILITIES
    EXPECT_TRUE(run.shows("00095 ERRORS")) << run.dump();
    run.type("7"); // FD Log Write
    const std::vector<std::uint8_t> sector = run.s->floppy_sector(0, 79, 1, 1);
    ASSERT_EQ(sector.size(), 512u);
    EXPECT_EQ(std::string(sector.begin(), sector.begin() + 12), "00095 ERRORS");
    EXPECT_EQ(sector[12] | sector[13] << 8, 94) << "records stored";
    EXPECT_EQ(sector[15] | sector[16] << 8, 95) << "errors counted";
}

TEST(TosvrekServices, TheScreenServiceForAForeignCaller)
{
    std::uint16_t ax_after_unknown = 0, typed_length = 0;
    std::uint32_t ticks_waited = 0;
    Bench run = with_probe([&](Child& c) {
        // Function numbers past 11h do nothing.
        ax_after_unknown = c.call(0x51, 0x12, [](machine::Registers& r) { r.al = 0x34; }).ax;
        // A wait begun five ticks before midnight counts its ticks across the count's reset.
        machine::RecordView bda = c.m.view(0x40, 0x6C);
        bda.set_dword(0, 0x1800B0 - 5);
        const machine::Nanos before = c.m.clock().now();
        c.call(0x51, 0x0E, [](machine::Registers& r) { r.bx = 10; });
        ticks_waited = static_cast<std::uint32_t>((c.m.clock().now() - before) / 54'900'000);
        // A line longer than the 80-byte buffers is cut to them.
        c.m.view(c.seg, 0x0800).set_byte(0, 0);
        typed_length = c.call(0x51, 0x02, [](machine::Registers& r) {
                           r.cx = 0x00FF;
                           r.es = r.ds;
                           r.di = 0x0800;
                       }).cx;
    });
    start_probe(run);
    run.type(std::string(90, 'x'));
    run.key(keys::kEnter);
    EXPECT_EQ(ax_after_unknown, 0x1234);
    EXPECT_GE(ticks_waited, 9u);
    EXPECT_LE(ticks_waited, 11u);
    EXPECT_EQ(typed_length, 79);
}

TEST(TosvrekServices, BackspaceTakesAShiftJisPairWholeOnlyInDoubleByteMode)
{
    for (const bool double_byte : {true, false}) {
        SCOPED_TRACE(double_byte ? "double-byte mode" : "single-byte mode");
        std::string typed;
        Bench run = with_probe([&](Child& c) {
            // The mode as start-up keeps it in the TestRecord; set here, the screen stays a text screen.
            const machine::Registers r = c.call(0x50, 0x03);
            c.m.view(r.es, r.si).set_byte(0x29, double_byte ? 1 : 0);
            c.m.view(c.seg, 0x0800).set_byte(0, 0);
            const std::uint16_t n = c.call(0x51, 0x02, [](machine::Registers& in) {
                                        in.cx = 10;
                                        in.es = in.ds;
                                        in.di = 0x0800;
                                    }).cx;
            typed = c.m.view(c.seg, 0x0800).text(0, n);
        });
        start_probe(run);
        run.type("A");
        run.key(0x0082); // a Shift-JIS pair: lead byte 82h, then A0h
        run.key(0x00A0);
        run.key(keys::kBackspace);
        run.key(keys::kEnter);
        EXPECT_EQ(typed, double_byte ? std::string("A") : std::string("A\x82"));
    }
}

TEST(TosvrekServices, AParityNmiShowsItsStatusUntilAKey)
{
    machine::Profile p = default_machine();
    p.faults.push_back(machine::ParityErrorFault{.address = 0x90000});
    bool came_back = false;
    Bench run = with_probe(
        [&](Child& c) {
            c.m.out8(0x61, static_cast<std::uint8_t>(c.m.in8(0x61) & ~0x0C)); // parity and channel checks on
            (void)c.m.read8(0x9000, 0x0000);
            c.call(0x02, 0x00);
            came_back = true;
        },
        p);
    start_probe(run);
    EXPECT_TRUE(run.shows("NMI Interrupt   NMI status=80 CS=")) << run.dump();
    EXPECT_TRUE(run.shows("Press any key"));
    EXPECT_FALSE(came_back);
    run.key(keys::kEnter);
    EXPECT_TRUE(came_back);
}

} // namespace
} // namespace models::tosvrek
