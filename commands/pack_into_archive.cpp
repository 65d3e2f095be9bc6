/*
 * Packs the cached files of the selected entries into one archive under their real names, and can
 * first widen the selection by the cached packages they need. PackIntoArchive turns down an
 * unusable place before any work, then adds one member after another through a single writer into
 * a FilePart, and only a finished archive is published at the path asked for. A package found
 * unfit before its bytes are added is left out and reported, while a failure in the middle of a
 * member ends the whole archive. The PackSummary is filled along the way and settles which box
 * closes the pack.
 */
#include "commands/pack_into_archive.h"

#include <memory>
#include <optional>

#include "cache/cache_paths.h"
#include "cache/package_classifier.h"
#include "commands/cached_versions.h"
#include "commands/failure_boxes.h"
#include "commands/selected_entries.h"
#include "files/file_part.h"
#include "files/first_bytes.h"
#include "packages/leftover_downloads.h"
#include "packages/package_archive_writer.h"
#include "packages/package_dependencies.h"
#include "packages/package_header.h"
#include "packages/survey_report.h"
#include "platform/file_error.h"
#include "util/ascii_case.h"
#include "util/count_text.h"
#include "util/windows_path.h"

namespace {

constexpr char kProgressCaption[] = "Packing Into Archive";
constexpr char kNothingSelected[] =
    "No packages are selected. Select the packages to pack into the archive first.";
constexpr char kIntoCache[] =
    "The archive cannot go into the game's Cache folder. Choose another place.";

// "Maps/DM-Face.ut2" for an entry of the kind whose folder is "Maps"; none for no kind.
std::optional<std::string> MemberName(const PackageClassifier& classifier,
                                      const std::string& fileName) {
    const std::string_view folder = classifier.FolderForPackage(fileName);
    if (folder == kNoFolder) return std::nullopt;
    std::string name = std::string(folder) + "/" + fileName;
    // Archive members take forward slashes, so a folder of several levels has its backslashes
    // turned: a folder "A\B" and the file "X.ut2" give "A/B/X.ut2".
    for (char& c : name)
        if (c == '\\') c = '/';
    return name;
}

std::string SummaryText(const PackSummary& s, const std::string& archive) {
    if (s.cancelled) return "Packing into " + archive + " was cancelled; no archive was written.";
    if (!s.written) return "No archive was written.";
    std::string text = "Packed " +
                       CountText(static_cast<uint64_t>(s.packed), "package", "packages") + " (" +
                       SizeText(s.bytes) + ") into " + archive + ".";
    if (s.leftOut > 0)
        text += "\nLeft out (another version of the name packed): " + std::to_string(s.leftOut);
    if (s.failed > 0) text += "\nLeft out (damaged or unreadable): " + std::to_string(s.failed);
    return text;
}

}  // namespace

