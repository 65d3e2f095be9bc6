// Packing cached packages into one archive in the game's layout: a map with the textures it
// needs, as a zip and a 7z, installs again into a fresh game folder byte for byte; the cache and
// the index stay; a damaged package and other versions are left out and named; an archive in
// the Cache folder, a full disk and a cancel leave no archive.
#include <gtest/gtest.h>

#include "commands/index_loader.h"
#include "commands/install_packages.h"
#include "commands/pack_into_archive.h"
#include "commands/selection_commands.h"
#include "packages/package_header.h"
#include "test_support.h"
#include "tests/model/model_file_inspector.h"
#include "tests/model/model_work_ui.h"
#include "uz2_decoder.h"

namespace {

constexpr char kGame[] = "C:\\UT2004\\";
constexpr char kFriend[] = "E:\\Friend\\UT2004\\";
constexpr char kOut[] = "D:\\Share\\";
using Guid = std::array<uint32_t, 4>;
const Guid kMap{1, 1, 1, 1}, kTex{2, 2, 2, 2}, kOld{3, 3, 3, 3}, kNew{4, 4, 4, 4}, kCut{5, 5, 5, 5};

// A cache key as the game writes it: the GUID, a hyphen, the generation count.
std::string Key(const Guid& guid, uint32_t generations = 1) {
    return GuidText(guid) + "-" + std::to_string(generations);
}

// A UT2004 player's cache after a night's play: a map that needs a texture package cached
// beside it, a mutator cached in two versions, a map cut short, a text file of no kind.
struct PackRig : Fixture {
    ModelFileInspector inspector{files};
    std::string map, tex, newer;

