#include "commands/install_packages.h"

#include "cache/cache_paths.h"
#include "cache/package_classifier.h"
#include "commands/installation.h"
#include "packages/archive_destination.h"
#include "packages/download_archive.h"
#include "uz/uz_name.h"
#include "uz2/uz2_name.h"

namespace {

constexpr char kProgressCaption[] = "Installing Packages";

using install_detail::Installation;

}  // namespace

bool IsInstallable(const std::string& path, const PackageClassifier& classifier) {
    const std::string name = FileNameOf(path);
    return IsUz2Name(name) || IsUzName(name) || IsModInstaller(name) || IsDownloadArchive(name) ||
           classifier.FolderForExtension(name) != kNoFolder;
}

InstallReport InstallPackages(const std::vector<std::string>& chosen, const std::string& gameFolder,
                              const GameLayout& layout, FileSystem& files, WorkProgress& progress) {
    Installation installation(gameFolder, layout, files);
    installation.Run(chosen, progress);
    return installation.Take();
}

std::optional<InstallReport> InstallChosenFiles(const CacheState& state, Platform& platform,
                                                const std::vector<std::string>& chosen) {
    if (!state.loaded()) {
        platform.ui.ShowMessage(kNothingLoadedMessage, nullptr, BoxStyle::Ok);
        return std::nullopt;
    }
    // A copy: the progress window lets other messages run, which may load another index.
    const std::string gameFolder = state.gameFolder;
    const GameLayout layout = state.game.layout;
    Installation installation(gameFolder, layout, platform.files);
    {
        const std::unique_ptr<WorkProgress> progress =
            platform.ui.ShowProgress(kProgressCaption, static_cast<int>(chosen.size()));
        installation.Run(chosen, *progress);
    }
    return installation.Take();
}
