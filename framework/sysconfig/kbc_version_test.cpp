#include "framework/sysconfig/kbc_version.h"

#include <gtest/gtest.h>

#include <deque>

#include "framework/sysconfig/reader_calls.h"
#include "framework/sysconfig/sysconfig_testing.h"

namespace framework::sysconfig {
namespace {

using testing::run_in_program;
using testing::scratch_field;

struct Read {
    std::string field;
    std::vector<std::uint8_t> reply;
    std::vector<machine::PortAccess> trace;
    bool interrupts_on = false;
};

// `before` prepares the machine; what it returns lives until the read is done.
Read read_version(const machine::Profile& profile, std::function<std::shared_ptr<void>(ModelProgram&)> before = {})
{
    Read r;
    run_in_program(profile, [&](ModelProgram& p) {
        put_text(p, scratch_field(p), kVersionPlaceholder);
        const std::shared_ptr<void> kept = before ? before(p) : nullptr;
        p.machine().ports().set_tracing(true);
        read_kbc_version(p, scratch_field(p));
        p.machine().ports().set_tracing(false);
        r.interrupts_on = p.machine().cpu().interrupts_enabled();
        r.field = field_text(p, scratch_field(p), 5);
        for (std::uint16_t i = 0; i < kKbcReplyLength; ++i) r.reply.push_back(p.vars().byte(vars::kKbcReply + i));
        r.trace = p.machine().ports().trace();
    });
    return r;
}

TEST(KbcVersion, VersionAndStateFromTheController)
{
    const struct {
        const char* version;
        std::uint8_t state;
    } cases[] = {{"V1.00", 0x00}, {"V2.47", 0x5A}, {"V9.0A", 0xFF}};
    for (const auto& c : cases) {
        machine::Profile profile = framework::testing::reference_machine();
        profile.keyboard.kbc_version = c.version;
        profile.keyboard.kbc_state = c.state;
        const Read r = read_version(profile);
        EXPECT_EQ(r.field, c.version);
        const std::string v = c.version;
        EXPECT_EQ(std::string(r.reply.begin(), r.reply.begin() + 4), v.substr(0, 2) + v.substr(3, 2)) << v;
        EXPECT_EQ(r.reply[13], c.state) << v;
        EXPECT_TRUE(r.interrupts_on) << v;
    }
}

// The dialogue: a read of port 60h first, the command, twenty bytes, then FFh. A byte that waited in the
// output buffer (typed just before) is not taken for the answer's first.
TEST(KbcVersion, DialogueDiscardsAWaitingByte)
{
    const Read r = read_version(framework::testing::reference_machine(), [](ModelProgram& p) {
        p.machine().cpu().cli(); // so the keyboard handler leaves the byte where it is
        p.machine().out8(0x64, 0xD2);
        p.machine().out8(0x60, 0x1C);
        return nullptr;
    });
    EXPECT_EQ(r.field, "V1.00");
    ASSERT_FALSE(r.trace.empty());
    EXPECT_EQ(r.trace.front().port, 0x60);
    EXPECT_FALSE(r.trace.front().write);
    std::vector<std::uint16_t> commands, data_reads;
    for (const machine::PortAccess& a : r.trace) {
        if (a.write && a.port == 0x64) commands.push_back(a.value);
        if (!a.write && a.port == 0x60) data_reads.push_back(a.value);
    }
    EXPECT_EQ(commands, (std::vector<std::uint16_t>{0xAC, 0xFF}));
    EXPECT_EQ(data_reads.size(), 1u + kKbcReplyLength);
    EXPECT_EQ(data_reads.front(), 0x1C);
}

// A controller that stops after five bytes: the sixth is kept as FFh, the rest of the buffer as it was, no FFh
// command follows, and interrupts are on again.
class ShortAnswer : public machine::PortDevice {
public:
    std::uint8_t in8(std::uint16_t port) override
    {
        if (port == 0x64) return answer.empty() ? 0x00 : 0x01;
        if (answer.empty()) return 0x00;
        const std::uint8_t b = answer.front();
        answer.pop_front();
        return b;
    }
    void out8(std::uint16_t port, std::uint8_t value) override
    {
        if (port == 0x64 && value == 0xAC) answer = {'V', '3', '2', '1', 0x77};
    }
    std::deque<std::uint8_t> answer;
};

TEST(KbcVersion, AnswerCutShort)
{
    ShortAnswer kbc;
    const Read r = read_version(framework::testing::reference_machine(), [&](ModelProgram& p) {
        for (std::uint16_t i = 0; i < kKbcReplyLength; ++i) p.vars().set_byte(vars::kKbcReply + i, 0xEE);
        struct Taken {
            testing::PortsTaken data, status;
        };
        return std::shared_ptr<void>(new Taken{{p.machine(), 0x60, 0x60, &kbc}, {p.machine(), 0x64, 0x64, &kbc}});
    });
    EXPECT_EQ(r.field, "V3.21");
    std::vector<std::uint8_t> expected{'V', '3', '2', '1', 0x77, 0xFF};
    expected.resize(kKbcReplyLength, 0xEE);
    EXPECT_EQ(r.reply, expected);
    for (const machine::PortAccess& a : r.trace) EXPECT_FALSE(a.write && a.port == 0x64 && a.value == 0xFF);
    EXPECT_TRUE(r.interrupts_on);
}

} // namespace
} // namespace framework::sysconfig
