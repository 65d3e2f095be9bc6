// What a package needs: its top-level Package imports, read from the name and import tables of
// every engine's layout, found installed, cached or missing as the game finds them; and the
// command line's needs.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "cli/json_report.h"
#include "commands/delete_from_cache.h"
#include "commands/index_loader.h"
#include "commands/needs_selection.h"
#include "commands/selection_commands.h"
#include "packages/needed_package_finder.h"
#include "packages/package_copies.h"
#include "packages/package_needs.h"
#include "packages/package_survey.h"
#include "packages/survey_report.h"
#include "test_support.h"
#include "tests/model/model_file_inspector.h"
#include "tests/support/memory_file.h"
#include "util/ascii_case.h"

namespace {

// Read from the file alone, and with its first bytes read already as a caller has them: the
// same either way.
PackageNeeds NeedsOf(const std::string& bytes) {
    MemoryFile file(bytes, 777);
    const PackageNeeds alone = ReadPackageNeeds(file, ParsePackageHeader(bytes), bytes.size());
    for (size_t first : {size_t{56}, size_t{100}, kPackageTableBytes}) {
        MemoryFile again(bytes, 777);
        const std::string head = bytes.substr(0, first);
        again.Seek(head.size());
        const PackageNeeds primed =
            ReadPackageNeeds(again, ParsePackageHeader(bytes), bytes.size(), head);
        EXPECT_EQ(primed.names, alone.names) << first;
        EXPECT_EQ(primed.damage, alone.damage) << first;
    }
    return alone;
}

// The first engine's names before version 64 (NUL-ended, no length) and after, the second
// engine's, and Killing Floor's tag: each gives its imports, each name once whatever its case.
TEST(PackageNeeds, EveryLayoutGivesItsTopLevelPackageImports) {
    const std::vector<std::string> imports{"Botpack", "genfluid", "BotPack", "UnrealShare"};
    const struct {
        const char* what;
        uint16_t version, licensee;
        uint32_t tag;
    } cases[] = {
        {"UT99's own textures, version 61", 61, 0, kPackageTag},
        {"a UT99 map, version 69", 69, 0, kPackageTag},
        {"a UT2004 map, version 128", 128, 29, kPackageTag},
        {"a Killing Floor map", 128, 29, kKillingFloorPackageTag},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string bytes = PackageFixture(c.version, {1, 2, 3, 4}, std::string(500, 'b'), 1,
                                                 c.licensee, c.tag, imports);
        const PackageNeeds needs = NeedsOf(bytes);
        ASSERT_FALSE(needs.damage) << *needs.damage;
        EXPECT_EQ(needs.names,
                  (std::vector<std::string>{"Core", "Botpack", "genfluid", "UnrealShare"}));
    }
}

TEST(PackageNeeds, ADamagedTableIsADamagedPackage) {
    const std::string whole =
        PackageFixture(69, {1, 2, 3, 4}, std::string(500, 'b'), 1, 0, kPackageTag, {"Botpack"});
    EXPECT_TRUE(NeedsOf(whole.substr(0, whole.size() - 30)).damage);  // cut short
    // An import naming a name past the table.
    const PackageHeader header = ParsePackageHeader(whole);
    std::string broken = whole;
    broken[header.imports.offset + 1] = '\x3F';
    const PackageNeeds needs = NeedsOf(broken);
    ASSERT_TRUE(needs.damage);
    EXPECT_NE(needs.damage->find("import table is broken at import 1"), std::string::npos);
    // Broken after a need was read: nothing is named for sure.
    broken = whole;
    broken[header.imports.offset + 2 * 7 + 1] = '\x3F';
    const PackageNeeds later = NeedsOf(broken);
    ASSERT_TRUE(later.damage);
    EXPECT_TRUE(later.names.empty());
}

// A map's imports found as the game finds them, in any letter case: Botpack installed in System,
// GenFluid in Textures, a texture package cached, one nowhere.
TEST(PackageNeeds, TheCommandLineNamesWhereEachNeedIsFound) {
    Fixture f;
    const std::string game = "C:\\UnrealTournament\\";
    f.files.PutFile(game + "System\\UnrealTournament.ini",
                    "[Core.System]\r\nPaths=../System/*.u\r\nPaths=../Maps/*.unr\r\n"
                    "Paths=../Textures/*.utx\r\nPaths=../Sounds/*.uax\r\n");
    f.files.PutFile(game + "System\\Botpack.u", PackageFixture(69, {7, 7, 7, 7}, "b", 1, 0));
    f.files.PutFile(game + "Textures\\GenFluid.utx", PackageFixture(61, {6, 6, 6, 6}, "g", 1, 0));
    const std::string map = PackageFixture(69, {1, 2, 3, 4}, std::string(900, 'm'), 1, 0,
                                           kPackageTag, {"Botpack", "genfluid", "CTF-Tex", "Gone"});
    const std::array<uint32_t, 4> tex{5, 5, 5, 5};
    f.files.PutFile(game + "Cache\\" + GuidText({1, 2, 3, 4}) + ".uxx", map);
    f.files.PutFile(game + "Cache\\" + GuidText(tex) + ".uxx", PackageFixture(69, tex, "t", 1, 0));
    f.files.PutFile(game + "Cache\\cache.ini",
                    IndexBytes({"[Cache]", GuidText({1, 2, 3, 4}) + "=CTF-Face.unr",
                                GuidText(tex) + "=CTF-Tex.utx"}));
    LoadCacheIndex(f.state, f.platform, game + "Cache\\cache.ini");
    ModelFileInspector inspector{f.files};
    const NeededPackageFinder finder(inspector, f.state.gameFolder, f.state.game.layout,
                                     f.state.table);
    // The path as the import spells it: the file system finds it in any case.
    EXPECT_EQ(AsciiUppercased(finder.Find("botpack").path),
              AsciiUppercased(game + "System\\Botpack.u"));
    EXPECT_EQ(finder.Find("GENFLUID").where, FoundPackage::Where::Installed);
    const FoundPackage cached = finder.Find("ctf-tex");
    EXPECT_EQ(cached.where, FoundPackage::Where::Cached);
    EXPECT_EQ(cached.key, GuidText(tex));
    EXPECT_EQ(finder.Find("Gone").where, FoundPackage::Where::Missing);
    EXPECT_EQ(finder.Find("Core").where, FoundPackage::Where::Missing);  // no Core.u here
}

// A UT99 client as players have one: Core and Botpack installed in System, GenFluid in
// Textures, and in the cache a CTF map that needs them, a texture package cached beside it
// (which needs another cached one) and one found nowhere; a second map needs that texture
// package too, a third is installed byte for byte; a cached sound package that only an
// installed map needs.
struct NeedsClient : Fixture {
    const std::string game = "C:\\UnrealTournament\\";
    ModelFileInspector inspector{files};
    static constexpr std::array<uint32_t, 4> kFace{1, 2, 3, 4}, kTex{5, 5, 5, 5}, kTwin{8, 8, 8, 8},
        kSame{9, 9, 9, 9}, kSound{3, 3, 3, 3}, kBase{2, 2, 2, 2};
    std::string same;