PackSummary PackIntoArchive(const CacheState& state, Platform& platform,
                            const std::string& archivePath, bool replace) {
    PackSummary summary;
    // SelectedEntriesOrSay shows its own box when it has nothing to give, so the empty summary
    // goes back without a second one.
    const std::optional<std::vector<CacheEntry>> selected =
        SelectedEntriesOrSay(state, platform, kNothingSelected);
    if (!selected) return summary;
    const std::vector<CacheEntry>& packages = *selected;
    const std::string gameFolder = state.gameFolder;
    const GameLayout layout = state.game.layout;
    FileSystem& files = platform.files;
    // Both sides are brought to the form with a closing backslash before they are compared: for
    // the game folder "C:\Game\" and the cache folder "Cache", the archive "c:\game\cache\a.zip"
    // is refused.
    if (SamePathIgnoringCase(AsFolder(FolderOf(archivePath)),
                             gameFolder + layout.cacheFolder + "\\")) {
        platform.ui.ShowMessage(kIntoCache, nullptr, BoxStyle::Ok);
        return summary;
    }
    // Asked before the work, so that a long pack does not end in a refusal. The publishing step at
    // the end asks again in its own way, as a file may come to stand there meanwhile.
    if (!replace && files.FileExists(archivePath)) {
        platform.ui.ShowMessage(archivePath +
                                    " is there already; it was not replaced, and no "
                                    "archive was written.",
                                nullptr, BoxStyle::Error);
        return summary;
    }

    FailureBoxes failures(platform.ui, "pack");
    FilePart part(files, archivePath);
    if (!part.made()) {
        platform.ui.ShowMessage(
            "No new file can be made beside " + archivePath + "; no archive was written.", nullptr,
            BoxStyle::Error);
        return summary;
    }
    // This block ends the life of the progress window and the writer before the failures are
    // finished and the part is published or discarded.
    std::string failure;  // what ended the archive, when something did
    {
        const int count = static_cast<int>(packages.size());
        std::unique_ptr<WorkProgress> progress = platform.ui.ShowProgress(kProgressCaption, count);
        // One slot for each package, in the same order: an empty slot means pack it, a filled one
        // holds the GUID of the version that is packed in its place. The loop relies on both
        // vectors sharing the index i.
        const std::vector<std::optional<std::string>> leftFor =
            OtherVersionsLeftOut(files, gameFolder, layout, packages);
        try {
            PackageArchiveWriter writer(part.out(), PackFormatOf(archivePath));
            // Taken once, so that every member of the archive bears the same time.
            const int64_t now = SecondsNow();
            for (int i = 0; i < count && failure.empty(); ++i) {
                // Cancel stops after the package it was asked during, packed or not.
                if (i > 0 && progress->CancelRequested()) {
                    summary.cancelled = true;
                    break;
                }
                const CacheEntry& entry = packages[static_cast<size_t>(i)];
                progress->BeginPackage(entry.fileName, i);
                // For packages left out before a byte of them is added: it reports and counts, and
                // the caller goes on with the next one.
                const auto fail = [&](const std::string& why, const std::string& cause) {
                    failures.Report("Pack of " + entry.fileName + " left it out: " + why, cause);
                    ++summary.failed;
                };
                if (const std::optional<std::string>& chosen = leftFor[static_cast<size_t>(i)]) {
                    failures.Report("Pack of " + entry.fileName + " left out the version " +
                                        entry.guid + ": the version " + *chosen +
                                        " of this name was packed, as Select Not Installed "
                                        "takes it (the most generations, else the latest).",
                                    "another version of the same name was packed");
                    ++summary.leftOut;
                    continue;
                }
                const std::optional<std::string> member =
                    MemberName(layout.classifier, entry.fileName);
                // Checked before either name is used: fileName becomes part of the member's name,
                // and guid becomes part of the path that CachedFilePath builds.
                if (!member || !IsUsableAsFileName(entry.fileName) || !IsUsableInPath(entry.guid)) {
                    fail("it has no folder of the game, or a name that cannot be used.",
                         "no folder of the game");
                    continue;
                }
                const std::string cached = CachedFilePath(gameFolder, layout, entry.guid);
                std::unique_ptr<ReadableFile> in = files.OpenForReading(cached);
                // The size is needed before the data, since writer.Add takes it ahead of the bytes
                // and the damage check weighs the header against it.
                const std::optional<uint64_t> size = in ? in->Size() : std::nullopt;
                if (!in || !size) {
                    fail("its cached file " + cached + " cannot be read.",
                         "the cached file is missing");
                    continue;
                }
                std::string head(kPackageHeaderBytes, '\0');
                try {
                    // A file shorter than a header leaves a shorter head: 40 bytes read make a
                    // head of 40, not one padded with zeros that would pass for file content.
                    head.resize(ReadFull(*in, head.data(), head.size()));
                } catch (const FileError&) {
                    fail("its cached file " + cached + " could not be read.",
                         "the cached file is unreadable");
                    continue;
                }
                // A friend who installs a broken package gets a broken map.
                if (const std::optional<std::string> damage = DamageOfCached(head, size)) {
                    fail("its cached file " + cached + " " + *damage + ".",
                         "the cached package is damaged");
                    continue;
                }
                try {
                    // The stream already stands past the header, so the bytes in head go along
                    // with it; without them the member would lack its beginning.
                    writer.Add(*member, *size, now, head, *in);
                } catch (const FileError& error) {
                    // Half a member cannot be taken back: the archive goes.
                    failure = error.cause() == FileError::Cause::DiskFull
                                  ? archivePath +
                                        " could not be written in full (the disk may "
                                        "be full)"
                                  : "the cached file " + cached + " of " + entry.fileName +
                                        " could not be read to the end";
                    break;
                }
                // Counted only once the whole member is in, so packed, bytes and members agree
                // with one another.
                ++summary.packed;
                summary.bytes += *size;
                summary.members.push_back(*member);
                progress->Advance(*size);
            }
            // A cancelled or failed archive is never finished; its part is discarded further down.
            if (failure.empty() && !summary.cancelled) writer.Finish();
        } catch (const FileError& error) {
            // Reached by errors from opening or finishing the writer, among others. Those of
            // writer.Add are caught inside the loop, where the package at fault can still be
            // named.
            failure = error.cause() == FileError::Cause::DiskFull
                          ? archivePath + " could not be written in full (the disk may be full)"
                          : "the archive could not be written";
        }
    }
    failures.Finish();
    // An archive without a single member is not published, even though the writer finished it
    // without an error.
    if (failure.empty() && !summary.cancelled && summary.packed > 0) {
        // With replace, a file at the path gives way. Without it, the publishing refuses when a
        // file has appeared there since the first check, and the pack ends as a failed rename.
        const bool published = replace ? part.PublishReplacing() : [&] {
            FileFailure why = FileFailure::None;
            return part.PublishNoReplace(why);
        }();
        if (published) {
            summary.written = true;
        } else {
            failure = part.path() + " could not be renamed to " + archivePath;
        }
    }
    // Three ways lead here, told apart in this order: a failure, a cancel, and a selection of
    // which nothing could be packed.
    if (!summary.written) {
        // A part that is no longer there counts as gone too, so the box names a leftover file only
        // when one remains.
        const bool gone = part.Discard() || !part.made();
        if (!failure.empty())
            platform.ui.ShowMessage(
                "The archive was not written: " + failure + "." +
                    (gone ? "" : " The unfinished file " + part.path() + " could not be removed."),
                nullptr, BoxStyle::Error);
        else if (summary.cancelled)
            platform.ui.ShowMessage(SummaryText(summary, archivePath), nullptr, BoxStyle::Ok);
        else
            platform.ui.ShowMessage("Nothing selected could be packed; no archive was written.",
                                    nullptr, BoxStyle::Error);
        // The names would speak of an archive that does not exist. The counts stay, so a caller
        // must go by written to know whether the pack succeeded.
        summary.members.clear();
        return summary;
    }
    platform.ui.ShowMessage(SummaryText(summary, archivePath), nullptr, BoxStyle::Ok);
    return summary;
}

