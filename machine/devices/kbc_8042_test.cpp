#include "machine/devices/kbc_8042.h"

#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "machine/assembly/machine.h"
#include "machine/core/signals.h"
#include "machine/devices/key_words.h"
#include "machine/profile/profile.h"
#include "testkit/session.h"

namespace machine {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The controller on a bench: its IRQ 1 and A20 lines on probes, each access a program's, 800 ns apart.
struct Bench {
    explicit Bench(const Profile& p = Profile{}) : kbc(clock, p)
    {
        kbc.irq1 = [this](bool level) { irq1 = level; };
        kbc.a20 = [this](bool on) { a20 = on; };
        kbc.reset_pulse = [this] { ++resets; };
    }
    std::uint8_t in(std::uint16_t port)
    {
        clock.advance_quietly(800);
        return kbc.in8(port);
    }
    void out(std::uint16_t port, std::uint8_t v)
    {
        clock.advance_quietly(800);
        kbc.out8(port, v);
    }
    // `n` bytes from port 60h, each after waiting for the output buffer as the programs do (65536 polls at
    // most); a byte that does not come ends the read.
    Bytes read(std::size_t n)
    {
        Bytes got;
        for (std::size_t i = 0; i < n; ++i) {
            int polls = 0;
            while (!(in(0x64) & 0x01) && ++polls < 65536) {}
            if (polls == 65536) break;
            got.push_back(in(0x60));
        }
        return got;
    }

    Clock clock;
    Keyboard8042 kbc;
    bool irq1 = false;
    bool a20 = false;
    int resets = 0;
};

TEST(Kbc8042, CommandsAndTheirAnswers)
{
    struct Case {
        const char* what;
        std::vector<std::pair<std::uint16_t, std::uint8_t>> writes;
        Bytes answer;
    };
    Bytes version(20, 0x00);
    version[0] = 'V';
    version[1] = '1';
    version[2] = '0';
    version[3] = '0';
    Bytes version_with_state = version;
    version_with_state[13] = 0x5A;
    const Case cases[] = {
        {"command byte at start", {{0x64, 0x20}}, {0x45}},
        {"command byte written", {{0x64, 0x60}, {0x60, 0x47}, {0x64, 0x20}}, {0x47}},
        {"controller RAM", {{0x64, 0x63}, {0x60, 0x9E}, {0x64, 0x23}}, {0x9E}},
        {"keyboard interface off", {{0x64, 0xAD}, {0x64, 0x20}}, {0x55}},
        {"and on again", {{0x64, 0xAD}, {0x64, 0xAE}, {0x64, 0x20}}, {0x45}},
        {"auxiliary interface off", {{0x64, 0xA7}, {0x64, 0x20}}, {0x65}},
        {"and on again", {{0x64, 0xA7}, {0x64, 0xA8}, {0x64, 0x20}}, {0x45}},
        {"self test", {{0x64, 0xAA}}, {0x55}},
        {"interface tests", {{0x64, 0xAB}, {0x64, 0xA9}}, {0x00, 0x00}},
        {"maker's version", {{0x64, 0xAC}}, version},
        {"state byte in the version answer", {{0x64, 0xBD}, {0x60, 0x5A}, {0x64, 0xAC}}, version_with_state},
        {"maker's status byte", {{0x64, 0xB4}}, {0x08}},
        {"input port, not locked", {{0x64, 0xC0}}, {0xB0}},
        {"output port at start", {{0x64, 0xD0}}, {0xDD}},
        {"output port written", {{0x64, 0xD1}, {0x60, 0xDF}, {0x64, 0xD0}}, {0xDF}},
        {"a byte as if from the keyboard", {{0x64, 0xD2}, {0x60, 0x9C}}, {0x9C}},
        {"power lamp commands answer nothing", {{0x64, 0xB0}, {0x64, 0xB1}}, {}},
        {"auxiliary device absent", {{0x64, 0xD4}, {0x60, 0xFF}}, {}},
        {"unknown command", {{0x64, 0xC8}}, {}},
        {"keyboard echo", {{0x60, 0xEE}}, {0xEE}},
        {"keyboard LEDs", {{0x60, 0xED}, {0x60, 0x02}}, {0xFA, 0xFA}},
        {"keyboard identification, translated", {{0x60, 0xF2}}, {0xFA, 0xAB, 0x41}},
        {"and untranslated", {{0x64, 0x60}, {0x60, 0x05}, {0x60, 0xF2}}, {0xFA, 0xAB, 0x83}},
        {"keyboard reset", {{0x60, 0xFF}}, {0xFA, 0xAA}},
        {"scan controller version", {{0x64, 0x60}, {0x60, 0x01}, {0x60, 0xE7}}, {0xFA, 'V', '1', '0', '0', 0x00}},
        {"a keyboard disabled by ADh still answers", {{0x64, 0xAD}, {0x60, 0xEE}}, {0xEE}},
    };
    Profile maker;
    maker.keyboard.kbc_version = "V1.00";
    maker.keyboard.scc_version = "V1.00";
    maker.keyboard.hw_status = 0x08;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bench b(maker);
        Bytes got;
        for (auto [port, value] : c.writes) {
            b.out(port, value);
            const Bytes part = b.read(c.answer.size() + 1);
            got.insert(got.end(), part.begin(), part.end());
        }
        EXPECT_EQ(got, c.answer);
    }
}

