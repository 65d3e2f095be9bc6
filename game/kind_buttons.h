#pragma once

#include <vector>

#include "cache/package_classifier.h"
#include "game/game_table.h"
#include "platform/user_interface.h"

// The main window's kind buttons for a game. UT2004 keeps its five, as designed: Maps, Static
// Meshes, Textures, Sounds and System. Another game shows a button for each kind its ini's
// Paths= name, in the column's order (maps first, then meshes, textures, sounds, music, code,
// animations, Karma data, then its own in the ini's order), at most seven: none that would
// select nothing because the game has no such folder.
constexpr size_t kMostKindButtonsShown = 7;
std::vector<UserInterface::KindButton> KindButtonsOf(const Game& game,
                                                     const PackageClassifier& classifier);
