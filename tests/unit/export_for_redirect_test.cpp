#include "commands/export_for_redirect.h"

#include <gtest/gtest.h>

#include <optional>

#include "cache/cache_paths.h"
#include "commands/index_loader.h"
#include "test_support.h"
#include "tests/model/model_work_ui.h"
#include "uz2_decoder.h"

namespace {

using Op = ModelFileSystem::Op;

constexpr char kGame[] = "C:\\UT2004\\";
constexpr char kIndex[] = "C:\\UT2004\\Cache\\cache.ini";
constexpr char kTo[] = "D:\\Redirect";

struct Package {
    std::string guid;
    std::string fileName;
    std::string bytes;
    bool cached = true;
};

std::string Thousands(uint64_t n) {
    std::string digits = std::to_string(n);
    for (size_t at = digits.size(); at > 3;) digits.insert(at -= 3, ",");
    return digits;
}

std::string Summary(const char* end, int written, int skipped, uint64_t before, uint64_t after,
                    const std::string& more = "") {
    return std::string("Export to D:\\Redirect\\ ") + end +
           "\nWritten: " + std::to_string(written) +
           "\nSkipped (already there): " + std::to_string(skipped) + more +
           "\nSize before: " + Thousands(before) + " bytes\nSize after: " + Thousands(after) +
           " bytes";
}

// A loaded game whose cached files hold the packages' bytes, a destination folder, and a
// chooser that picks it.
struct ExportRig : Fixture {
    // The chooser, and the progress window every long command shows.
    ModelWorkUi& exportUi = ui.progress();
    std::string lastFolder;
    std::vector<Package> packages;

    void Install(std::vector<Package> all) {
        packages = std::move(all);
        std::vector<std::string> lines{"[Cache]"};
        for (const Package& p : packages) {
            lines.push_back(p.guid + "=" + p.fileName);
            if (p.cached) files.PutFile(CachedFilePath(kGame, GameLayout(), p.guid), p.bytes);
        }
        files.PutFile(kIndex, IndexBytes(lines));
        files.MakeFolder(kTo);
        LoadCacheIndex(state, platform, kIndex);
        ASSERT_TRUE(ui.boxes().empty());
        // Whether the progress window stood behind each box.
        ui.OnShow([this](const ModelUserInterface::Box&) {
            progressBehindBox.push_back(exportUi.progressUp());
        });
    }

    void Select(const std::vector<int>& rows) {
        for (int row : rows) list.SetSel(true, row);
    }

    ExportSummary Export(std::optional<std::string> folder = std::string(kTo)) {
        exportUi.QueueFolder(std::move(folder));
        return ExportForRedirect(state, platform, exportUi, lastFolder);
    }

    std::vector<std::string> BoxTexts() const {
        std::vector<std::string> out;
        for (const auto& box : ui.boxes()) {
            EXPECT_FALSE(box.caption.has_value()) << box.text;
            EXPECT_EQ(box.style, BoxStyle::Ok) << box.text;
            out.push_back(box.text);
        }
        return out;
    }

    std::vector<std::string> Written() const { return files.FilesUnder(kTo); }

    uint64_t SizeOf(const std::string& name) const {
        return files.FileBytes(std::string(kTo) + "\\" + name)->size();
    }

    // The .uz2 file of package i decodes to its cached bytes.
    void ExpectExported(size_t i) {
        const std::optional<std::string> file =
            files.FileBytes(std::string(kTo) + "\\" + packages[i].fileName + ".uz2");
        ASSERT_TRUE(file) << packages[i].fileName;
        const Uz2Decoded decoded = DecodeUz2(*file);
        EXPECT_EQ(decoded.error, "") << packages[i].fileName;
        EXPECT_TRUE(decoded.bytes == packages[i].bytes) << packages[i].fileName;
    }

    // Nothing changed but files in the destination; table and list, selection included, stand.
    void ExpectOnlyDestinationChanged(const std::vector<int>& selected) {
        for (const ModelFileSystem::Change& change : files.changes())
            EXPECT_EQ(change.path.rfind("D:\\Redirect\\", 0), 0u) << change.path;
        std::vector<std::string> names;
        for (const Package& p : packages) names.push_back(p.fileName);
        EXPECT_EQ(list.texts(), names);
        EXPECT_EQ(state.table.count(), static_cast<int>(packages.size()));
        EXPECT_EQ(list.selectedRows(), selected);
        EXPECT_FALSE(exportUi.progressUp());
    }

