// Package headers, the survey of the cache against the installed game, the report made of it
// and the selections built on it. Packages are a few dozen synthetic bytes.
#include <gtest/gtest.h>

#include "commands/index_loader.h"
#include "commands/package_selection.h"
#include "commands/survey_run.h"
#include "packages/package_header.h"
#include "packages/survey_report.h"
#include "platform/host/host_file_inspector.h"
#include "test_support.h"

namespace {

using Guid = std::array<uint32_t, 4>;

std::string Package(uint16_t version, const Guid& guid = {}) {
    return PackageBytes(version, guid);
}

const Guid kA{0x01234567, 0x89ABCDEF, 0x0F1E2D3C, 0x4B5A6978};
const Guid kB{0xDEADBEEF, 0x00000001, 0x00000002, 0x00000003};
const Guid kC{0x11111111, 0x22222222, 0x33333333, 0x44444444};

TEST(PackageHeader, ReadsTheIdentityFromTheFirstBytes) {
    EXPECT_EQ(GuidText(kA), "0123456789ABCDEF0F1E2D3C4B5A6978");
    struct Case {
        const char* name;
        std::string bytes;
        PackageHeader::Kind kind;
        uint16_t version;
        std::optional<Guid> guid;
    };
    const std::string current = Package(128, kA);
    const Case cases[] = {
        {"a current package", current, PackageHeader::Kind::Package, 128, kA},
        {"exactly the header", current.substr(0, 52), PackageHeader::Kind::Package, 128, kA},
        {"cut inside the GUID", current.substr(0, 51), PackageHeader::Kind::TooShort, 0, {}},
        {"cut before the GUID", current.substr(0, 36), PackageHeader::Kind::TooShort, 0, {}},
        {"an old package without GUID", Package(61), PackageHeader::Kind::Package, 61, {}},
        {"the last version without GUID",
         Package(67).substr(0, 36),
         PackageHeader::Kind::Package,
         67,
         {}},
        {"the first version with GUID", Package(68, kB), PackageHeader::Kind::Package, 68, kB},
        {"the tag alone", current.substr(0, 4), PackageHeader::Kind::TooShort, 0, {}},
        {"three bytes", current.substr(0, 3), PackageHeader::Kind::TooShort, 0, {}},
        {"empty", "", PackageHeader::Kind::TooShort, 0, {}},
        {"a text file",
         "[Cache]\r\nA=B\r\n" + std::string(60, ' '),
         PackageHeader::Kind::NotPackage,
         0,
         {}},
        {"the tag big-endian",
         "\x9E\x2A\x83\xC1" + current.substr(4),
         PackageHeader::Kind::NotPackage,
         0,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PackageHeader header = ParsePackageHeader(c.bytes);
        EXPECT_EQ(header.kind, c.kind);
        if (c.kind != PackageHeader::Kind::Package) continue;
        EXPECT_EQ(header.fileVersion, c.version);
        EXPECT_EQ(header.licenseeVersion, 29);
        EXPECT_EQ(header.guid, c.guid);
    }
}

constexpr char kGame[] = "C:\\UT2004\\";

class SurveyTest : public ::testing::Test, protected Fixture {
  protected:
    HostFileInspector inspector{files};
    SurveySources sources{files, inspector};

    SurveyTest() {
        for (const char* folder : {"Maps", "System", "Textures"})
            files.MakeFolder(std::string(kGame) + folder);
    }
    void Cached(const std::string& guid, const std::string& bytes) {
        files.PutFile(std::string(kGame) + "Cache\\" + guid + ".uxx", bytes);
    }
    void Installed(const std::string& path, const std::string& bytes) {
        files.PutFile(std::string(kGame) + path, bytes);
    }
    void Load(const std::vector<std::string>& entries) {
        std::vector<std::string> lines{"[Cache]"};
        lines.insert(lines.end(), entries.begin(), entries.end());
        files.PutFile(std::string(kGame) + "Cache\\cache.ini", IndexBytes(lines));
        LoadCacheIndex(state, platform, std::string(kGame) + "Cache\\cache.ini");
        ASSERT_TRUE(ui.boxes().empty());
    }
};

TEST_F(SurveyTest, EveryStateOfACachedPackage) {
    const std::string a = GuidText(kA), b = GuidText(kB), c = GuidText(kC);
    Cached(a, Package(128, kA));
    Installed("Maps\\DM-Same.ut2", Package(128, kA));
    Cached(b, Package(128, kB));
    Installed("Maps\\DM-Other.ut2", Package(128, kC));
    Cached(c, Package(128, kC));
    Cached("NOTAPACKAGE", "just some text, long enough to be read as a header at all");
    Cached("SHORT", Package(128, kA).substr(0, 40));
    Cached("OLDPACKAGE", Package(61));
    Cached("RENAMED", Package(128, kB));
    Cached("CASE", Package(128, kC));
    Installed("maps\\dm-case.UT2", Package(128, kC));  // Windows finds it whatever the case
    Cached("TEXTINSTALLED", Package(128, kA));
    Installed("System\\Notes.u", "a text file under a package's name");
    Cached("0000STRAY", Package(128, kB));
    files.PutFile(std::string(kGame) + "Cache\\lower.UXX", "x");
    files.PutFile(std::string(kGame) + "Cache\\notes.txt", "not a cached file");
    Load({a + "=DM-Same.ut2", b + "=DM-Other.ut2", c + "=Skin.utx", "GONE=Gone.u",
          "NOTAPACKAGE=Odd.u", "SHORT=Short.u", "OLDPACKAGE=Old.utx", "RENAMED=Renamed.u",
          "CASE=DM-Case.ut2", "TEXTINSTALLED=Notes.u", a + "=Readme.txt"});
    const std::vector<std::string> before = files.FilesUnder("C:\\");

    const std::vector<SurveyRow> rows = SurveyCache(sources, kGame, state.table);

    struct Expected {
        const char* name;
        const char* kind;
        PackageState state;
        const char* note;
    };
    const Expected expected[] = {
        {"DM-Same.ut2", "Maps", PackageState::SameInstalled, ""},
        {"DM-Other.ut2", "Maps", PackageState::OtherInstalled,
         "The installed package's GUID is 11111111222222223333333344444444."},
        {"Skin.utx", "Textures", PackageState::NotInstalled, ""},
        {"Gone.u", "System", PackageState::CachedMissing, ""},
        {"Odd.u", "System", PackageState::NotPackage, ""},
        {"Short.u", "System", PackageState::NotPackage, "Too short for a header."},
        {"Old.utx", "Textures", PackageState::NotInstalled, "Package version 61 has no GUID."},
        {"Renamed.u", "System", PackageState::NotInstalled,
         "The header's GUID DEADBEEF000000010000000200000003 is not the file's name."},
        {"DM-Case.ut2", "Maps", PackageState::SameInstalled,
         "The header's GUID 11111111222222223333333344444444 is not the file's name."},
        {"Notes.u", "System", PackageState::OtherInstalled, "The installed file is not a package."},
        {"Readme.txt", "None", PackageState::NotInstalled, ""},
        {"0000STRAY.uxx", "", PackageState::Unlisted, ""},
        {"lower.UXX", "", PackageState::Unlisted, ""},
    };
    ASSERT_EQ(rows.size(), std::size(expected));
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(rows[i].name, expected[i].name);
        EXPECT_EQ(rows[i].kind, expected[i].kind);
        EXPECT_EQ(StateText(rows[i].state), std::string(StateText(expected[i].state)));
        EXPECT_EQ(rows[i].note, expected[i].note);
        EXPECT_EQ(rows[i].entry, i < 11 ? static_cast<int>(i) : -1);
    }
    EXPECT_EQ(rows[0].size, Package(128, kA).size());
    EXPECT_EQ(rows[3].size, std::nullopt);
    EXPECT_EQ(rows[12].size, 1u);

    EXPECT_EQ(files.FilesUnder("C:\\"), before);  // nothing was changed
    EXPECT_EQ(files.changes().size(), 0u);

    // Select Already Installed: exactly the redundant copies; Select Not Installed: what Move
    // can put in place, not an unknown kind, and nothing else stays selected.
    list.SetSel(true, 2);
    list.SetSel(true, 4);
    SelectEntriesWhere(state.table, list, rows, IsAlreadyInstalled);
    EXPECT_EQ(list.selectedRows(), (std::vector<int>{0, 8}));
    SelectEntriesWhere(state.table, list, rows, CanBeInstalled);
    EXPECT_EQ(list.selectedRows(), (std::vector<int>{2, 6, 7}));
}

// An ending in capitals names the same kind: the installed copy is found and compared, and a
// package not yet installed is one Move can install.
TEST_F(SurveyTest, EndingsInCapitalsHaveTheirKind) {
    const std::string a = GuidText(kA), b = GuidText(kB);
    Cached(a, Package(128, kA));
    Installed("Maps\\Big.UT2", Package(128, kA));
    Cached(b, Package(128, kB));
    Load({a + "=Big.UT2", b + "=Tex.Utx"});
    const std::vector<SurveyRow> rows = SurveyCache(sources, kGame, state.table);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].kind, "Maps");
    EXPECT_EQ(StateText(rows[0].state), std::string(StateText(PackageState::SameInstalled)));
    EXPECT_EQ(rows[1].kind, "Textures");
    EXPECT_EQ(StateText(rows[1].state), std::string(StateText(PackageState::NotInstalled)));
    SelectEntriesWhere(state.table, list, rows, IsAlreadyInstalled);
    EXPECT_EQ(list.selectedRows(), (std::vector<int>{0}));
    SelectEntriesWhere(state.table, list, rows, CanBeInstalled);
    EXPECT_EQ(list.selectedRows(), (std::vector<int>{1}));
}

