/*
 * Plays the operator for the two media questions and checks the record, the parameter table and
 * the screen afterwards. ask() prepares the record, starts the question in an emulated session and
 * returns once the program waits for a key. The test then types answers through Asking, and the
 * body copies its results into Seen after the question has returned. Seen::done tells a question
 * that is still waiting from one that has finished.
 */
#include "framework/media/media_questions.h"

#include <gtest/gtest.h>

#include "framework/image/variables.h"
#include "framework/media/media_record.h"
#include "framework/media/media_testing.h"
#include "framework/program/program_testing.h"
#include "machine/devices/key_words.h"

namespace framework::media {
namespace {

using namespace media::testing;

// Not a media type and not a sector count in use here, so a byte that still holds it was not
// written.
constexpr std::uint8_t kMarker = 0x55; // in the record's media bytes before the questions

// The session's body writes here by reference, some of it during later answers, so a Seen has to
// outlive its Asking.
struct Seen {
    std::array<std::uint8_t, 2> types{}, sectors{};
    SetBytes table{};
    bool done = false;
};

struct Asking {
    std::unique_ptr<testkit::Session> session;
    // One answer typed as the operator types it, then Enter.
    void answer(const std::string& text)
    {
        // Each key is taken in before the next is sent. Empty text sends Enter alone, which
        // chooses the default.
        for (const char c : text) {
            session->type(std::string(1, c));
            session->run_until_idle();
        }
        session->press(machine::keys::kEnter);
        session->run_until_idle();
    }
    std::string line(int row) const { return session->screen().line(row); }
};

// A program of `model` asks `question` with the FDD record's drive selection `selection`, its media bytes marked;
// the record and the table as the question left them.
Asking ask(const ModelData& model, char selection, Seen& seen, std::function<void(ModelProgram&)> question,
           std::function<void(ModelProgram&)> before = {})
{
    Asking a;
    a.session = framework::testing::start_body(model, framework::testing::reference_machine(),
                                               [&seen, selection, question, before](ModelProgram& p) {
        // The copied table starts with kUnwritten in the set's bytes, which shows whether a
        // question wrote any set.
        const machine::CodeAddress table = move_parameter_table(p);
        p.header(HeaderSlot::Fdd).set_byte(kDriveSelection, static_cast<std::uint8_t>(selection));
        for (std::uint8_t drive = 0; drive < 2; ++drive) {
            set_media_type(p, drive, kMarker);
            set_sectors_per_track(p, drive, kMarker);
        }
        // Runs after the marking, so that a test can put a real type over drive 1's marker.
        if (before) before(p);
        question(p);
        for (std::uint8_t drive = 0; drive < 2; ++drive) {
            seen.types[drive] = media_type(p, drive);
            seen.sectors[drive] = sectors_per_track(p, drive);
        }
        seen.table = set_bytes_at(p.machine(), table);
        // Set after the question has returned and the results are copied, so a true value means
        // that Seen is complete.
        seen.done = true;
        wait_for_key(p);
    });
    // Stops at the first question, or at the final key wait if nothing was asked.
    a.session->run_until_idle();
    return a;
}

// The underscore at index 15 stands where for_drive puts the drive's digit.
const std::string kAllTypes = "Media in drive#_ mode    (0:2DD,1:2D,2:2D-2HD/2DD,3:2HD) ? ";
const std::string kDdOrHd = "Media in drive#_ mode    (0:2DD,3:2HD) ? ";

std::string for_drive(std::string question, char digit)
{
    // The string came by value, so the shared question text keeps its underscore.
    question[15] = digit;
    return question;
}

TEST(MediaQuestions, TypesOfTheSelectedDrives)
{
    struct Answer {
        int row;
        char drive; // the digit the question shows
        const char* typed;
    };
    // Each entry in `answers` is one showing of the question. A refused answer is followed by an
    // entry with the same row and digit: "4", "x", "3" on row 20 means asked three times, then
    // type 3 with the BIOS's 18 sectors. Drives that are not selected keep their markers.
    const struct {
        const char* name;
        MediaTypes types;
        std::uint8_t row;
        char selection;
        std::vector<Answer> answers;
        std::array<std::uint8_t, 2> types_after, sectors_after;
    } cases[] = {
        {"Enter alone is 2DD", MediaTypes::All, 20, '1', {{20, '1', ""}}, {0, kMarker}, {kMarker, kMarker}},
        {"out of range asked again; 2HD takes the BIOS's sectors", MediaTypes::All, 20, '1',
         {{20, '1', "4"}, {20, '1', "x"}, {20, '1', "3"}}, {3, kMarker}, {18, kMarker}},
        {"both drives", MediaTypes::All, 20, '0', {{20, '1', "2"}, {21, '2', "1"}}, {2, 1}, {kMarker, kMarker}},
        {"drive 2 alone", MediaTypes::All, 20, '2', {{21, '2', "3"}}, {kMarker, 3}, {kMarker, 18}},
        {"0 and 3 only", MediaTypes::DdOrHd, 20, '1', {{20, '1', "1"}, {20, '1', "2"}, {20, '1', "3"}},
         {3, kMarker}, {18, kMarker}},
        {"0 and 3 only, Enter alone", MediaTypes::DdOrHd, 20, '1', {{20, '1', ""}}, {0, kMarker},
         {kMarker, kMarker}},
        {"rows lower down", MediaTypes::All, 23, '0', {{23, '1', ""}, {24, '2', "0"}}, {0, 0}, {kMarker, kMarker}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ModelData model = framework::testing::reference_model();
        model.variants.media_types = c.types;
        model.variants.media_question_row = c.row;
        Seen seen;
        Asking a = ask(model, c.selection, seen, ask_media_types);
        const std::string& question = c.types == MediaTypes::DdOrHd ? kDdOrHd : kAllTypes;
        for (const Answer& answer : c.answers) {
            // The question must still be open before every answer, which proves that the refused
            // ones did not end it.
            ASSERT_FALSE(seen.done);
            EXPECT_EQ(a.line(answer.row).substr(0, question.size()), for_drive(question, answer.drive));
            a.answer(answer.typed);
        }
        // The last listed answer must finish the questions, so one showing too many fails here.
        ASSERT_TRUE(seen.done);
        EXPECT_EQ(seen.types, c.types_after);
        EXPECT_EQ(seen.sectors, c.sectors_after);
    }
}

TEST(MediaQuestions, TwoHdModeOfDriveOne)
{
    const std::string question = "2HD Media mode           (1:1.20MB/2:1.44MB) ? ";
    // An empty `answers` has two meanings, told apart by the table: kUnwritten when the gate or
    // the drive selection stops everything, and the 720 KB set when drive 1's type needs no
    // question. Type 2 is asked like 2HD and gets 18 sectors for "2".
    const struct {
        const char* name;
        bool gate;
        std::uint8_t mode_bit; // the maker's byte 13h, bit 0
        char selection;
        std::uint8_t type; // drive 1's medium as answered before
        std::vector<const char*> answers; // none: not asked
        SetBytes table;
        std::uint8_t sectors;
    } cases[] = {
        {"gate closed", true, 0, '1', kType2hd, {}, kUnwritten, kMarker},
        {"gate open, Enter alone is 1.44 MB", true, 1, '1', kType2hd, {""}, k144mbSet, 18},
        {"no gate, asked again, then 1.20 MB", false, 0, '0', kType2hd, {"3", "0", "1"}, k12mbSet, 15},
        {"drive 2 alone", false, 1, '2', kType2hd, {}, kUnwritten, kMarker},
        {"2DD keeps the 720 KB set", false, 1, '1', kType2dd, {}, k720kbSet, kMarker},
        {"2D keeps the 720 KB set", false, 1, '1', kType2d, {}, k720kbSet, kMarker},
        {"2D in a 2HD drive is asked", false, 1, '1', kType2dIn2hd, {"2"}, k144mbSet, 18},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ModelData model = framework::testing::reference_model();
        model.variants.media_2hd_gate = c.gate;
        Seen seen;
        // `c` may be captured by reference because the session ends within its loop pass.
        Asking a = ask(model, c.selection, seen, ask_2hd_media_mode, [&c](ModelProgram& p) {
            p.vars().set_byte(vars::kInfoFlags, c.mode_bit);
            set_media_type(p, 0, c.type);
        });
        for (const char* typed : c.answers) {
            ASSERT_FALSE(seen.done);
            EXPECT_EQ(a.line(21).substr(0, question.size()), question);
            a.answer(typed);
        }
        ASSERT_TRUE(seen.done);
        // Row 21 must show the question exactly when answers were expected, so an unwanted
        // question fails as well as a missing one.
        EXPECT_EQ(a.line(21).find("2HD Media mode") != std::string::npos, !c.answers.empty());
        EXPECT_EQ(seen.table, c.table);
        EXPECT_EQ(seen.sectors[0], c.sectors);
    }
}

} // namespace
} // namespace framework::media