    std::vector<bool> progressBehindBox;
};

class ExportTest : public ::testing::Test, protected ExportRig {};

TEST_F(ExportTest, WritesEachSelectedPackageAsUz2AndChangesNothingElse) {
    Install({{"G0", "DM-Tarnside.ut2", RandomBytes(300001)},
             {"G1", "Unselected.utx", "not exported"},
             {"G2", "Rock.usx", RepetitiveBytes(70000)},
             {"G3", "Empty.u", ""}});
    Select({0, 2, 3});
    const ExportSummary summary = Export();

    EXPECT_EQ(Written(),
              (std::vector<std::string>{"DM-Tarnside.ut2.uz2", "Empty.u.uz2", "Rock.usx.uz2"}));
    for (size_t i : {0, 2, 3}) ExpectExported(i);
    EXPECT_EQ(SizeOf("Empty.u.uz2"), 0u);
    const uint64_t after =
        SizeOf("DM-Tarnside.ut2.uz2") + SizeOf("Rock.usx.uz2") + SizeOf("Empty.u.uz2");
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{Summary("done.", 3, 0, 370001, after)}));
    EXPECT_EQ(summary.written, 3);
    EXPECT_EQ(summary.bytesAfter, after);
    EXPECT_EQ(exportUi.begun(),
              (std::vector<std::string>{"DM-Tarnside.ut2", "Rock.usx", "Empty.u"}));
    EXPECT_EQ(exportUi.packagesShown(), 3);
    EXPECT_EQ(exportUi.mostBytesAdvanced(), 300001u);
    EXPECT_EQ(progressBehindBox, (std::vector<bool>{false}));
    ExpectOnlyDestinationChanged({0, 2, 3});
}

// The same package compressed is skipped; another version, or a file that is no .uz2, stays as
// it is and fails the export, since the redirect goes on serving it.
TEST_F(ExportTest, AnExistingFileIsSkippedOnlyWhenItIsThisPackage) {
    Install({{"G0", "DM-One.ut2", "one"},
             {"G1", "Tex.utx", "two"},
             {"G2", "Old.utx", "new version"},
             {"G3", "Junk.u", "three"}});
    files.PutFile("D:\\Redirect\\Tex.utx.uz2", Uz2Of("two"));
    files.PutFile("D:\\Redirect\\Old.utx.uz2", Uz2Of("old version"));
    files.PutFile("D:\\Redirect\\Junk.u.uz2", "the server's own");
    Select({0, 1, 2, 3});
    const ExportSummary summary = Export();
    EXPECT_EQ(files.FileBytes("D:\\Redirect\\Old.utx.uz2"), Uz2Of("old version"));
    EXPECT_EQ(files.FileBytes("D:\\Redirect\\Junk.u.uz2"), "the server's own");
    ExpectExported(0);
    EXPECT_EQ(summary.written, 1);
    EXPECT_EQ(summary.skipped, 1);
    EXPECT_EQ(summary.failed, 2);
    const std::vector<std::string> boxes = BoxTexts();
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0],
              "Export of Old.utx failed: D:\\Redirect\\Old.utx.uz2 holds another version of it, "
              "not this one (G2); it was not replaced.");
    EXPECT_EQ(boxes[1].find("Export of Junk.u failed: D:\\Redirect\\Junk.u.uz2 holds another"), 0u);
    // Nothing was begun for a file that stands there.
    for (const ModelFileSystem::Change& change : files.changes())
        EXPECT_EQ(change.path.find("Tex.utx"), std::string::npos) << change.path;
}

TEST_F(ExportTest, AFileThatAppearsMeanwhileIsNotReplaced) {
    Install({{"G0", "DM-One.ut2", RandomBytes(1000)}, {"G1", "Tex.utx", RandomBytes(1000)}});
    Select({0, 1});
    exportUi.OnAdvance([this](int index) {
        if (index == 1) files.PutFile("D:\\Redirect\\Tex.utx.uz2", "came meanwhile");
    });
    const ExportSummary summary = Export();
    EXPECT_EQ(files.FileBytes("D:\\Redirect\\Tex.utx.uz2"), "came meanwhile");
    EXPECT_EQ(Written(), (std::vector<std::string>{"DM-One.ut2.uz2", "Tex.utx.uz2"}));
    EXPECT_EQ(summary.written, 1);
    EXPECT_EQ(summary.failed, 1);  // not this package: the redirect serves another file
    EXPECT_EQ(summary.bytesBefore, 1000u);
}

