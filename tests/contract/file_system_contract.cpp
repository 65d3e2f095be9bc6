#include "tests/contract/file_system_contract.h"

#include <memory>

// Reports a failed check to the side and goes on, so that one run shows every broken rule.
#define HOLDS(condition) ((condition) ? void() : side.Fail(__FILE__, __LINE__, #condition))

namespace {

using Files = std::vector<std::string>;

// Line ends, a NUL, the end-of-file byte and a high byte: a file is read and written as bytes.
const char kRawBytes[] =
    "[Cache]\r\nG=DM-Tarn.ut2\r\n\0\x1A\xFF"
    "end";
const std::string kBytes(kRawBytes, sizeof kRawBytes - 1);

// Everything the file gives, read in small pieces so that several reads are needed.
std::optional<std::string> ReadAll(FileSystem& files, const std::string& path) {
    std::unique_ptr<ReadableFile> file = files.OpenForReading(path);
    if (!file) return std::nullopt;
    std::string bytes;
    char piece[7];
    while (const size_t got = file->Read(piece, sizeof piece)) bytes.append(piece, got);
    return bytes;
}

// A new file written through the interface, in two writes.
bool Create(FileSystem& files, const std::string& path, const std::string& bytes) {
    std::unique_ptr<WritableFile> file = files.CreateNew(path);
    if (!file) return false;
    const size_t half = bytes.size() / 2;
    file->Write(bytes.data(), half);
    file->Write(bytes.data() + half, bytes.size() - half);
    file->Finish();
    return true;
}

void OpenForReadingReadsTheBytes(FileSystem& files, const std::string& scratch,
                                 ContractSide& side) {
    side.PutFile(scratch + "\\cache.ini", kBytes);
    side.PutFile(scratch + "\\empty.ini", "");
    HOLDS(ReadAll(files, scratch + "\\cache.ini") == kBytes);
    HOLDS(ReadAll(files, scratch + "\\empty.ini") == std::string());
    HOLDS(side.FileBytes(scratch + "\\cache.ini") == kBytes);  // reading changed nothing
}

void OpenForReadingRefusesMissingFilesAndFolders(FileSystem& files, const std::string& scratch,
                                                 ContractSide& side) {
    side.MakeFolder(scratch + "\\Cache");
    // Why, as the package report tells nothing there from a folder or a file it cannot read.
    FileFailure why = FileFailure::None;
    HOLDS(files.OpenForReading(scratch + "\\missing.ini", why) == nullptr);
    HOLDS(why == FileFailure::Missing);
    HOLDS(files.OpenForReading(scratch + "\\Nowhere\\cache.ini", why) == nullptr);
    HOLDS(why == FileFailure::FolderMissing);
    HOLDS(files.OpenForReading(scratch + "\\Cache", why) == nullptr);
    HOLDS(why == FileFailure::AccessDenied);
    side.PutFile(scratch + "\\held.u", "held");
    side.HoldOpen(scratch + "\\held.u");
    HOLDS(files.OpenForReading(scratch + "\\held.u", why) == nullptr);
    HOLDS(why == FileFailure::InUse);
    side.Release(scratch + "\\held.u");
    std::unique_ptr<ReadableFile> file = files.OpenForReading(scratch + "\\held.u", why);
    HOLDS(file && why == FileFailure::None && file->Size() == std::optional<uint64_t>(4));
    // A reader may seek, as an installer's directory at the end of the file is read first.
    char rest[8] = {};
    HOLDS(file->Seek(1) && file->Read(rest, sizeof rest) == 3 && std::string(rest) == "eld");
    HOLDS(file->Seek(0) && file->Read(rest, 1) == 1 && rest[0] == 'h');
    // A read at an offset, as a package's tables are read where they lie; none past the end.
    char at[8] = {};
    HOLDS(file->ReadAt(2, at, sizeof at) == std::optional<size_t>(2) && std::string(at) == "ld");
    HOLDS(file->ReadAt(4, at, sizeof at) == std::optional<size_t>(0));
}

void FileExistsOnlyForFiles(FileSystem& files, const std::string& scratch, ContractSide& side) {
    side.PutFile(scratch + "\\a.uxx", "a");
    side.MakeFolder(scratch + "\\Maps");
    HOLDS(files.FileExists(scratch + "\\a.uxx"));
    HOLDS(!files.FileExists(scratch + "\\Maps"));
    HOLDS(!files.FileExists(scratch + "\\missing.uxx"));
    HOLDS(!files.FileExists(scratch + "\\Nowhere\\a.uxx"));
}

void ProbeExclusiveOpensOnlyAFileNobodyHasOpen(FileSystem& files, const std::string& scratch,
                                               ContractSide& side) {
    const std::string index = scratch + "\\cache.ini";
    side.PutFile(index, kBytes);
    side.MakeFolder(scratch + "\\Cache");
    HOLDS(files.ProbeExclusive(index));
    HOLDS(files.ProbeExclusive(index));  // the probe closed the file again
    HOLDS(!files.ProbeExclusive(scratch + "\\missing.ini"));
    HOLDS(!files.ProbeExclusive(scratch + "\\Cache"));
    {
        std::unique_ptr<ReadableFile> reader = files.OpenForReading(index);
        HOLDS(reader != nullptr);
        HOLDS(!files.ProbeExclusive(index));
    }
    HOLDS(files.ProbeExclusive(index));
    HOLDS(files.RemoveFile(index));
}

// Only a program that writes the index, or holds it against change, stands in the way of its
// replacement: one that reads it (another copy of this program listing it) never does.
void AReaderNeverStopsAReplace(FileSystem& files, const std::string& scratch, ContractSide& side) {
    const std::string index = scratch + "\\cache.ini";
    const std::string fresh = scratch + "\\cache.ini.new";
    side.PutFile(index, kBytes);
    side.PutFile(fresh, "new index");
    HOLDS(!files.HeldAgainstReplacing(index));
    {
        // While a reader has it open: Linux replaces at once, Windows once the reader closes
        // (the Win32 tests show it waits for that).
        std::unique_ptr<ReadableFile> reader = files.OpenForReading(index);
        HOLDS(reader != nullptr);
        HOLDS(!files.HeldAgainstReplacing(index));
    }
    HOLDS(files.ReplaceWith(fresh, index));
    HOLDS(side.FileBytes(index) == std::string("new index"));
    side.HoldOpen(index);
    HOLDS(files.HeldAgainstReplacing(index));
    side.Release(index);
    {
        std::unique_ptr<WritableFile> writer = files.CreateNew(scratch + "\\being.ini");
        HOLDS(writer != nullptr);
        HOLDS(files.HeldAgainstReplacing(scratch + "\\being.ini"));
        if (writer) writer->Finish();
    }
    HOLDS(!files.HeldAgainstReplacing(scratch + "\\being.ini"));
}

// A file being written may be read, but not probed, moved or removed, until it is finished.
void AFileBeingWrittenStaysInPlace(FileSystem& files, const std::string& scratch,
                                   ContractSide& side) {
    const std::string temp = scratch + "\\cache.ini.tmp";
    std::unique_ptr<WritableFile> writer = files.CreateNew(temp);
    HOLDS(writer != nullptr);
    if (!writer) return;
    writer->Write(kBytes.data(), kBytes.size());
    HOLDS(!files.ProbeExclusive(temp));
    HOLDS(!files.MoveNoReplace(temp, scratch + "\\moved.tmp"));
    HOLDS(!files.RemoveFile(temp));
    HOLDS(files.OpenForReading(temp) != nullptr);
    writer->Finish();
    HOLDS(files.ProbeExclusive(temp));
    HOLDS(side.FileBytes(temp) == kBytes);
    HOLDS(files.RemoveFile(temp));
}

void AFileHeldOpenByAnotherProgramIsLeftAlone(FileSystem& files, const std::string& scratch,
                                              ContractSide& side) {
    const std::string held = scratch + "\\cache.ini";
    const std::string fresh = scratch + "\\cache.ini.tmp";
    side.PutFile(held, kBytes);
    side.PutFile(fresh, "new");
    side.HoldOpen(held);
    HOLDS(files.FileExists(held));
    HOLDS(files.OpenForReading(held) == nullptr);
    HOLDS(!files.ProbeExclusive(held));
    HOLDS(!files.MoveNoReplace(held, scratch + "\\moved.ini"));
    HOLDS(!files.ReplaceWith(fresh, held));
    HOLDS(!files.ReplaceWith(held, scratch + "\\replaced.ini"));
    HOLDS(!files.RemoveFile(held));
    side.Release(held);
    HOLDS(side.FilesUnder(scratch) == (Files{"cache.ini", "cache.ini.tmp"}));
    HOLDS(side.FileBytes(held) == kBytes);
    HOLDS(files.ProbeExclusive(held));
    HOLDS(files.RemoveFile(held));
}

void CreateNewMakesAFileOfTheBytesWritten(FileSystem& files, const std::string& scratch,
                                          ContractSide& side) {
    HOLDS(Create(files, scratch + "\\cache.ini", kBytes));
    HOLDS(Create(files, scratch + "\\empty.ini", ""));
    HOLDS(side.FileBytes(scratch + "\\cache.ini") == kBytes);
    HOLDS(side.FileBytes(scratch + "\\empty.ini") == std::string());
    HOLDS(files.FileExists(scratch + "\\cache.ini"));
}

void CreateNewRefusesWhatExistsAndMissingFolders(FileSystem& files, const std::string& scratch,
                                                 ContractSide& side) {
    side.PutFile(scratch + "\\cache.ini", "old");
    side.MakeFolder(scratch + "\\Cache");
    HOLDS(files.CreateNew(scratch + "\\cache.ini") == nullptr);
    HOLDS(files.CreateNew(scratch + "\\Cache") == nullptr);
    HOLDS(files.CreateNew(scratch + "\\Nowhere\\cache.ini") == nullptr);
    HOLDS(side.FileBytes(scratch + "\\cache.ini") == std::string("old"));
    HOLDS(side.FilesUnder(scratch) == Files{"cache.ini"});
    HOLDS(!files.FileExists(scratch + "\\Nowhere\\cache.ini"));
}

void MoveNoReplaceMovesAndRenames(FileSystem& files, const std::string& scratch,
                                  ContractSide& side) {
    side.PutFile(scratch + "\\G1.uxx", kBytes);
    side.MakeFolder(scratch + "\\Maps");
    HOLDS(files.MoveNoReplace(scratch + "\\G1.uxx", scratch + "\\Maps\\DM-Tarn.ut2"));
    HOLDS(side.FilesUnder(scratch) == Files{"Maps\\DM-Tarn.ut2"});
    HOLDS(files.MoveNoReplace(scratch + "\\Maps\\DM-Tarn.ut2", scratch + "\\Maps\\DM-Fen.ut2"));
    HOLDS(side.FilesUnder(scratch) == Files{"Maps\\DM-Fen.ut2"});
    HOLDS(side.FileBytes(scratch + "\\Maps\\DM-Fen.ut2") == kBytes);
}

void MoveNoReplaceRefusesWithNothingChanged(FileSystem& files, const std::string& scratch,
                                            ContractSide& side) {
    side.PutFile(scratch + "\\G1.uxx", "cached");
    side.MakeFolder(scratch + "\\Maps");
    side.PutFile(scratch + "\\Maps\\taken.ut2", "installed");
    struct Attempt {
        const char* what;
        const char* from;
        const char* to;
    };
    const Attempt attempts[] = {
        {"onto an existing file", "G1.uxx", "Maps\\taken.ut2"},
        {"into a missing folder", "G1.uxx", "Nowhere\\G1.ut2"},
        {"from a missing file", "G2.uxx", "Maps\\G2.ut2"},
    };
    for (const Attempt& a : attempts) {
        const bool moved = files.MoveNoReplace(scratch + "\\" + a.from, scratch + "\\" + a.to);
        if (moved) side.Fail(__FILE__, __LINE__, std::string("moved ") + a.what);
    }
    HOLDS(side.FilesUnder(scratch) == (Files{"G1.uxx", "Maps\\taken.ut2"}));
    HOLDS(side.FileBytes(scratch + "\\G1.uxx") == std::string("cached"));
    HOLDS(side.FileBytes(scratch + "\\Maps\\taken.ut2") == std::string("installed"));
}

// The game holds a package it has loaded open without sharing delete: the move fails at once,
// and neither the cached file nor an installed file of the same name is touched.
void MoveNoReplaceLeavesAHeldSourceAlone(FileSystem& files, const std::string& scratch,
                                         ContractSide& side) {
    side.PutFile(scratch + "\\G1.uxx", "cached one");
    side.PutFile(scratch + "\\G2.uxx", "cached two");
    side.MakeFolder(scratch + "\\Maps");
    side.PutFile(scratch + "\\Maps\\DM-X.ut2", "another version");
    side.HoldOpen(scratch + "\\G1.uxx");
    side.HoldOpen(scratch + "\\G2.uxx");
    HOLDS(!files.MoveNoReplace(scratch + "\\G1.uxx", scratch + "\\Maps\\DM-X.ut2"));
    HOLDS(!files.MoveNoReplace(scratch + "\\G2.uxx", scratch + "\\Maps\\DM-Y.ut2"));
    side.Release(scratch + "\\G1.uxx");
    side.Release(scratch + "\\G2.uxx");
    HOLDS(side.FilesUnder(scratch) == (Files{"G1.uxx", "G2.uxx", "Maps\\DM-X.ut2"}));
    HOLDS(side.FileBytes(scratch + "\\Maps\\DM-X.ut2") == std::string("another version"));
    HOLDS(side.FileBytes(scratch + "\\G1.uxx") == std::string("cached one"));
}

// A move to a full volume is a copy that breaks off: it fails, the source stays, and none of
// the copy is left; one that fits lands whole.
void MoveNoReplaceLeavesNoPartOfABrokenCopy(FileSystem& files, const std::string& scratch,
                                            ContractSide& side) {
    side.MakeFolder(scratch + "\\Small");
    if (!side.MakeSmallVolume(scratch + "\\Small", 64 * 1024)) return;
    const std::string big(256 * 1024, 'b');
    side.PutFile(scratch + "\\Big.uxx", big);
    side.PutFile(scratch + "\\Little.uxx", "little");
    HOLDS(!files.MoveNoReplace(scratch + "\\Big.uxx", scratch + "\\Small\\Big.ut2"));
    HOLDS(files.MoveNoReplace(scratch + "\\Little.uxx", scratch + "\\Small\\Little.ut2"));
    HOLDS(side.FilesUnder(scratch) == (Files{"Big.uxx", "Small\\Little.ut2"}));
    HOLDS(side.FileBytes(scratch + "\\Big.uxx") == big);
    HOLDS(side.FileBytes(scratch + "\\Small\\Little.ut2") == std::string("little"));
}

void MoveNoReplaceChangesTheCaseOfAName(FileSystem& files, const std::string& scratch,
                                        ContractSide& side) {
    side.PutFile(scratch + "\\dm-tarn.ut2", kBytes);
    HOLDS(files.MoveNoReplace(scratch + "\\dm-tarn.ut2", scratch + "\\DM-Tarn.ut2"));
    HOLDS(side.FilesUnder(scratch) == Files{"DM-Tarn.ut2"});
    HOLDS(side.FileBytes(scratch + "\\DM-Tarn.ut2") == kBytes);
}

void MoveNoReplaceRefusesANameTakenInOtherCase(FileSystem& files, const std::string& scratch,
                                               ContractSide& side) {
    side.PutFile(scratch + "\\a.txt", "a");
    side.PutFile(scratch + "\\b.txt", "b");
    HOLDS(!files.MoveNoReplace(scratch + "\\b.txt", scratch + "\\A.TXT"));
    HOLDS(side.FilesUnder(scratch) == (Files{"a.txt", "b.txt"}));
    HOLDS(side.FileBytes(scratch + "\\a.txt") == std::string("a"));
    HOLDS(side.FileBytes(scratch + "\\b.txt") == std::string("b"));
}

void ReplaceWithPutsTheNewFileInPlace(FileSystem& files, const std::string& scratch,
                                      ContractSide& side) {
    side.PutFile(scratch + "\\cache.ini", "old");
    side.PutFile(scratch + "\\cache.ini.tmp", kBytes);
    HOLDS(files.ReplaceWith(scratch + "\\cache.ini.tmp", scratch + "\\cache.ini"));
    HOLDS(side.FilesUnder(scratch) == Files{"cache.ini"});
    HOLDS(side.FileBytes(scratch + "\\cache.ini") == kBytes);

    side.PutFile(scratch + "\\cache.ini.tmp", "first");
    HOLDS(files.ReplaceWith(scratch + "\\cache.ini.tmp", scratch + "\\absent.ini"));
    HOLDS(side.FilesUnder(scratch) == (Files{"absent.ini", "cache.ini"}));
    HOLDS(side.FileBytes(scratch + "\\absent.ini") == std::string("first"));
}

void ReplaceWithRefusesWithNothingChanged(FileSystem& files, const std::string& scratch,
                                          ContractSide& side) {
    side.PutFile(scratch + "\\cache.ini.tmp", "new");
    side.MakeFolder(scratch + "\\Cache");
    HOLDS(!files.ReplaceWith(scratch + "\\missing.tmp", scratch + "\\cache.ini"));
    HOLDS(!files.ReplaceWith(scratch + "\\cache.ini.tmp", scratch + "\\Nowhere\\cache.ini"));
    HOLDS(!files.ReplaceWith(scratch + "\\cache.ini.tmp", scratch + "\\Cache"));
    HOLDS(side.FilesUnder(scratch) == Files{"cache.ini.tmp"});
    HOLDS(side.FileBytes(scratch + "\\cache.ini.tmp") == std::string("new"));
}

void ReplaceWithRefusesAReadOnlyFile(FileSystem& files, const std::string& scratch,
                                     ContractSide& side) {
    side.PutFile(scratch + "\\cache.ini", "old");
    side.PutFile(scratch + "\\cache.ini.tmp", "new");
    side.MarkReadOnly(scratch + "\\cache.ini");
    HOLDS(!files.ReplaceWith(scratch + "\\cache.ini.tmp", scratch + "\\cache.ini"));
    HOLDS(side.FileBytes(scratch + "\\cache.ini") == std::string("old"));
    HOLDS(side.FileBytes(scratch + "\\cache.ini.tmp") == std::string("new"));
}

// Asked before the work whose record the replace is: what would stop it, and nothing written.
void ObstacleToReplacingTellsWhatWouldStopIt(FileSystem& files, const std::string& scratch,
                                             ContractSide& side) {
    side.PutFile(scratch + "\\cache.ini", "index");
    side.PutFile(scratch + "\\locked.ini", "index");
    side.MarkReadOnly(scratch + "\\locked.ini");
    side.MakeFolder(scratch + "\\Folder.ini");
    HOLDS(files.ObstacleToReplacing(scratch + "\\cache.ini") == ReplaceObstacle::None);
    HOLDS(files.ObstacleToReplacing(scratch + "\\CACHE.INI") == ReplaceObstacle::None);
    HOLDS(files.ObstacleToReplacing(scratch + "\\missing.ini") == ReplaceObstacle::None);
    HOLDS(files.ObstacleToReplacing(scratch + "\\locked.ini") == ReplaceObstacle::ReadOnly);
    HOLDS(files.ObstacleToReplacing(scratch + "\\Folder.ini") == ReplaceObstacle::NotAFile);
    HOLDS(side.FilesUnder(scratch) == (Files{"cache.ini", "locked.ini"}));
}

void ReplaceWithGivesTheNameAsSpelled(FileSystem& files, const std::string& scratch,
                                      ContractSide& side) {
    side.PutFile(scratch + "\\Cache.ini", "old");
    side.PutFile(scratch + "\\cache.ini.tmp", "new");
    HOLDS(files.ReplaceWith(scratch + "\\cache.ini.tmp", scratch + "\\cache.ini"));
    HOLDS(side.FilesUnder(scratch) == Files{"cache.ini"});
    HOLDS(side.FileBytes(scratch + "\\cache.ini") == std::string("new"));
}

void RemoveFileRemovesOnlyFiles(FileSystem& files, const std::string& scratch, ContractSide& side) {
    side.PutFile(scratch + "\\G1.uxx", "cached");
    side.MakeFolder(scratch + "\\Maps");
    side.PutFile(scratch + "\\Maps\\keep.ut2", "installed");
    HOLDS(files.RemoveFile(scratch + "\\G1.uxx"));
    HOLDS(!files.FileExists(scratch + "\\G1.uxx"));
    HOLDS(!files.RemoveFile(scratch + "\\G1.uxx"));
    HOLDS(!files.RemoveFile(scratch + "\\Maps"));
    HOLDS(side.FilesUnder(scratch) == Files{"Maps\\keep.ut2"});
}

void ReadOnlyFilesStayButMayMove(FileSystem& files, const std::string& scratch,
                                 ContractSide& side) {
    side.PutFile(scratch + "\\G1.uxx", "cached");
    side.MakeFolder(scratch + "\\Maps");
    side.MarkReadOnly(scratch + "\\G1.uxx");
    HOLDS(!files.RemoveFile(scratch + "\\G1.uxx"));
    HOLDS(side.FileBytes(scratch + "\\G1.uxx") == std::string("cached"));
    HOLDS(files.MoveNoReplace(scratch + "\\G1.uxx", scratch + "\\Maps\\DM-Tarn.ut2"));
    HOLDS(!files.RemoveFile(scratch + "\\Maps\\DM-Tarn.ut2"));  // read-only where it went
    HOLDS(side.FilesUnder(scratch) == Files{"Maps\\DM-Tarn.ut2"});
}

// Made as "Cache\Cache.INI", used as "cache\cache.ini": found by every call, spelled as made.
void NamesMatchWithoutCaseAndKeepTheirOwn(FileSystem& files, const std::string& scratch,
                                          ContractSide& side) {
    side.MakeFolder(scratch + "\\Cache");
    HOLDS(Create(files, scratch + "\\Cache\\Cache.INI", kBytes));
    const std::string other = scratch + "\\cache\\cache.ini";
    HOLDS(files.FileExists(other));
    HOLDS(ReadAll(files, other) == kBytes);
    HOLDS(files.ProbeExclusive(other));
    HOLDS(files.CreateNew(scratch + "\\CACHE\\CACHE.ini") == nullptr);
    HOLDS(side.FileBytes(scratch + "\\CACHE\\cache.INI") == kBytes);
    HOLDS(side.FilesUnder(scratch) == Files{"Cache\\Cache.INI"});

    HOLDS(files.MoveNoReplace(other, scratch + "\\CACHE\\moved.ini"));
    HOLDS(side.FilesUnder(scratch) == Files{"Cache\\moved.ini"});  // the folder keeps its own
    HOLDS(files.RemoveFile(scratch + "\\cache\\MOVED.INI"));
    HOLDS(side.FilesUnder(scratch) == Files{});
}

// NTFS folds letters outside ASCII too: "Карта" and "карта" name one file.
void NamesMatchWithoutCaseInEveryAlphabet(FileSystem& files, const std::string& scratch,
                                          ContractSide& side) {
    const std::string karta = "\xD0\x9A\xD0\xB0\xD1\x80\xD1\x82\xD0\xB0.ut2";  // Карта.ut2
    const std::string lower = "\xD0\xBA\xD0\xB0\xD1\x80\xD1\x82\xD0\xB0.ut2";  // карта.ut2
    const std::string upper = "\xD0\x9A\xD0\x90\xD0\xA0\xD0\xA2\xD0\x90.UT2";  // КАРТА.UT2
    HOLDS(Create(files, scratch + "\\" + karta, "map"));
    HOLDS(!files.CreateNew(scratch + "\\" + lower));
    HOLDS(files.FileExists(scratch + "\\" + upper));
    HOLDS(ReadAll(files, scratch + "\\" + lower) == std::optional<std::string>("map"));
    HOLDS(side.FilesUnder(scratch) == Files{karta});
}

void MarksHoldWhateverTheCase(FileSystem& files, const std::string& scratch, ContractSide& side) {
    side.PutFile(scratch + "\\Held.u", "held");
    side.PutFile(scratch + "\\Kept.u", "kept");
    side.HoldOpen(scratch + "\\held.U");
    side.MarkReadOnly(scratch + "\\KEPT.u");
    HOLDS(!files.ProbeExclusive(scratch + "\\HELD.u"));
    HOLDS(!files.RemoveFile(scratch + "\\held.u"));
    HOLDS(!files.RemoveFile(scratch + "\\kept.U"));
    side.Release(scratch + "\\HELD.U");
    HOLDS(files.ProbeExclusive(scratch + "\\Held.u"));
    HOLDS(side.FilesUnder(scratch) == (Files{"Held.u", "Kept.u"}));
}

}  // namespace