    NeedsClient() {
        files.PutFile(game + "System\\UnrealTournament.ini",
                      "[Core.System]\r\nPaths=../System/*.u\r\nPaths=../Maps/*.unr\r\n"
                      "Paths=../Textures/*.utx\r\nPaths=../Sounds/*.uax\r\n");
        files.PutFile(game + "System\\Core.u", PackageFixture(69, {6, 1, 6, 1}, "c", 1, 0));
        files.PutFile(game + "System\\Botpack.u", PackageFixture(69, {7, 7, 7, 7}, "b", 1, 0));
        files.PutFile(game + "Textures\\GenFluid.utx", PackageFixture(61, {6, 6, 6, 6}, "g", 1, 0));
        Cache(kFace, PackageFixture(69, kFace, std::string(900, 'm'), 1, 0, kPackageTag,
                                    {"Botpack", "genfluid", "CTF-Tex", "Gone"}));
        Cache(kTex, PackageFixture(69, kTex, "t", 1, 0, kPackageTag, {"TexBase"}));
        Cache(kBase, PackageFixture(69, kBase, "tb", 1, 0));
        files.PutFile(game + "Maps\\DM-Kept.unr",
                      PackageFixture(68, {4, 4, 4, 4}, "k", 1, 0, kPackageTag, {"Lonely"}));
        Cache(kTwin,
              PackageFixture(69, kTwin, std::string(700, 'w'), 1, 0, kPackageTag, {"ctf-tex"}));
        same = PackageFixture(69, kSame, std::string(600, 's'), 1, 0, kPackageTag, {"Botpack"});
        Cache(kSame, same);
        files.PutFile(game + "Maps\\DM-Same.unr", same);
        Cache(kSound, PackageFixture(69, kSound, "s", 1, 0));
        files.PutFile(
            game + "Cache\\cache.ini",
            IndexBytes({"[Cache]", GuidText(kFace) + "=CTF-Face.unr",
                        GuidText(kTex) + "=CTF-Tex.utx", GuidText(kTwin) + "=DM-Twin.unr",
                        GuidText(kSame) + "=DM-Same.unr", GuidText(kSound) + "=Lonely.uax",
                        GuidText(kBase) + "=TexBase.utx"}));
        LoadCacheIndex(state, platform, game + "Cache\\cache.ini");
    }
    void Cache(const std::array<uint32_t, 4>& guid, const std::string& bytes) {
        files.PutFile(game + "Cache\\" + GuidText(guid) + ".uxx", bytes);
    }
    std::vector<SurveyRow> Check() {
        SurveySources sources{files, inspector, true};
        return SurveyCache(sources, state.gameFolder, state.game.layout, state.table);
    }
};

class NeedsCache : public ::testing::Test, protected NeedsClient {};

// Check reads each package's needs beside its state: the map lacks the one found nowhere, in
// the column, the text, the JSON and the summary; the installed twin is still told byte for
// byte after its tables were read.
TEST_F(NeedsCache, CheckNamesWhatEachEntryLacks) {
    const std::vector<SurveyRow> rows = Check();
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[0].needs,
              (std::vector<std::string>{"Core", "Botpack", "genfluid", "CTF-Tex", "Gone"}));
    EXPECT_EQ(rows[0].missing, (std::vector<std::string>{"Gone"}));
    EXPECT_TRUE(rows[1].missing.empty());
    EXPECT_TRUE(rows[2].missing.empty());
    EXPECT_EQ(rows[3].state, PackageState::SameInstalled);
    EXPECT_EQ(CellText(rows[0], SurveyColumn::Missing), "Gone");
    EXPECT_NE(ReportText(rows).find("\tNot installed\tGone\t"), std::string::npos);
    EXPECT_NE(SummaryLine(rows).find("; 1 entry lacks a package it needs;"), std::string::npos)
        << SummaryLine(rows);
    const nlohmann::json json = nlohmann::json::parse(CheckJson(JsonGame{}, rows, ""));
    EXPECT_EQ(json["rows"][0]["missing"], nlohmann::json::array({"Gone"}));
    EXPECT_EQ(json["rows"][1]["missing"], nlohmann::json::array());
    EXPECT_EQ(json["lacking"], 1);

