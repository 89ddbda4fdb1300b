#include "models/HURVEL/error_tables.h"

#include <gtest/gtest.h>

#include <set>

#include "framework/errors/error_messages.h"

namespace models::hurvel {
namespace {

// Each entry must be reachable by the lookup: a longer text would be cut on the error line, FFh would end the
// table early, 00h means no error and a second entry of a code is shadowed by the first.
TEST(HurvelErrorTables, EveryEntryIsReachable)
{
    for (int group = 1; group <= 11; ++group) {
        std::set<std::uint8_t> seen;
        for (const framework::ErrorEntry& e : error_table(static_cast<std::uint8_t>(group))) {
            SCOPED_TRACE(testing::Message() << "group " << group << " code " << int(e.code));
            EXPECT_FALSE(e.message.empty());
            EXPECT_LE(e.message.size(), framework::errors::kMessageLength);
            EXPECT_NE(e.message.back(), ' ');
            EXPECT_NE(e.code, framework::errors::kDataCompare);
            EXPECT_NE(e.code, 0x00);
            EXPECT_TRUE(seen.insert(e.code).second);
        }
    }
}

TEST(HurvelErrorTables, EntriesPerGroup)
{
    const struct {
        std::uint8_t group;
        std::size_t entries;
    } cases[] = {
        {1, 1}, {2, 6}, {3, 6}, {4, 0}, {5, 13}, {6, 6}, {7, 9}, {8, 20}, {9, 0}, {10, 6}, {11, 8},
        {0, 0}, {12, 0}, {0xFF, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(error_table(c.group).size(), c.entries) << "group " << int(c.group);
}

} // namespace
} // namespace models::hurvel