// Works on row numbers of the list, which are also the entry numbers of the table. It changes the
// selection only, so it must run before PackIntoArchive, which reads the selection afresh.
int OfferNeedsForPack(const CacheState& state, Platform& platform, FileInspector& inspector) {
    if (!state.loaded()) return 0;
    std::vector<int> chosen;
    for (int i = 0; i < state.table.count(); ++i)
        if (platform.list.GetSel(i) > 0) chosen.push_back(i);
    if (chosen.empty()) return 0;
    // Rows needed but not yet selected; these alone are offered, selected and counted. The wait
    // cursor lasts for the search and is gone before the question appears.
    std::vector<int> more;
    {
        WaitCursor wait(platform.ui);
        const GameFiles game{platform.files, inspector, state.gameFolder, state.game.layout,
                             state.table};
        for (int i : CachedNeedsOf(game, chosen))
            if (platform.list.GetSel(i) <= 0) more.push_back(i);
    }
    if (more.empty()) return 0;
    std::string names;
    // The box names ten at most: for 13 packages it lists 10 and closes with "and 3 more".
    for (size_t n = 0; n < more.size() && n < 10; ++n)
        names += "\n" + state.table.entry(more[n]).fileName;
    if (more.size() > 10) names += "\nand " + std::to_string(more.size() - 10) + " more";
    const std::string text = "The selected packages need " +
                             CountText(more.size(), "more cached package", "more cached packages") +
                             ", without which a friend's game cannot load them:" + names +
                             "\n\nPack " + (more.size() == 1 ? "it" : "them") + " too?";
    if (platform.ui.ShowMessage(text, "Pack Into Archive", BoxStyle::YesNo) != kIdOk) return 0;
    ListUpdate update(platform.list);
    for (int i : more) platform.list.SetSel(true, i);
    return static_cast<int>(more.size());
}
