#include "machine/dos/program_file.h"

#include <gtest/gtest.h>

namespace machine::dos {
namespace {

TEST(ProgramFile, BothFormsReadBackAsWritten)
{
    struct Case {
        ProgramForm form;
        const char* name;
        std::uint16_t paragraphs;
        std::uint16_t expected_paragraphs;
    };
    const Case cases[] = {
        {ProgramForm::executable, "HURVEL", 0x0F5A, 0x0F5A},
        {ProgramForm::executable, "a-long-registry-name_1", 1, 1},
        {ProgramForm::image, "LUSVAR", 0x0200, 0x0200},
        {ProgramForm::image, "TOO_BIG_FOR_A_SEGMENT", 0x2000, kMaxImageParagraphs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = make_program_file(c.form, c.name, c.paragraphs);
        const auto header = read_program_header(std::span(file).first(std::min(file.size(), kProgramHeaderMax)));
        ASSERT_TRUE(header);
        EXPECT_EQ(header->form, c.form);
        std::string upper = c.name;
        for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        EXPECT_EQ(header->name, upper);
        EXPECT_EQ(header->image_paragraphs, c.expected_paragraphs);
        EXPECT_EQ(header->file_bytes(), file.size());
    }
}

TEST(ProgramFile, TheExecutableFormIsAPlainMzFile)
{
    const auto f = make_program_file(ProgramForm::executable, "HURVEL", 0x0F5A);
    const auto word = [&](std::size_t at) { return f[at] | f[at + 1] << 8; };
    EXPECT_EQ(f[0], 'M');
    EXPECT_EQ(f[1], 'Z');
    EXPECT_EQ(word(0x04), static_cast<int>((f.size() + 511) / 512)) << "pages";
    EXPECT_EQ(word(0x02), static_cast<int>(f.size() % 512)) << "bytes in the last page";
    EXPECT_EQ(word(0x06), 0) << "no relocations";
    EXPECT_EQ(word(0x08) * 16 + 0x0F5A * 16, static_cast<int>(f.size()));
    EXPECT_EQ(word(0x0E), 0x0F5A) << "the stack right above the image";
    EXPECT_EQ(word(0x14), 0) << "entered at the image's start";
    const auto image = make_program_file(ProgramForm::image, "LUSVAR", 0x20);
    EXPECT_NE(image[0], 'M') << "a loader that looks for MZ takes it for an image";
}

TEST(ProgramFile, OtherFilesAreNoPrograms)
{
    auto good = make_program_file(ProgramForm::image, "LUSVAR", 0x20);
    const auto broken = [&](std::size_t at, std::uint8_t v) {
        auto b = good;
        b[at] = v;
        return b;
    };
    const std::vector<std::pair<const char*, std::vector<std::uint8_t>>> cases = {
        {"empty", {}},
        {"text", {'H', 'E', 'L', 'L', 'O'}},
        {"another magic", broken(3, 'X')},
        {"another version", broken(10, 2)},
        {"no name", broken(14, 0)},
        {"a name too long", broken(14, 40)},
        {"a character no name has", broken(15, ' ')},
        {"no image", broken(12, 0)},
        {"cut short", std::vector<std::uint8_t>(good.begin(), good.begin() + 16)},
        {"a real executable", {'M', 'Z', 0x90, 0x00, 0x03, 0x00, 0x00, 0x00, 0x04, 0x00}},
    };
    for (const auto& [name, bytes] : cases) EXPECT_FALSE(read_program_header(bytes)) << name;
}

TEST(ProgramFile, TheFormFollowsTheExtension)
{
    EXPECT_EQ(form_for_file_name("HURVEL.EXE"), ProgramForm::executable);
    EXPECT_EQ(form_for_file_name("ulvmor.exe"), ProgramForm::executable);
    EXPECT_EQ(form_for_file_name("LUSVAR.COM"), ProgramForm::image);
    EXPECT_EQ(form_for_file_name("KBD.OVL"), ProgramForm::image);
    EXPECT_EQ(form_for_file_name("NOEXT"), ProgramForm::image);
}

} // namespace
} // namespace machine::dos
