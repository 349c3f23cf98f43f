/*
 * Checks that the map keeps insertion order and finds its entries through reassigning, erasing and
 * copying, in small and large sizes.
 */
#include "vantrel/ordered_map.h"

#include <gtest/gtest.h>

#include <string>

using vantrel::OrderedMap;

TEST(OrderedMap, KeepsInsertionOrderAndPositionOnReassign)
{
    OrderedMap<std::string, int> map;
    map.insert_or_assign("b", 1);
    map.insert_or_assign("a", 2);
    map.insert_or_assign("b", 3);
    EXPECT_EQ(map.keys(), (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(map.at("b"), 3);
    EXPECT_THROW(map.at("c"), std::out_of_range);
}

// Crossing the size where the hash index takes over must not lose or reorder anything, also after erasing.
TEST(OrderedMap, LargeMapLooksUpEveryKeyAndErasesInOrder)
{
    OrderedMap<int, int> map;
    // 7 and 1000 share no factor, so the keys 0, 7, 14 and so on are all distinct.
    for (int i = 0; i < 1000; ++i) {
        map.insert_or_assign(i * 7 % 1000, i);
    }
    ASSERT_EQ(map.size(), 1000u);
    for (int i = 0; i < 1000; ++i) {
        ASSERT_EQ(map.at(i * 7 % 1000), i);
    }
    EXPECT_TRUE(map.erase(7));
    EXPECT_FALSE(map.erase(7));
    EXPECT_FALSE(map.contains(7));
    // Key 14 moves from position 2 to 1 but must keep its value 2.
    EXPECT_EQ(map.at(14), 2);
    EXPECT_EQ(map.keys()[1], 14);

    OrderedMap<int, int> copy = map;
    EXPECT_EQ(copy, map);
    EXPECT_EQ(copy.at(999), map.at(999));
}
