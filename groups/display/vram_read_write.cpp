// Sub-test 01, VRAM read/write: the planes of mode 10h, the text memory of mode 2 and the banks of the 256-colour
// mode, each filled with fixed patterns and then with counting values, and compared.
//
// Every report of a difference draws the test screen again in text mode. The resume points therefore set the
// part's mode again over the memory as it is (and the planar part's plane, the banked part's display setting
// and bank), so that a retry compares what the test wrote and a continue goes on in the mode the part tests; the
// text part copies the text memory back from the work buffer first, where it was kept before the report.
#include <optional>

#include "framework/image/sys_parameter.h"
#include "groups/display/display_screens.h"
#include "groups/display/display_subtests.h"

namespace groups::display {

namespace {

constexpr std::uint8_t kPlanarMode = 0x10;
constexpr std::uint8_t kTextMode = 0x02;
constexpr std::uint8_t kEndMode = 0x03;
// A plane fills the whole 64 KB window, so its last offset, FFFFh, still fits the word that keeps
// an error's position.
constexpr std::uint32_t kPlaneBytes = 0x10000;
constexpr std::uint32_t kTextBytes = 0x8000;
constexpr std::uint32_t kBankBytes = 0x10000;
constexpr std::uint16_t kTextAddressBias = 0x8000;
constexpr std::uint16_t kCgaModeControl = 0x3D8;

bool planar_words(State& s) { return s.form.planar_fill == PlanarFill::Words; }

std::uint16_t first_pattern(bool words) { return words ? 0xFFFF : 0x00FF; }

// The fixed pattern after `pattern`, or nothing after the last (00h or 0000h).
std::optional<std::uint16_t> next_pattern(std::uint16_t pattern, bool words)
{
    if (pattern == 0) return std::nullopt;
    // The step gives FFFFh, AAAAh, 5555h, 0000h for words and FFh, AAh, 55h, 00h for bytes.
    return static_cast<std::uint16_t>(pattern - (words ? 0x5555 : 0x55));
}

// Step 0 repeats the fixed pattern and step 1 counts. The fill is derived from the module
// variables alone, so a retry rebuilds exactly what was written before the report.
Fill fill_of(State& s, bool words, std::uint32_t length)
{
    if (s.get(var::kStep) == 0) return Fill::repeated(s.word(var::kPattern), words, length);
    return Fill::counting(words, length);
}

// Records where a comparison failed. It runs before the report because the retry entries read
// kErrorOffset to know where to go on.
void keep_position(State& s, std::uint16_t segment, const Mismatch& at, std::uint32_t length, bool words)
{
    s.put_word(var::kErrorSegment, segment);
    s.put_word(var::kErrorOffset, at.offset);
    // Counts the units after the differing one: a word at FFFEh of 10000h leaves 2 / 2 - 1 = 0. A
    // byte at offset 0 leaves FFFFh, which still fits the word.
    s.put_word(var::kErrorRemaining, (length - at.offset) / (words ? 2 : 1) - 1);
    s.put_word(var::kErrorExpected, at.expected);
}

// --- the planar part ---

void choose_plane(State& s)
{
    const int plane = s.get(var::kPlane);
    // Writing takes a bit mask and reading a plane number: plane 2 has mask 4 and read map 2.
    s.put(var::kPlaneMask, 1u << plane);
    select_plane(s.machine(), plane, s.form.quiet_register_pairs);
}

// The position after the current one; false at the end of the part.
bool advance_planar(State& s)
{
    const bool words = planar_words(s);
    // Patterns change fastest, then planes, then the step: four patterns on each of four planes,
    // then one counting fill on each, 20 fills in all.
    if (s.get(var::kStep) == 0) {
        if (const auto next = next_pattern(s.word(var::kPattern), words)) {
            s.put_word(var::kPattern, *next);
            return true;
        }
        // The next plane has to begin with the first pattern again.
        s.put_word(var::kPattern, first_pattern(words));
    }
    if (s.get(var::kPlane) < 3) {
        s.put(var::kPlane, s.get(var::kPlane) + 1u);
        return true;
    }
    // Plane 0 is set before the step is examined, so the counting pass also starts there.
    s.put(var::kPlane, 0);
    if (s.get(var::kStep) == 1) return false;
    s.put(var::kStep, 1);
    return true;
}

[[noreturn]] void start_text(State& s);

// From the current plane, step and pattern on; `compare_from` skips the fill and compares from there.
[[noreturn]] void run_planar(State& s, std::optional<std::uint32_t> compare_from)
{
    const bool words = planar_words(s);
    machine::Machine& m = s.machine();
    for (;;) {
        choose_plane(s);
        const Fill fill = fill_of(s, words, kPlaneBytes);
        // With `compare_from` set, the memory still holds the earlier fill; writing it again would
        // hide what the retry is to look at.
        if (!compare_from) write_fill(m, kGraphicsSegment, fill);
        if (const auto differs = compare_fill(m, kGraphicsSegment, fill, compare_from.value_or(0), words)) {
            keep_position(s, kGraphicsSegment, *differs, kPlaneBytes, words);
            report_vram_error(s, kGraphicsSegment, *differs, words, true);
        }
        // Only the first comparison may start part way. Later positions are filled and compared
        // from offset 0.
        compare_from.reset();
        if (!advance_planar(s)) break;
    }
    select_plane(m, 0, s.form.quiet_register_pairs); // map mask 1, read map 0
    start_text(s);
}

// Common start of both planar resume entries. The third argument, absent when the part first
// starts, keeps the memory's contents through the mode set; cleared memory would make a retry
// differ.
void resume_planar(State& s)
{
    s.put(var::kVramPart, kPartPlanar);
    set_video_mode(s, kPlanarMode, true);
}

// --- the text part ---

std::uint32_t work_buffer(State& s)
{
    const std::uint16_t segment = s.module.sys().word(framework::sys::kBufferSegment);
    return s.machine().memory().real(segment, 0);
}

std::uint32_t text_memory(State& s) { return s.machine().memory().real(kTextSegment, 0); }

// The text report is drawn into the very memory under test, so run_text saves all 32 KB here
// first. The work buffer must have room for kTextBytes.
void keep_text_memory(State& s) { s.machine().memory().copy(work_buffer(s), text_memory(s), kTextBytes); }
void restore_text_memory(State& s) { s.machine().memory().copy(text_memory(s), work_buffer(s), kTextBytes); }

// There are no planes to step through: four word patterns, one counting fill, then the end. The
// pattern stays 0 in the counting step, where fill_of does not use it.
bool advance_text(State& s)
{
    if (s.get(var::kStep) == 1) return false;
    if (const auto next = next_pattern(s.word(var::kPattern), true)) {
        s.put_word(var::kPattern, *next);
        return true;
    }
    s.put(var::kStep, 1);
    return true;
}

[[noreturn]] void start_banked(State& s);

[[noreturn]] void run_text(State& s, std::optional<std::uint32_t> compare_from)
{
    machine::Machine& m = s.machine();
    for (;;) {
        const Fill fill = fill_of(s, true, kTextBytes);
        if (!compare_from) write_fill(m, kTextSegment, fill);
        if (const auto differs = compare_fill(m, kTextSegment, fill, compare_from.value_or(0), true)) {
            keep_text_memory(s);
            keep_position(s, kTextSegment, *differs, kTextBytes, true);
            report_vram_error(s, kTextSegment, *differs, true, false, kTextAddressBias);
        }
        compare_from.reset();
        if (!advance_text(s)) break;
    }
    start_banked(s);
}

// Entered from the planar part, or directly when that part is left out. It never returns:
// start_banked and run_text both end elsewhere, so the first line needs no return.
void start_text(State& s)
{
    if (!s.form.parts.text) start_banked(s);
    s.put(var::kVramPart, kPartText);
    // The resume points are replaced before the first fill, so that a difference found here does
    // not resume in the planar part.
    s.module.set_continue(kTextNext);
    s.module.set_retry(kTextRetry);
    set_video_mode(s, kTextMode);
    machine::Registers r = s.program().regs();
    r.ah = 0x05;
    r.al = 0;
    s.program().interrupt(0x10, r);
    s.machine().out8(kCgaModeControl, 0x00);
    // The planar part leaves the step at 1, which would skip the fixed patterns.
    s.put(var::kStep, 0);
    s.put_word(var::kPattern, 0xFFFF);
    run_text(s, std::nullopt);
}

// --- the banked part ---

std::uint8_t bank_step(State& s) { return s.form.banked.bank_register == BankRegister::Extended10 ? 0x10 : 0x01; }

std::uint8_t bank_index(State& s)
{
    return s.form.banked.bank_register == BankRegister::Extended10 ? 0x10 : 0x0E;
}

void choose_bank(State& s) { select_bank(s.machine(), bank_index(s), s.get(var::kBank)); }

bool bank_words(State& s) { return s.form.banked.fill == BankFill::WordPatterns; }

std::uint16_t first_bank_pattern(State& s) { return bank_words(s) ? 0xFFFF : 0x00AA; }

// Patterns change fastest, then banks. The word form makes a second pass over the banks with
// counting words; the byte form ends after its first. Sixteen banks thus take 80 fills with words
// and 32 with bytes.
bool advance_banked(State& s)
{
    if (s.get(var::kStep) == 0) {
        const std::uint16_t pattern = s.word(var::kPattern);
        const auto next = next_pattern(pattern, true);
        // The byte form has AAh and 55h alone.
        if (bank_words(s) ? next.has_value() : pattern == 0x00AA) {
            s.put_word(var::kPattern, bank_words(s) ? *next : 0x0055);
            return true;
        }
        s.put_word(var::kPattern, first_bank_pattern(s));
    }
    s.put(var::kBank, s.get(var::kBank) + bank_step(s));
    // Both values are one-byte variables, so the test is for equality after storing. With sixteen
    // banks in steps of 10h the limit 100h is kept as 00h, and F0h + 10h also becomes 00h; a
    // less-than test would stop after the first bank.
    if (s.get(var::kBank) != s.get(var::kBankLimit)) return true;
    s.put(var::kBank, 0);
    if (s.get(var::kStep) == 1 || !bank_words(s)) return false;
    s.put(var::kStep, 1);
    return true;
}

// Shared by the normal end and by bank_next after the last position, so the kept display setting
// is put back on both paths.
[[noreturn]] void end_banked(State& s)
{
    put_back_display_setting(s);
    set_video_mode(s, kEndMode);
    end_subtest(s);
}

[[noreturn]] void run_banked(State& s, std::optional<std::uint32_t> compare_from)
{
    machine::Machine& m = s.machine();
    const bool words = bank_words(s);
    for (;;) {
        choose_bank(s);
        const Fill fill = fill_of(s, words, kBankBytes);
        if (!compare_from) write_fill(m, kGraphicsSegment, fill);
        if (const auto differs = compare_fill(m, kGraphicsSegment, fill, compare_from.value_or(0), words)) {
            keep_position(s, kGraphicsSegment, *differs, kBankBytes, words);
            set_video_mode(s, kEndMode);
            // The plane variable is free once the planar part is over and carries the bank's
            // number to the report: bank 30h in steps of 10h gives 3. kBank itself stays as it is
            // for the resume.
            s.put(var::kPlane, s.get(var::kBank) / bank_step(s));
            report_vram_error(s, kGraphicsSegment, *differs, words, true);
        }
        compare_from.reset();
        if (!advance_banked(s)) break;
    }
    end_banked(s);
}

// The display setting is chosen again but not kept again: a second keep would replace the setting
// that end_banked has to put back.
void resume_banked(State& s)
{
    s.put(var::kVramPart, kPartBanked);
    choose_display_setting(s);
    set_video_mode(s, s.form.banked.mode, true);
}

void start_banked(State& s)
{
    if (!s.form.banked.present) {
        set_video_mode(s, kEndMode);
        end_subtest(s);
    }
    s.put(var::kVramPart, kPartBanked);
    s.module.set_continue(kBankNext);
    s.module.set_retry(kBankRetry);
    // A count of 0 in the form leaves kBankLimit at the value it already holds.
    if (s.form.banked.banks != 0)
        s.put(var::kBankLimit, static_cast<unsigned>(s.form.banked.banks) * bank_step(s));
    // Keeping must come before choosing, which may change the setting.
    keep_display_setting(s);
    choose_display_setting(s);
    set_video_mode(s, s.form.banked.mode);
    s.put(var::kStep, 0);
    s.put(var::kBank, 0);
    s.put_word(var::kPattern, first_bank_pattern(s));
    run_banked(s, std::nullopt);
}

} // namespace

// Starts the chain of parts. Each part starts the next from its own end, so control does not come
// back here, and the first line can hand over to the text part without a return.
void vram_read_write(State& s)
{
    if (pcb_test(s) || !s.form.parts.planar) start_text(s);
    s.put(var::kVramPart, kPartPlanar);
    s.module.set_continue(kPlanarNext);
    s.module.set_retry(kPlanarRetry);
    set_video_mode(s, kPlanarMode);
    s.put(var::kStep, 0);
    s.put(var::kPlane, 0);
    s.put_word(var::kPattern, first_pattern(planar_words(s)));
    run_planar(s, std::nullopt);
}

// Continues with the position after the failed one; the rest of the failed fill is not compared.
// If no position is left, it makes the same change to the text part as run_planar.
void planar_next(State& s)
{
    resume_planar(s);
    if (!advance_planar(s)) {
        select_plane(s.machine(), 0, s.form.quiet_register_pairs);
        start_text(s);
    }
    run_planar(s, std::nullopt);
}

// Compares the same fill again from the differing offset. If it now agrees to the end, the run
// goes on with the next position.
void planar_retry(State& s)
{
    resume_planar(s);
    run_planar(s, s.word(var::kErrorOffset));
}

void text_next(State& s)
{
    restore_text_memory(s);
    if (!advance_text(s)) start_banked(s);
    run_text(s, std::nullopt);
}

// Without the copy back, the comparison would meet the characters of the report's screen instead
// of the test's values.
void text_retry(State& s)
{
    restore_text_memory(s);
    run_text(s, s.word(var::kErrorOffset));
}

// The mode and display setting come back before the position moves, because end_banked and
// run_banked both expect the banked part's state.
void bank_next(State& s)
{
    resume_banked(s);
    if (!advance_banked(s)) end_banked(s);
    run_banked(s, std::nullopt);
}

// run_banked selects the bank again from kBank, so only the offset has to be handed over.
void bank_retry(State& s)
{
    resume_banked(s);
    run_banked(s, s.word(var::kErrorOffset));
}

} // namespace groups::display