// Another run's part, held open while it writes, is passed over; a browser's download in
// progress beside the target (".part", even one that begins as a .uz2 does) is never touched.
TEST_F(ExportTest, ATakenTemporaryNameIsPassedOver) {
    Install({{"G0", "DM-One.ut2", "one"}});
    files.PutFile("D:\\Redirect\\DM-One.ut2.uz2.tarnbrook-part", "another export's");
    files.HoldOpen("D:\\Redirect\\DM-One.ut2.uz2.tarnbrook-part");
    const std::string download("\x64\0\0\0\0\x80\0\0\x78\x9C downloading", 22);
    files.PutFile("D:\\Redirect\\DM-One.ut2.uz2.part", download);
    Select({0});
    Export();
    files.Release("D:\\Redirect\\DM-One.ut2.uz2.tarnbrook-part");
    ExpectExported(0);
    EXPECT_EQ(files.FileBytes("D:\\Redirect\\DM-One.ut2.uz2.tarnbrook-part"), "another export's");
    EXPECT_EQ(files.FileBytes("D:\\Redirect\\DM-One.ut2.uz2.part"), download);
    EXPECT_EQ(Written(), (std::vector<std::string>{"DM-One.ut2.uz2", "DM-One.ut2.uz2.part",
                                                   "DM-One.ut2.uz2.tarnbrook-part"}));
}

// What a run that was cut short (a crash, the program ended) left under this program's own
// part name, held by no one, is removed when the package is exported again.
TEST(ExportLeftover, OfAnExportCutShortIsRemoved) {
    for (const std::string& leftover :
         {std::string(), std::string("\x64\0\0\0\0\x80\0\0\x78\x9C partial", 18)}) {
        SCOPED_TRACE(leftover.size());
        ExportRig rig;
        rig.Install({{"G0", "DM-One.ut2", RandomBytes(5000)}});
        rig.files.PutFile("D:\\Redirect\\DM-One.ut2.uz2.tarnbrook-part", leftover);
        rig.Select({0});
        const ExportSummary summary = rig.Export();
        EXPECT_EQ(summary.written, 1);
        rig.ExpectExported(0);
        EXPECT_EQ(rig.Written(), (std::vector<std::string>{"DM-One.ut2.uz2"}));
    }
}

// Two versions of one package, by name: the first is written, the second said to be another
// version, not "already there".
// Several cached versions of one name: the export takes the one Select Not Installed takes, the
// whole one of the most generations (else the one listed last), and says which it left. A
// cut-short download is never served, whatever its generations.
TEST_F(ExportTest, OfSeveralVersionsOfANameTheChosenOneIsExported) {
    const std::string newest = PackageBytes(128, {1, 1, 1, 1}, RandomBytes(4000), 3);
    const std::string cut = PackageBytes(128, {2, 2, 2, 2}, RandomBytes(4000), 9);
    const std::string older = PackageBytes(128, {3, 3, 3, 3}, RandomBytes(4000), 2);
    const std::string a = "01010101010101010101010101010101-3";
    const std::string b = "02020202020202020202020202020202-9";
    const std::string c = "03030303030303030303030303030303-2";
    Install({{a, "DM-X.ut2", newest},
             {b, "dm-x.UT2", cut.substr(0, 2000)},
             {c, "DM-X.ut2", older},
             {"G3", "DM-Y.ut2", "first"},
             {"G4", "DM-Y.ut2", "second"}});
    Select({0, 1, 2, 3, 4});
    const ExportSummary summary = Export();
    ExpectExported(0);
    ExpectExported(4);
    EXPECT_EQ(summary.written, 2);
    EXPECT_EQ(summary.leftOut, 3);
    EXPECT_EQ(summary.failed, 0);
    const std::vector<std::string> boxes = BoxTexts();
    ASSERT_EQ(boxes.size(), 4u);
    EXPECT_EQ(boxes[0], "Export of dm-x.UT2 left out the version " + b + ": the version " + a +
                            " of this name was exported, as Select Not Installed takes it (the "
                            "most generations, else the latest).");
    EXPECT_NE(boxes[1].find("left out the version " + c), std::string::npos) << boxes[1];
    EXPECT_NE(boxes[2].find("left out the version G3: the version G4"), std::string::npos)
        << boxes[2];
    EXPECT_NE(boxes[3].find("\nLeft out (another version of the name exported): 3"),
              std::string::npos)
        << boxes[3];
}