// Music carries no GUID, nor does a package older than version 68: each is known by its size
// and bytes, so that Select Not Installed picks the music Move can install. An installed file
// that cannot be read is unreadable, and a folder in the package's place is its own state.
TEST_F(SurveyTest, FilesWithoutGuidAreComparedByTheirBytes) {
    const std::string song = "OggS" + std::string(70000, 's');
    Cached("S1", song);
    Cached("S2", song);
    Installed("Music\\Same.ogg", song);
    Cached("S3", song);
    Installed("Music\\Other.ogg", "OggS" + std::string(70000, 't'));  // same size
    Cached("S4", song);
    Installed("Music\\Longer.ogg", song + "x");
    Cached("OLD", Package(61));
    Installed("Textures\\Old.utx", Package(61));
    Cached("H1", Package(128, kA));
    Installed("Maps\\DM-Held.ut2", Package(128, kA));
    files.HoldOpen(std::string(kGame) + "Maps\\DM-Held.ut2");
    Cached("F1", Package(128, kB));
    files.MakeFolder(std::string(kGame) + "Maps\\DM-Folder.ut2");
    Cached("N1", "no package");
    Load({"S1=New.ogg", "S2=Same.ogg", "S3=Other.ogg", "S4=Longer.ogg", "OLD=Old.utx",
          "H1=DM-Held.ut2", "F1=DM-Folder.ut2", "N1=Readme.txt"});
    const std::vector<SurveyRow> rows = SurveyCache(sources, kGame, state.table);
    files.Release(std::string(kGame) + "Maps\\DM-Held.ut2");

    const PackageState expected[] = {
        PackageState::NotInstalled,   PackageState::SameFile,   PackageState::OtherFile,
        PackageState::OtherFile,      PackageState::SameFile,   PackageState::Unreadable,
        PackageState::FolderInTheWay, PackageState::NotPackage,
    };
    ASSERT_EQ(rows.size(), std::size(expected));
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(StateText(rows[i].state), std::string(StateText(expected[i]))) << rows[i].name;
    EXPECT_EQ(rows[5].note, "The installed file cannot be read.");
    EXPECT_EQ(CellText(rows[7], SurveyColumn::Kind), "\xE2\x80\x94");

    SelectEntriesWhere(state.table, list, rows, IsAlreadyInstalled);
    EXPECT_EQ(list.selectedRows(), (std::vector<int>{1, 4}));
    SelectEntriesWhere(state.table, list, rows, CanBeInstalled);
    EXPECT_EQ(list.selectedRows(), (std::vector<int>{0}));
    EXPECT_EQ(SummaryLine(rows).rfind("8 entries: 2 already installed (same file); 2 other file "
                                      "installed; 1 not installed; 1 with a folder in its place; "
                                      "1 not a package; 1 unreadable; ",
                                      0),
              0u)
        << SummaryLine(rows);
}

