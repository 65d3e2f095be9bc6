// Installing downloads that come as archives (.zip, .rar, .7z, tar): where each member goes,
// hostile and broken archives, and every download whole or not at all.
#include <gtest/gtest.h>

#include "commands/install_packages.h"
#include "install_rig.h"
#include "packages/archive_destination.h"
#include "packages/umod_archive.h"
#include "test_support.h"
#include "tests/support/archive_fixture.h"
#include "uz/uz_file.h"
#include "uz2_decoder.h"

namespace {

using Action = ArchiveDestination::Action;
using Type = ArchivedFile::Type;

const std::array<uint32_t, 4> kA{0x01234567, 0x89ABCDEF, 0x0F1E2D3C, 0x4B5A6978};
const std::array<uint32_t, 4> kB{0xDEADBEEF, 0x00000001, 0x00000002, 0x00000003};

TEST(ArchiveDestination, PlacesEachMemberByItsPathOrItsKind) {
    const struct {
        const char* member;
        Action action;
        const char* result;  // the path, or a piece of why
    } cases[] = {
        {"Pack/Maps/DM-X.ut2", Action::Install, "Maps\\DM-X.ut2"},
        {"UT2004/maps/DM-X.ut2", Action::Install, "Maps\\DM-X.ut2"},
        {"DM-X/Textures/X.utx", Action::Install, "Textures\\X.utx"},
        {"a/b/c/SYSTEM/X.int", Action::Install, "System\\X.int"},
        {"./Maps/DM-X.ut2", Action::Install, "Maps\\DM-X.ut2"},
        {"Help/Manual.chm", Action::Install, "Help\\Manual.chm"},  // when there is a Help
        {"System/Tarn.ini", Action::Install, "System\\Tarn.ini"},
        {"Maps/Extra/DM-X.ut2", Action::Install, "Maps\\Extra\\DM-X.ut2"},
        {"DM-X.ut2", Action::Install, "Maps\\DM-X.ut2"},
        {"Pack/X.UTX", Action::Install, "Textures\\X.UTX"},
        {"Pack/Tarn.u", Action::Install, "System\\Tarn.u"},
        {"Pack/Tarn.ogg", Action::Install, "Music\\Tarn.ogg"},
        {"Pack/DM-X.ut2.uz2", Action::Uz2, "Maps\\DM-X.ut2"},
        {"Pack/Sounds/X.uax.uz2", Action::Uz2, "Sounds\\X.uax"},
        {"Pack/Textures/X.utx.uz", Action::Uz, "Textures\\X.utx"},
        {"Pack/Tarn.ut4mod", Action::Unpack, ""},
        {"Pack/Tarn.umod", Action::Unpack, ""},
        {"Pack/Inner.zip", Action::Unpack, ""},
        {"ReadMe.txt", Action::Leave, "read-me, picture, script or source"},
        {"Pack/Screenshot.jpg", Action::Leave, "read-me, picture, script or source"},
        {"Help/ReadMe.txt", Action::Leave, "read-me, picture, script or source"},
        {"Help/Map Vote Extended.txt", Action::Leave, "read-me, picture, script or source"},
        {"Maps/make_list.bat", Action::Leave, "read-me, picture, script or source"},
        {"Maps/list", Action::Leave, "holds packages, not files of this kind"},
        {"What's new?.txt", Action::Leave, "read-me, picture, script or source"},
        {"Pack/shot \"1\".jpg", Action::Leave, "read-me, picture, script or source"},
        {"source files/Classes/X.uc", Action::Leave, "author's sources"},
        {"source files/Textures/X.utx", Action::Leave, "author's sources"},
        {"MapVote/Src/Textures/Vote.utx", Action::Leave, "author's sources"},
        {"installation files/X.u", Action::Install, "System\\X.u"},
        {"redirect files/X.u.uz", Action::Uz, "System\\X.u"},
        {"._Icon\r", Action::Leave, "archiver's own metadata"},
        {"../ReadMe.txt", Action::Refuse, "climbs out"},
        {"Maps", Action::Leave, "none of the game's folders"},  // a file named as a folder
        {"Cache/X.uxx", Action::Leave, "none of the game's folders"},
        {"__MACOSX/Pack/Maps/._DM-Mac.ut2", Action::Leave, "archiver's own metadata"},
        {"Pack/Maps/._DM-Mac.ut2", Action::Leave, "archiver's own metadata"},
        {"Pack/.DS_Store", Action::Leave, "archiver's own metadata"},
        {"Pack/Textures/THUMBS.DB", Action::Leave, "archiver's own metadata"},
        {"Pack/desktop.ini", Action::Leave, "archiver's own metadata"},
        {"../Maps/DM-X.ut2", Action::Refuse, "climbs out"},
        {"Pack/../../DM-X.ut2", Action::Refuse, "climbs out"},
        {"/etc/Maps/DM-X.ut2", Action::Refuse, "top of a drive"},
        {"\\\\server\\share\\Maps\\X.ut2", Action::Refuse, "network share"},
        {"C:/Windows/Maps/X.ut2", Action::Refuse, "drive"},
        {"Maps/X.ut2:stream", Action::Refuse, "stream"},
        {"Maps/CON.ut2", Action::Refuse, "cannot be used"},
        {"Maps/X.ut2.", Action::Refuse, "cannot be used"},
        {"Maps /X.ut2", Action::Refuse, "cannot be used"},
        {"", Action::Refuse, "empty"},
    };
    for (const auto& c : cases) {
        const ArchiveDestination place = PlaceArchiveMember(c.member, PackageClassifier::Classic());
        EXPECT_EQ(place.action, c.action) << c.member;
        if (c.action == Action::Install || c.action == Action::Uz2 || c.action == Action::Uz)
            EXPECT_EQ(place.path, c.result) << c.member;
        else
            EXPECT_NE(place.why.find(c.result), std::string::npos) << c.member << ": " << place.why;
    }
}

// Every file on every drive but the downloads.
std::vector<std::string> Everywhere(const InstallRig& rig) {
    std::vector<std::string> found;
    for (const char* drive : {"C:\\", "D:\\"})
        for (const std::string& file : rig.files.FilesUnder(drive))
            if (file.rfind("Downloads\\", 0) != 0) found.push_back(drive + file);
    return found;
}

const std::string kMap = PackageBytes(128, kA, RandomBytes(5000));
const std::string kTexture = PackageBytes(128, kB, RandomBytes(3000));

std::vector<ArchivedFile> APack() {
    return {
        {"TarnPack/", "", Type::Folder},
        {"TarnPack/Maps/DM-Tarn.ut2", kMap},
        {"TarnPack/textures/Tarn.utx.uz2", Uz2Of(kTexture)},
        {"TarnPack/ReadMe.txt", "read me"},
    };
}

TEST(ArchiveInstall, EachFormatInstallsItsPackagesAndLeavesTheRest) {
    const struct {
        const char* name;
        std::string bytes;
    } archives[] = {
        {"TarnPack.zip", ArchiveBytes("zip", APack())},
        {"TarnPack.7z", ArchiveBytes("7zip", APack())},
        {"TarnPack.tar.gz", ArchiveBytes("gnutar", APack(), "", /*gzip=*/true)},
        {"TarnPack.rar", RarBytes(APack())},
    };
    for (const auto& archive : archives) {
        InstallRig rig;
        const InstallReport report = rig.Install({rig.Download(archive.name, archive.bytes)});
        ASSERT_EQ(report.rows.size(), 3u) << archive.name;
        const std::string name = archive.name;
        EXPECT_EQ(report.rows[0].file, name + ": TarnPack/Maps/DM-Tarn.ut2");
        EXPECT_EQ(report.rows[0].outcome, InstallOutcome::Installed) << report.rows[0].note;
        EXPECT_EQ(report.rows[1].outcome, InstallOutcome::Installed) << report.rows[1].note;
        EXPECT_EQ(report.rows[1].where, "C:\\UT2004\\Textures\\Tarn.utx");
        EXPECT_EQ(report.rows[2].outcome, InstallOutcome::Skipped);
        EXPECT_EQ(Everywhere(rig), (std::vector<std::string>{"C:\\UT2004\\Maps\\DM-Tarn.ut2",
                                                             "C:\\UT2004\\Textures\\Tarn.utx"}))
            << archive.name;
        EXPECT_TRUE(rig.files.FileBytes("C:\\UT2004\\Textures\\Tarn.utx") == kTexture);
        // Again: all of it is there already.
        const InstallReport again = rig.Install({rig.Download(archive.name, archive.bytes)});
        EXPECT_EQ(again.rows[0].outcome, InstallOutcome::AlreadyInstalled) << archive.name;
        EXPECT_EQ(again.rows[1].outcome, InstallOutcome::AlreadyInstalled) << archive.name;
    }
}

TEST(ArchiveInstall, AHostileMemberStopsTheWholeArchive) {
    const std::vector<ArchivedFile> bad[] = {
        {{"Maps/DM-Tarn.ut2", kMap}, {"../../Windows/Evil.u", "x"}},
        {{"Maps/DM-Tarn.ut2", kMap}, {"/etc/Evil.u", "x"}},
        {{"Maps/DM-Tarn.ut2", kMap}, {"System/Evil.u:stream", "x"}},
        {{"Maps/DM-Tarn.ut2", kMap}, {"System/Evil", "", Type::SymbolicLink, "/etc/passwd"}},
        {{"Maps/DM-Tarn.ut2", kMap}, {"System/Evil.u", "", Type::HardLink, "Maps/DM-Tarn.ut2"}},
        {{"Maps/DM-Tarn.ut2", kMap}, {"System/Evil.u", "", Type::Device}},
    };
    for (const std::vector<ArchivedFile>& files : bad) {
        const std::string why = files.back().path;
        InstallRig rig;
        const InstallReport report =
            rig.Install({rig.Download("Evil.tar", ArchiveBytes("gnutar", files))});
        ASSERT_EQ(report.rows.size(), 2u) << why;
        EXPECT_EQ(report.rows[0].outcome, InstallOutcome::Withheld) << why;
        EXPECT_NE(report.rows[0].note.find("nothing of Evil.tar was installed"), std::string::npos)
            << report.rows[0].note;
        EXPECT_EQ(report.rows[1].outcome, InstallOutcome::Refused) << why;
        EXPECT_TRUE(Everywhere(rig).empty()) << why;
    }
    // The same from a zip, whose names use backslashes too.
    InstallRig rig;
    const InstallReport report = rig.Install({rig.Download(
        "Evil.zip",
        ArchiveBytes("zip", {{"Maps/DM-Tarn.ut2", kMap}, {"Maps\\..\\..\\..\\Evil.u", "x"}}))});
    EXPECT_EQ(report.rows.back().outcome, InstallOutcome::Refused);
    EXPECT_TRUE(Everywhere(rig).empty());
}

TEST(ArchiveInstall, AnotherVersionOrAFailureLeavesNothingOfTheDownload) {
    InstallRig rig;
    const std::string other = PackageBytes(128, {9, 9, 9, 9}, "theirs");
    rig.files.PutFile("C:\\UT2004\\Textures\\Tarn.utx", other);
    InstallReport report =
        rig.Install({rig.Download("TarnPack.zip", ArchiveBytes("zip", APack()))});
    ASSERT_EQ(report.rows.size(), 3u);
    EXPECT_EQ(report.rows[0].outcome, InstallOutcome::Withheld);
    EXPECT_EQ(report.rows[1].outcome, InstallOutcome::OtherVersion);
    EXPECT_EQ(Everywhere(rig), (std::vector<std::string>{"C:\\UT2004\\Textures\\Tarn.utx"}));
    EXPECT_TRUE(rig.files.FileBytes("C:\\UT2004\\Textures\\Tarn.utx") == other);

    // A write that fails part-way: the member written before it goes too.
    rig.files.RemoveFile("C:\\UT2004\\Textures\\Tarn.utx");
    rig.files.FailCall(ModelFileSystem::Op::Write, 2);
    report = rig.Install({rig.Download("TarnPack.zip", ArchiveBytes("zip", APack()))});
    EXPECT_EQ(report.rows[0].outcome, InstallOutcome::Failed);
    EXPECT_EQ(report.rows[1].outcome, InstallOutcome::Withheld);
    EXPECT_TRUE(Everywhere(rig).empty());

    // A file that came meanwhile, at the last step: what was put in place goes again.
    bool came = false;
    rig.ui.progress().OnAdvance([&](int) {
        if (came || !rig.files.FileExists("C:\\UT2004\\Textures\\Tarn.utx.tarnbrook-part")) return;
        rig.files.PutFile("C:\\UT2004\\Textures\\Tarn.utx", other);
        came = true;
    });
    report = rig.Install({rig.Download("TarnPack.zip", ArchiveBytes("zip", APack()))});
    EXPECT_EQ(report.rows[0].outcome, InstallOutcome::Withheld);
    EXPECT_EQ(report.rows[1].outcome, InstallOutcome::OtherVersion);
    EXPECT_EQ(Everywhere(rig), (std::vector<std::string>{"C:\\UT2004\\Textures\\Tarn.utx"}));
}

// The first engine's .uz, on its own and inside an archive: its package is placed by its own
// name; a damaged one is refused with the reason, and writes nothing.
TEST(ArchiveInstall, UzFilesInstallTheirPackages) {
    const std::string uz = UzFileOf("Tarn.utx", kTexture);
    InstallRig rig;
    InstallReport report = rig.Install({rig.Download("Tarn.utx.uz", uz)});
    ASSERT_EQ(report.rows.size(), 1u);
    EXPECT_EQ(report.rows[0].outcome, InstallOutcome::Installed) << report.rows[0].note;
    EXPECT_TRUE(rig.files.FileBytes("C:\\UT2004\\Textures\\Tarn.utx") == kTexture);

    InstallRig packed;
    report = packed.Install({packed.Download(
        "Pack.zip",
        ArchiveBytes("zip", {{"Pack/Maps/DM-Tarn.ut2.uz", UzFileOf("DM-Tarn.ut2", kMap)},
                             {"Pack/Textures/Tarn.utx", kTexture}}))});
    ASSERT_EQ(report.rows.size(), 2u);
    EXPECT_EQ(report.rows[0].outcome, InstallOutcome::Installed) << report.rows[0].note;
    EXPECT_TRUE(packed.files.FileBytes("C:\\UT2004\\Maps\\DM-Tarn.ut2") == kMap);

    InstallRig damaged;
    report = damaged.Install({damaged.Download("Tarn.utx.uz", uz.substr(0, uz.size() / 2))});
    ASSERT_EQ(report.rows.size(), 1u);
    EXPECT_EQ(report.rows[0].outcome, InstallOutcome::Damaged);
    EXPECT_NE(report.rows[0].note.find("it is no whole .uz file"), std::string::npos)
        << report.rows[0].note;
    EXPECT_TRUE(Everywhere(damaged).empty());
}

// A map pack zipped with macOS's Compress: an AppleDouble file of each file under __MACOSX,
// Finder's .DS_Store beside them. The map installs; the metadata stays in the archive.
TEST(ArchiveInstall, AnArchiveMadeOnAMacInstallsItsFiles) {
    const std::string appleDouble = std::string("\x00\x05\x16\x07\x00\x02\x00\x00", 8) +
                                    "Mac OS X        " + std::string(40, '\0');
    InstallRig rig;
    const InstallReport report = rig.Install({rig.Download(
        "MacPack.zip", ArchiveBytes("zip", {{"MacPack/Maps/DM-Tarn.ut2", kMap},
                                            {"__MACOSX/MacPack/Maps/._DM-Tarn.ut2", appleDouble},
                                            {"MacPack/.DS_Store", "Bud1 finder's own"},
                                            {"MacPack/Maps/._DM-Tarn.ut2", appleDouble}}))});
    ASSERT_EQ(report.rows.size(), 4u);
    EXPECT_EQ(report.rows[0].outcome, InstallOutcome::Installed) << report.rows[0].note;
    for (size_t i = 1; i < 4; ++i) {
        EXPECT_EQ(report.rows[i].outcome, InstallOutcome::Skipped) << report.rows[i].file;
        EXPECT_NE(report.rows[i].note.find("archiver's own metadata"), std::string::npos);
    }
    EXPECT_EQ(Everywhere(rig), (std::vector<std::string>{"C:\\UT2004\\Maps\\DM-Tarn.ut2"}));
}

// Two members of one download for one destination: the first is placed and the later ones
// are judged against it, never a false failure; a member under this program's part suffix is
// refused, and so is a name longer than the file system takes.
TEST(ArchiveInstall, MembersForOneDestinationAreJudgedAgainstTheFirst) {
    const std::string other = PackageBytes(128, kA, RandomBytes(4000));
    const struct {
        const char* name;
        std::vector<ArchivedFile> members;
        std::vector<InstallOutcome> outcomes;
        std::vector<std::string> installed;
        const char* note;  // a piece of the last row's note
    } cases[] = {
        {"a package and its .uz2",
         {{"Maps/DM-Tarn.ut2", kMap}, {"Redirect/DM-Tarn.ut2.uz2", Uz2Of(kMap)}},
         {InstallOutcome::Installed, InstallOutcome::AlreadyInstalled},
         {"C:\\UT2004\\Maps\\DM-Tarn.ut2"},
         "the same file as Pack.zip: Maps/DM-Tarn.ut2"},
        {"one name in two letter cases",
         {{"Maps/DM-Tarn.ut2", kMap}, {"maps/dm-tarn.UT2", kMap}},
         {InstallOutcome::Installed, InstallOutcome::AlreadyInstalled},
         {"C:\\UT2004\\Maps\\DM-Tarn.ut2"},
         "the same file as"},
        {"two versions for one place",
         {{"Maps/DM-Tarn.ut2", kMap}, {"Old/Maps/DM-Tarn.ut2", other}},
         {InstallOutcome::Withheld, InstallOutcome::OtherVersion},
         {},
         "Pack.zip: Maps/DM-Tarn.ut2 goes to the same place with other bytes"},
        // No kind of the game's: it stays in the archive, as another file does.
        {"a member under the part suffix",
         {{"Maps/DM-Tarn.ut2", kMap}, {"Maps/X.ut2.tarnbrook-part", kMap}},
         {InstallOutcome::Installed, InstallOutcome::Skipped},
         {"C:\\UT2004\\Maps\\DM-Tarn.ut2"},
         "holds packages, not files of this kind"},
        {"a name too long for the file system",
         {{"Maps/DM-Tarn.ut2", kMap}, {"Maps/" + std::string(300, 'L') + ".ut2", kMap}},
         {InstallOutcome::Withheld, InstallOutcome::Refused},
         {},
         "too long for the file system"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        InstallRig rig;
        const InstallReport report =
            rig.Install({rig.Download("Pack.zip", ArchiveBytes("zip", c.members))});
        ASSERT_EQ(report.rows.size(), c.outcomes.size());
        for (size_t i = 0; i < c.outcomes.size(); ++i)
            EXPECT_EQ(report.rows[i].outcome, c.outcomes[i]) << i << ": " << report.rows[i].note;
        EXPECT_NE(report.rows.back().note.find(c.note), std::string::npos)
            << report.rows.back().note;
        EXPECT_EQ(Everywhere(rig), c.installed);
        if (!c.installed.empty()) {
            EXPECT_TRUE(rig.files.FileBytes(c.installed[0]) == kMap);
        }
    }
}

TEST(ArchiveInstall, ACancelPartWayRemovesWhatTheDownloadWrote) {
    InstallRig rig;
    rig.ui.progress().OnAdvance([&](int) { rig.ui.progress().CancelNow(); });
    const InstallReport report =
        rig.Install({rig.Download("TarnPack.7z", ArchiveBytes("7zip", APack())),
                     rig.Download("Tarn.ogg", "OggS music")});
    EXPECT_TRUE(report.cancelled);
    ASSERT_EQ(report.rows.size(), 2u);  // the map was written, then the Cancel was seen
    EXPECT_EQ(report.rows[0].outcome, InstallOutcome::NotReached);
    EXPECT_EQ(report.rows[1].file, "Tarn.ogg");
    EXPECT_EQ(report.rows[1].outcome, InstallOutcome::NotReached);
    EXPECT_TRUE(Everywhere(rig).empty());
}

TEST(ArchiveInstall, BrokenEncryptedSplitAndBombArchivesAreRefusedWithAReason) {
    const std::string zip = ArchiveBytes("zip", APack());
    const std::string bomb = ArchiveBytes("zip", {{"Maps/DM-Big.ut2", std::string(40 << 20, 'x')}});
    const struct {
        const char* name;
        std::string bytes;
        InstallOutcome outcome;
        const char* why;
    } cases[] = {
        {"Cut.zip", zip.substr(0, zip.size() / 2), InstallOutcome::Damaged, "cannot be unpacked"},
        {"Cut.7z", ArchiveBytes("7zip", APack()).substr(0, 200), InstallOutcome::Damaged,
         "cannot be unpacked"},
        {"Garbage.rar", "Rar!\x1A\x07\x00 and then nothing", InstallOutcome::Damaged,
         "cannot be unpacked"},
        {"Locked.zip", ArchiveBytes("zip", APack(), "zip:encryption=zipcrypt", false, "password"),
         InstallOutcome::Refused, "encrypted"},
        {"Part1.rar", RarBytes(APack(), /*volume=*/true), InstallOutcome::Damaged, "several"},
        {"Bomb.zip", bomb, InstallOutcome::Refused, "more than 200 times"},
    };
    for (const auto& c : cases) {
        InstallRig rig;
        const InstallReport report = rig.Install({rig.Download(c.name, c.bytes)});
        ASSERT_FALSE(report.rows.empty()) << c.name;
        bool found = false;
        for (const InstallRow& row : report.rows)
            if (row.outcome == c.outcome && row.note.find(c.why) != std::string::npos) found = true;
        EXPECT_TRUE(found) << c.name << ": " << report.rows.back().note;
        for (const InstallRow& row : report.rows)
            EXPECT_NE(row.outcome, InstallOutcome::Installed) << c.name << ": " << row.file;
        EXPECT_TRUE(Everywhere(rig).empty()) << c.name;
    }
}

TEST(ArchiveInstall, InstallersAndArchivesInsideAreUnpackedOneLevelDeep) {
    const std::string installer = UmodBytes({
        {"System\\Manifest.int", "[Setup]\r\nLocalProduct=Tarn Pack\r\n"},
        {"Maps\\DM-Tarn.ut2", kMap},
    });
    const std::string inner = ArchiveBytes("zip", {{"Textures/Tarn.utx", kTexture}});
    const std::string deeper = ArchiveBytes("zip", {{"Deep.zip", inner}});
    InstallRig rig;
    const InstallReport report =
        rig.Install({rig.Download("Bundle.7z", ArchiveBytes("7zip", {{"Tarn.ut4mod", installer},
                                                                     {"Textures.zip", inner},
                                                                     {"Deeper.zip", deeper}}))});
    EXPECT_EQ(report.mods, (std::vector<std::string>{"Tarn Pack"}));
    ASSERT_EQ(report.rows.size(), 3u);
    EXPECT_EQ(report.rows[0].file, "Bundle.7z: Tarn.ut4mod: Maps\\DM-Tarn.ut2");
    EXPECT_EQ(report.rows[0].outcome, InstallOutcome::Installed);
    EXPECT_EQ(report.rows[1].file, "Bundle.7z: Textures.zip: Textures/Tarn.utx");
    EXPECT_EQ(report.rows[1].outcome, InstallOutcome::Installed);
    EXPECT_EQ(report.rows[2].outcome, InstallOutcome::Skipped);
    // The inner files unpacked beside the game folder are gone.
    EXPECT_EQ(Everywhere(rig), (std::vector<std::string>{"C:\\UT2004\\Maps\\DM-Tarn.ut2",
                                                         "C:\\UT2004\\Textures\\Tarn.utx"}));
}

TEST(ArchiveInstall, NamesInTheArchivesOwnCodePageAreShownRight) {
    InstallRig rig;
    // As an old zip tool writes it: no UTF-8 flag, the name's ä in code page 437 (0x84).
    std::string oem = ArchiveBytes("zip", {{"Maps/DM-K_se.ut2", kMap}});
    for (size_t at; (at = oem.find("DM-K_se")) != std::string::npos;) oem[at + 4] = '\x84';
    const InstallReport report =
        rig.Install({rig.Download("Oem.zip", oem),
                     rig.Download("Oem.rar", RarBytes({{"Textures\\K\x84se.utx", kTexture}}))});
    ASSERT_EQ(report.rows.size(), 2u);
    EXPECT_EQ(report.rows[0].file, "Oem.zip: Maps/DM-K\xC3\xA4se.ut2");
    EXPECT_EQ(report.rows[0].outcome, InstallOutcome::Installed) << report.rows[0].note;
    EXPECT_EQ(report.rows[1].file, "Oem.rar: Textures/K\xC3\xA4se.utx");
    EXPECT_EQ(report.rows[1].where, "C:\\UT2004\\Textures\\K\xC3\xA4se.utx");
}

}  // namespace
