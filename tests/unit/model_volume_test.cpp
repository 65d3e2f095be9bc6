// The host file system's other volume: a move into it is a copy that lands whole or breaks
// off where the volume is full, as a move across volumes does on Windows, and a copy that
// broke off is removed again, as the Win32 service removes the copy it began.
#include <gtest/gtest.h>

#include "tests/model/model_file_system.h"

namespace {

TEST(HostVolume, AMoveIntoItIsACopyThatFitsOrBreaksOff) {
    struct Case {
        const char* name;
        size_t capacity;
        std::string installed;  // already on the volume
        size_t size;            // of the file moved
        bool moves;
    };
    const Case cases[] = {
        {"fits", 100, "", 100, true},
        {"one byte too many", 100, "", 101, false},
        {"the volume holds another file", 100, std::string(60, 'i'), 50, false},
        {"full already", 100, std::string(100, 'i'), 10, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModelFileSystem files;
        const std::string bytes(c.size, 'x');
        files.PutFile("C:\\G\\Cache\\A.uxx", bytes);
        files.MakeFolder("C:\\G\\Maps");
        if (!c.installed.empty()) files.PutFile("C:\\G\\Maps\\Other.ut2", c.installed);
        files.PutOnOtherVolume("c:\\g\\MAPS", c.capacity);
        EXPECT_EQ(files.MoveNoReplace("C:\\G\\Cache\\A.uxx", "C:\\G\\Maps\\A.ut2"), c.moves);
        if (c.moves) {
            EXPECT_EQ(files.FileBytes("C:\\G\\Maps\\A.ut2"), bytes);
            EXPECT_FALSE(files.Exists("C:\\G\\Cache\\A.uxx"));
            EXPECT_EQ(files.changes().size(), 1u);
        } else {
            EXPECT_FALSE(files.Exists("C:\\G\\Maps\\A.ut2"));
            EXPECT_EQ(files.FileBytes("C:\\G\\Maps\\Other.ut2"),
                      c.installed.empty() ? std::nullopt : std::optional<std::string>(c.installed));
            EXPECT_EQ(files.FileBytes("C:\\G\\Cache\\A.uxx"), bytes);
            EXPECT_TRUE(files.changes().empty());
        }
    }
}

// A copy never replaces, and a move within the volume is a rename that needs no room.
TEST(HostVolume, NoReplaceAndRenamesWithin) {
    ModelFileSystem files;
    files.PutFile("C:\\G\\Cache\\A.uxx", "new");
    files.PutFile("C:\\G\\Maps\\A.ut2", "old");
    files.PutFile("C:\\G\\Maps\\B.ut2", std::string(100, 'b'));
    files.PutOnOtherVolume("C:\\G\\Maps", 100);
    EXPECT_FALSE(files.MoveNoReplace("C:\\G\\Cache\\A.uxx", "C:\\G\\Maps\\A.ut2"));
    EXPECT_EQ(files.FileBytes("C:\\G\\Maps\\A.ut2"), "old");
    EXPECT_EQ(files.FileBytes("C:\\G\\Cache\\A.uxx"), "new");
    EXPECT_TRUE(files.MoveNoReplace("C:\\G\\Maps\\B.ut2", "C:\\G\\Maps\\C.ut2"));
    EXPECT_EQ(files.FileBytes("C:\\G\\Maps\\C.ut2"), std::string(100, 'b'));
    EXPECT_TRUE(files.MoveNoReplace("C:\\G\\Maps\\C.ut2", "C:\\G\\Cache\\C.uxx"));  // out of it
    EXPECT_EQ(files.FileBytes("C:\\G\\Cache\\C.uxx"), std::string(100, 'b'));
}

}  // namespace