    // Without the texture package cached, both maps lack it; a selection's survey reads no
    // tables.
    FileFailure why;
    files.RemoveFile(game + "Cache\\" + GuidText(kTex) + ".uxx", why);
    const std::vector<SurveyRow> again = Check();
    EXPECT_EQ(again[0].missing, (std::vector<std::string>{"CTF-Tex", "Gone"}));
    EXPECT_EQ(again[2].missing, (std::vector<std::string>{"ctf-tex"}));
    EXPECT_NE(SummaryLine(again).find("; 2 entries lack packages they need;"), std::string::npos);
    SurveySources plain{files, inspector};
    EXPECT_TRUE(
        SurveyCache(plain, state.gameFolder, state.game.layout, state.table)[0].needs.empty());
}

// A cached package whose import table is broken is damaged, with the table's reason.
TEST_F(NeedsCache, CheckTellsADamagedImportTable) {
    std::string broken =
        PackageFixture(69, kTwin, std::string(700, 'w'), 1, 0, kPackageTag, {"ctf-tex"});
    broken[ParsePackageHeader(broken).imports.offset + 1] = '\x3F';
    Cache(kTwin, broken);
    const std::vector<SurveyRow> rows = Check();
    EXPECT_EQ(rows[2].state, PackageState::Damaged);
    EXPECT_NE(rows[2].note.find("The cached package is damaged: its import table is broken"),
              std::string::npos)
        << rows[2].note;
}

