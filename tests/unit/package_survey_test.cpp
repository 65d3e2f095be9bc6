// Package headers, the survey of the cache against the installed game, the report made of it
// and the selections built on it. Packages are a few dozen synthetic bytes.
#include <gtest/gtest.h>
#include <unistd.h>

#include "cache/cache_key.h"
#include "commands/index_loader.h"
#include "commands/package_selection.h"
#include "commands/survey_run.h"
#include "files/first_bytes.h"
#include "packages/package_header.h"
#include "packages/survey_report.h"
#include "test_support.h"
#include "tests/model/model_file_inspector.h"
#include "tests/support/package_fixture.h"

namespace {

using Guid = std::array<uint32_t, 4>;

// Shorthand over PackageBytes for tests that care about the GUID, the body or the generations. Its
// packages carry licensee version 29, and the body length sets the file size, so two packages
// alike but for the body letter are equally large. Tests that need another licensee, or a GUID in
// the heritage table, call PackageFixture instead.
std::string Package(uint16_t version, const Guid& guid = {},
                    const std::string& body = std::string(20, 'x'), uint32_t generations = 1) {
    return PackageBytes(version, guid, body, generations);
}

// The leading zero digit and the small words of the next GUID show that GuidText pads each of the
// four numbers to eight digits: without padding, two GUIDs could give the same text and a key
// would no longer have 32 digits.
const Guid kA{0x01234567, 0x89ABCDEF, 0x0F1E2D3C, 0x4B5A6978};
const Guid kB{0xDEADBEEF, 0x00000001, 0x00000002, 0x00000003};
const Guid kC{0x11111111, 0x22222222, 0x33333333, 0x44444444};

// Changes the letters A to Z alone, whatever the locale, and leaves digits and hyphens as they
// are. It works on its own copy, so the caller's key keeps its case.
std::string AsciiLowercased(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// The cache key of a package as the game writes it: GUID, hyphen, generation count.
std::string Key(const Guid& guid, uint32_t generations = 1) {
    // Key(kA, 2) gives "0123456789ABCDEF0F1E2D3C4B5A6978-2". The count is the one the file name
    // claims; it is not taken from a package, so a test can make the name and the header disagree.
    return GuidText(guid) + "-" + std::to_string(generations);
}

TEST(PackageHeader, ReadsTheIdentityFromTheFirstBytes) {
    EXPECT_EQ(GuidText(kA), "0123456789ABCDEF0F1E2D3C4B5A6978");
    struct Case {
        const char* name;
        std::string bytes;
        PackageHeader::Kind kind;
        uint16_t version;
        std::optional<Guid> guid;
        std::optional<uint32_t> generations;
    };
    // Seven generations, so that a count read from the wrong place or left at a default of 1 shows
    // up.
    const std::string current = PackageBytes(128, kA, "body", 7);
    // The sizes follow the header's layout. The first 36 bytes are common to all versions; from
    // version 68 on the GUID takes bytes 36 to 51 and the generation count 52 to 55, so 56 bytes
    // are enough and 55 are not. Before 68, the count and offset of the heritage table stand there
    // instead and end at byte 44.
    const Case cases[] = {
        {"a current package", current, PackageHeader::Kind::Package, 128, kA, 7},
        {"exactly the header", current.substr(0, 56), PackageHeader::Kind::Package, 128, kA, 7},
        {"cut inside the generation count",
         current.substr(0, 55),
         PackageHeader::Kind::TooShort,
         0,
         {},
         {}},
        {"cut inside the GUID", current.substr(0, 51), PackageHeader::Kind::TooShort, 0, {}, {}},
        {"cut before the GUID", current.substr(0, 36), PackageHeader::Kind::TooShort, 0, {}, {}},
        {"an old package without GUID", Package(61), PackageHeader::Kind::Package, 61, {}, {}},
        {"the last version without GUID in its header",
         Package(67).substr(0, 44),
         PackageHeader::Kind::Package,
         67,
         {},
         {}},
        {"cut inside the heritage table's place",
         Package(67).substr(0, 40),
         PackageHeader::Kind::TooShort,
         0,
         {},
         {}},
        {"the first version with GUID", Package(68, kB), PackageHeader::Kind::Package, 68, kB, 1},
        {"the tag alone", current.substr(0, 4), PackageHeader::Kind::TooShort, 0, {}, {}},
        {"three bytes", current.substr(0, 3), PackageHeader::Kind::TooShort, 0, {}, {}},
        {"empty", "", PackageHeader::Kind::TooShort, 0, {}, {}},
        {"a text file",
         "[Cache]\r\nA=B\r\n" + std::string(60, ' '),
         PackageHeader::Kind::NotPackage,
         0,
         {},
         {}},
        {"the tag big-endian",
         "\x9E\x2A\x83\xC1" + current.substr(4),
         PackageHeader::Kind::NotPackage,
         0,
         {},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PackageHeader header = ParsePackageHeader(c.bytes);
        EXPECT_EQ(header.kind, c.kind);
        // For other kinds the kind is the whole answer. The zeros and empty values in their cases
        // only fill the struct and are not compared.
        if (c.kind != PackageHeader::Kind::Package) continue;
        EXPECT_EQ(header.fileVersion, c.version);
        EXPECT_EQ(header.licenseeVersion, 29);
        EXPECT_EQ(header.guid, c.guid);
        EXPECT_EQ(header.generations, c.generations);
    }
}

// The first engine's packages: before version 68 the GUID is the last of the heritage table,
// which the game writes after the export table; from 68 on it is in the header, whatever the
// licensee (0 for the first engine's games, 227 for Unreal 227).
TEST(PackageHeader, FirstEnginePackagesKeepTheirGuidInTheHeritageTable) {
    struct Case {
        uint16_t version;
        uint16_t licensee;
        uint32_t generations;
    };
    // Both sides of the change at version 68, with different generation counts so that the last
    // GUID of a heritage table is not always also its first.
    const Case cases[] = {{61, 0, 1}, {62, 0, 3}, {63, 0, 2}, {66, 0, 1},
                          {67, 0, 4}, {68, 0, 1}, {69, 0, 2}, {68, 227, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        Fixture f;
        const std::string bytes =
            PackageFixture(c.version, kB, std::string(40, 'b'), c.generations, c.licensee);
        f.files.PutFile("C:\\P.u", bytes);
        std::unique_ptr<ReadableFile> file = f.files.OpenForReading("C:\\P.u");
        std::string head(kPackageHeaderBytes, '\0');
        // Cut to what was really read: a file shorter than the header would otherwise leave NUL
        // bytes at the end, which the parser would take for header fields.
        head.resize(ReadFull(*file, head.data(), head.size()));
        PackageHeader header = ParsePackageHeader(head);
        EXPECT_EQ(header.licenseeVersion, c.licensee);
        EXPECT_EQ(PackageDamage(header, bytes.size()), std::nullopt);
        if (c.version >= 68) {
            EXPECT_EQ(header.guid, kB);
            // With the GUID already in the header there is no heritage table to read, and the call
            // reports that by returning false.
            EXPECT_FALSE(ReadHeritageGuid(*file, header, head.size()));
            continue;
        }
        // The fixture writes one heritage GUID for each generation. Until the table is read the
        // header has no GUID, which tells the caller that ReadHeritageGuid is needed.
        EXPECT_EQ(header.heritage.count, c.generations);
        EXPECT_EQ(header.guid, std::nullopt);
        // The last argument is where the file stands, here just behind the bytes read for the
        // header. The call has to go to the table and come back to that place, or a caller that
        // reads on would lose or repeat bytes.
        ASSERT_TRUE(ReadHeritageGuid(*file, header, head.size()));
        EXPECT_EQ(header.guid, kB);
        // The file reads on where it stood.
        EXPECT_EQ(head + ReadToEnd(*file), bytes);
        // A table cut off is damage, and its GUID cannot be read.
        PackageHeader cut = ParsePackageHeader(head);
        // The heritage table is the last thing in these files, so a single missing byte already
        // cuts it.
        EXPECT_NE(PackageDamage(cut, bytes.size() - 1), std::nullopt);
        // Eight bytes less leave half of the last 16-byte GUID. The header parsed from the whole
        // file still points at the full table, so the failure has to come from the read itself.
        f.files.PutFile("C:\\Cut.u", bytes.substr(0, bytes.size() - 8));
        std::unique_ptr<ReadableFile> short_ = f.files.OpenForReading("C:\\Cut.u");
        // Nothing has been read from this file yet, so it stands at 0. After the failed read the
        // GUID must still be empty: a half-filled one would be compared as if it were real.
        EXPECT_FALSE(ReadHeritageGuid(*short_, cut, 0));
        EXPECT_EQ(cut.guid, std::nullopt);
    }
}

// A package is damaged when by its header a table lies past its end: every prefix of a whole
// package that cuts into its tables, and none that is whole.
TEST(PackageHeader, TablesPastTheEndAreDamage) {
    // The 500 bytes of body lie between the names and the import table, which leaves room to cut
    // the file in each part.
    const std::string whole = PackageBytes(128, kA, std::string(500, 'b'), 3);
    const PackageHeader header = ParsePackageHeader(whole);
    EXPECT_EQ(PackageDamage(header, whole.size()), std::nullopt);
    EXPECT_EQ(PackageDamage(ParsePackageHeader(Package(61)), Package(61).size()), std::nullopt);
    struct Case {
        const char* name;
        size_t size;
        const char* table;
    };
    // The parts follow each other as generations, names, body, imports, exports, and the message
    // names the first one that does not fit. At 300 bytes both the import and the export table are
    // out of reach, and the import table is told. At 60 bytes the 56 bytes of header are still
    // whole, so the package is recognised and then found damaged.
    const Case cases[] = {
        {"the last byte gone", whole.size() - 1, "export table"},
        {"cut in the body", 300, "import table"},
        {"cut in the names", 85, "name table"},
        {"cut in the generations", 60, "list of generations"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The size is passed apart from the bytes parsed, because a caller reads just the start of
        // a package and takes the length from the file.
        const std::optional<std::string> damage =
            PackageDamage(ParsePackageHeader(whole.substr(0, c.size)), c.size);
        ASSERT_TRUE(damage);
        EXPECT_NE(damage->find(c.table), std::string::npos) << *damage;
        EXPECT_NE(damage->find("the file has " + std::to_string(c.size) + " bytes"),
                  std::string::npos)
            << *damage;
    }
    // A count far past any file, as a stray header gives: no overflow, damage.
    std::string huge = whole;
    // Bytes 20 to 23 hold the number of exports, which becomes 4294967295. Multiplied by the size
    // of an entry in 32 bits it would wrap round to a small number and the table could seem to
    // fit.
    huge[20] = huge[21] = huge[22] = huge[23] = '\xFF';
    EXPECT_TRUE(PackageDamage(ParsePackageHeader(huge), huge.size()));
}

TEST(CacheKey, GuidAndGenerationCount) {
    struct Case {
        const char* key;
        const char* guid;
        std::optional<uint32_t> generations;
    };
    // A key is split only when exactly 32 characters stand before the hyphen and nothing but
    // digits, at least one, after it. Otherwise the whole text stays as the GUID part and there is
    // no count: with 31 digits, "-22" remains part of it. The letter case of the key is kept.
    const Case cases[] = {
        {"77C5FE37436E3AA55D7AA28CF9F82818-2", "77C5FE37436E3AA55D7AA28CF9F82818", 2},
        {"77c5fe37436e3aa55d7aa28cf9f82818-42", "77c5fe37436e3aa55d7aa28cf9f82818", 42},
        {"77C5FE37436E3AA55D7AA28CF9F82818", "77C5FE37436E3AA55D7AA28CF9F82818", {}},
        {"77C5FE37436E3AA55D7AA28CF9F82818-", "77C5FE37436E3AA55D7AA28CF9F82818-", {}},
        {"77C5FE37436E3AA55D7AA28CF9F82818-2x", "77C5FE37436E3AA55D7AA28CF9F82818-2x", {}},
        {"77C5FE37436E3AA55D7AA28CF9F8281-22", "77C5FE37436E3AA55D7AA28CF9F8281-22", {}},
        {"GONE", "GONE", {}},
        {"", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const CacheKey key = ParseCacheKey(c.key);
        EXPECT_EQ(key.guid, c.guid);
        EXPECT_EQ(key.generations, c.generations);
    }
}

// Ends in a backslash, because the helpers and SurveyCache's callers here append names to it
// directly.
constexpr char kGame[] = "C:\\UT2004\\";

// A game folder with an empty cache for each test. A test puts files in place with Cached and
// Installed, lists the cached ones with Load, then runs the survey over state.table. The rows can
// go on to SelectEntriesWhere, whose result is read from the list.
class SurveyTest : public ::testing::Test, protected Fixture {
  protected:
    // Members are built in the order they are declared, after the base Fixture. The inspector
    // refers to the fixture's files and the sources refer to both, so this order must stay.
    ModelFileInspector inspector{files};
    SurveySources sources{files, inspector};

    // The folders exist even when a test installs nothing in them; the test with links asks for
    // their host paths before it puts anything there.
    SurveyTest() {
        for (const char* folder : {"Maps", "System", "Textures"})
            files.MakeFolder(std::string(kGame) + folder);
    }
    // The name may be any text, not just a GUID. The file is not listed in the index by this:
    // without a line given to Load it is a stray file.
    void Cached(const std::string& guid, const std::string& bytes) {
        files.PutFile(std::string(kGame) + "Cache\\" + guid + ".uxx", bytes);
    }
    void Installed(const std::string& path, const std::string& bytes) {
        files.PutFile(std::string(kGame) + path, bytes);
    }
    // Each entry is "key=file name", and their order here is the order of the table and so of the
    // survey's rows. A message box would mean that loading complained. The assertion ends Load
    // alone, not the test that called it.
    void Load(const std::vector<std::string>& entries) {
        std::vector<std::string> lines{"[Cache]"};
        lines.insert(lines.end(), entries.begin(), entries.end());
        files.PutFile(std::string(kGame) + "Cache\\cache.ini", IndexBytes(lines));
        LoadCacheIndex(state, platform, std::string(kGame) + "Cache\\cache.ini");
        ASSERT_TRUE(ui.boxes().empty());
    }
};

// Four numbers in a row: G(4) is {4, 5, 6, 7} and G(5) is {5, 6, 7, 8}. Neighbours share words but
// differ as a whole, so comparing a part of the GUID would not be enough.
Guid G(uint32_t n) {
    return {n, n + 1, n + 2, n + 3};
}

TEST_F(SurveyTest, EveryStateOfACachedPackage) {
    const std::string body(3000, 'b');
    const std::string same = Package(128, kA, body, 2);
    Cached(Key(kA, 2), same);
    Installed("Maps\\DM-Same.ut2", same);
    Cached(Key(kB), Package(128, kB));
    Installed("Maps\\DM-Other.ut2", Package(128, kC));
    Cached(Key(kC), Package(128, kC));
    Cached(Key(G(4)), "just some text, long enough to be read as a header at all, and more");
    // The first 40 bytes carry the tag and the version but end inside the GUID, so the row has a
    // note that sets it apart from plain text.
    Cached(Key(G(5)), Package(128, G(5)).substr(0, 40));
    // Version 61 keeps its GUID in the heritage table. The row is expected without a note, which
    // holds only if the survey reads that table and finds the GUID of the key.
    Cached(Key(G(6)), PackageFixture(61, G(6), std::string(20, 'x'), 1, 0));
    Cached(Key(G(7)), Package(128, kB));  // a key that is not its header's
    const std::string cased = Package(128, G(8));
    Cached(AsciiLowercased(Key(G(8))), cased);
    Installed("maps\\dm-case.UT2", cased);  // Windows finds it whatever the case
    Cached(Key(G(9)), Package(128, G(9)));
    Installed("System\\Notes.u", "a text file under a package's name");
    // The same GUID is not the same file: an installed copy cut short, a server's stripped
    // copy, one of fewer generations, and one as large with other bytes.
    const std::string whole = Package(128, G(10), body);
    Cached(Key(G(10)), whole);
    Installed("Maps\\DM-Cut.ut2", whole.substr(0, 2000));
    Cached(Key(G(11)), Package(128, G(11), body));
    Installed("Maps\\DM-Stripped.ut2", Package(128, G(11), "stripped"));
    Cached(Key(G(12), 42), Package(128, G(12), body, 42));
    // A generation takes 8 bytes in the header. The 16 characters added to the body make up for
    // the two generations fewer, so both files are equally large and the count alone tells which
    // is older.
    Installed("Maps\\DM-Older.ut2", Package(128, G(12), body + "0123456789012345", 40));
    Cached(Key(G(13)), Package(128, G(13), body));
    Installed("Maps\\DM-Twin.ut2", Package(128, G(13), std::string(3000, 'c')));
    // The header is that of G(10) while the key says G(14). The damage is what the row tells,
    // ahead of the GUID that does not match.
    Cached(Key(G(14)), whole.substr(0, 2500));  // a download cut short
    Cached(Key(G(15), 2), Package(128, G(15), body, 3));
    Cached("0000STRAY", Package(128, kB));
    files.PutFile(std::string(kGame) + "Cache\\lower.UXX", "x");
    files.PutFile(std::string(kGame) + "Cache\\notes.txt", "not a cached file");
    // The key of kA is listed twice, under a map's name and as Readme.txt. The same cached bytes
    // give different rows, since the kind and the installed path come from the listed name. G(3)
    // has a line but no file.
    Load({Key(kA, 2) + "=DM-Same.ut2", Key(kB) + "=DM-Other.ut2", Key(kC) + "=Skin.utx",
          Key(G(3)) + "=Gone.u", Key(G(4)) + "=Odd.u", Key(G(5)) + "=Short.u",
          Key(G(6)) + "=Old.utx", Key(G(7)) + "=Renamed.u",
          AsciiLowercased(Key(G(8))) + "=DM-Case.ut2", Key(G(9)) + "=Notes.u",
          Key(kA, 2) + "=Readme.txt", Key(G(10)) + "=DM-Cut.ut2", Key(G(11)) + "=DM-Stripped.ut2",
          Key(G(12), 42) + "=DM-Older.ut2", Key(G(13)) + "=DM-Twin.ut2",
          Key(G(14)) + "=DM-Broken.ut2", Key(G(15), 2) + "=DM-Count.ut2"});
    // Taken after all files are in place, so that a difference later can come only from the
    // survey.
    const std::vector<std::string> before = files.FilesUnder("C:\\");

    const std::vector<SurveyRow> rows = SurveyCache(sources, kGame, GameLayout(), state.table);

    struct Expected {
        const char* name;
        const char* kind;
        PackageState state;
        std::string note;
    };
    // The import table ends 12 bytes before the end of the whole package, behind which the export
    // table stands; hence the size less 12 in the notes on the cut copies.
    const Expected expected[] = {
        {"DM-Same.ut2", "Maps", PackageState::SameInstalled, ""},
        {"DM-Other.ut2", "Maps", PackageState::OtherInstalled,
         "The installed package's GUID is 11111111222222223333333344444444."},
        {"Skin.utx", "Textures", PackageState::NotInstalled, ""},
        {"Gone.u", "System", PackageState::CachedMissing, ""},
        {"Odd.u", "System", PackageState::NotPackage, ""},
        {"Short.u", "System", PackageState::NotPackage, "Too short for a header."},
        {"Old.utx", "Textures", PackageState::NotInstalled, ""},
        {"Renamed.u", "System", PackageState::NotInstalled,
         "The header's GUID DEADBEEF000000010000000200000003 is not the file's name."},
        {"DM-Case.ut2", "Maps", PackageState::SameInstalled, ""},
        {"Notes.u", "System", PackageState::OtherInstalled, "The installed file is not a package."},
        {"Readme.txt", "None", PackageState::NotInstalled, ""},
        {"DM-Cut.ut2", "Maps", PackageState::SameGuidOtherFile,
         "The installed copy is damaged: its import table reaches past its end: it needs at "
         "least " +
             std::to_string(whole.size() - 12) + " bytes, the file has 2000 bytes."},
        {"DM-Stripped.ut2", "Maps", PackageState::SameGuidOtherFile,
         "The installed copy is " + std::to_string(Package(128, G(11), "stripped").size()) +
             " bytes, the cached one " + std::to_string(whole.size()) + " bytes."},
        {"DM-Older.ut2", "Maps", PackageState::SameGuidOtherFile,
         "The installed copy has 40 generations, the cached one 42: the cached one is newer."},
        {"DM-Twin.ut2", "Maps", PackageState::SameGuidOtherFile,
         "The installed copy is as large but holds other bytes."},
        {"DM-Broken.ut2", "Maps", PackageState::Damaged,
         "The cached package is damaged: its import table reaches past its end: it needs at "
         "least " +
             std::to_string(whole.size() - 12) + " bytes, the file has 2500 bytes."},
        {"DM-Count.ut2", "Maps", PackageState::NotInstalled,
         "The header counts 3 generations, the file's name 2."},
        {"0000STRAY.uxx", "", PackageState::Unlisted, ""},
        {"lower.UXX", "", PackageState::Unlisted, ""},
    };
    // The 17 listed entries come first, in index order, and the two stray files after them. A
    // stray row has entry -1, as there is no line of the table to select; notes.txt gives no row
    // at all.
    constexpr size_t kEntries = 17;
    ASSERT_EQ(rows.size(), std::size(expected));
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(rows[i].name, expected[i].name);
        EXPECT_EQ(rows[i].kind, expected[i].kind);
        // Comparing the texts makes a failure readable, and the std::string makes it a comparison
        // of characters, not of pointers.
        EXPECT_EQ(StateText(rows[i].state), std::string(StateText(expected[i].state)));
        EXPECT_EQ(rows[i].note, expected[i].note);
        EXPECT_EQ(rows[i].entry, i < kEntries ? static_cast<int>(i) : -1);
    }
    EXPECT_EQ(rows[0].size, same.size());
    EXPECT_EQ(rows[0].generations, 2u);
    EXPECT_EQ(rows[3].size, std::nullopt);
    EXPECT_EQ(rows[kEntries + 1].size, 1u);

    EXPECT_EQ(files.FilesUnder("C:\\"), before);  // nothing was changed
    EXPECT_EQ(files.changes().size(), 0u);

    // Select Already Installed: exactly the copies installed byte for byte, never one whose
    // installed twin is cut short, stripped or older; Select Not Installed: what Move can put
    // in place, not an unknown kind or a damaged download, and nothing else stays selected.
    list.SetSel(true, 2);
    // Row 4, which is not a package, fits neither condition. It must be gone from the selection
    // afterwards, so SelectEntriesWhere replaces what was selected and does not add to it.
    list.SetSel(true, 4);
    SelectEntriesWhere(state.table, list, rows, IsRedundantCopy);
    EXPECT_EQ(list.selectedRows(), (std::vector<int>{0, 8}));
    SelectEntriesWhere(state.table, list, rows, CanBeInstalled);
    // Skin.utx, Old.utx, Renamed.u and DM-Count.ut2. A header that disagrees with the key does not
    // prevent an install; Readme.txt, in row 10, is left out for having no folder to go to.
    EXPECT_EQ(list.selectedRows(), (std::vector<int>{2, 6, 7, 16}));
}

// A name cached in several versions is marked on each of its rows, and Select Not Installed
// takes one: the one with the most generations, else the one listed last.
TEST_F(SurveyTest, SeveralVersionsOfOneName) {
    Cached(Key(G(1)), Package(128, G(1)));
    Cached(Key(G(2)), Package(128, G(2)));
    Cached(Key(G(3), 5), Package(128, G(3), "new", 5));
    Cached(Key(G(4), 2), Package(128, G(4), "old", 2));
    // Nine generations but cut to 300 bytes, so it is damaged. Chosen by count alone, it would win
    // over the whole package of the same name with one generation.
    Cached(Key(G(5), 9), Package(128, G(5), std::string(500, 'x'), 9).substr(0, 300));
    Cached(Key(G(6), 1), Package(128, G(6), "whole", 1));
    Cached(Key(G(7)), Package(128, G(7)));
    // The versions of a name are kept apart in the list, and DM-Twice is spelled in two letter
    // cases, so they have to be gathered by name regardless of case and not by neighbouring lines.
    Load({Key(G(1)) + "=DM-Twice.ut2", Key(G(3), 5) + "=Tex.utx", Key(G(7)) + "=Once.u",
          Key(G(2)) + "=dm-twice.UT2", Key(G(4), 2) + "=Tex.utx", Key(G(5), 9) + "=Cut.u",
          Key(G(6), 1) + "=Cut.u", Key(G(7)) + "=Once.u"});
    const std::vector<SurveyRow> rows = SurveyCache(sources, kGame, GameLayout(), state.table);
    ASSERT_EQ(rows.size(), 8u);
    // Versions are counted by different keys under one name. Once.u stands in rows 2 and 7 with
    // the same key and therefore counts 1, and both rows may be selected.
    const int versions[] = {2, 2, 1, 2, 2, 2, 2, 1};  // one key twice is one version
    for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i].versions, versions[i]) << i;
    EXPECT_EQ(rows[0].note, "One of 2 cached versions of this name.");
    EXPECT_EQ(rows[3].note,
              "One of 2 cached versions of this name; Select Not Installed takes "
              "this one.");
    SelectEntriesWhere(state.table, list, rows, CanBeInstalled);
    // The later of equal generations, the most generations, and the whole one beside a
    // damaged one of more generations; a name listed twice under one key is one version.
    EXPECT_EQ(list.selectedRows(), (std::vector<int>{1, 2, 3, 6, 7}));
    // DM-Twice.ut2, Tex.utx and Cut.u: names are counted here, not the six rows they fill.
    EXPECT_NE(SummaryLine(rows).find("; 3 names cached in more than one version; "),
              std::string::npos)
        << SummaryLine(rows);
}

// Some servers install a map as a link to its cached file. The installed path then holds the
// cached bytes because it is that file: it is the only copy, never redundant, never selected
// for Delete; a copy of the same bytes beside it still is redundant.
TEST_F(SurveyTest, ALinkToTheCachedFileIsTheOnlyCopy) {
    const std::string map = Package(128, G(1), std::string(2000, 'm'), 2);
    Cached(Key(G(1), 2), map);
    Cached(Key(G(2), 2), Package(128, G(2)));
    Cached(Key(G(3), 2), Package(128, G(3)));
    Installed("Textures\\Copy.utx", Package(128, G(3)));
    // Gives the real path behind a game path, for the system calls below. The result is used
    // without a check, so the path must exist; that is why the links are built from the path of
    // their folder and a name added to it.
    const auto host = [&](const std::string& path) { return *files.HostPath(kGame + path); };
    ASSERT_EQ(::symlink(host("Cache\\" + Key(G(1), 2) + ".uxx").c_str(),
                        (host("Maps") + "/DM-Linked.ut2").c_str()),
              0);
    // A hard link is a second name of the same file and has no target to follow, unlike the
    // symbolic link above. Both have to be recognised, since deleting the cached file as a spare
    // copy would be wrong for either to report as redundant.
    ASSERT_EQ(::link(host("Cache\\" + Key(G(2), 2) + ".uxx").c_str(),
                     (host("System") + "/Hard.u").c_str()),
              0);
    Load({Key(G(1), 2) + "=DM-Linked.ut2", Key(G(2), 2) + "=Hard.u", Key(G(3), 2) + "=Copy.utx"});
    const std::vector<SurveyRow> rows = SurveyCache(sources, kGame, GameLayout(), state.table);
    ASSERT_EQ(rows.size(), 3u);
    for (int i : {0, 1}) {
        EXPECT_EQ(rows[i].state, PackageState::CachedFileItself) << rows[i].name;
        EXPECT_EQ(rows[i].note,
                  "The installed file is a link to the cached file: it is the only copy.");
    }
    EXPECT_EQ(rows[2].state, PackageState::SameInstalled);
    SelectEntriesWhere(state.table, list, rows, IsRedundantCopy);
    EXPECT_EQ(list.selectedRows(), (std::vector<int>{2}));
    SelectEntriesWhere(state.table, list, rows, CanBeInstalled);
    // The links already fill their installed places and the third package is installed, so nothing
    // is left to move.
    EXPECT_TRUE(list.selectedRows().empty());
}

// An ending in capitals names the same kind: the installed copy is found and compared, and a
// package not yet installed is one Move can install.
TEST_F(SurveyTest, EndingsInCapitalsHaveTheirKind) {
    // Keys without a generation count: there is no count to compare with the header, and the GUID
    // alone has to match.
    const std::string a = GuidText(kA), b = GuidText(kB);
    Cached(a, Package(128, kA));
    Installed("Maps\\Big.UT2", Package(128, kA));
    Cached(b, Package(128, kB));
    Load({a + "=Big.UT2", b + "=Tex.Utx"});
    const std::vector<SurveyRow> rows = SurveyCache(sources, kGame, GameLayout(), state.table);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].kind, "Maps");
    EXPECT_EQ(StateText(rows[0].state), std::string(StateText(PackageState::SameInstalled)));
    EXPECT_EQ(rows[1].kind, "Textures");
    EXPECT_EQ(StateText(rows[1].state), std::string(StateText(PackageState::NotInstalled)));
    SelectEntriesWhere(state.table, list, rows, IsRedundantCopy);
    EXPECT_EQ(list.selectedRows(), (std::vector<int>{0}));
    SelectEntriesWhere(state.table, list, rows, CanBeInstalled);
    EXPECT_EQ(list.selectedRows(), (std::vector<int>{1}));
}

// Music carries no GUID: it is known by its size and bytes, so that Select Not Installed picks
// the music Move can install; a package older than version 68 is known by the GUID of its
// heritage table. An installed file
// that cannot be read is unreadable, and a folder in the package's place is its own state.
TEST_F(SurveyTest, FilesWithoutGuidAreComparedByTheirBytes) {
    // Long enough that the files cannot be told apart by a first small read alone: Other.ogg has
    // the same size and the same four first bytes, and Longer.ogg differs just by one byte more at
    // the end.
    const std::string song = "OggS" + std::string(70000, 's');
    Cached("S1", song);
    Cached("S2", song);
    Installed("Music\\Same.ogg", song);
    Cached("S3", song);
    Installed("Music\\Other.ogg", "OggS" + std::string(70000, 't'));  // same size
    Cached("S4", song);
    Installed("Music\\Longer.ogg", song + "x");
    Cached(Key(G(11)), PackageFixture(61, G(11), std::string(20, 'x'), 2, 0));
    Installed("Textures\\Old.utx", PackageFixture(61, G(11), std::string(20, 'x'), 2, 0));
    Cached("H1", Package(128, kA));
    Installed("Maps\\DM-Held.ut2", Package(128, kA));
    // Held open, the file exists but cannot be read. It must stay held until the survey is done
    // and is released straight after it.
    files.HoldOpen(std::string(kGame) + "Maps\\DM-Held.ut2");
    Cached("F1", Package(128, kB));
    files.MakeFolder(std::string(kGame) + "Maps\\DM-Folder.ut2");
    Cached("N1", "no package");
    // Karma data is XML and an .int file text: known by their bytes, as the installs know them.
    const std::string karma = "<?xml version=\"1.0\"?><KarmaParams Mass=\"1.0\"/>";
    Cached("K1", karma);
    Installed("KarmaData\\Ragdoll.ka", karma);
    Cached("I1", "[Public]\r\nObject=(Name=Tarn.Mutator)\r\n");
    Load({"S1=New.ogg", "S2=Same.ogg", "S3=Other.ogg", "S4=Longer.ogg", Key(G(11)) + "=Old.utx",
          "H1=DM-Held.ut2", "F1=DM-Folder.ut2", "N1=Readme.txt", "K1=Ragdoll.ka", "I1=Tarn.int"});
    const std::vector<SurveyRow> rows = SurveyCache(sources, kGame, GameLayout(), state.table);
    files.Release(std::string(kGame) + "Maps\\DM-Held.ut2");

    const PackageState expected[] = {
        PackageState::NotInstalled,   PackageState::SameFile,      PackageState::OtherFile,
        PackageState::OtherFile,      PackageState::SameInstalled, PackageState::Unreadable,
        PackageState::FolderInTheWay, PackageState::NotPackage,    PackageState::SameFile,
        PackageState::NotInstalled,
    };
    ASSERT_EQ(rows.size(), std::size(expected));
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(StateText(rows[i].state), std::string(StateText(expected[i]))) << rows[i].name;
    EXPECT_EQ(rows[5].note, "The installed file cannot be read.");
    // The row of Readme.txt has no kind, and the cell shows a sign for that in place of the word
    // "None".
    EXPECT_EQ(CellText(rows[7], SurveyColumn::Kind), "\xE2\x80\x94");

    SelectEntriesWhere(state.table, list, rows, IsRedundantCopy);
    // Both ways of being the same count as redundant: row 4 by the package's identity, rows 1 and
    // 8 by their bytes. The unreadable file in row 5 is not taken, because nothing proves it
    // equal.
    EXPECT_EQ(list.selectedRows(), (std::vector<int>{1, 4, 8}));
    SelectEntriesWhere(state.table, list, rows, CanBeInstalled);
    EXPECT_EQ(list.selectedRows(), (std::vector<int>{0, 9}));
    // Searching backwards from position 0 can match just at the start, so this checks how the line
    // begins and leaves the total size at its end open. The counts add up to the ten entries.
    EXPECT_EQ(SummaryLine(rows).rfind("10 entries: 1 already installed (same version); 2 already "
                                      "installed (same file); 2 other file "
                                      "installed; 2 not installed; 1 with a folder in its place; "
                                      "1 not a package; 1 unreadable; ",
                                      0),
              0u)
        << SummaryLine(rows);
}

TEST_F(SurveyTest, TheReportAsTextSummaryAndSortedColumns) {
    const std::string a = GuidText(kA);
    Cached(a, Package(128, kA, std::string(2020, 'z')));
    Installed("Maps\\DM-Same.ut2", Package(128, kA, std::string(2020, 'z')));
    Cached("B", Package(128, kB));
    Cached("STRAY", "tab\there");
    // A tab in a file name would shift the columns of the text report, so there it becomes a
    // space. The row itself keeps the tab, as the sorted names below show.
    Load({a + "=DM-Same.ut2", "B=Tex\tTab.utx", "GONE=Gone.u"});
    std::vector<SurveyRow> rows = SurveyCache(sources, kGame, GameLayout(), state.table);

    // The body of the first package is 2020 bytes against 20 by default, so it is 2000 bytes
    // larger than a plain one. This way the expected size follows the fixture's header.
    const std::string bigSize = std::to_string(Package(128, kA).size() + 2000);

    EXPECT_EQ(ReportText(rows),
              "Name\tKind\tSize\tState\tMissing\tNote\r\n"
              "DM-Same.ut2\tMaps\t" +
                  bigSize +
                  "\tInstalled, same version\t\t\r\n"
                  "Tex Tab.utx\tTextures\t" +
                  std::to_string(Package(128, kB).size()) +
                  "\tNot installed\t\tThe header's GUID DEADBEEF000000010000000200000003 is "
                  "not the file's name.\r\n"
                  "Gone.u\tSystem\t\tCached file missing\t\t\r\n"
                  "STRAY.uxx\t\t8\tNot listed in cache.ini\t\t\r\n");
    // The stray file is not among the three entries and has its own part of the line, while the
    // missing file counts as an entry though it adds no size.
    EXPECT_EQ(SummaryLine(rows),
              "3 entries: 1 already installed (same version); 1 not installed; 1 cached file "
              "missing; 1 cached file not listed; 2 KB in the cache.");

    SortRows(rows, SurveyColumn::Size, true);
    EXPECT_EQ(rows.front().name, "Gone.u");  // no size comes first
    EXPECT_EQ(rows.back().name, "DM-Same.ut2");
    // False turns the order round: "Tex" comes first, then "STRAY", "Gone" and "DM-Same".
    SortRows(rows, SurveyColumn::Name, false);
    EXPECT_EQ(rows.front().name, "Tex\tTab.utx");
    EXPECT_EQ(rows.back().name, "DM-Same.ut2");
    EXPECT_EQ(SizeText(17), "17 bytes");
    // 1536 bytes are 1.5 KB and are shown rounded to whole KB; from MB on one decimal is kept.
    EXPECT_EQ(SizeText(1536), "2 KB");
    EXPECT_EQ(SizeText(5 * 1024 * 1024 + 1024 * 1024 / 2), "5.5 MB");
}

TEST_F(SurveyTest, ASurveyStopsWhenAsked) {
    for (int i = 0; i < 5; ++i) Cached("G" + std::to_string(i), Package(128, kA));
    Cached("STRAY", "x");
    Load({"G0=A.u", "G1=B.u", "G2=C.u", "G3=D.u", "G4=E.u"});
    int seen = 0;
    // The callback counts its calls and returns whether to go on. It is told 1 after the first row
    // and continues, then 2 and stops: two rows are kept, and neither the other entries nor the
    // stray file follow.
    const std::vector<SurveyRow> rows = SurveyCache(
        sources, kGame, GameLayout(), state.table, [&](int done, int) { return ++seen, done < 2; });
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
    // A cancelled survey gives no result at all, not the rows finished so far, so a caller cannot
    // take a partial list for the whole cache.
    ui.progress().CancelDuring(1);
    EXPECT_FALSE(RunSurvey(state, platform, inspector));

    // Without a loaded index there is nothing to survey. The result is empty as after a cancel,
    // but here a message tells the reason.
    Fixture nothing;
    ModelFileInspector none{nothing.files};
    EXPECT_FALSE(RunSurvey(nothing.state, nothing.platform, none));
    EXPECT_EQ(nothing.ui.boxes().back().text, kNothingLoadedMessage);
}

}  // namespace
