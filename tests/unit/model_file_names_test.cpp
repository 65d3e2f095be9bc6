// The test model's letter-case rule where the file-system contract cannot see it: the test
// helpers, host paths, and the names it remembers per folder after its own and others' changes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "tests/model/model_file_system.h"

namespace {

using Files = std::vector<std::string>;

TEST(HostFileNames, HelpersFindNamesInAnyCaseAndKeepTheirSpelling) {
    ModelFileSystem files;
    files.PutFile("C:\\Game\\Maps\\DM-Tarn.ut2", "first");
    files.PutFile("c:\\GAME\\maps\\dm-tarn.UT2", "second");  // overwrites, keeps the name
    files.MakeFolder("c:\\game\\MAPS\\Sub");
    files.PutFile("C:\\GAME\\maps\\SUB\\x.u", "x");
    EXPECT_EQ(files.FilesUnder("c:\\game"), (Files{"Maps\\DM-Tarn.ut2", "Maps\\Sub\\x.u"}));
    EXPECT_EQ(files.FilesUnder("C:\\GAME\\MAPS\\SUB"), Files{"x.u"});
    EXPECT_EQ(files.FileBytes("c:\\game\\maps\\DM-TARN.UT2"), "second");
    EXPECT_TRUE(files.Exists("C:\\GAME\\MAPS"));
    EXPECT_FALSE(files.Exists("C:\\Game\\Music"));
    EXPECT_EQ(files.HostPath("c:\\game\\maps\\dm-tarn.ut2"),
              files.root() + "/C/Game/Maps/DM-Tarn.ut2");
    // What does not exist yet keeps the spelling given, from the first missing name on.
    EXPECT_EQ(files.HostPath("c:\\game\\maps\\NEW\\x.u"), files.root() + "/C/Game/Maps/NEW/x.u");
}

// A mark made before the file exists applies to it whatever spelling it is made with.
TEST(HostFileNames, MarksMadeBeforeTheFileApplyToIt) {
    ModelFileSystem files;
    files.MarkReadOnly("c:\\game\\cache\\ro.uxx");
    files.HoldOpen("c:\\game\\cache\\held.uxx");
    files.PutFile("C:\\Game\\Cache\\RO.uxx", "r");
    files.PutFile("C:\\Game\\Cache\\Held.UXX", "h");
    EXPECT_FALSE(files.RemoveFile("C:\\Game\\Cache\\Ro.uxx"));
    EXPECT_FALSE(files.ProbeExclusive("C:\\Game\\Cache\\HELD.uxx"));
    EXPECT_EQ(files.FilesUnder("C:\\Game"), (Files{"Cache\\Held.UXX", "Cache\\RO.uxx"}));
}

// The names it remembers follow every change it makes, also to folders.
TEST(HostFileNames, RememberedNamesFollowItsChanges) {
    ModelFileSystem files;
    files.MakeFolder("C:\\G\\Old");
    files.PutFile("C:\\G\\Old\\a.u", "a");
    ASSERT_TRUE(files.RemoveFile("c:\\g\\old\\A.U"));
    ASSERT_NE(files.CreateNew("c:\\g\\OLD\\A.U"), nullptr);  // a new file: the new spelling
    EXPECT_EQ(files.FilesUnder("C:\\G"), Files{"Old\\A.U"});

    ASSERT_TRUE(files.MoveNoReplace("c:\\g\\old", "C:\\G\\New"));
    files.PutFile("c:\\g\\new\\b.u", "b");
    EXPECT_EQ(files.FilesUnder("C:\\G"), (Files{"New\\A.U", "New\\b.u"}));
    EXPECT_FALSE(files.Exists("C:\\G\\Old"));

    ASSERT_TRUE(files.MoveNoReplace("C:\\G\\New", "C:\\G\\NEW"));
    ASSERT_TRUE(files.MoveNoReplace("c:\\g\\new\\b.u", "C:\\G\\new\\B.u"));
    files.PutFile("c:\\g\\new\\c.u", "c");
    EXPECT_EQ(files.FilesUnder("C:\\G"), (Files{"NEW\\A.U", "NEW\\B.u", "NEW\\c.u"}));

    files.PutFile("C:\\G\\cache.ini.tmp", "new");
    files.PutFile("C:\\G\\Cache.ini", "old");
    ASSERT_TRUE(files.ReplaceWith("C:\\G\\cache.ini.tmp", "C:\\G\\CACHE.INI"));
    ASSERT_TRUE(files.ReplaceWith("c:\\g\\cache.ini", "C:\\G\\new\\index.ini"));
    EXPECT_EQ(files.FilesUnder("C:\\G"),
              (Files{"NEW\\A.U", "NEW\\B.u", "NEW\\c.u", "NEW\\index.ini"}));
    EXPECT_EQ(files.FileBytes("c:\\g\\new\\INDEX.INI"), "new");
}

// Files made at HostPath with bare system calls, as the benchmarks do, are used as any other.
TEST(HostFileNames, FilesMadeAtTheirHostPathAreFound) {
    ModelFileSystem files;
    files.MakeFolder("C:\\UT2004\\Cache");
    files.MakeFolder("C:\\UT2004\\Maps");
    EXPECT_FALSE(files.FileExists("C:\\UT2004\\Cache\\G1.uxx"));  // the folder is read now
    const std::string host = *files.HostPath("C:\\UT2004\\Cache\\G1.uxx");
    const int fd = ::open(host.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    ASSERT_GE(fd, 0);
    ::close(fd);
    EXPECT_TRUE(files.FileExists("C:\\UT2004\\Cache\\G1.uxx"));
    EXPECT_TRUE(files.MoveNoReplace("C:\\UT2004\\Cache\\G1.uxx", "C:\\UT2004\\Maps\\DM-A.ut2"));
    ASSERT_EQ(::unlink(files.HostPath("C:\\UT2004\\Maps\\DM-A.ut2")->c_str()), 0);
    EXPECT_FALSE(files.FileExists("c:\\ut2004\\maps\\dm-a.ut2"));
    files.PutFile("C:\\UT2004\\Cache\\G1.uxx", "again");
    EXPECT_TRUE(files.MoveNoReplace("C:\\UT2004\\Cache\\G1.uxx", "C:\\UT2004\\Maps\\DM-A.ut2"));
    EXPECT_EQ(files.FilesUnder("C:\\UT2004"), Files{"Maps\\DM-A.ut2"});
}

}  // namespace