    PackRig() {
        for (const char* folder : {"Maps", "Textures", "System", "Cache"})
            files.MakeFolder(std::string(kGame) + folder);
        files.MakeFolder(kOut);
        for (const char* folder : {"Maps", "Textures", "System"})
            files.MakeFolder(std::string(kFriend) + folder);
        files.PutFile(std::string(kGame) + "System\\Core.u", PackageBytes(128, {9, 9, 9, 9}));
        map = PackageFixture(128, kMap, RandomBytes(90000), 1, 29, kPackageTag, {"face-tex"});
        tex = PackageFixture(128, kTex, std::string(50000, 't'), 2);
        newer = PackageFixture(128, kNew, "new", 3);
        Cache(Key(kMap), map);
        Cache(Key(kTex, 2), tex);
        Cache(Key(kOld), PackageFixture(128, kOld, "old", 1));
        Cache(Key(kNew, 3), newer);
        const std::string cut = PackageFixture(128, kCut, std::string(900, 'c'));
        Cache(Key(kCut), cut.substr(0, cut.size() - 40));
        Cache("READ", "read me");
        files.PutFile(
            std::string(kGame) + "Cache\\cache.ini",
            IndexBytes({"[Cache]", Key(kMap) + "=DM-Face.ut2", Key(kTex, 2) + "=Face-Tex.utx",
                        Key(kOld) + "=Tarn.u", Key(kNew, 3) + "=Tarn.u", Key(kCut) + "=DM-Cut.ut2",
                        "READ=Readme.txt"}));
        LoadCacheIndex(state, platform, std::string(kGame) + "Cache\\cache.ini");
    }
    void Cache(const std::string& key, const std::string& bytes) {
        files.PutFile(std::string(kGame) + "Cache\\" + key + ".uxx", bytes);
    }
    void Select(std::initializer_list<int> rows) {
        SelectNone(state.table, list);
        for (int row : rows) list.SetSel(true, row);
    }
    InstallReport InstallAtFriend(const std::string& archive) {
        std::unique_ptr<WorkProgress> window = ui.progress().ShowProgress(1);
        return InstallPackages({archive}, kFriend, state.game.layout, files, *window);
    }
};

// The map with what it needs (the window's offer, said yes to), as a zip and a 7z: each member
// under its real name in its folder, and installed at a friend's byte for byte; the cache, the
// index and the selection as they were.
TEST(PackIntoArchive, AMapWithItsNeedsInstallsAgainByteForByte) {
    for (const char* name : {"night.zip", "night.7z"}) {
        SCOPED_TRACE(name);
        PackRig r;
        const std::vector<std::string> before = r.files.FilesUnder(kGame);
        const std::string index = *r.files.FileBytes(std::string(kGame) + "Cache\\cache.ini");
        r.Select({0});
        r.ui.QueueAnswer(kIdOk);  // Pack them too?
        EXPECT_EQ(OfferNeedsForPack(r.state, r.platform, r.inspector), 1);
        EXPECT_NE(r.ui.boxes().back().text.find("Face-Tex.utx"), std::string::npos);
        const std::string archive = std::string(kOut) + name;
        const PackSummary summary = PackIntoArchive(r.state, r.platform, archive, false);
        ASSERT_TRUE(summary.written) << r.ui.boxes().back().text;
        EXPECT_EQ(summary.members,
                  (std::vector<std::string>{"Maps/DM-Face.ut2", "Textures/Face-Tex.utx"}));
        EXPECT_EQ(r.list.selectedRows(), (std::vector<int>{0, 1}));
        EXPECT_EQ(r.files.FilesUnder(kGame), before);
        EXPECT_EQ(*r.files.FileBytes(std::string(kGame) + "Cache\\cache.ini"), index);
        EXPECT_EQ(r.files.FilesUnder(kOut), (std::vector<std::string>{name}));

        const InstallReport report = r.InstallAtFriend(archive);
        ASSERT_EQ(report.rows.size(), 2u);
        EXPECT_EQ(r.files.FileBytes(std::string(kFriend) + "Maps\\DM-Face.ut2"), r.map);
        EXPECT_EQ(r.files.FileBytes(std::string(kFriend) + "Textures\\Face-Tex.utx"), r.tex);
    }
}

// Of two versions the one Select Not Installed takes is packed, the other named; a map cut
// short and a file of no folder are left out and named; what is whole goes in.
TEST(PackIntoArchive, LeavesOutAndNamesWhatCannotGo) {
    PackRig r;
    r.Select({2, 3, 4, 5});
    const PackSummary summary =
        PackIntoArchive(r.state, r.platform, std::string(kOut) + "x.zip", false);
    ASSERT_TRUE(summary.written);
    EXPECT_EQ(summary.members, (std::vector<std::string>{"System/Tarn.u"}));
    EXPECT_EQ(summary.leftOut, 1);
    EXPECT_EQ(summary.failed, 2);
    std::string boxes;
    for (const auto& box : r.ui.boxes()) boxes += box.text + "\n";
    EXPECT_NE(boxes.find("Pack of Tarn.u left out the version " + Key(kOld)), std::string::npos)
        << boxes;
    EXPECT_NE(boxes.find("Pack of DM-Cut.ut2 left it out: its cached file"), std::string::npos);
    EXPECT_NE(boxes.find("is damaged"), std::string::npos);
    EXPECT_NE(boxes.find("Pack of Readme.txt left it out"), std::string::npos);
    r.InstallAtFriend(std::string(kOut) + "x.zip");
    EXPECT_EQ(r.files.FileBytes(std::string(kFriend) + "System\\Tarn.u"), r.newer);
}

// Nothing is left where the archive would be: in the Cache folder it is refused, over a file
// that stands only when told to replace, and a full disk or a cancel leave no archive and no
// part.
TEST(PackIntoArchive, LeavesNoArchiveWhenItCannotBeWhole) {
    const struct {
        const char* what;
        std::string archive;
        int failWrite;  // the n-th write of the archive fails, the disk full; 0 for none
        int cancelAt;   // the progress's Cancel during this package; -1 for none
        bool there;     // a file stands at the archive's place
        const char* box;
    } cases[] = {
        {"into the Cache folder", std::string(kGame) + "cache\\night.zip", 0, -1, false,
         "cannot go into the game's Cache folder"},
        {"over a file", std::string(kOut) + "night.zip", 0, -1, true, "is there already"},
        {"a full disk", std::string(kOut) + "night.zip", 3, -1, false,
         "could not be written in full (the disk may be full)"},
        {"a full disk, 7z", std::string(kOut) + "night.7z", 1, -1, false,
         "could not be written in full"},
        {"cancelled", std::string(kOut) + "night.zip", 0, 0, false, "was cancelled"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PackRig r;
        if (c.there) r.files.PutFile(c.archive, "mine");
        r.Select({0, 1});
        if (c.failWrite) r.files.FailCall(ModelFileSystem::Op::Write, c.failWrite);
        if (c.cancelAt >= 0) r.ui.progress().CancelDuring(c.cancelAt);
        const PackSummary summary = PackIntoArchive(r.state, r.platform, c.archive, false);
        EXPECT_FALSE(summary.written);
        EXPECT_NE(r.ui.boxes().back().text.find(c.box), std::string::npos)
            << r.ui.boxes().back().text;
        EXPECT_EQ(r.files.FilesUnder(kOut),
                  c.there ? std::vector<std::string>{"night.zip"} : std::vector<std::string>{});
        if (c.there) {
            EXPECT_EQ(r.files.FileBytes(c.archive), "mine");
        }
        EXPECT_EQ(r.files.FilesUnder(std::string(kGame) + "Cache").size(), 7u);
    }
    PackRig r;
    r.files.PutFile(std::string(kOut) + "night.zip", "mine");
    r.Select({0});
    EXPECT_TRUE(
        PackIntoArchive(r.state, r.platform, std::string(kOut) + "night.zip", true).written);
}

}  // namespace
