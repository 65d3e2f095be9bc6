// Installing what players download: .uz2 files, loose packages and mod installers, into the
// game's folders, never over another version.
#include "commands/install_packages.h"
#include "commands/install_report.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include "commands/index_loader.h"
#include "install_rig.h"
#include "packages/archive_destination.h"
#include "packages/game_relative_path.h"
#include "packages/umod_archive.h"
#include "platform/file_error.h"
#include "test_support.h"
#include "tests/model/model_work_ui.h"
#include "tests/support/memory_file.h"
#include "uz2/uz2_reader.h"
#include "uz2/uz2_writer.h"
#include "uz2_decoder.h"

namespace {

using Guid = std::array<uint32_t, 4>;
const Guid kA{0x01234567, 0x89ABCDEF, 0x0F1E2D3C, 0x4B5A6978};
const Guid kB{0xDEADBEEF, 0x00000001, 0x00000002, 0x00000003};

class StringFile : public WritableFile {
  public:
    void Write(const char* data, size_t size) override { bytes.append(data, size); }
    void Finish() override {}
    std::string bytes;
};

void Put32(std::string& out, uint32_t value) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// One chunk as it stands in the file, with sizes of our choosing around zlib data of `bytes`.
std::string Chunk(const std::string& bytes, std::optional<uint32_t> claimed = std::nullopt,
                  const std::string& after = "") {
    std::string packed(compressBound(bytes.size()), '\0');
    uLongf size = packed.size();
    compress(reinterpret_cast<Bytef*>(packed.data()), &size,
             reinterpret_cast<const Bytef*>(bytes.data()), bytes.size());
    packed.resize(size);
    packed += after;
    std::string out;
    Put32(out, static_cast<uint32_t>(packed.size()));
    Put32(out, claimed.value_or(static_cast<uint32_t>(bytes.size())));
    return out + packed;
}

// The whole package of a .uz2, or what is wrong with it.
std::string Decoded(const std::string& uz2, std::string* damage) {
    MemoryFile file(uz2, 5000);
    Uz2Reader reader(file);
    std::string out;
    char block[1000];  // smaller than a chunk: the reader hands a chunk on in parts
    try {
        for (size_t got; (got = reader.Read(block, sizeof block)) > 0;) out.append(block, got);
    } catch (const Uz2Damaged& error) {
        *damage = error.what();
    }
    return out;
}

TEST(Uz2Reader, ChecksEveryChunk) {
    const std::string big = RandomBytes(3 * kUz2ChunkSize + 123);
    const std::string whole = Uz2Of(big);
    struct Case {
        const char* what;
        std::string file;
        std::string package;  // when whole
        const char* damage;   // a word the reason holds; empty when whole
    } cases[] = {
        {"several chunks", whole, big, ""},
        {"one chunk", Uz2Of("abc"), "abc", ""},
        {"a full chunk", Chunk(std::string(kUz2ChunkSize, 'q')), std::string(kUz2ChunkSize, 'q'),
         ""},
        {"empty", "", "", "empty"},
        {"a chunk of 32,769", Chunk(std::string(kUz2ChunkSize + 1, 'q')), "", "more than a chunk"},
        {"cut in the sizes", whole.substr(0, whole.size() - 1 - (whole.size() - 8) % 1), "",
         "cut-off"},
        {"cut in the sizes of the second chunk", Chunk("abc") + std::string("\x05\x00\x00", 3), "",
         "sizes of chunk 2"},
        {"cut in the data", Chunk("abcdef").substr(0, 12), "", "ends inside chunk 1"},
        {"inflates short", Chunk(std::string(100, 'a'), 200), "", "inflates to 100 bytes, not 200"},
        {"inflates long", Chunk(std::string(200, 'a'), 100), "", "more than its 100"},
        {"junk after the end", Chunk("abc") + "junk", "", "sizes of chunk 2"},
        {"bytes after the zlib data", Chunk("abc", std::nullopt, "zz"), "", "after its zlib"},
        {"no zlib data", std::string("\x04\0\0\0\x03\0\0\0abcd", 12), "", "no valid zlib"},
        {"a zero compressed size", std::string("\0\0\0\0\x03\0\0\0", 8), "", "claims 0"},
        {"a zero size", std::string("\x04\0\0\0\0\0\0\0abcd", 12), "", "claims 0 bytes"},
    };
    for (const Case& c : cases) {
        std::string damage;
        const std::string package = Decoded(c.file, &damage);
        if (*c.damage == '\0') {
            EXPECT_EQ(damage, "") << c.what;
            EXPECT_TRUE(package == c.package) << c.what;
        } else {
            EXPECT_NE(damage.find(c.damage), std::string::npos) << c.what << ": " << damage;
        }
    }
}

TEST(UmodDirectory, ChecksOffsetsAndSizesAgainstTheFile) {
    const std::string good = UmodBytes({{"System\\Manifest.ini", "[Setup]\r\nProduct=Tarn\r\n"},
                                        {"Maps\\DM-Tarn.ut2", "map bytes"}});
    // The first member's offset and size sit right after its path in the directory.
    const size_t directoryAt = good.size() - kUmodTrailerSize - (1 + (1 + 20 + 12) + (1 + 17 + 12));
    const size_t firstOffset = directoryAt + 1 + 1 + 20;
    const auto with = [&](size_t at, uint32_t value) {
        std::string bytes = good;
        for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
        return bytes;
    };
    struct Case {
        const char* what;
        std::string file;
        const char* damage;  // empty: whole
    } cases[] = {
        {"good", good, ""},
        {"an offset past the end", with(firstOffset, 0x7FFFFFF0), "past the files' contents"},
        {"a size past the end", with(firstOffset + 4, 0x10000), "past the files' contents"},
        {"a size into the directory", with(firstOffset + 4, static_cast<uint32_t>(directoryAt) + 1),
         "past the files' contents"},
        {"cut short", good.substr(0, good.size() - 1), "does not end as"},
        {"a recorded size that differs", with(good.size() - 12, 5), "cut-off"},
        {"a directory past its end", with(good.size() - 16, 0xFFFFFF), "past its end"},
        {"no installer", "just some bytes, twenty or more", "does not end as"},
        {"too short", "abc", "too short"},
        {"a directory that starts at the contents", with(good.size() - 16, 0), "count"},
    };
    for (const Case& c : cases) {
        MemoryFile file(c.file);
        const UmodDirectory directory = ReadUmodDirectory(file);
        if (*c.damage == '\0') {
            EXPECT_EQ(directory.damage, "") << c.what;
            ASSERT_EQ(directory.members.size(), 2u) << c.what;
            EXPECT_EQ(directory.members[1].path, "Maps\\DM-Tarn.ut2");
            EXPECT_EQ(good.substr(directory.members[1].offset, directory.members[1].size),
                      "map bytes");
        } else {
            EXPECT_NE(directory.damage.find(c.damage), std::string::npos)
                << c.what << ": " << directory.damage;
            EXPECT_TRUE(directory.members.empty()) << c.what;
        }
    }
}

// A directory said to start at the first byte of a large installer is read no further than
// its count of entries can reach.
TEST(UmodDirectory, ReadsNoMoreThanItsEntriesCanTake) {
    class Counting : public MemoryFile {
      public:
        using MemoryFile::MemoryFile;
        size_t Read(char* buffer, size_t capacity) override {
            const size_t n = MemoryFile::Read(buffer, capacity);
            read += n;
            return n;
        }
        size_t read = 0;
    };
    std::string installer(4 << 20, 'z');
    installer[0] = '\x01';  // one entry
    const auto put32 = [&](uint32_t value) {
        for (int i = 0; i < 4; ++i) installer += static_cast<char>((value >> (8 * i)) & 0xFF);
    };
    put32(0x9FE3C5A3);
    put32(0);  // the directory at the first byte
    put32(static_cast<uint32_t>(installer.size() + 12));
    put32(1);
    put32(0);
    Counting file(installer);
    const UmodDirectory directory = ReadUmodDirectory(file);
    EXPECT_NE(directory.damage, "");
    EXPECT_LT(file.read, 4000u);
}

TEST(GameRelativePath, RefusesEveryPathThatLeavesTheGameFolder) {
    const struct {
        const char* path;
        const char* result;  // the path to use, or a word of the reason
    } cases[] = {
        {"Maps\\DM-Tarn.ut2", "Maps\\DM-Tarn.ut2"},
        {"maps/DM-Tarn.ut2", "Maps\\DM-Tarn.ut2"},
        {"Help\\Tarn\\ReadMe.txt", "Help\\Tarn\\ReadMe.txt"},
        {"..\\DM-Tarn.ut2", "climbs"},
        {"Maps\\..\\..\\Windows\\x.dll", "climbs"},
        {"C:\\Windows\\x.dll", "drive"},
        {"C:x.dll", "drive"},
        {"\\Windows\\x.dll", "top of a drive"},
        {"\\\\server\\share\\x.ut2", "network share"},
        {"/etc/passwd", "top of a drive"},
        {"Maps\\DM-Tarn.ut2:hidden", "stream"},
        {"Maps\\NUL.ut2", "cannot be used"},
        {"Maps\\com1", "cannot be used"},
        {"Maps\\DM-Tarn.ut2.", "cannot be used"},
        {"Maps\\DM-Tarn.ut2 ", "cannot be used"},
        {"Maps\\.\\DM-Tarn.ut2", "cannot be used"},
        {"Maps\\\\DM-Tarn.ut2", "cannot be used"},
        {"Maps\\", "cannot be used"},
        {"Maps", "game's folders"},
        {"Cache\\x.uxx", "game's folders"},
        {"DM-Tarn.ut2", "game's folders"},
        {"", "empty"},
    };
    for (const auto& c : cases) {
        const GameRelativePath checked =
            CheckGameRelativePath(c.path, PackageClassifier::Classic());
        if (checked.why.empty())
            EXPECT_EQ(checked.path, c.result) << c.path;
        else
            EXPECT_NE(checked.why.find(c.result), std::string::npos)
                << c.path << ": " << checked.why;
    }
}

TEST(InstallPackages, TheHeaderDecidesOverAnInstalledFileAndNothingIsReplaced) {
    const std::string mine = PackageBytes(128, kA, "mine");
    const struct {
        const char* what;
        std::optional<std::string> installed;  // at Maps\DM-Tarn.ut2
        std::string download;
        InstallOutcome outcome;
        const char* note;
    } cases[] = {
        {"nothing installed", std::nullopt, mine, InstallOutcome::Installed, ""},
        {"the same package", mine, mine, InstallOutcome::AlreadyInstalled, "same package"},
        {"the same GUID, a stripped copy", PackageBytes(128, kA, "other body"), mine,
         InstallOutcome::OtherVersion, "with other bytes is installed"},
        {"the same GUID, cut short", mine.substr(0, mine.size() - 1), mine,
         InstallOutcome::OtherVersion, "The installed copy is damaged"},
        {"a download cut short", std::nullopt, mine.substr(0, 90), InstallOutcome::Damaged,
         "reaches past its end: it needs at least"},
        {"a download cut short over a whole copy", mine, mine.substr(0, 90),
         InstallOutcome::Damaged, "the file has 90 bytes"},
        {"another GUID", PackageBytes(128, kB, "theirs"), mine, InstallOutcome::OtherVersion,
         "DEADBEEF"},
        {"an installed file that is no package", std::string("text"), mine,
         InstallOutcome::OtherVersion, "no package"},
        {"a download that is no package", std::nullopt, "plain text", InstallOutcome::NotPackage,
         "Unreal package"},
        {"old packages, the same bytes", PackageBytes(61), PackageBytes(61),
         InstallOutcome::AlreadyInstalled, "same file"},
        {"old packages, other bytes", PackageBytes(61, {}, "a"), PackageBytes(61, {}, "b"),
         InstallOutcome::OtherVersion, "another file"},
    };
    for (const auto& c : cases) {
        InstallRig rig;
        const std::string target = std::string(kGame) + "Maps\\DM-Tarn.ut2";
        if (c.installed) rig.files.PutFile(target, *c.installed);
        const std::string loose = rig.Download("DM-Tarn.ut2", c.download);
        const std::string packed = rig.Download("Second\\DM-Tarn.ut2.uz2", Uz2Of(c.download));
        // Loose and compressed, each judged alone against what stands there first.
        for (const std::string& chosen : {loose, packed}) {
            if (c.installed)
                rig.files.PutFile(target, *c.installed);
            else if (rig.files.Exists(target))
                rig.files.RemoveFile(target);
            const InstallReport report = rig.Install({chosen});
            ASSERT_EQ(report.rows.size(), 1u);
            const InstallRow& row = report.rows[0];
            EXPECT_EQ(row.outcome, c.outcome) << c.what << " " << chosen;
            EXPECT_EQ(row.where, target) << c.what;
            EXPECT_NE(row.note.find(c.note), std::string::npos) << c.what << ": " << row.note;
            const std::optional<std::string> now = rig.files.FileBytes(target);
            if (c.outcome == InstallOutcome::Installed)
                EXPECT_TRUE(now == c.download) << c.what;
            else
                EXPECT_TRUE(now == c.installed) << c.what;
            // No temporary file is left.
            EXPECT_LE(rig.files.FilesUnder(std::string(kGame) + "Maps").size(), 1u) << c.what;
        }
    }
}

TEST(InstallPackages, EachFileGoesToTheFolderOfItsKindOrIsRefused) {
    InstallRig rig;
    const std::string song = "OggS music";
    const InstallReport report = rig.Install({
        rig.Download("Tarn.utx.uz2", Uz2Of(PackageBytes(128, kA, RandomBytes(100000)))),
        rig.Download("Tarn.ogg", song),
        rig.Download("Tarn.zip", "PK"),
        rig.Download("Broken.ut2.uz2", Uz2Of(PackageBytes(128, kB)).substr(0, 30)),
        rig.Download("Tarn.ut2.uz2.", "x"),
    });
    ASSERT_EQ(report.rows.size(), 5u);
    EXPECT_EQ(report.rows[0].outcome, InstallOutcome::Installed);
    EXPECT_EQ(report.rows[0].where, "C:\\UT2004\\Textures\\Tarn.utx");
    EXPECT_EQ(report.rows[1].outcome, InstallOutcome::Installed);
    EXPECT_TRUE(rig.files.FileBytes("C:\\UT2004\\Music\\Tarn.ogg") == song);
    EXPECT_EQ(report.rows[2].outcome, InstallOutcome::Damaged);
    EXPECT_NE(report.rows[2].note.find("cannot be unpacked"), std::string::npos);
    EXPECT_EQ(report.rows[3].outcome, InstallOutcome::Damaged);
    EXPECT_NE(report.rows[3].note.find("cut-off"), std::string::npos) << report.rows[3].note;
    EXPECT_EQ(report.rows[4].outcome, InstallOutcome::Refused);
    EXPECT_EQ(rig.GameFiles(), (std::vector<std::string>{"Music\\Tarn.ogg", "Textures\\Tarn.utx"}));
}

TEST(InstallPackages, AnInstallerInstallsWholeOrNotAtAll) {
    InstallRig rig;
    const std::string map = PackageBytes(128, kA, "the map");
    const std::vector<std::pair<std::string, std::string>> good{
        {"System\\Manifest.ini", "[Setup]\r\nProduct=TarnPack\r\n"},
        {"System\\Manifest.int", "[Setup]\r\nLocalProduct=Tarn Pack 2\r\n"},
        {"Maps\\DM-Tarn.ut2", map},
        {"Help\\TarnPack.txt", "read me"},
    };
    std::vector<std::pair<std::string, std::string>> hostile = good;
    hostile.insert(hostile.end(), {
                                      {"..\\..\\Evil.txt", "x"},
                                      {"C:\\Windows\\Evil.dll", "x"},
                                      {"\\\\server\\share\\Evil.u", "x"},
                                      {"System\\Evil.u:stream", "x"},
                                      {"System\\CON.u", "x"},
                                      {"System\\Evil.u.", "x"},
                                      {"Cache\\Evil.uxx", "x"},
                                  });
    std::vector<std::pair<std::string, std::string>> missingFolder = good;
    missingFolder.push_back({"Textures\\Missing\\Deep.utx", PackageBytes(128, kB)});

    // Every path is checked before a byte is written: nothing of it lands anywhere.
    InstallReport report = rig.Install({rig.Download("Evil.ut2mod", UmodBytes(hostile))});
    ASSERT_EQ(report.rows.size(), 9u);  // the manifests are not installed
    EXPECT_EQ(report.rows[0].file, "Evil.ut2mod: Maps\\DM-Tarn.ut2");
    EXPECT_EQ(report.rows[0].outcome, InstallOutcome::Withheld);
    EXPECT_NE(report.rows[0].note.find("nothing of Evil.ut2mod was installed, for "
                                       "Evil.ut2mod: ..\\..\\Evil.txt (refused)"),
              std::string::npos)
        << report.rows[0].note;
    EXPECT_EQ(report.rows[1].outcome, InstallOutcome::Withheld);
    for (size_t i = 2; i < 9; ++i)
        EXPECT_EQ(report.rows[i].outcome, InstallOutcome::Refused) << report.rows[i].file;
    // A destination that cannot take its file stops the rest, which was written first.
    report = rig.Install({rig.Download("Deep.ut2mod", UmodBytes(missingFolder))});
    ASSERT_EQ(report.rows.size(), 3u);
    EXPECT_EQ(report.rows[0].outcome, InstallOutcome::Withheld);
    EXPECT_EQ(report.rows[2].outcome, InstallOutcome::Failed);
    EXPECT_NE(report.rows[2].note.find("does not exist"), std::string::npos) << report.rows[2].note;
    EXPECT_TRUE(rig.GameFiles().empty());

    report = rig.Install({rig.Download("TarnPack.ut2mod", UmodBytes(good))});
    EXPECT_EQ(report.mods, (std::vector<std::string>{"Tarn Pack 2"}));
    ASSERT_EQ(report.rows.size(), 2u);
    EXPECT_EQ(report.rows[0].outcome, InstallOutcome::Installed);
    EXPECT_EQ(report.rows[1].outcome, InstallOutcome::Installed);
    EXPECT_TRUE(rig.files.FileBytes("C:\\UT2004\\Maps\\DM-Tarn.ut2") == map);
    // Nothing anywhere on any drive but the two files and the downloads.
    std::vector<std::string> everywhere;
    for (const char* drive : {"C:\\", "D:\\"})
        for (const std::string& file : rig.files.FilesUnder(drive))
            everywhere.push_back(drive + file);
    EXPECT_EQ(everywhere, (std::vector<std::string>{
                              "C:\\UT2004\\Help\\TarnPack.txt", "C:\\UT2004\\Maps\\DM-Tarn.ut2",
                              "D:\\Downloads\\Deep.ut2mod", "D:\\Downloads\\Evil.ut2mod",
                              "D:\\Downloads\\TarnPack.ut2mod"}));
}

// An installer whose entries share their bytes writes each of them: 300 maps from one of
// 100 KB make 30 MB of a 110 KB file. It has the archives' bound, and writes nothing.
TEST(InstallPackages, AnInstallerHasTheBoundOfArchives) {
    const std::string map = PackageBytes(128, kA, std::string(100000, 'm'));
    std::vector<std::pair<std::string, std::string>> files{{"Maps\\M0.ut2", map}};
    for (int i = 1; i < 300; ++i) files.push_back({"Maps\\M" + std::to_string(i) + ".ut2", ""});
    std::string installer = UmodBytes(files);
    // Every entry at the first one's bytes.
    for (const auto& [path, bytes] : files) {
        const size_t at = installer.find(path + std::string(1, '\0')) + path.size() + 1;
        for (int b = 0; b < 4; ++b) {
            installer[at + b] = 0;
            installer[at + 4 + b] = static_cast<char>((map.size() >> (8 * b)) & 0xFF);
        }
    }
    InstallRig rig;
    const InstallReport report = rig.Install({rig.Download("Overlap.umod", installer)});
    ASSERT_EQ(report.rows.size(), 300u);
    const auto refused =
        std::find_if(report.rows.begin(), report.rows.end(),
                     [](const InstallRow& row) { return row.outcome == InstallOutcome::Refused; });
    ASSERT_NE(refused, report.rows.end());
    EXPECT_NE(refused->note.find("the installer unpacks to more than 200 times its own size"),
              std::string::npos)
        << refused->note;
    EXPECT_EQ(report.rows[0].outcome, InstallOutcome::Withheld);
    EXPECT_TRUE(rig.GameFiles().empty());
}

// Killing Floor's .uz2 files decompress to a package whose tag reads 0x9E2A83C2 (every real one
// seen): a package all the same, installed where UT2004 has a folder for its kind.
TEST(InstallPackages, KillingFloorsOwnTagIsInstalledAsAPackage) {
    std::string mutator = PackageBytes(128, kA, std::string(4000, 'k'));
    mutator[0] = '\xC2';
    InstallRig rig;
    const InstallReport report = rig.Install({rig.Download("KF-Farm.rom.uz2", Uz2Of(mutator)),
                                              rig.Download("KFMut.u.uz2", Uz2Of(mutator))});
    ASSERT_EQ(report.rows.size(), 2u);
    EXPECT_EQ(report.rows[0].outcome, InstallOutcome::Refused);  // a kind UT2004 has no folder for
    EXPECT_EQ(report.rows[1].outcome, InstallOutcome::Installed) << report.rows[1].note;
    EXPECT_EQ(rig.GameFiles().size(), 1u);
}

TEST(InstallPackages, ADamagedInstallerWritesNothing) {
    InstallRig rig;
    std::string installer = UmodBytes({{"Maps\\DM-Tarn.ut2", PackageBytes(128, kA)}});
    installer[installer.size() - 13] = 0x7F;  // the recorded size
    const InstallReport report = rig.Install({rig.Download("Tarn.umod", installer)});
    ASSERT_EQ(report.rows.size(), 1u);
    EXPECT_EQ(report.rows[0].outcome, InstallOutcome::Damaged);
    EXPECT_TRUE(rig.GameFiles().empty());
}

TEST(InstallPackages, AFailedWriteOrACancelLeavesNoPart) {
    InstallRig rig;
    const std::string one = rig.Download("One.utx", PackageBytes(128, kA, RandomBytes(600000)));
    const std::string two = rig.Download("Two.utx", PackageBytes(128, kB, RandomBytes(1000)));
    rig.files.FailCall(ModelFileSystem::Op::Write, 2);
    InstallReport report = rig.Install({one, two});
    EXPECT_EQ(report.rows[0].outcome, InstallOutcome::Failed);
    EXPECT_NE(report.rows[0].note.find("disk may be full"), std::string::npos);
    EXPECT_EQ(report.rows[1].outcome, InstallOutcome::Installed);
    EXPECT_EQ(rig.GameFiles(), (std::vector<std::string>{"Textures\\Two.utx"}));

    rig.ui.progress().CancelDuring(0);
    rig.files.RemoveFile("C:\\UT2004\\Textures\\Two.utx");
    report = rig.Install({one, two});
    EXPECT_TRUE(report.cancelled);
    EXPECT_EQ(report.rows[0].outcome, InstallOutcome::Installed);  // the current file ends
    EXPECT_EQ(report.rows[1].outcome, InstallOutcome::NotReached);
    EXPECT_EQ(rig.GameFiles(), (std::vector<std::string>{"Textures\\One.utx"}));
}

TEST(InstallPackages, NeedsALoadedGameFolderAndShowsProgress) {
    InstallRig rig;
    const std::string one = rig.Download("One.utx", PackageBytes(128, kA));
    EXPECT_FALSE(InstallChosenFiles(rig.state, rig.platform, {one}));
    ASSERT_EQ(rig.ui.boxes().size(), 1u);
    EXPECT_EQ(rig.ui.boxes()[0].text, kNothingLoadedMessage);

    rig.files.PutFile("C:\\UT2004\\Cache\\cache.ini", IndexBytes({"[Cache]"}));
    LoadCacheIndex(rig.state, rig.platform, "C:\\UT2004\\Cache\\cache.ini");
    const std::optional<InstallReport> report = InstallChosenFiles(rig.state, rig.platform, {one});
    ASSERT_TRUE(report);
    EXPECT_EQ(report->rows[0].outcome, InstallOutcome::Installed);
    EXPECT_EQ(rig.ui.progressCaptions(), (std::vector<std::string>{"Installing Packages"}));
    // The index is not touched.
    EXPECT_TRUE(rig.files.FileBytes("C:\\UT2004\\Cache\\cache.ini") == IndexBytes({"[Cache]"}));
}

}  // namespace