TEST(Kbc8042, VersionsAndStatusComeFromTheProfile)
{
    Profile p;
    p.keyboard.kbc_version = "V3.41";
    p.keyboard.scc_version = "V2.05";
    p.keyboard.kbc_state = 0x11;
    p.keyboard.hw_status = 0x40;
    Bench b(p);
    b.out(0x64, 0xAC);
    const Bytes kbc = b.read(20);
    ASSERT_EQ(kbc.size(), 20u);
    EXPECT_EQ(std::string(kbc.begin(), kbc.begin() + 4), "V341");
    EXPECT_EQ(kbc[13], 0x11);
    b.out(0x60, 0xE7);
    EXPECT_EQ(b.read(6), (Bytes{0xFA, 'V', '2', '0', '5', 0x00}));
    b.out(0x64, 0xB4);
    EXPECT_EQ(b.read(1), Bytes{0x40});
    b.kbc.media_2dd = [] { return true; };
    b.out(0x64, 0xB4);
    EXPECT_EQ(b.read(1), Bytes{0x60}) << "bit 5 is drive A's media sense";
}

TEST(Kbc8042, StatusBits)
{
    Bench b;
    EXPECT_EQ(b.in(0x64), 0x14) << "system flag, not inhibited";
    b.out(0x64, 0x20);
    EXPECT_EQ(b.in(0x64), 0x1D) << "an answer waits, and a command was written last";
    b.in(0x60);
    b.out(0x60, 0xEE);
    EXPECT_EQ(b.in(0x64) & 0x08, 0x00) << "data was written last";
    b.kbc.turn_key_lock(true);
    EXPECT_EQ(b.in(0x64) & 0x10, 0x00);
    b.read(1);
    b.out(0x64, 0xC0);
    EXPECT_EQ(b.read(1), Bytes{0x30}) << "input port bit 7 shows the lock";
}

TEST(Kbc8042, OutputPortDrivesA20AndReset)
{
    Bench b;
    b.out(0x64, 0xD1);
    b.out(0x60, 0xDF);
    EXPECT_TRUE(b.a20);
    b.out(0x64, 0xD1);
    b.out(0x60, 0xDD);
    EXPECT_FALSE(b.a20);
    EXPECT_EQ(b.resets, 0);
    b.out(0x64, 0xD1);
    b.out(0x60, 0xDE);
    EXPECT_EQ(b.resets, 1) << "output port bit 0 low resets the processor";
    EXPECT_TRUE(b.a20);
    b.out(0x64, 0xD0);
    EXPECT_EQ(b.read(1), Bytes{0xDF}) << "and the reset line comes back high";

    struct Pulse {
        std::uint8_t command;
        int resets;
    };
    for (const Pulse p : {Pulse{0xFE, 1}, Pulse{0xFF, 0}, Pulse{0xF0, 1}, Pulse{0xFD, 0}, Pulse{0xFC, 1}}) {
        SCOPED_TRACE(testing::Message() << std::hex << int{p.command});
        Bench c;
        c.out(0x64, p.command);
        EXPECT_EQ(c.resets, p.resets);
    }
}

