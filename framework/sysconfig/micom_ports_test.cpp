#include "framework/sysconfig/micom_ports.h"

#include <gtest/gtest.h>

#include "framework/sysconfig/reader_calls.h"
#include "framework/sysconfig/sysconfig_testing.h"
#include "machine/devices/psu_micro.h"

namespace framework::sysconfig {
namespace {

using State = machine::Profile::PsuMicro::State;
using testing::run_in_program;
using testing::scratch_field;

constexpr CommandPortsForm kFourCharacterForm{.first_command = 0x88, .digits = 2, .settle_ms = 50, .gap_ms = 50};

struct Outcome {
    bool answered;
    std::string field; // six characters from "VX.X##": the fifth shows whether a 4-character field kept to four
    std::uint8_t busy_error, ready_error, attempts;
    std::size_t commands;     // codes written to port E9h
    std::size_t status_reads; // of port E9h (0: not counted)
};

Outcome read_micom(const machine::Profile& profile, const CommandPortsForm& form)
{
    Outcome o{};
    run_in_program(profile, [&](ModelProgram& p) {
        put_text(p, scratch_field(p), "VX.X##");
        p.machine().ports().set_tracing(true);
        o.answered = read_ps_micom_version(p, form, scratch_field(p));
        for (const machine::PortAccess& a : p.machine().ports().trace()) {
            if (a.port != machine::PsuMicro::kStatusPort) continue;
            if (a.write) ++o.commands;
            else ++o.status_reads;
        }
        o.field = field_text(p, scratch_field(p), 6);
        o.busy_error = p.vars().byte(vars::kMicomBusyError);
        o.ready_error = p.vars().byte(vars::kMicomReadyError);
        o.attempts = p.vars().byte(vars::kMicomAttempts);
    });
    return o;
}

machine::Profile micro(const char* version, std::uint8_t first, State state)
{
    machine::Profile p = framework::testing::reference_machine();
    p.psu_micro = {.version = version, .first_index = first, .state = state};
    return p;
}

// Each wait has its bound: a controller stuck busy gives up after 30 polls an attempt, one that never answers
// after 200, and one whose answers never carry the good bit after 10 askings of the same digit; every way ends
// with "X.XX" (or "X.X") behind the "V" after the 10th attempt, and the reader returns.
TEST(MicomPorts, VersionsAndTheBoundsOfEveryWait)
{
    const CommandPortsForm reference{};
    const struct {
        const char* name;
        machine::Profile profile;
        CommandPortsForm form;
        Outcome expected;
    } cases[] = {
        {"healthy", micro("V1.00", 0x41, State::Healthy), reference, {true, "V1.00#", 0, 0, 0, 3, 0}},
        {"hex digits", micro("V2.3A", 0x41, State::Healthy), reference, {true, "V2.3A#", 0, 0, 0, 3, 0}},
        {"four characters", micro("V7.5", 0x88, State::Healthy), kFourCharacterForm, {true, "V7.5##", 0, 0, 0, 2, 0}},
        {"stuck busy", micro("V1.00", 0x41, State::StuckBusy), reference,
         {false, "VX.XX#", 0xFF, 0, 10, 0, 10 * 30}},
        {"no reply", micro("V1.00", 0x41, State::NoReply), reference, {false, "VX.XX#", 0, 0xFF, 10, 10, 10 * 201}},
        {"stuck busy, four characters", micro("V7.5", 0x88, State::StuckBusy), kFourCharacterForm,
         {false, "VX.X##", 0xFF, 0, 10, 0, 10 * 30}},
        {"answers without the good bit", micro("V7.5", 0x88, State::Healthy), reference,
         {false, "VX.XX#", 0, 0, 10, 10 * 10, 0}},
    };
    for (const auto& c : cases) {
        const Outcome o = read_micom(c.profile, c.form);
        EXPECT_EQ(o.answered, c.expected.answered) << c.name;
        EXPECT_EQ(o.field, c.expected.field) << c.name;
        EXPECT_EQ(o.busy_error, c.expected.busy_error) << c.name;
        EXPECT_EQ(o.ready_error, c.expected.ready_error) << c.name;
        EXPECT_EQ(o.attempts, c.expected.attempts) << c.name;
        EXPECT_EQ(o.commands, c.expected.commands) << c.name;
        if (c.expected.status_reads) {
            EXPECT_EQ(o.status_reads, c.expected.status_reads) << c.name;
        }
    }
}

// The controller's ports seen through a probe: which access, and whether interrupts were on.
class Probe : public machine::PortDevice {
public:
    explicit Probe(machine::Machine& m) : m_(m) {}
    std::uint8_t in8(std::uint16_t port) override
    {
        note(port, false);
        return m_.psu_micro().in8(port);
    }
    void out8(std::uint16_t port, std::uint8_t value) override
    {
        note(port, true);
        m_.psu_micro().out8(port, value);
    }
    struct Access {
        std::uint16_t port;
        bool write;
        bool interrupts;
        friend bool operator==(const Access&, const Access&) = default;
    };
    std::vector<Access> accesses;

private:
    void note(std::uint16_t port, bool write) { accesses.push_back({port, write, m_.cpu().interrupts_enabled()}); }
    machine::Machine& m_;
};

// One digit's handshake: free, 5Ah and the code with interrupts off, ready polls, then the answer read.
TEST(MicomPorts, HandshakeOfOneDigit)
{
    std::vector<Probe::Access> accesses;
    run_in_program(micro("V1.00", 0x41, State::Healthy), [&](ModelProgram& p) {
        Probe probe(p.machine());
        const testing::PortsTaken taken(p.machine(), 0xE8, 0xE9, &probe);
        read_ps_micom_version(p, CommandPortsForm{.digits = 1}, scratch_field(p));
        accesses = probe.accesses;
    });
    ASSERT_GE(accesses.size(), 5u);
    const std::vector<Probe::Access> head(accesses.begin(), accesses.begin() + 3);
    EXPECT_EQ(head, (std::vector<Probe::Access>{{0xE9, false, true}, {0xE8, true, false}, {0xE9, true, false}}));
    EXPECT_EQ(accesses.back(), (Probe::Access{0xE8, false, false}));
    for (std::size_t i = 3; i + 1 < accesses.size(); ++i) {
        EXPECT_EQ(accesses[i], (Probe::Access{0xE9, false, false})) << "ready poll " << i;
    }
}

} // namespace
} // namespace framework::sysconfig