namespace {

TEST(InstallPackages, KnowsWhatInstallsByItsExtension) {
    for (const char* name : {"D:\\a\\DM-X.ut2", "X.UTX", "X.u", "X.ogg", "X.ut2.uz2", "X.ut2mod",
                             "X.umod", "X.int", "X.ut4mod", "X.zip", "X.RAR", "X.7z", "X.tar.gz"})
        EXPECT_TRUE(IsInstallable(name, PackageClassifier::Classic())) << name;
    for (const char* name :
         {"D:\\a\\cache.ini", "Stu", "X.zip.txt", "C:\\UT2004", "X.uxx", "X.txt"})
        EXPECT_FALSE(IsInstallable(name, PackageClassifier::Classic())) << name;
    // The Install dialog's patterns are the same rule's.
    const std::string patterns = InstallablePatterns(PackageClassifier::Classic()) + ";";
    for (size_t at = 0, end; (end = patterns.find(';', at)) != std::string::npos; at = end + 1)
        EXPECT_TRUE(IsInstallable("Tarn" + patterns.substr(at + 1, end - at - 1),
                                  PackageClassifier::Classic()))
            << patterns.substr(at, end - at);
    EXPECT_NE(patterns.find("*.ut4mod;"), std::string::npos);
}

}  // namespace