TEST(Kbc8042, A20ThroughTheControllerChangesTheWrapOfMemory)
{
    Machine m{Profile{}};
    m.memory().poke(0x000000, 0x11);
    m.memory().poke(0x100000, 0x22);
    EXPECT_EQ(m.read8(0xFFFF, 0x0010), 0x11) << "A20 off: FFFF:0010 is byte 0";
    m.out8(0x64, 0xD1);
    m.out8(0x60, 0xDF);
    EXPECT_EQ(m.read8(0xFFFF, 0x0010), 0x22) << "A20 on: the first byte above 1 MB";
    m.out8(0x64, 0xD1);
    m.out8(0x60, 0xDD);
    EXPECT_EQ(m.read8(0xFFFF, 0x0010), 0x11);
}

TEST(Kbc8042, ResetCommandResetsTheProcessor)
{
    Machine m{Profile{}};
    EXPECT_THROW(m.out8(0x64, 0xFE), CpuReset);
    m.out8(0x64, 0xD1);
    EXPECT_THROW(m.out8(0x60, 0xFC), CpuReset);
}

TEST(Kbc8042, KeyBytesCrossTheCableOneAtATimeWhenTheBufferIsFree)
{
    Bench b;
    std::deque<std::uint16_t> host{keys::kEnter, keys::kEsc};
    b.kbc.pump(host);
    EXPECT_EQ(host.size(), 1u) << "one key at a time";
    b.kbc.pump(host);
    EXPECT_EQ(host.size(), 1u) << "the next waits until the last one's bytes are sent";
    EXPECT_FALSE(b.in(0x64) & 0x01);
    EXPECT_EQ(b.kbc.transfer_due(), Keyboard8042::kByteTime);
    b.clock.advance_quietly(Keyboard8042::kByteTime);
    EXPECT_TRUE(b.in(0x64) & 0x01);
    EXPECT_TRUE(b.irq1);
    b.clock.advance_quietly(10 * Keyboard8042::kByteTime);
    EXPECT_EQ(b.kbc.transfer_due(), kNever) << "nothing crosses while the buffer is full";
    EXPECT_EQ(b.in(0x60), 0x1C);
    EXPECT_EQ(b.kbc.host_word(), keys::kEnter);
    EXPECT_FALSE(b.irq1);
    EXPECT_EQ(b.read(1), Bytes{0x9C});
    EXPECT_FALSE(b.kbc.host_word()) << "a break code is no host key";
    b.kbc.pump(host);
    EXPECT_TRUE(host.empty());
    EXPECT_EQ(b.read(2), (Bytes{0x01, 0x81}));
}

TEST(Kbc8042, KeysWaitWhileTheInterfaceIsOffOrTheInterruptMasked)
{
    Bench b;
    std::deque<std::uint16_t> host{keys::kEnter};
    b.out(0x64, 0xAD);
    b.kbc.pump(host);
    b.clock.advance_quietly(10 * Keyboard8042::kByteTime);
    EXPECT_FALSE(b.in(0x64) & 0x01);
    b.out(0x64, 0xAE);
    EXPECT_EQ(b.read(1), Bytes{0x1C});

    b.out(0x64, 0x60);
    b.out(0x60, 0x44); // IRQ 1 off
    for (int polls = 0; polls < 65536 && !(b.in(0x64) & 0x01); ++polls) {}
    EXPECT_FALSE(b.irq1);
    EXPECT_EQ(b.in(0x60), 0x9C) << "polling still finds the bytes";
}

TEST(Kbc8042, AnAnswerGoesAheadOfTheKeyboardsBytes)
{
    Bench b;
    std::deque<std::uint16_t> host{keys::kEnter};
    b.kbc.pump(host);
    b.out(0x64, 0x20);
    EXPECT_EQ(b.read(3), (Bytes{0x45, 0x1C, 0x9C}));
}

