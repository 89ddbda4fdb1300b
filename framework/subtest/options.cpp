/*
 * Asks the operator for the settings of floppy and hard-disk tests and stores the answers in the
 * image, where the unit records, the variables and the system parameters hold them. The test group
 * already chosen decides which questions appear. The hard-disk retry answer is also passed on to
 * the BIOS. Separate entry points ask for the destroy phrase before a hard-disk sub-test and for
 * the error retry count, which both disk units share.
 */
#include <string>

#include "framework/image/sys_parameter.h"
#include "framework/image/unit_records.h"
#include "framework/image/variables.h"
#include "framework/media/media_questions.h"
#include "framework/program/model_program.h"
#include "framework/screen/screen_calls.h"
#include "framework/subtest/subtest_select.h"
#include "machine/bios/data_area.h"

namespace framework::subtest {

namespace {

constexpr std::uint8_t kFloppyGroup = 5;
constexpr std::uint8_t kHardDiskGroup = 8;
constexpr std::uint8_t kHardDiskGroupForConfirm = 8;
constexpr std::uint8_t kFirmwareRetryOff = 0xC0;

// The question with its answer field blanked first: a question asked again after a refused answer must not
// show that answer's characters behind the new ones ("799" after typing 7), since the line input erases nothing.
std::string ask(ModelProgram& p, Text question, std::uint16_t max)
{
    const machine::RecordView record = p.image(p.record(question, 0));
    // The record starts with row, column and text length, so the answer field begins at column
    // plus length: a 30-character question at column 5 is blanked from column 35 on.
    screen::clear_area(p, record.byte(0), static_cast<std::uint8_t>(record.byte(1) + record.byte(2)), max);
    screen::show(p, p.text(question));
    return screen::input_line(p, max);
}

// One of `allowed`, exactly one character; Enter alone gives `enter` when it is not 0.
char ask_choice(ModelProgram& p, Text question, std::string_view allowed, char enter = 0)
{
    // Asks until the answer fits; with `enter` left at 0, an empty line is refused like a wrong
    // character.
    for (;;) {
        const std::string answer = ask(p, question, 1);
        if (answer.empty() && enter) return enter;
        if (answer.size() == 1 && allowed.find(answer[0]) != std::string_view::npos) return answer[0];
    }
}

// True for an empty string too, so a caller must deal with Enter alone before converting the
// digits.
bool all_digits(const std::string& s)
{
    for (const char c : s) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

// Two characters as the screen service converts them, Enter alone 0. The range the question names is not
// enforced: a start track past the medium's last one is the floppy test's to meet.
std::uint8_t ask_start_track(ModelProgram& p)
{
    ask(p, Text::StartTrackQuestion, 2);
    return static_cast<std::uint8_t>(screen::decimal_input(p));
}

void set_firmware_retry(ModelProgram& p, char answer)
{
    const std::uint8_t bits = answer == '2' ? kFirmwareRetryOff : 0x00;
    for (const std::uint16_t table : {std::uint16_t{0}, std::uint16_t{16}}) {
        machine::RecordView copy = p.image(static_cast<std::uint16_t>(p.layout().hdd_par_table + table));
        // Only the top two bits of the control byte change, in both 16-byte tables: 08h becomes
        // C8h for answer '2' and stays 08h for '1'.
        copy.set_byte(8, static_cast<std::uint8_t>((copy.byte(8) & 0x3F) | bits));
    }
    if (p.variants().hdc_retry_sets_bios_byte) {
        machine::Machine& m = p.machine();
        const std::uint8_t control = m.read8(machine::bda::kSegment, machine::bda::kHardDiskControl);
        m.write8(machine::bda::kSegment, machine::bda::kHardDiskControl,
                 static_cast<std::uint8_t>((control & 0x3F) | bits));
    }
    // INT 13H function 09h sets the drive parameters for drive 80h. It comes after the writes
    // above so that the BIOS can meet the new control byte.
    machine::Registers r;
    r.ah = 0x09;
    r.dl = 0x80;
    p.interrupt(0x13, r);
}

} // namespace

void ask_test_options(ModelProgram& p)
{
    const std::uint8_t group = p.sys().byte(sys::kTestGroup) & 0x0F;
    if (group == kFloppyGroup) {
        const char drive = ask_choice(p, Text::FloppyDriveQuestion, "012");
        machine::RecordView fdd = p.header(HeaderSlot::Fdd);
        // The drive is stored as the typed character, '0' to '2' (30h to 32h), while the start
        // track below is stored as a number.
        fdd.set_byte(unit::kFddDriveSelection, static_cast<std::uint8_t>(drive));
        media::ask_media_types(p);
        if (p.variants().media_2hd_question) media::ask_2hd_media_mode(p);
        const std::uint8_t track = ask_start_track(p);
        fdd.set_byte(unit::kFddStartTrack, track);
        fdd.set_byte(unit::kFddStartTrack + 1u, track);
        return;
    }
    if (group != kHardDiskGroup) return;
    const char drive = ask_choice(p, Text::HardDiskDriveQuestion, "012");
    p.header(HeaderSlot::Hdd).set_byte(unit::kHddDriveSelection, static_cast<std::uint8_t>(drive));
    const char retry = ask_choice(p, Text::HdcRetryQuestion, "12", '1');
    p.vars().set_byte(vars::kHdcRetryAnswer, static_cast<std::uint8_t>(retry));
    set_firmware_retry(p, retry);
    p.vars().set_byte(vars::kCompareDumpAnswer,
                      static_cast<std::uint8_t>(ask_choice(p, Text::CompareDumpQuestion, "12", '1')));
    p.vars().set_byte(vars::kDetailStatusAnswer,
                      static_cast<std::uint8_t>(ask_choice(p, Text::DetailStatusQuestion, "12", '1')));
}

bool confirm_hdd_destroy(ModelProgram& p)
{
    if (!p.variants().hdd_destroy_confirmation) return true;
    machine::RecordView sys = p.sys();
    const std::uint16_t result = static_cast<std::uint16_t>(sys::kFloppyRequest + 8);
    // Cleared before the checks below, so a refusal from an earlier choice does not outlast a
    // sub-test that needs no phrase.
    sys.set_byte(result, 0);
    const std::uint8_t sub_test = sys.byte(sys::kSubTest);
    // Reads the sub-test number from the system parameters, so the caller must store the new
    // choice there first. Sub-tests 1 and 7 go ahead unasked.
    if (p.header(HeaderSlot::FieldFlag).byte(0) != 1 || (sys.byte(sys::kTestGroup) & 0x0F) != kHardDiskGroupForConfirm ||
        sub_test == 1 || sub_test == 7) {
        return true;
    }
    // 1120 cells are 14 rows of 80, so rows 10 to 23 are blanked and row 24 stays.
    screen::clear_area(p, 10, 0, 1120);
    screen::show(p, p.text(Text::DestroyNotice));
    machine::Registers at;
    at.ah = 0x02;
    at.dh = 12;
    at.dl = 5;
    p.interrupt(0x10, at);
    const std::string typed = screen::input_line(p, 9, true);
    // One attempt, matched exactly, case included; Enter alone refuses.
    const bool accepted = typed.size() == 9 && typed == p.model().destroy_phrase;
    sys.set_byte(result, accepted ? 0 : 1);
    return accepted;
}

void set_error_retry_count(ModelProgram& p)
{
    machine::RecordView fdd = p.header(HeaderSlot::Fdd);
    const std::uint16_t question = static_cast<std::uint16_t>(p.record(Text::RetryCountQuestion, 0) + 3);
    for (;;) {
        const std::uint8_t count = fdd.byte(unit::kFddRetryCount);
        // Always three digits, so the text in the image keeps its length: 7 gives "007", 205 gives
        // "205". They are written before the question is shown, which therefore displays the
        // current count.
        const std::string digits = {static_cast<char>('0' + count / 100), static_cast<char>('0' + count / 10 % 10),
                                    static_cast<char>('0' + count % 10)};
        p.image(static_cast<std::uint16_t>(question + 30)).set_text(0, digits);
        const std::string answer = ask(p, Text::RetryCountQuestion, 3);
        // Enter alone leaves both units' counts as they are.
        if (answer.empty()) return;
        if (!all_digits(answer)) continue;
        const int value = std::stoi(answer);
        // The count is one byte: 300 would be stored as 44, so 256 and above are asked again.
        if (value >= 256) continue;
        fdd.set_byte(unit::kFddRetryCount, static_cast<std::uint8_t>(value));
        p.header(HeaderSlot::Hdd).set_byte(unit::kHddRetryCount, static_cast<std::uint8_t>(value));
        return;
    }
}

} // namespace framework::subtest
