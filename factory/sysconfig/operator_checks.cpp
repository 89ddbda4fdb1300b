/*
 * Runs the checks that need the operator's eyes, ears or hands, with keys read through INT 16H and
 * screens drawn from the configuration texts. The key checks share one loop that patches the
 * expected key into a text line, shows it and compares the whole key word. Each check sets the
 * video mode it needs first, so it does not depend on the screen left by the one before. The
 * buzzer check also drives port 61h directly and puts it back.
 */
#include "factory/sysconfig/operator_checks.h"

#include <array>
#include <string>

#include "factory/sysconfig/configuration_texts.h"
#include "factory/sysconfig/line_fields.h"
#include "framework/program/model_program.h"
#include "framework/screen/screen_calls.h"
#include "framework/screen/video_calls.h"

namespace factory {

namespace {

namespace screen = framework::screen;
namespace video = framework::screen::video;

// `word` is what INT 16H returns: scan code in the high byte, character in the low one. For "d",
// 2064h is scan 20h and character 64h. Both must match, so a capital D (2044h) is a wrong key.
struct Key {
    const char* label;
    std::uint16_t word;
};

constexpr std::array<Key, 10> kExportSequence{{{"F10", 0x4400}, {"6", 0x0736}, {"F9", 0x4300}, {"5", 0x0635},
                                               {"d", 0x2064}, {"Del", 0x53E0}, {".", 0x342E}, {"m", 0x326D},
                                               {"f", 0x2166}, {"PgDn", 0x51E0}}};
constexpr std::array<Key, 10> kDomesticSequence{{{"F4", 0x3E00}, {"a", 0x1E61}, {"F11", 0x8500}, {"s", 0x1F73},
                                                 {"m", 0x326D}, {"d", 0x2064}, {"F12", 0x8600}, {"g", 0x2267},
                                                 {"k", 0x256B}, {"f", 0x2166}}};
constexpr std::array<Key, 3> kAmericanKeys{{{"@", 0x0340}, {"#", 0x0423}, {"\"", 0x2822}}};
// The labels are what the keycaps show, while the words follow the American key translation. The
// key marked @ is therefore expected as 2822h, the same word the American table has for the
// quotation mark.
constexpr std::array<Key, 3> kEuropeanKeys{{{"@", 0x2822}, {"#", 0x2B5C}, {"\"", 0x0340}}};
constexpr std::uint8_t kYenScan = 0x7D, kEnterScan = 0x1C;
// 20480 words are 40960 bytes, a little more than the 80 * 480 = 38400 bytes that mode 12h shows
// of each plane.
constexpr std::uint16_t kWhiteWords = 0x5000;

std::uint16_t read_key(framework::ModelProgram& p)
{
    // Service 10h is the enhanced read. The older 00h would drop F11 and F12 and turn the E0h of
    // Del and PgDn into 0, and the sequences could never be completed.
    machine::Registers r = p.regs();
    r.ah = 0x10;
    p.interrupt(0x16, r);
    return r.ax;
}

bool key_waiting(framework::ModelProgram& p)
{
    // Service 11h only looks: ZF is clear when a key waits, and the key stays in the buffer.
    // refuse_key still has to read it afterwards.
    machine::Registers r = p.regs();
    r.ah = 0x11;
    p.interrupt(0x16, r);
    return !r.zf();
}

void show_expected(framework::ModelProgram& p, const Key& k)
{
    machine::RecordView line = config_line(p, ConfigText::KeyLine);
    // Padded to the full field so that a short label such as "5" overwrites all of a longer one
    // such as "F10".
    std::string label = k.label;
    label.resize(field::kKeyLabelLength, ' ');
    line.set_text(field::kKeyLabel, label);
    put_hex_word(p, line, field::kKeyWord, k.word);
    screen::show(p, config_text(p, ConfigText::KeyLine));
}

// The wrong key's code, and beeps until the operator presses a key, which is returned.
std::uint16_t refuse_key(framework::ModelProgram& p, std::uint16_t got)
{
    put_hex_word(p, config_line(p, ConfigText::WrongKey), 0, got);
    screen::show(p, config_text(p, ConfigText::WrongKey));
    while (!key_waiting(p)) screen::beep(p);
    return read_key(p);
}

// Each key in turn; a wrong one starts the keys again, the key that ended its beeping the first answer.
template <std::size_t N>
void ask_keys(framework::ModelProgram& p, const std::array<Key, N>& keys, bool beep_on_match)
{
    // Carries the key that stopped the beeping into the next round. If F10 ends the beeping in the
    // export sequence, it answers the first step at once and the loop goes on to ask for "6".
    bool have_answer = false;
    std::uint16_t answer = 0;
    for (std::size_t i = 0; i < N;) {
        show_expected(p, keys[i]);
        const std::uint16_t got = have_answer ? answer : read_key(p);
        // The carried key counts once; the next step must read a new one.
        have_answer = false;
        if (got == keys[i].word) {
            if (beep_on_match) screen::beep(p);
            ++i;
            continue;
        }
        answer = refuse_key(p, got);
        have_answer = true;
        // There is no limit on tries: the loop ends only when all keys have matched in one
        // unbroken run.
        i = 0;
    }
}

} // namespace

void check_keyboard_key_sequence(framework::ModelProgram& p, bool domestic)
{
    video::set_mode(p, 0x01);
    screen::show(p, config_text(p, ConfigText::KeyTitle));
    if (domestic) ask_keys(p, kDomesticSequence, true);
    else ask_keys(p, kExportSequence, true);
}

bool check_keyboard_layout(framework::ModelProgram& p, bool domestic, std::uint8_t layout)
{
    video::set_mode(p, 0x01);
    if (domestic) {
        screen::show(p, config_text(p, ConfigText::Japan));
        for (;;) {
            // Only the scan code counts here, so the character the key is translated to, and with
            // it the Shift state, does not matter.
            const std::uint8_t scan = static_cast<std::uint8_t>(read_key(p) >> 8);
            if (scan == kYenScan) return true;
            if (scan == kEnterScan) return false;
            screen::beep(p);
        }
    }
    screen::show(p, config_text(p, layout == 1 ? ConfigText::European : ConfigText::American));
    screen::show(p, config_text(p, ConfigText::KeyTitle));
    if (layout == 1) ask_keys(p, kEuropeanKeys, false);
    else ask_keys(p, kAmericanKeys, false);
    // ask_keys returns only after every key has matched, so this branch has no failing result.
    return true;
}

// Gives no verdict: the LEDs are judged by the operator, and nothing is returned to the caller.
void run_lock_led_test(framework::ModelProgram& p)
{
    video::set_mode(p, 0x03);
    screen::show(p, config_text(p, ConfigText::LedTest));
    screen::input_line(p, 0);
}

bool check_buzzer(framework::ModelProgram& p)
{
    screen::wait_ticks(p, 16);
    video::set_mode(p, 0x01);
    screen::show(p, config_text(p, ConfigText::BuzzerTitle));
    screen::show(p, config_text(p, ConfigText::BuzzerQuestion));
    machine::Machine& m = p.machine();
    const std::uint8_t kept = m.in8(0x61);
    // Bits 0 and 1 of port 61h open the gate of timer channel 2 and connect it to the speaker. The
    // pitch is whatever that channel is already programmed for.
    m.out8(0x61, static_cast<std::uint8_t>(kept | 0x03));
    // Only the capitals end the loop below; any other key, lower-case y and n included, is read
    // and dropped while the tone goes on.
    std::uint8_t answer = 0;
    while (answer != 'Y' && answer != 'N') answer = static_cast<std::uint8_t>(read_key(p));
    // Restored before returning, or the tone would go on into the next check.
    m.out8(0x61, kept);
    return answer == 'Y';
}

void show_test_screens(framework::ModelProgram& p)
{
    video::set_mode(p, 0x12);
    machine::RecordView page = p.machine().view(0xA000, 0);
    for (std::uint16_t w = 0; w < kWhiteWords; ++w) page.set_word(2u * w, 0xFFFF);
    read_key(p);
    video::set_mode(p, 0x03);

    // Each name is exactly 16 characters, blanks included, because the loop below writes 16 cells
    // without looking for an end.
    static constexpr const char* kNames[16] = {
        " BLACK          ", " BLUE           ", " GREEN          ", " CYAN           ",
        " RED            ", " MAGENTA        ", " BROWN          ", " WHITE          ",
        " GRAY           ", " LIGHT   BLUE   ", " LIGHT   GREEN  ", " LIGHT   CYAN   ",
        " LIGHT   RED    ", " LIGHT   MAGENTA", " YELLOW         ", " INTENSE WHITE  "};
    video::set_mode(p, 0x13);
    screen::show(p, config_text(p, ConfigText::ColourTitle));
    for (std::uint8_t colour = 0; colour < 16; ++colour) {
        // The colours take rows 4 to 19. The bar starts at column 5, and the name fills columns 21
        // to 36 of the 40.
        const auto row = static_cast<std::uint8_t>(4 + colour);
        video::set_cursor(p, row, 5);
        video::put_char_attr(p, 0xDB, colour, 15);
        for (std::uint8_t i = 0; i < 16; ++i) {
            video::set_cursor(p, row, static_cast<std::uint8_t>(21 + i));
            video::put_char_attr(p, static_cast<std::uint8_t>(kNames[colour][i]), 0x07);
        }
    }
    read_key(p);
    video::set_mode(p, 0x03);
}

} // namespace factory
