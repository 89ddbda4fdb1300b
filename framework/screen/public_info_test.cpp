/*
 * Checks the table from both ends: the bytes laid into a finished image, and the service that
 * fills it in a running program. The second test writes the label and the offset word itself, so
 * it does not depend on place_texts.
 */
#include "framework/screen/public_info.h"

#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "framework/image/image_builder.h"
#include "framework/image/variables.h"
#include "framework/program/program_testing.h"
#include "framework/screen/screen_testing.h"

namespace framework::screen {
namespace {

const std::string kLabel = "* PUBLIC INFORMATION TABLE *";

// Without variables_first the layout's variables offset stays 0, which place_texts refuses when
// the service is on.
std::vector<std::uint8_t> build_with_table(bool service, bool variables_first)
{
    ModelData model;
    model.variants.public_info_service = service;
    ImageBuilder b(0x1000);
    b.place_stack(0x100);
    if (variables_first) {
        b.layout().variables = b.here();
        b.zeros(vars::kSize);
    }
    place_texts(b, model);
    return b.finish();
}

std::uint16_t word_at(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    // Low byte first: bytes 34h 12h give 1234h.
    return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

// The label and 14 zero bytes behind the variables block, whose word names the table.
TEST(PublicInfo, TablePlacedBehindItsLabel)
{
    const std::vector<std::uint8_t> image = build_with_table(true, true);
    // The stack takes the first 100h bytes, so the variables start at 100h and the label follows
    // straight after them.
    const std::size_t label = 0x100 + vars::kSize;
    EXPECT_EQ(std::string(image.begin() + label, image.begin() + label + kLabel.size()), kLabel);
    const std::uint16_t table = word_at(image, 0x100 + vars::kPublicInfoTable);
    EXPECT_EQ(table, label + kLabel.size());
    for (std::uint16_t i = 0; i < kPublicInfoSize; ++i) EXPECT_EQ(image[table + i], 0) << i;

    const std::vector<std::uint8_t> without = build_with_table(false, true);
    // The service takes a word of 0 as no table and returns without writing.
    EXPECT_EQ(word_at(without, 0x100 + vars::kPublicInfoTable), 0);
    EXPECT_EQ(std::string(without.begin() + label, without.begin() + label + kLabel.size()),
              std::string(kLabel.size(), '\0'));

    EXPECT_THROW(build_with_table(true, false), std::logic_error);
}

// AH=10h copies the 14 bytes at DS:BX into the table and keeps every register, AX too.
TEST(PublicInfo, ServiceFillsTheTable)
{
    ModelData model = framework::testing::reference_model();
    model.variants.public_info_service = true;
    testing::run_to_end(model, [](ModelProgram& p) {
        const std::uint16_t a = testing::scratch(p);
        const auto table = static_cast<std::uint16_t>(a + 0x20);
        // As the image has it laid with the table.
        p.image().set_text(static_cast<std::uint16_t>(table - kLabel.size()), kLabel);
        p.vars().set_word(vars::kPublicInfoTable, table);
        // Sixteen characters, two more than the table holds, so that a copy running too far shows.
        const std::string info = "ABCDEFGHIJKLMNOP";
        p.image().set_text(a, info);
        machine::Registers in = p.regs();
        in.ah = 0x10;
        in.al = 0x77;
        in.bx = a;
        const machine::Registers out = testing::call(p, in);
        // Fifteen bytes are compared: A to N, then the byte behind the table, which must still be
        // zero.
        EXPECT_EQ(p.image().text(table, kPublicInfoSize + 1), info.substr(0, kPublicInfoSize) + '\0');
        EXPECT_EQ(out.ax, in.ax);
        EXPECT_EQ(out.bx, in.bx);
        EXPECT_EQ(out.flags, in.flags);
    });
}

} // namespace
} // namespace framework::screen
