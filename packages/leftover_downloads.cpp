#include "packages/leftover_downloads.h"

#include <algorithm>
#include <chrono>

#include "files/first_bytes.h"
#include "packages/package_header.h"
#include "packages/package_survey.h"
#include "uz/uz_file.h"
#include "uz2/uz2_reader.h"

namespace {

// Enough for a .uz's signature and the package name after it.
constexpr size_t kHeadBytes = 4 + 5 + 256;

// The package name a .uz holds after its signature, when it is a plain one.
std::optional<std::string> UzPackageName(const std::string& head) {
    const std::optional<std::string> name = UzNameOf(head);
    if (!name || name->empty()) return std::nullopt;
    for (char c : *name)
        if (static_cast<unsigned char>(c) < 0x20 || c == '\\' || c == '/') return std::nullopt;
    return name;
}

// What the first bytes say the file is, when they are a download's; none otherwise.
std::optional<std::string> DownloadForm(const std::string& head) {
    if (LooksLikeUz(head)) {
        const std::optional<std::string> name = UzPackageName(head);
        return name ? "a .uz download of " + *name : std::string("a .uz download");
    }
    if (LooksLikeUz2(head)) return std::string("a .uz2 download");
    if (ParsePackageHeader(head).kind == PackageHeader::Kind::Package)
        return std::string("a package download");
    return std::nullopt;
}

CacheTmpFile Judge(FileSystem& files, FileInspector& inspector, const std::string& folder,
                   const std::string& name, int64_t now) {
    CacheTmpFile file;
    file.name = name;
    file.path = folder + "\\" + name;
    file.size = inspector.FileSize(file.path);
    const std::optional<FileInspector::Standing> standing = inspector.StandingOf(file.path);
    if (!standing || !standing->plainFile) {
        file.what = "it is a link or no plain file, which is kept";
        return file;
    }
    // The game holds a download it is receiving.
    if (!files.ProbeExclusive(file.path)) {
        file.what = "it is held by another program, so it is kept";
        return file;
    }
    const std::optional<std::string> head = ReadFirstBytes(files, file.path, kHeadBytes);
    if (!head) {
        file.what = "it cannot be read, so it is kept";
        return file;
    }
    const std::optional<std::string> form = DownloadForm(*head);
    if (!form) {
        file.what = "its first bytes are no download's, so it is kept";
        return file;
    }
    file.what = *form;
    if (now - standing->writtenAt < kLeftoverQuietSeconds) {
        file.what +=
            ", written in the last ten minutes: perhaps still being received, so it "
            "is kept";
        return file;
    }
    file.download = true;
    return file;
}

}  // namespace

std::vector<CacheTmpFile> CacheTmpFiles(FileSystem& files, FileInspector& inspector,
                                        const std::string& cacheFolder, int64_t now) {
    std::vector<CacheTmpFile> found;
    const std::optional<std::vector<std::string>> names = inspector.ListFiles(cacheFolder);
    if (!names) return found;
    std::vector<std::string> tmp;
    for (const std::string& name : *names)
        if (IsLeftoverDownloadName(name)) tmp.push_back(name);
    std::sort(tmp.begin(), tmp.end());
    for (const std::string& name : tmp)
        found.push_back(Judge(files, inspector, cacheFolder, name, now));
    return found;
}

int64_t SecondsNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}