// A cached package cut short (its tables reach past its end) would give every player who
// downloads it a broken map: it is reported and nothing is written for it.
TEST_F(ExportTest, ADamagedCachedPackageIsNeverExported) {
    const std::string whole = PackageBytes(128, {1, 1, 1, 1}, RandomBytes(4000), 2);
    Install({{"G0", "DM-Cut.ut2", whole.substr(0, 1500)}, {"G1", "DM-Whole.ut2", whole}});
    Select({0, 1});
    const ExportSummary summary = Export();
    EXPECT_EQ(Written(), (std::vector<std::string>{"DM-Whole.ut2.uz2"}));
    EXPECT_EQ(summary.failed, 1);
    ASSERT_FALSE(BoxTexts().empty());
    EXPECT_NE(BoxTexts()[0].find("Export of DM-Cut.ut2 failed: its cached file "
                                 "C:\\UT2004\\Cache\\G0.uxx is damaged: "),
              std::string::npos)
        << BoxTexts()[0];
    EXPECT_NE(BoxTexts()[0].find("a redirect must not serve it"), std::string::npos);
}

// A failure in the second of three packages, which is large enough for several reads and
// writes: that package is reported and leaves no file, the others are written.
struct Fault {
    const char* what;
    Op op;
    int nth;  // counted from the start of the export
    const char* report;
};

const Fault kFaults[] = {
    {"cannot open the cached file", Op::OpenForReading, 2,
     "its cached file C:\\UT2004\\Cache\\G1.uxx cannot be read."},
    // The first package takes three reads: its header, the end of its file, and the end again.
    {"first read", Op::Read, 4,
     "its cached file C:\\UT2004\\Cache\\G1.uxx could not be read to the end."},
    {"read midway", Op::Read, 6,
     "its cached file C:\\UT2004\\Cache\\G1.uxx could not be read to the end."},
    {"no new file", Op::CreateNew, 2, "no new file can be made in D:\\Redirect\\."},
    {"first write", Op::Write, 2,
     "D:\\Redirect\\Big.utx.uz2 could not be written in full (the disk may be full)."},
    {"write midway", Op::Write, 3,
     "D:\\Redirect\\Big.utx.uz2 could not be written in full (the disk may be full)."},
    {"finish", Op::Finish, 2,
     "D:\\Redirect\\Big.utx.uz2 could not be written in full (the disk may be full)."},
    {"rename", Op::Move, 2,
     "D:\\Redirect\\Big.utx.uz2.tarnbrook-part could not be renamed to D:\\Redirect\\Big.utx.uz2."},
};

TEST(ExportFaults, AFailureMidwayLeavesNoFileAndTheOthersGoOn) {
    for (const Fault& fault : kFaults) {
        SCOPED_TRACE(fault.what);
        ExportRig rig;
        rig.Install({{"G0", "Small.u", RandomBytes(1000)},
                     {"G1", "Big.utx", RandomBytes(2500000)},
                     {"G2", "Last.ut2", RandomBytes(1000, 2)}});
        rig.Select({0, 1, 2});
        rig.files.FailCall(fault.op, fault.nth);
        const ExportSummary summary = rig.Export();
        EXPECT_EQ(rig.Written(), (std::vector<std::string>{"Last.ut2.uz2", "Small.u.uz2"}));
        rig.ExpectExported(0);
        rig.ExpectExported(2);
        const uint64_t after = rig.SizeOf("Small.u.uz2") + rig.SizeOf("Last.ut2.uz2");
        EXPECT_EQ(rig.BoxTexts(), (std::vector<std::string>{
                                      std::string("Export of Big.utx failed: ") + fault.report,
                                      Summary("done.", 2, 0, 2000, after, "\nFailed: 1")}));
        EXPECT_EQ(summary.failed, 1);
        EXPECT_EQ(rig.progressBehindBox, (std::vector<bool>{true, false}));
        rig.ExpectOnlyDestinationChanged({0, 1, 2});
    }
}

TEST_F(ExportTest, ATemporaryFileThatCannotBeRemovedIsNamed) {
    Install({{"G0", "Big.utx", RandomBytes(2500000)}});
    Select({0});
    files.FailCall(Op::Write, 2);
    files.FailCall(Op::Remove, 1);
    Export();
    EXPECT_EQ(BoxTexts().front(),
              "Export of Big.utx failed: D:\\Redirect\\Big.utx.uz2 could not be written in full "
              "(the disk may be full). The unfinished file "
              "D:\\Redirect\\Big.utx.uz2.tarnbrook-part could "
              "not be removed.");
}