// Rows by file name, for the selections below.
std::vector<int> Rows(const CacheTable& table, const std::vector<std::string>& names) {
    std::vector<int> rows;
    for (int i = 0; i < table.count(); ++i)
        if (std::find(names.begin(), names.end(), table.entry(i).fileName) != names.end())
            rows.push_back(i);
    return rows;
}

// Tools > Select What These Need adds what the selected packages need from the cache, and what
// that needs in turn; never an installed need, and says so when there is nothing to add.
TEST_F(NeedsCache, SelectWhatTheseNeedTakesTheCachedNeedsAlong) {
    for (int i : Rows(state.table, {"CTF-Face.unr"})) list.SetSel(true, i);
    EXPECT_EQ(SelectWhatTheseNeed(state, platform, inspector), 2);
    EXPECT_EQ(list.selectedRows(),
              Rows(state.table, {"CTF-Face.unr", "CTF-Tex.utx", "TexBase.utx"}));
    EXPECT_TRUE(ui.boxes().empty());

    SelectNone(state.table, list);
    for (int i : Rows(state.table, {"DM-Same.unr"})) list.SetSel(true, i);  // needs Botpack alone
    EXPECT_EQ(SelectWhatTheseNeed(state, platform, inspector), 0);
    EXPECT_NE(ui.boxes().back().text.find("need no other cached package"), std::string::npos);
    SelectNone(state.table, list);
    EXPECT_EQ(SelectWhatTheseNeed(state, platform, inspector), 0);
    EXPECT_NE(ui.boxes().back().text.find("Select the packages"), std::string::npos);
}