TEST_F(SurveyTest, TheReportAsTextSummaryAndSortedColumns) {
    const std::string a = GuidText(kA);
    Cached(a, Package(128, kA) + std::string(2000, 'z'));
    Installed("Maps\\DM-Same.ut2", Package(128, kA));
    Cached("B", Package(128, kB));
    Cached("STRAY", "tab\there");
    Load({a + "=DM-Same.ut2", "B=Tex\tTab.utx", "GONE=Gone.u"});
    std::vector<SurveyRow> rows = SurveyCache(sources, kGame, state.table);

    const std::string bigSize = std::to_string(Package(128, kA).size() + 2000);
    EXPECT_EQ(ReportText(rows),
              "Name\tKind\tSize\tState\tNote\r\n"
              "DM-Same.ut2\tMaps\t" +
                  bigSize +
                  "\tInstalled, same version\t\r\n"
                  "Tex Tab.utx\tTextures\t" +
                  std::to_string(Package(128, kB).size()) +
                  "\tNot installed\tThe header's GUID DEADBEEF000000010000000200000003 is "
                  "not the file's name.\r\n"
                  "Gone.u\tSystem\t\tCached file missing\t\r\n"
                  "STRAY.uxx\t\t8\tNot listed in cache.ini\t\r\n");
    EXPECT_EQ(SummaryLine(rows),
              "3 entries: 1 already installed (same version); 1 not installed; 1 cached file "
              "missing; 1 cached file not listed; 2 KB in the cache.");

    SortRows(rows, SurveyColumn::Size, true);
    EXPECT_EQ(rows.front().name, "Gone.u");  // no size comes first
    EXPECT_EQ(rows.back().name, "DM-Same.ut2");
    SortRows(rows, SurveyColumn::Name, false);
    EXPECT_EQ(rows.front().name, "Tex\tTab.utx");
    EXPECT_EQ(rows.back().name, "DM-Same.ut2");
    EXPECT_EQ(SizeText(17), "17 bytes");
    EXPECT_EQ(SizeText(1536), "2 KB");
    EXPECT_EQ(SizeText(5 * 1024 * 1024 + 1024 * 1024 / 2), "5.5 MB");
}

