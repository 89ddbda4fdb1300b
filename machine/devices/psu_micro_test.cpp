#include "machine/devices/psu_micro.h"

#include <gtest/gtest.h>

#include "machine/assembly/machine.h"

namespace machine {
namespace {

Profile with_micro(std::string version, std::uint8_t first_index, Profile::PsuMicro::State state)
{
    Profile p;
    p.psu_micro = {.version = std::move(version), .first_index = first_index, .state = state};
    return p;
}

void command(Machine& m, std::uint8_t code)
{
    m.out8(PsuMicro::kCommandPort, PsuMicro::kAttention);
    m.out8(PsuMicro::kStatusPort, code);
}

// One command as a program gives it: busy at once, ready once the answer is made, the answer read once.
std::uint8_t ask(Machine& m, std::uint8_t code)
{
    command(m, code);
    EXPECT_EQ(m.in8(PsuMicro::kStatusPort), PsuMicro::kBusy) << "code " << int(code);
    EXPECT_EQ(m.in8(PsuMicro::kCommandPort), 0xFF) << "no answer while busy";
    m.wait(PsuMicro::kAnswerTime);
    EXPECT_EQ(m.in8(PsuMicro::kStatusPort), PsuMicro::kReady) << "code " << int(code);
    const std::uint8_t answer = m.in8(PsuMicro::kCommandPort);
    EXPECT_EQ(m.in8(PsuMicro::kStatusPort), 0x00) << "reading the answer takes it";
    EXPECT_EQ(m.in8(PsuMicro::kCommandPort), 0xFF);
    return answer;
}

TEST(PsuMicro, VersionDigitsAnswerTheirCommands)
{
    const struct {
        const char* version;
        std::uint8_t first;
        std::vector<std::uint8_t> answers; // codes first, first + 1, ... and the one after the last digit
    } cases[] = {
        {"V1.00", 0x41, {0x41, 0x40, 0x40, 0x00}},
        {"V2.3A", 0x41, {0x42, 0x43, 0x4A, 0x00}},
        {"V7.5", 0x88, {0x47, 0x45, 0x00}},
    };
    for (const auto& c : cases) {
        Machine m{with_micro(c.version, c.first, Profile::PsuMicro::State::Healthy)};
        for (std::size_t i = 0; i < c.answers.size(); ++i) {
            EXPECT_EQ(ask(m, static_cast<std::uint8_t>(c.first + i)), c.answers[i]) << c.version << " digit " << i;
        }
        EXPECT_EQ(ask(m, static_cast<std::uint8_t>(c.first - 1)), 0x00) << c.version << ": the code before";
    }
}

TEST(PsuMicro, CodeWithoutTheAttentionByteIsIgnored)
{
    Machine m{with_micro("V1.00", 0x41, Profile::PsuMicro::State::Healthy)};
    m.out8(PsuMicro::kStatusPort, 0x41);
    EXPECT_EQ(m.in8(PsuMicro::kStatusPort), 0x00);
    m.out8(PsuMicro::kCommandPort, 0x33);
    m.out8(PsuMicro::kStatusPort, 0x41);
    EXPECT_EQ(m.in8(PsuMicro::kStatusPort), 0x00) << "another byte than 5Ah opens nothing";
    command(m, 0x41);
    m.out8(PsuMicro::kStatusPort, 0x42);
    m.wait(PsuMicro::kAnswerTime);
    EXPECT_EQ(m.in8(PsuMicro::kCommandPort), 0x41) << "a second code needs its own attention byte";
}

TEST(PsuMicro, Faults)
{
    Machine stuck{with_micro("V1.00", 0x41, Profile::PsuMicro::State::StuckBusy)};
    EXPECT_EQ(stuck.in8(PsuMicro::kStatusPort), PsuMicro::kBusy);
    command(stuck, 0x41);
    stuck.wait(kSecond);
    EXPECT_EQ(stuck.in8(PsuMicro::kStatusPort), PsuMicro::kBusy);
    EXPECT_EQ(stuck.in8(PsuMicro::kCommandPort), 0xFF);

    Machine silent{with_micro("V1.00", 0x41, Profile::PsuMicro::State::NoReply)};
    command(silent, 0x41);
    EXPECT_EQ(silent.in8(PsuMicro::kStatusPort), PsuMicro::kBusy) << "the command is taken";
    silent.wait(kSecond);
    EXPECT_EQ(silent.in8(PsuMicro::kStatusPort), 0x00) << "and never answered";
    EXPECT_EQ(silent.in8(PsuMicro::kCommandPort), 0xFF);
}

TEST(PsuMicro, PowerCycleDropsAWaitingAnswer)
{
    Machine m{with_micro("V1.00", 0x41, Profile::PsuMicro::State::Healthy)};
    command(m, 0x41);
    m.wait(PsuMicro::kAnswerTime);
    m.power_cycle();
    EXPECT_EQ(m.in8(PsuMicro::kStatusPort), 0x00);
    EXPECT_EQ(m.in8(PsuMicro::kCommandPort), 0xFF);
}

} // namespace
} // namespace machine
