#include "game/game_table.h"

namespace {

using Base = LinuxFolder::Base;

// The packages of the second engine's games: code, maps, textures, sounds, music, static
// meshes, animations and Karma data, as the games' own inis list them.
std::vector<GamePath> SecondEnginePaths(std::string_view maps) {
    return {{"System", "u"},  {"Maps", maps},          {"Textures", "utx"},   {"Sounds", "uax"},
            {"Music", "umx"}, {"StaticMeshes", "usx"}, {"Animations", "ukx"}, {"KarmaData", "ka"}};
}

// The first engine's: code, maps, textures, sounds, music (Rune's meshes besides).
std::vector<GamePath> FirstEnginePaths(std::string_view maps) {
    std::vector<GamePath> paths{
        {"System", "u"}, {"Maps", maps}, {"Textures", "utx"}, {"Sounds", "uax"}, {"Music", "umx"}};
    if (maps == "run") paths.push_back({"Meshes", "ums"});
    return paths;
}

}  // namespace

const std::vector<Game>& Games() {
    static const std::vector<Game> games{
        {"Unreal Tournament 2004",
         "UT2004.ini",
         "UT2004.exe",
         "ut2",
         RedirectFormat::Uz2,
         SecondEnginePaths("ut2"),
         {"C:\\UnrealTournament2004"},
         "UT2004",
         {"Unreal Tournament 2004"},
         {{Base::Home, "/.ut2004"},
          {Base::Data, "/OldUnreal/UT2004"},
          {Base::Root, "/usr/local/games/ut2004"},
          {Base::Root, "/opt/ut2004"}}},
        {"Unreal Tournament",
         "UnrealTournament.ini",
         "UnrealTournament.exe",
         "unr",
         RedirectFormat::Uz,
         FirstEnginePaths("unr"),
         {"C:\\UnrealTournament"},
         "UnrealTournament",
         {"Unreal Tournament"},
         {{Base::Home, "/.utpg"},
          {Base::Home, "/.loki/ut"},
          {Base::Data, "/OldUnreal/UnrealTournament"}}},
        {"Unreal",
         "Unreal.ini",
         "Unreal.exe",
         "unr",
         RedirectFormat::Uz,
         FirstEnginePaths("unr"),
         {"C:\\Unreal", "C:\\UnrealGold"},
         "Unreal Gold",
         {"Unreal Gold"},
         {{Base::Data, "/OldUnreal/UnrealGold"}}},
        {"Unreal Tournament 2003",
         "UT2003.ini",
         "UT2003.exe",
         "ut2",
         RedirectFormat::Uz2,
         SecondEnginePaths("ut2"),
         {"C:\\UT2003"},
         "UT2003",
         {},
         {{Base::Home, "/.ut2003"}}},
        {"Killing Floor",
         "KillingFloor.ini",
         "KillingFloor.exe",
         "rom",
         RedirectFormat::Uz2,
         SecondEnginePaths("rom"),
         {},
         "",
         {"KillingFloor"},
         {{Base::Home, "/.killingfloor"}}},
        {"Red Orchestra",
         "RedOrchestra.ini",
         "RedOrchestra.exe",
         "rom",
         RedirectFormat::Uz2,
         SecondEnginePaths("rom"),
         {},
         "",
         {"Red Orchestra"},
         {}},
        {"Postal 2",
         "Postal2.ini",
         "Postal2.exe",
         "fuk",
         RedirectFormat::Uz2,
         SecondEnginePaths("fuk"),
         {},
         "",
         {"POSTAL2Complete"},
         {}},
        {"Deus Ex",
         "DeusEx.ini",
         "DeusEx.exe",
         "dx",
         RedirectFormat::Uz,
         FirstEnginePaths("dx"),
         {"C:\\DeusEx"},
         "Deus Ex",
         {"Deus Ex"},
         {}},
        {"Rune",
         "Rune.ini",
         "Rune.exe",
         "run",
         RedirectFormat::Uz,
         FirstEnginePaths("run"),
         {"C:\\Rune"},
         "Rune",
         {"Rune Classic"},
         {}},
    };
    return games;
}

const Game& DefaultGame() {
    return Games().front();
}

std::string IndexFileFilter(const Game& game) {
    const std::string name = &game == &DefaultGame() ? "UT2004" : std::string(game.name);
    return name + " Cache Files (cache.ini)|cache.ini||";
}