TEST_F(SurveyTest, ASurveyStopsWhenAsked) {
    for (int i = 0; i < 5; ++i) Cached("G" + std::to_string(i), Package(128, kA));
    Cached("STRAY", "x");
    Load({"G0=A.u", "G1=B.u", "G2=C.u", "G3=D.u", "G4=E.u"});
    int seen = 0;
    const std::vector<SurveyRow> rows = SurveyCache(
        sources, kGame, state.table,
        [](void* context, int done, int) { return ++*static_cast<int*>(context), done < 2; },
        &seen);
    EXPECT_EQ(rows.size(), 2u);
    EXPECT_EQ(seen, 2);
}

TEST_F(SurveyTest, TheWindowsSurveyRunsBehindTheProgressWindowAndCancels) {
    for (int i = 0; i < 3; ++i) Cached("G" + std::to_string(i), Package(128, kA));
    Load({"G0=A.u", "G1=B.u", "G2=C.u"});
    const std::optional<std::vector<SurveyRow>> rows = RunSurvey(state, platform, inspector);
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->size(), 3u);
    EXPECT_EQ(ui.progressCaptions(), (std::vector<std::string>{"Checking Installed Packages"}));
    EXPECT_EQ(ui.progress().begun(), (std::vector<std::string>{"A.u", "B.u", "C.u"}));
    ui.progress().CancelDuring(1);
    EXPECT_FALSE(RunSurvey(state, platform, inspector));

    Fixture nothing;
    HostFileInspector none{nothing.files};
    EXPECT_FALSE(RunSurvey(nothing.state, nothing.platform, none));
    EXPECT_EQ(nothing.ui.boxes().back().text, kNothingLoadedMessage);
}

}  // namespace