namespace {

TEST(InstallReport, CountsOutcomesAndCopiesAsTabSeparatedText) {
    InstallReport report;
    report.rows = {{"A.ut2.uz2", InstallOutcome::Installed, "C:\\UT2004\\Maps\\A.ut2", ""},
                   {"B.utx", InstallOutcome::OtherVersion, "C:\\UT2004\\Textures\\B.utx",
                    "another version is installed\t(GUID X)"},
                   {"Mod.umod: ..\\x", InstallOutcome::Refused, "", "it climbs out"}};
    report.mods = {"Tarn Pack"};
    EXPECT_EQ(InstallSummaryLine(report),
              "1 installed; 1 another version installed; 1 refused. Mod: Tarn Pack.");
    EXPECT_EQ(InstallReportText(report),
              "File\tResult\tIn the game folder\tNote\r\n"
              "A.ut2.uz2\tinstalled\tC:\\UT2004\\Maps\\A.ut2\t\r\n"
              "B.utx\tanother version installed\tC:\\UT2004\\Textures\\B.utx\tAnother version "
              "is installed (GUID X)\r\n"
              "Mod.umod: ..\\x\trefused\t\tIt climbs out.\r\n");
    SortInstallRows(report.rows, InstallColumn::Result, true);
    EXPECT_EQ(report.rows[0].file, "B.utx");
    EXPECT_EQ(report.rows[2].file, "Mod.umod: ..\\x");
}

}  // namespace