TEST(Kbc8042, ResetLeavesTheFirmwareStartsState)
{
    Bench b;
    std::deque<std::uint16_t> host{keys::kEnter};
    b.kbc.pump(host);
    b.out(0x64, 0x60);
    b.out(0x60, 0x00);
    b.out(0x64, 0xD1);
    b.out(0x60, 0xDF);
    b.kbc.reset();
    EXPECT_EQ(b.kbc.command_byte(), Keyboard8042::kCommandByteAtStart);
    EXPECT_EQ(b.kbc.output_port(), 0xDD);
    EXPECT_FALSE(b.a20);
    EXPECT_EQ(b.kbc.transfer_due(), kNever);
    EXPECT_EQ(b.read(1), Bytes{}) << "the key in flight is lost with the keyboard's reset";
}

// Sub-test 01 of the keyboard test masks IRQ 1 and polls the controller itself.
TEST(Kbc8042, AProgramPollingTheStatusForAKeyWaitsForTheHost)
{
    testkit::Session s([](Machine& m) {
        m.out8(0x21, m.in8(0x21) | 0x02);
        std::uint16_t at = 0x0500;
        for (int n = 0; n < 4;) {
            if (m.in8(0x64) & 0x01) {
                m.write8(0, at++, m.in8(0x60));
                ++n;
            }
        }
        return 0;
    });
    EXPECT_EQ(s.run_until_idle(), RunStop::Idle);
    EXPECT_LT(s.machine().clock().now(), kSecond) << "the empty polls gave the host its turn at once";
    s.press(keys::kEnter);
    s.press(keys::kEsc);
    EXPECT_EQ(s.run_until_idle(), RunStop::Ended);
    EXPECT_EQ(s.peek(0, 0x500), 0x1C);
    EXPECT_EQ(s.peek(0, 0x501), 0x9C);
    EXPECT_EQ(s.peek(0, 0x502), 0x01);
    EXPECT_EQ(s.peek(0, 0x503), 0x81);
}

TEST(Kbc8042, ProfileKeysAndTheirErrors)
{
    Profile p;
    apply_profile_text(p,
                       "[keyboard]\nkbc_version = \"V2.10\"\nscc_version = \"V1.05\"\nkbc_state = 0x20\n"
                       "hw_status = 0x28\ndouble_byte = true\n",
                       "m.toml");
    EXPECT_EQ(p.keyboard.kbc_version, "V2.10");
    EXPECT_EQ(p.keyboard.scc_version, "V1.05");
    EXPECT_EQ(p.keyboard.kbc_state, 0x20);
    EXPECT_EQ(p.keyboard.hw_status, 0x28);
    EXPECT_TRUE(p.keyboard.double_byte);

    struct Bad {
        const char* text;
        const char* message;
    };
    const Bad bad[] = {
        {"[keyboard]\nkbc_version = \"V2.100\"\n", "m.toml:2: keyboard.kbc_version \"V2.100\" is longer than 5"},
        {"[keyboard]\nscc_version = 1\n", "m.toml:2: keyboard.scc_version must be a string"},
        {"[keyboard]\nhw_status = 0x100\n", "m.toml:2: keyboard.hw_status = 0x100 is out of range 0x0..0xFF"},
        {"[keyboard]\nkbc_state = -1\n", "m.toml:2: keyboard.kbc_state = -1 is out of range 0..255"},
        {"[keyboard]\ndouble_byte = 1\n", "m.toml:2: keyboard.double_byte must be true or false"},
        {"[keyboard]\nkbc_verison = \"V1.00\"\n", "m.toml:2: unknown key 'keyboard.kbc_verison'"},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.text);
        Profile q;
        try {
            apply_profile_text(q, b.text, "m.toml");
            ADD_FAILURE() << "accepted";
        } catch (const ProfileError& e) {
            EXPECT_EQ(std::string(e.what()).rfind(b.message, 0), 0u) << e.what();
        }
        EXPECT_EQ(q, Profile{});
    }
}

} // namespace
} // namespace machine
