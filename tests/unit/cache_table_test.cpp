/*
 * Checks how a CacheTable closes up as entries are taken out, one at a time or in one pass, and
 * that clearing empties it. Tables are built from short names and compared as ordered lists of
 * key=name texts, so an entry lost, kept or out of place shows up. A removal makes later positions
 * stale, so indices noted beforehand have to be lowered before the next single removal.
 */
#include "cache/cache_table.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace {

CacheTable TableOf(const std::vector<std::string>& names) {
    CacheTable table;
    for (const std::string& name : names) table.AddEntry("G" + name, name);
    return table;
}

TEST(CacheTable, RemoveEntryAtShiftsLaterEntriesForward) {
    CacheTable last = TableOf({"A", "B", "C"});
    last.RemoveEntryAt(2);
    EXPECT_EQ(EntryTexts(last), (std::vector<std::string>{"GA=A", "GB=B"}));

    CacheTable single = TableOf({"A"});
    single.RemoveEntryAt(0);
    EXPECT_EQ(single.count(), 0);

    // Noted indices 1 and 3: remove 1, then 3 - 1.
    CacheTable noted = TableOf({"A", "B", "C", "D"});
    noted.RemoveEntryAt(1);
    EXPECT_EQ(EntryTexts(noted), (std::vector<std::string>{"GA=A", "GC=C", "GD=D"}));
    noted.RemoveEntryAt(2);
    EXPECT_EQ(EntryTexts(noted), (std::vector<std::string>{"GA=A", "GC=C"}));
}

TEST(CacheTable, EntriesWithTheSameNameAreSeparate) {
    CacheTable table;
    table.AddEntry("G1", "Same.u");
    table.AddEntry("G2", "Same.u");
    table.RemoveEntryAt(0);
    // Stops here on a wrong count, because guid(0) needs an entry to read.
    ASSERT_EQ(table.count(), 1);
    EXPECT_EQ(table.guid(0), "G2");
}

TEST(CacheTable, ClearLeavesNothingReadable) {
    CacheTable table = TableOf({"A", "B"});
    table.Clear();
    EXPECT_EQ(table.count(), 0);
    EXPECT_TRUE(table.entries().empty());
}

// The one-pass removal must equal removing each noted index less those already removed.
TEST(CacheTable, RemoveEntriesAtEqualsStepByStepRemoval) {
    const std::vector<std::string> names{"A", "B", "C", "D", "E", "F", "G"};
    const std::vector<std::vector<int>> cases{{},     {0},      {6}, {1, 3}, {0, 1, 2, 3, 4, 5, 6},
                                              {0, 6}, {2, 3, 5}};
    for (const std::vector<int>& noted : cases) {
        CacheTable stepwise = TableOf(names);
        int removed = 0;
        // The shift equals the number already removed because noted ascends: {2, 3, 5} removes at
        // 2, 2 and 3.
        for (int index : noted) stepwise.RemoveEntryAt(index - removed++);
        CacheTable onePass = TableOf(names);
        onePass.RemoveEntriesAt(noted);
        EXPECT_EQ(EntryTexts(onePass), EntryTexts(stepwise)) << "noted " << noted.size();
    }
}

}  // namespace
