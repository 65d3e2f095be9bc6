#pragma once

// The installs' inner workings, shared by their parts: installation.cpp places each file of a
// download against what stands at its destination and publishes the download whole or not at
// all; install_unpacking.cpp opens installers and archives into their files.
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "commands/install_packages.h"
#include "files/file_part.h"
#include "packages/download_archive.h"
#include "packages/package_header.h"
#include "packages/umod_archive.h"
#include "platform/file_error.h"
#include "platform/file_system.h"

namespace install_detail {

constexpr size_t kBlock = 256 * 1024;

// What a download may unpack to, all its files together: packages deflate to a third or a
// tenth, never to a two-hundredth. A small download may still give a few megabytes.
constexpr uint64_t kMostUnpackedPerArchiveByte = 200;
constexpr uint64_t kMostUnpackedAtLeast = 16 * 1024 * 1024;
uint64_t MostUnpackedFrom(uint64_t size);

// A file of a download that is to be installed: written beside its destination as a part,
// and moved into place once the whole download is known to be good.
struct Pending {
    size_t row = 0;
    FilePart part;
};

// One file the user chose, with every file it brings: all of them are installed, or none.
struct Download {
    std::string name;               // as chosen: "Pack.zip"
    size_t firstRow = 0;            // its rows in the report, from here on
    size_t firstMod = 0;            // the mods it names, from here on
    std::optional<size_t> stopper;  // the row that stops it
    std::vector<Pending> pending;   // parts written, to be published
    // The member placed first at each destination, by its path in capitals (ASCII letters, as
    // the paths are compared elsewhere): where in `pending` its part is, or none for one that
    // stood there already.
    std::unordered_map<std::string, std::optional<size_t>> placed;
    std::vector<FilePart> extra;  // installers and archives unpacked from it, removed after
    std::optional<uint64_t> mostUnpacked;  // for an archive: the bound of all it unpacks
    uint64_t unpacked = 0;
    uint64_t done = 0;  // bytes read, for the progress
    bool cancelled = false;
};

// What a member reads as before it is placed: its bytes, and what it is.
struct Member {
    std::string file;   // the row's name: "Pack.zip: Maps/DM-X.ut2"
    std::string where;  // the destination in the game folder
    std::string name;   // as installed
    // Left in the archive, not failed, when its folder is missing (ArchiveDestination's).
    bool onlyIntoExistingFolder = false;
};

class Installation {
  public:
    Installation(const std::string& gameFolder, const GameLayout& layout, FileSystem& files)
        : gameFolder_(gameFolder), classifier_(layout.classifier), files_(files) {}

    // Those cancelled stay NotReached.
    void Run(const std::vector<std::string>& chosen, WorkProgress& progress);

    InstallReport Take() { return std::move(report_); }

  private:
    InstallRow& AddRow(std::string file, InstallOutcome outcome, std::string where = {},
                       std::string note = {});

    // Records a row that stops `download` unless another did first.
    void Stop(Download& download, std::string file, InstallOutcome outcome, std::string note,
              std::string where = {});

    // Gives a row its outcome; one that stops the download stops it, unless another did first.
    void Settle(Download& download, size_t row, InstallOutcome outcome, std::string note);

    void InstallDownload(const std::string& path);

    static std::string ReadOrWriteFailure(const FileError& error);

    // A .uz2 or a file of a package kind, on its own.
    void InstallLoose(Download& download, ReadableFile& file);

    // An installer or an archive, and what it holds. `nested` for one inside another, whose
    // own installers and archives stay unpacked.
    void Unpack(Download& download, ReadableFile& file, const std::string& label, bool nested);

    static std::string UnpackFailure(const ArchiveUnreadable& why);

    void Cancel(Download& download);

    void UnpackMember(Download& download, DownloadArchive& archive, const ArchiveMember& entry,
                      const std::string& label, bool nested);

    std::string BombText(const Download& download) const;

    // An installer or archive inside the download: written beside the game folder as a part,
    // unpacked from there, and removed when the download is done.
    void UnpackInner(Download& download, ReadableFile& bytes, const std::string& file,
                     const std::string& name);

    // Copies the rest of `from` to `out`, adding what it wrote to `size`; false when an
    // archive's bound is passed.
    bool Copy(Download& download, ReadableFile& from, WritableFile& out, uint64_t* size = nullptr);

    void UnpackInstaller(Download& download, ReadableFile& file, const std::string& label);

    // The installer's name for the mod, from its manifests.
    void ReadProduct(ReadableFile& file, const UmodDirectory& directory);

    // Judges one file against what stands at its destination, reading `content` once: the
    // same bytes are already installed; anything else there stops the download; with nothing
    // there the file is written as a part beside it.
    void Place(Download& download, const Member& member, ReadableFile& content);

    // The first bytes of `content`, for its header.
    static std::string Head(ReadableFile& content);

    // Why a package of `size` bytes with this header is not whole; none when it is, or when the
    // file is of a kind without a header.
    static std::optional<std::string> DamageOf(const std::optional<PackageHeader>& header,
                                               uint64_t size);

    // An earlier member of the download goes to the same destination: the same bytes are
    // already installed with it, other bytes stop the download.
    void CompareWithEarlier(Download& download, size_t row, ReadableFile& content, size_t earlier);

    // Something stands at the destination: the same package or bytes, or another version.
    void Compare(Download& download, size_t row, const Member& member, ReadableFile& content,
                 ReadableFile& installed);

    // Nothing stands at the destination: the file is written beside it as a part.
    void Write(Download& download, size_t row, const Member& member, ReadableFile& content);

    // Puts the download's parts in place, or, when a file of it was stopped or the user
    // cancelled, removes them and what it unpacked: all of it, or none.
    void Finish(Download& download);

    // The note of each file withheld: which file stopped the download, and how.
    void NoteWithheld(const Download& download);

    // Moves every part into place, never over a file; at the first that cannot go, what this
    // download put in place goes again.
    void Publish(Download& download);

    // A file that came at a destination meanwhile, judged against the part as one found first.
    void JudgeLateComer(Download& download, Pending& pending);

    const std::string& gameFolder_;
    const PackageClassifier& classifier_;
    FileSystem& files_;
    WorkProgress* progress_ = nullptr;
    InstallReport report_;
};

}  // namespace install_detail
