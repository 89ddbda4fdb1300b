/*
 * Plants a hand-made environment in memory, points the PSP at it and runs find_own_directory
 * inside a started program, then compares the path buffer, name index and screen text with what
 * each case expects. The cases sit around the limits of the key scan and of the file name match,
 * for reported and quiet searches and for the three sources of the name. The last test starts
 * whole programs under other file names and reads the mode, board and item list out of the image.
 */
#include "framework/startup/own_directory.h"

#include <functional>

#include <gtest/gtest.h>

#include "framework/image/variables.h"
#include "framework/startup/startup_testing.h"
#include "machine/dos/dos_layout.h"

namespace framework::startup {
namespace {

// Where the tests lay an environment of their own: far above the image and MS-DOS's blocks.
constexpr std::uint16_t kEnvironment = 0x7000;

// An environment as MS-DOS lays one: the strings, an empty string, the word count 0001h and the program path.
std::string environment(const std::string& strings, const std::string& path)
{
    // The explicit lengths keep the NUL bytes, which a plain literal would cut off. With
    // "PATH=A:\" (8 bytes) the NUL is at offset 8, the key 01h 00h at 9 and the path at 11, which
    // is the key's offset plus 2.
    return strings + std::string("\0\x01\x00", 3) + path + std::string("\0", 1);
}

// Results copied out of the program, because the session ends with search(). After a reported
// failure only the screen is filled in; the other members keep their defaults.
struct Found {
    bool returned = false; // the search came back (found, or failed quietly)
    std::string path_buffer;
    std::uint8_t index = 0;
    // Meaningful only after a match: the search clears the path buffer and the index at its start,
    // but not this word.
    std::uint16_t directory_length = 0;
    std::string screen;
};

Found search(const ModelData& model, const std::string& env)
{
    // Declared before the session, so that it outlives the body that writes to it by reference.
    Found f;
    auto s = framework::testing::start_body(model, framework::testing::reference_machine(), [&](ModelProgram& p) {
        p.machine().view(kEnvironment, 0).set_text(0, env);
        // find_own_directory takes the segment from this PSP word, so it has to be redirected
        // before the call.
        p.machine().write16(p.psp(), machine::dos::psp::kEnvironment, kEnvironment);
        find_own_directory(p, p.psp());
        // Reached only if the search returns; a reported failure leaves through a function that
        // does not.
        f.returned = true;
        f.path_buffer = p.vars().text(vars::kPathBuffer, vars::kPathMax);
        // Cuts the fixed-length read at its first NUL. There is one in every case, since the
        // search first empties the buffer and accepts only directories shorter than kPathMax;
        // without it resize() would throw.
        f.path_buffer.resize(f.path_buffer.find('\0'));
        f.index = p.vars().byte(vars::kOwnNameIndex);
        f.directory_length = p.vars().word(vars::kDirectoryLength);
    });
    s->run_until_idle();
    EXPECT_TRUE(s->ended()) << s->fault();
    f.screen = s->screen().text();
    // Drops the empty rows below the text but keeps those above it, hence the two newlines in the
    // expected messages. On a blank screen npos + 1 is 0 and everything goes.
    f.screen.erase(f.screen.find_last_not_of('\n') + 1);
    return f;
}

// One string of exactly `size` bytes, at least 2, without a 01h that could match the key early.
// environment() then puts the key at size + 1.
std::string long_strings(std::size_t size) { return "X=" + std::string(size - 2, 'y'); }

TEST(OwnDirectory, ReportedSearch)
{
    const struct {
        const char* name;
        // The scan tries offsets 0 to 2047: 2040 bytes of strings put the key at 2041, 2050 put it
        // at 2051. In the case with 250 letters the name starts at path offset 3 + 250 + 1 = 254,
        // still inside the 256 offsets of the name scan, so it is the kPathMax limit that refuses
        // it.
        std::string env;
        const char* directory; // nullptr: refused with `message`
        const char* message;
    } cases[] = {
        {"root of A", environment("PATH=A:\\", "A:\\TESTPROG.EXE"), "A:\\", nullptr},
        {"subdirectories", environment("PATH=A:\\", "C:\\DIAG\\V2\\TESTPROG.EXE"), "C:\\DIAG\\V2\\", nullptr},
        {"drive without directory", environment("", "B:TESTPROG.EXE"), "B:", nullptr},
        {"the name as a directory too", environment("", "A:\\TESTPROG.EXE\\TESTPROG.EXE"), "A:\\TESTPROG.EXE\\",
         nullptr},
        {"key near the end of the scan", environment(long_strings(2040), "A:\\TESTPROG.EXE"), "A:\\", nullptr},
        {"key past 2048 bytes", environment(long_strings(2050), "A:\\TESTPROG.EXE"), nullptr,
         "no monitor segment."},
        {"another name", environment("", "A:\\OTHER.EXE"), nullptr, "no TESTPROG.EXE file."},
        {"the name ends a longer one", environment("", "A:\\XTESTPROG.EXE"), nullptr, "no TESTPROG.EXE file."},
        {"the name begins a longer one", environment("", "A:\\TESTPROG.EXE2"), nullptr, "no TESTPROG.EXE file."},
        {"lower case", environment("", "a:\\testprog.exe"), nullptr, "no TESTPROG.EXE file."},
        {"name past 256 bytes of path", environment("", "A:\\" + std::string(250, 'D') + "\\TESTPROG.EXE"), nullptr,
         "no TESTPROG.EXE file."},
    };
    const ModelData model = framework::testing::reference_model();
    for (const auto& c : cases) {
        const Found f = search(model, c.env);
        if (c.directory) {
            EXPECT_TRUE(f.returned) << c.name << "\n" << f.screen;
            EXPECT_EQ(f.path_buffer, c.directory) << c.name;
            // The length takes in the closing backslash or colon but not the NUL: 11 for
            // C:\DIAG\V2\.
            EXPECT_EQ(f.directory_length, std::string(c.directory).size()) << c.name;
            continue;
        }
        EXPECT_FALSE(f.returned) << c.name;
        EXPECT_EQ(f.screen, std::string("\n\n") + c.message) << c.name;
    }
}

TEST(OwnDirectory, QuietSearchLeavesThePathBufferEmpty)
{
    const struct {
        const char* name;
        // The quiet scan stops after 256 offsets. Strings of 260 bytes put the key at 261, which a
        // reported search would still find.
        std::string env;
        const char* directory;
    } cases[] = {
        {"found", environment("", "A:\\TESTPROG.EXE"), "A:\\"},
        {"key past 256 bytes", environment(long_strings(260), "A:\\TESTPROG.EXE"), ""},
        {"another name", environment("", "A:\\OTHER.EXE"), ""},
    };
    ModelData model = framework::testing::reference_model();
    model.variants.own_directory = OwnDirectory::Quiet;
    for (const auto& c : cases) {
        const Found f = search(model, c.env);
        // A quiet failure returns like a success, so only the empty buffer tells the two apart.
        EXPECT_TRUE(f.returned) << c.name;
        EXPECT_EQ(f.path_buffer, c.directory) << c.name;
    }
}

TEST(OwnDirectory, CapitalTexts)
{
    ModelData model = framework::testing::reference_model();
    model.variants.own_directory_texts = OwnDirectoryTexts::Capital;
    // The first search fails at the key, the second at the name, so both messages are covered.
    EXPECT_EQ(search(model, environment(long_strings(2050), "A:\\TESTPROG.EXE")).screen, "\n\nNo monitor segment.");
    EXPECT_EQ(search(model, environment("", "A:\\OTHER.EXE")).screen, "\n\nNo TESTPROG.EXE   file.");
}

TEST(OwnDirectory, KeyFromTheFileNameField)
{
    ModelData model = framework::testing::reference_model();
    model.variants.own_name_key = OwnNameKey::FileNameField;
    // A key is a length byte followed by its characters; 12 is both the length of this name and
    // the longest the search compares.
    std::vector<std::uint8_t> field{12};
    for (const char c : std::string("DIAGPROG.EXE")) field.push_back(static_cast<std::uint8_t>(c));
    model.header.insert(model.header.end() - 1, HeaderField{"FILE NAME=", field, HeaderSlot::FileName, 32});
    const Found found = search(model, environment("", "A:\\DIAG\\DIAGPROG.EXE"));
    EXPECT_TRUE(found.returned);
    EXPECT_EQ(found.path_buffer, "A:\\DIAG\\");
    // The model's own file name no longer counts once the field supplies the key, and the message
    // names the field's text.
    EXPECT_EQ(search(model, environment("", "A:\\TESTPROG.EXE")).screen, "\n\nno DIAGPROG.EXE file.");
}

ModelData model_with_name_table()
{
    ModelData model = framework::testing::reference_model();
    model.variants.own_name_key = OwnNameKey::NameTable;
    model.variants.own_directory = OwnDirectory::Quiet;
    model.variants.own_name_board_items = 8;
    // The position in this list is the index the search stores, 0 to 3.
    model.own_names = {"TESTPROG.EXE", "TESTPROG.COM", "BOARDONE.EXE", "BOARDTWO.EXE"};
    // Board 1 with 12 items, of which a board's own name copies 8.
    for (HeaderField& f : model.header) {
        if (f.slot == HeaderSlot::Pcb2nd) f.value[1] = 12;
        if (f.slot == HeaderSlot::PcbBoards) {
            // Codes 81h to 8Ch: a copy limited to 8 items ends at 88h, so one item too many would
            // show.
            for (std::uint8_t i = 0; i < 12; ++i) f.value[i] = static_cast<std::uint8_t>(0x81 + i);
        }
    }
    return model;
}

TEST(OwnDirectory, NameTableGivesTheIndexOfTheNameFound)
{
    const struct {
        const char* path;
        // No match leaves 0, the same as the first name; the empty directory tells them apart.
        std::uint8_t index;
        const char* directory;
    } cases[] = {
        {"A:\\TESTPROG.EXE", 0, "A:\\"},
        {"A:\\BIN\\TESTPROG.COM", 1, "A:\\BIN\\"},
        {"A:\\BOARDTWO.EXE", 3, "A:\\"},
        {"A:\\NOTHERE.EXE", 0, ""},
    };
    const ModelData model = model_with_name_table();
    for (const auto& c : cases) {
        const Found f = search(model, environment("", c.path));
        EXPECT_TRUE(f.returned) << c.path;
        EXPECT_EQ(f.index, c.index) << c.path;
        EXPECT_EQ(f.path_buffer, c.directory) << c.path;
    }
}

// A copy of the program under a board's name starts into that board's PCB test; the command line comes after.
TEST(OwnDirectory, BoardNameStartsThePcbTestOfItsBoard)
{
    const ModelData model = model_with_name_table();
    const ImageLayout layout = testing::layout_of(model);
    const struct {
        const char* file;
        const char* tail;
        char mode;
        std::uint8_t board;
        // Items expected at the front of the list. With the tail "2" the command line replaces the
        // board's items and mode, while the board number stays.
        std::vector<std::uint8_t> items;
    } cases[] = {
        {"BOARDONE.EXE", "", '3', 1, {0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88}},
        {"BOARDONE.EXE", "2", '2', 1, {0x11, 0x51}},
        {"TESTPROG.COM", "", '0', 0, {0x11, 0x21, 0x51}},
    };
    for (const auto& c : cases) {
        testing::Started st = testing::start(model, framework::testing::reference_machine(),
                                             {.tail = c.tail, .file_name = c.file});
        testkit::Session& s = *st.session;
        ASSERT_FALSE(s.ended()) << c.file << ": " << s.fault();
        const std::uint16_t seg = testing::image_segment(s);
        EXPECT_EQ(s.peek(seg, layout.slot(HeaderSlot::Type)), c.mode) << c.file << " " << c.tail;
        EXPECT_EQ(s.peek(seg, layout.slot(HeaderSlot::Pcb2nd)), c.board) << c.file << " " << c.tail;
        std::vector<std::uint8_t> items = c.items, in_force;
        // Padded to the 24 bytes read back, so leftovers behind the last item fail the comparison
        // too.
        items.resize(24, 0);
        for (std::uint16_t i = 0; i < 24; ++i) in_force.push_back(s.peek(seg, layout.slot(HeaderSlot::ItemLst) + i));
        EXPECT_EQ(in_force, items) << c.file << " " << c.tail;
    }
}

} // namespace
} // namespace framework::startup
