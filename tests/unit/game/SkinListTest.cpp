/*
 * Checks that a list keyed by skin number stores entries for just the numbers set, replaces an
 * entry set twice, and returns null for other numbers, including negative ones and the neighbours
 * of stored ones.
 */
#include "game/SkinList.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

using Pelto::SkinList;

namespace {

TEST(SkinListTest, HoldsOnlyTheSkinsItWasGivenWhateverTheirNumbers) {
    SkinList<std::string> list;
    EXPECT_EQ(list.Find(1), nullptr);
    for (int skin : {5000, 1, INT_MAX, 2}) list.Set(skin, std::to_string(skin));
    list.Set(5000, "replaced");
    EXPECT_EQ(list.size(), 4u) << "one entry per skin, none for the numbers between";
    const std::pair<int, const char*> found[] = {{1, "1"}, {2, "2"}, {5000, "replaced"}, {INT_MAX, "2147483647"}};
    for (const auto& [skin, entry] : found) {
        SCOPED_TRACE(skin);
        ASSERT_NE(list.Find(skin), nullptr);
        EXPECT_EQ(*list.Find(skin), entry);
    }
    // INT_MAX - 1 and 4999 sit right beside stored numbers.
    for (int skin : {INT_MIN, -1, 0, 3, 4999, 5001, INT_MAX - 1}) EXPECT_EQ(list.Find(skin), nullptr) << skin;
}

}  // namespace
