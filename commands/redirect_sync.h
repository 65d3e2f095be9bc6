#pragma once

#include <optional>
#include <string>
#include <vector>

#include "game/game_of_folder.h"
#include "packages/server_packages.h"
#include "platform/file_inspector.h"
#include "platform/platform.h"

// A server's whole redirect, kept in sync: the game's redirect file (.uz2, or .uz for the first
// engine) of every package the server offers (PackagesServerOffers) in one folder. A file that
// holds the package's bytes already is left as it is; a record in the folder
// (kRedirectRecordName) of each file written, with its package's size, time, GUID and
// generations and the file's own size and time, tells that cheaply on the next run, and
// anything that differs from it (the package or the file changed, or either unknown) is
// checked by decoding the file, never taken on trust. A file is written beside its place and
// put there whole, replacing the stale one. With `removeStale`, the redirect files of packages
// no longer offered go: only files of the redirect form named after a package of the game.
struct RedirectOptions {
    std::string folder;                       // the redirect's folder, which exists
    bool removeStale = false;                 // --delete
    std::optional<std::string> clientFolder;  // --skip-from: what a clean client has
};

struct RedirectReport {
    std::vector<std::string> written, upToDate, removed, inClient;  // redirect file names
    std::vector<ServerPackage> notOffered;
    std::vector<MissingPackage> missing;
    std::vector<std::string> larger;  // .uz files larger than their package
    struct Failure {
        std::string name;
        std::string why;
    };
    std::vector<Failure> failed;
    bool cancelled = false;
};

constexpr char kRedirectRecordName[] = ".tarnbrook-redirect";

// A progress (platform.ui's) hears of each package and cancels after the current one.
RedirectReport SyncRedirect(Platform& platform, FileInspector& inspector,
                            const std::string& gameFolder, const GameOfFolder& game,
                            const RedirectOptions& options);
