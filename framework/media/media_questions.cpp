/*
 * Puts the operator's answers about the floppy media into the FDD record and the diskette
 * parameter table. ask_media_types stores a type for each selected drive, and ask_2hd_media_mode
 * reads drive 1's type back to choose the parameter set, so the type has to be in the record
 * first. Both go through ask_one, which repeats a question until the answer is acceptable.
 */
#include "framework/media/media_questions.h"

#include <string>
#include <string_view>

#include "framework/image/variables.h"
#include "framework/media/media_record.h"
#include "framework/media/parameter_sets.h"
#include "framework/program/model_program.h"
#include "framework/screen/screen_calls.h"

namespace framework::media {

namespace {

constexpr std::uint8_t kModeGate = 0x01; // the maker's information byte 13h, bit 0
constexpr std::uint8_t kSectors144mb = 18, kSectors12mb = 15;

// One character of `allowed`, or Enter alone for `enter`; anything else is asked again.
char ask_one(ModelProgram& p, std::uint16_t list, std::string_view allowed, char enter)
{
    // Enter returns `enter` without a look at `allowed`, so callers pass a default that is itself
    // an allowed answer.
    for (;;) {
        screen::show(p, list);
        const std::string answer = screen::input_line(p, 1);
        if (answer.empty()) return enter;
        if (allowed.find(answer[0]) != std::string_view::npos) return answer[0];
    }
}

} // namespace

void ask_media_types(ModelProgram& p)
{
    const MediaTexts t = media_texts(p);
    const char selection = static_cast<char>(p.header(HeaderSlot::Fdd).byte(kDriveSelection));
    const std::string_view allowed = p.variants().media_types == MediaTypes::DdOrHd ? "03" : "0123";
    machine::RecordView question = p.image(t.question);
    // Selection '1' makes one pass for drive 0, '2' one pass for drive 1, and '0' both passes.
    for (std::uint8_t drive = selection == '2' ? 1 : 0;; ++drive) {
        // Row and digit are patched into the image before each showing; the text starts at byte 3
        // of the list. With question row 20, drive 2 is asked on row 21.
        question.set_byte(0, static_cast<std::uint8_t>(p.variants().media_question_row + drive));
        question.set_byte(3 + kQuestionDigit, static_cast<std::uint8_t>('1' + drive));
        // The low two bits of the digit are the type: '3' is 33h and gives 3.
        const auto type = static_cast<std::uint8_t>(ask_one(p, t.question, allowed, '0') & 3);
        set_media_type(p, drive, type);
        if (type == kType2hd) set_sectors_per_track(p, drive, bios_sectors_per_track(p, drive));
        if (selection != '0' || drive == 1) return;
    }
}

void ask_2hd_media_mode(ModelProgram& p)
{
    if (p.variants().media_2hd_gate && !(p.vars().byte(vars::kInfoFlags) & kModeGate)) return;
    if (p.header(HeaderSlot::Fdd).byte(kDriveSelection) == '2') return;
    // Written before the type is looked at, so 2DD and 2D return with the 720 KB set, while the
    // other types replace it below.
    patch_dpt_720kb(p);
    const std::uint8_t type = media_type(p, 0);
    if (type == kType2dd || type == kType2d) return;
    if (ask_one(p, media_texts(p).mode_question, "12", '2') == '1') {
        patch_dpt_12mb(p);
        // Replaces any count the BIOS gave earlier, so that the record agrees with the chosen set.
        set_sectors_per_track(p, 0, kSectors12mb);
    } else {
        patch_dpt_144mb(p);
        set_sectors_per_track(p, 0, kSectors144mb);
    }
}

} // namespace framework::media
