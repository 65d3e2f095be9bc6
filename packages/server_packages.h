#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cache/game_layout.h"
#include "game/game_table.h"
#include "platform/file_inspector.h"
#include "platform/file_system.h"

// What a server offers its clients to download: the packages of its map folders and those its
// main ini lists as ServerPackages= under [Engine.GameEngine] (one a line, no extension), with
// everything they import, found as the game finds them (its Paths= folders in order, ignoring
// case). A package is sent only when its flags allow download and it is not server-side only.
struct ServerPackage {
    std::string name;  // its file name, "DM-Face.ut2"
    std::string path;  // where it stands
    uint32_t flags = 0;
    std::optional<std::string> guid;
    std::optional<uint32_t> generations;
    bool offered = false;
    std::string reason;  // why it is not offered
};

struct MissingPackage {
    std::string name;      // as it is asked for
    std::string neededBy;  // a package's file name, or "ServerPackages"
};

struct ServerOffer {
    std::vector<ServerPackage> packages;  // maps first, by name, then as found
    std::vector<MissingPackage> missing;
};

ServerOffer PackagesServerOffers(FileSystem& files, FileInspector& inspector,
                                 const std::string& gameFolder, const Game& game,
                                 const GameLayout& layout, const std::string& iniText);

// Whether a package of this name and GUID stands in the game folder (a clean client's install):
// what a client has already need not be on a redirect.
bool ClientHas(FileSystem& files, FileInspector& inspector, const std::string& clientFolder,
               const GameLayout& clientLayout, const ServerPackage& package);