// A name that names no file of its own (empty, "..", a wildcard, a device) is refused as a
// name, before any file is made: never as ".uz2", "...uz2" or a fault of the folder.
TEST_F(ExportTest, NamesNotUsableInAPathAndMissingFilesAreReported) {
    Install({{"G0", "nul.u", "x"},
             {"G1", "Sub\\Evil.ut2", "x"},
             {"..\\G2", "Fine.ut2", "x", false},
             {"G3", "Gone.ut2", "x", false},
             {"G4", "Kept.utx", "kept"},
             {"G5", "", "x"},
             {"G6", "..", "x"},
             {"G7", "a*b.ut2", "x"},
             {"G8", "COM\xB9.u", "x"}});  // superscript one in Windows-1252
    Select({0, 1, 2, 3, 4, 5, 6, 7, 8});
    const ExportSummary summary = Export();
    EXPECT_EQ(Written(), (std::vector<std::string>{"Kept.utx.uz2"}));
    ExpectExported(4);
    const std::string unusable = " failed: the name cannot be used as a file name.";
    EXPECT_EQ(BoxTexts(),
              (std::vector<std::string>{
                  "Export of nul.u" + unusable, "Export of Sub\\Evil.ut2" + unusable,
                  "Export of Fine.ut2 failed: its GUID cannot be used in a path.",
                  "Export of Gone.ut2 failed: its cached file C:\\UT2004\\Cache\\G3.uxx cannot "
                  "be read.",
                  "Export of " + unusable, "Export of .." + unusable,
                  "Export of a*b.ut2" + unusable, "Export of COM\xC2\xB9.u" + unusable,
                  Summary("done.", 1, 0, 4, SizeOf("Kept.utx.uz2"), "\nFailed: 8")}));
    EXPECT_EQ(summary.failed, 8);
}

TEST_F(ExportTest, CancelStopsAfterTheCurrentPackage) {
    Install({{"G0", "A.u", RandomBytes(100)},
             {"G1", "B.u", RandomBytes(400000)},
             {"G2", "C.u", RandomBytes(100)},
             {"G3", "D.u", RandomBytes(100)}});
    Select({0, 1, 2, 3});
    exportUi.CancelDuring(1);
    const ExportSummary summary = Export();
    EXPECT_EQ(Written(), (std::vector<std::string>{"A.u.uz2", "B.u.uz2"}));
    ExpectExported(1);
    EXPECT_EQ(exportUi.begun(), (std::vector<std::string>{"A.u", "B.u"}));
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{Summary("cancelled.", 2, 0, 400100,
                                                            SizeOf("A.u.uz2") + SizeOf("B.u.uz2"),
                                                            "\nNot exported (cancelled): 2")}));
    EXPECT_EQ(summary.notReached, 2);
    ExpectOnlyDestinationChanged({0, 1, 2, 3});
}

TEST_F(ExportTest, TheLastFolderIsOfferedAndASecondExportSkipsWhatExists) {
    Install({{"G0", "A.u", "a"}, {"G1", "B.u", "b"}});
    Select({0, 1});
    Export();
    ui.ClearBoxes();
    const ExportSummary again = Export();
    EXPECT_EQ(exportUi.choices().size(), 2u);
    EXPECT_EQ(exportUi.choices()[0].offered, "");
    EXPECT_EQ(exportUi.choices()[1].offered, kTo);
    EXPECT_EQ(again.skipped, 2);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{Summary("done.", 0, 2, 0, 0)}));
    ExpectExported(0);
    ExpectExported(1);
}

// Each refusal shows one box, or none for a cancelled chooser, and writes nothing.
struct Refusal {
    const char* what;
    bool load;
    bool select;
    std::optional<std::string> folder;
    std::vector<std::string> boxes;
    size_t choosers;
};

TEST(ExportRefusals, NothingHappensWithoutIndexSelectionOrFolder) {
    const Refusal refusals[] = {
        {"nothing loaded",
         false,
         false,
         std::string(kTo),
         {"No cache index is loaded. File > Open Cache.ini opens one."},
         0},
        {"nothing selected",
         true,
         false,
         std::string(kTo),
         {"No packages are selected. Select the packages to export for the redirect server "
          "first."},
         0},
        {"chooser cancelled", true, true, std::nullopt, {}, 1},
        {"into the cache",
         true,
         true,
         std::string("c:\\ut2004\\CACHE"),
         {"The .uz2 files cannot go into the game's Cache folder. Choose another folder."},
         1},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.what);
        ExportRig rig;
        if (r.load) rig.Install({{"G0", "A.u", "a"}});
        if (r.select) rig.Select({0});
        rig.Export(r.folder);
        EXPECT_EQ(rig.BoxTexts(), r.boxes);
        EXPECT_EQ(rig.exportUi.choices().size(), r.choosers);
        EXPECT_EQ(rig.exportUi.progressShown(), 0);
        EXPECT_TRUE(rig.files.changes().empty());
        EXPECT_TRUE(rig.files.FilesUnder(kTo).empty());
    }
}

}  // namespace