// Delete From Cache asks before it deletes what a package that stays needs, naming who needs
// what: No keeps those and deletes the rest, Yes deletes them too, Cancel deletes nothing; the
// command line's answers need no box. What is deleted together with everything that needs it,
// or stands installed besides, goes without a question.
TEST_F(NeedsCache, DeleteAsksBeforeItBreaksAKeptPackage) {
    const struct {
        const char* what;
        std::vector<std::string> selected;
        std::optional<int> answer;  // of the box; none for no box
        NeededGuard::Answer guard;
        std::vector<std::string> left;  // the selected that stay
        const char* named;              // in the box
    } cases[] = {
        {"a texture two maps need, kept",
         {"CTF-Tex.utx"},
         kIdNo,
         NeededGuard::Answer::Ask,
         {"CTF-Tex.utx"},
         "CTF-Tex.utx, which CTF-Face.unr and DM-Twin.unr need"},
        {"what a kept texture needs, kept too",
         {"CTF-Tex.utx", "TexBase.utx", "DM-Twin.unr"},
         kIdNo,
         NeededGuard::Answer::Ask,
         {"CTF-Tex.utx", "TexBase.utx"},
         "TexBase.utx, which CTF-Tex.utx needs"},
        {"deleted anyway", {"CTF-Tex.utx"}, kIdOk, NeededGuard::Answer::Ask, {}, "CTF-Tex.utx"},
        {"cancelled",
         {"CTF-Tex.utx", "Lonely.uax"},
         kIdCancel,
         NeededGuard::Answer::Ask,
         {"CTF-Tex.utx", "Lonely.uax"},
         "Lonely.uax, which DM-Kept.unr needs"},
        {"every map that needs it goes too",
         {"CTF-Face.unr", "DM-Twin.unr", "CTF-Tex.utx", "TexBase.utx"},
         std::nullopt,
         NeededGuard::Answer::Ask,
         {},
         ""},
        {"installed besides", {"DM-Same.unr"}, std::nullopt, NeededGuard::Answer::Ask, {}, ""},
        {"the command line keeps it",
         {"Lonely.uax"},
         std::nullopt,
         NeededGuard::Answer::Keep,
         {"Lonely.uax"},
         ""},
        {"--even-if-needed", {"Lonely.uax"}, std::nullopt, NeededGuard::Answer::Delete, {}, ""},
    };
    const CacheTable all = state.table;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        NeedsClient fresh;
        for (int i : Rows(fresh.state.table, c.selected)) fresh.list.SetSel(true, i);
        if (c.answer) fresh.ui.QueueAnswer(kIdOk), fresh.ui.QueueAnswer(*c.answer);
        const NeededGuard guard{fresh.inspector, c.guard};
        const RemovalTally tally =
            DeleteFromCache(fresh.state, fresh.platform, RemovalPacing{}, &guard);
        // The question "Really?" first, then the one about what is needed.
        ASSERT_EQ(fresh.ui.boxes().size(), c.answer ? 2u : 1u);
        if (c.answer) {
            EXPECT_NE(fresh.ui.boxes()[1].text.find(c.named), std::string::npos)
                << fresh.ui.boxes()[1].text;
        }
        for (const CacheEntry& entry : all.entries()) {
            const bool selected =
                std::find(c.selected.begin(), c.selected.end(), entry.fileName) != c.selected.end();
            const bool left =
                std::find(c.left.begin(), c.left.end(), entry.fileName) != c.left.end();
            const bool there =
                fresh.files.FileBytes(game + "Cache\\" + entry.guid + ".uxx").has_value();
            EXPECT_EQ(there, !selected || left) << entry.fileName;
        }
        if (c.answer == kIdNo || c.guard == NeededGuard::Answer::Keep) {
            EXPECT_EQ(tally.keptAsNeeded, c.left);
        }
    }
}

// The report window's text of why: each copy in the game's order with its facts, the one
// loaded first, and the mismatch with what to do.
TEST(PackageCopiesText, NamesEveryCopyInOrderAndTheMismatch) {
    PackageCopies found;
    found.copies.push_back({PackageCopy::Where::Installed, "C:\\UT\\Textures\\Tex.utx", "", "AAAA",
                            2u, uint64_t{2048}, true});
    found.copies.push_back(
        {PackageCopy::Where::Cached, "C:\\UT\\Cache\\BBBB.uxx", "BBBB", "BBBB", 1u, {}, false});
    found.mismatch = true;
    EXPECT_EQ(CopiesText("Tex.utx", found),
              "Where the game finds Tex.utx, in the order it looks:\n"
              "\n1. Installed: C:\\UT\\Textures\\Tex.utx; GUID AAAA, 2 generations, 2 KB. The game "
              "loads this one first offline.\n"
              "2. Cached: C:\\UT\\Cache\\BBBB.uxx (entry BBBB); GUID BBBB, 1 generation\n\n" +
                  MismatchText("Tex.utx"));
    EXPECT_EQ(CopiesText("Gone.u", PackageCopies{}), "No copy of Gone.u is installed or cached.");
}

}  // namespace