void CreateFolderMakesOneFolderInAnExistingOne(FileSystem& files, const std::string& scratch,
                                               ContractSide& side) {
    side.PutFile(scratch + "\\Music", "a file");
    HOLDS(files.CreateFolder(scratch + "\\Maps"));
    HOLDS(files.CreateNew(scratch + "\\Maps\\DM-Tarn.ut2") != nullptr);
    HOLDS(!files.CreateFolder(scratch + "\\Maps"));
    HOLDS(!files.CreateFolder(scratch + "\\maps"));  // that name in another case
    HOLDS(!files.CreateFolder(scratch + "\\Music"));
    HOLDS(!files.CreateFolder(scratch + "\\Missing\\Textures"));
    HOLDS(side.FilesUnder(scratch) == (Files{"Maps\\DM-Tarn.ut2", "Music"}));
}

const std::vector<FileSystemCase>& FileSystemCases() {
    static const std::vector<FileSystemCase> cases{
        {"OpenForReadingReadsTheBytes", OpenForReadingReadsTheBytes, nullptr},
        {"OpenForReadingRefusesMissingFilesAndFolders", OpenForReadingRefusesMissingFilesAndFolders,
         nullptr},
        {"FileExistsOnlyForFiles", FileExistsOnlyForFiles, nullptr},
        {"AReaderNeverStopsAReplace", AReaderNeverStopsAReplace, nullptr},
        {"ProbeExclusiveOpensOnlyAFileNobodyHasOpen", ProbeExclusiveOpensOnlyAFileNobodyHasOpen,
         nullptr},
        {"AFileBeingWrittenStaysInPlace", AFileBeingWrittenStaysInPlace, nullptr},
        {"AFileHeldOpenByAnotherProgramIsLeftAlone", AFileHeldOpenByAnotherProgramIsLeftAlone,
         nullptr},
        {"CreateNewMakesAFileOfTheBytesWritten", CreateNewMakesAFileOfTheBytesWritten, nullptr},
        {"CreateNewRefusesWhatExistsAndMissingFolders", CreateNewRefusesWhatExistsAndMissingFolders,
         nullptr},
        {"MoveNoReplaceMovesAndRenames", MoveNoReplaceMovesAndRenames, nullptr},
        {"MoveNoReplaceRefusesWithNothingChanged", MoveNoReplaceRefusesWithNothingChanged, nullptr},
        // NTFS renames in place; Wine 8.0 reports success and keeps the old spelling.
        {"MoveNoReplaceLeavesAHeldSourceAlone", MoveNoReplaceLeavesAHeldSourceAlone, nullptr},
        {"MoveNoReplaceLeavesNoPartOfABrokenCopy", MoveNoReplaceLeavesNoPartOfABrokenCopy, nullptr},
        {"MoveNoReplaceChangesTheCaseOfAName", MoveNoReplaceChangesTheCaseOfAName,
         "reports success but keeps the old spelling"},
        {"MoveNoReplaceRefusesANameTakenInOtherCase", MoveNoReplaceRefusesANameTakenInOtherCase,
         nullptr},
        {"ReplaceWithPutsTheNewFileInPlace", ReplaceWithPutsTheNewFileInPlace, nullptr},
        {"ReplaceWithRefusesWithNothingChanged", ReplaceWithRefusesWithNothingChanged, nullptr},
        // MoveFileEx cannot replace a read-only file (ERROR_ACCESS_DENIED); Wine 8.0 replaces it.
        {"ReplaceWithRefusesAReadOnlyFile", ReplaceWithRefusesAReadOnlyFile,
         "replaces a read-only file"},
        {"ObstacleToReplacingTellsWhatWouldStopIt", ObstacleToReplacingTellsWhatWouldStopIt,
         nullptr},
        // lpNewFileName is the file's new name, also over a name spelled otherwise.
        {"ReplaceWithGivesTheNameAsSpelled", ReplaceWithGivesTheNameAsSpelled,
         "keeps the replaced file's spelling"},
        {"RemoveFileRemovesOnlyFiles", RemoveFileRemovesOnlyFiles, nullptr},
        {"ReadOnlyFilesStayButMayMove", ReadOnlyFilesStayButMayMove, nullptr},
        {"NamesMatchWithoutCaseAndKeepTheirOwn", NamesMatchWithoutCaseAndKeepTheirOwn, nullptr},
        {"MarksHoldWhateverTheCase", MarksHoldWhateverTheCase, nullptr},
        {"NamesMatchWithoutCaseInEveryAlphabet", NamesMatchWithoutCaseInEveryAlphabet, nullptr},
        {"CreateFolderMakesOneFolderInAnExistingOne", CreateFolderMakesOneFolderInAnExistingOne,
         nullptr},
    };
    return cases;
}
