// The kind of a package, from the end of its name.
#include <gtest/gtest.h>

#include "cache/package_classifier.h"

namespace {

// Checks the folder that FolderForPackage of the classic classifier gives for a name, from tables
// of name and folder pairs. Both tests run the same loop over their table: the first takes
// lower-case endings and bare words, the second mixed and upper case. A name whose end matches no
// known ending gives the text "None", not an empty string. The name is streamed into the check, so
// a failure tells which pair broke.
TEST(FolderForPackage, JudgesTheEndOfTheNameOnly) {
    // No dot is needed: "Polka" ends in "ka" and "Sprint" in "int". "a" alone is too short for
    // "ka" and gives "None", and "Example.ut2.bak" shows that an ending further inside the name
    // does not count.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"", "None"},
        {"u", "System"},
        {"ka", "KarmaData"},
        {"a", "None"},
        {"Example.ukx", "Animations"},
        {"Example.ka", "KarmaData"},
        {"Example.ut2", "Maps"},
        {"Example.ogg", "Music"},
        {"Example.uax", "Sounds"},
        {"Example.usx", "StaticMeshes"},
        {"Example.u", "System"},
        {"Example.int", "System"},
        {"Example.utx", "Textures"},
        {"Example.upx", "Prefabs"},
        {"Example.uka", "KarmaData"},
        {"Polka", "KarmaData"},
        {"Example.menu", "System"},
        {"Sprint", "System"},
        {"Example.ut2.bak", "None"},
        {"Example.uxx", "None"},
    };
    for (const auto& [name, folder] : cases)
        EXPECT_EQ(PackageClassifier::Classic().FolderForPackage(name), folder) << name;
}

// The game opens a package whatever the letter case of its name, so the ending is judged so too.
TEST(FolderForPackage, TakesTheEndingInAnyLetterCase) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"Example.UT2", "Maps"},  {"Example.Utx", "Textures"}, {"Example.OGG", "Music"},
        {"Big.UT2", "Maps"},      {"DM-Big.Ut2", "Maps"},      {"Example.uT2", "Maps"},
        {"Tex.Utx", "Textures"},  {"Tex.UTX", "Textures"},     {"Snd.uAx", "Sounds"},
        {"Snd.UAX", "Sounds"},    {"Anim.UKX", "Animations"},  {"Body.KA", "KarmaData"},
        {"Body.kA", "KarmaData"}, {"Song.OGG", "Music"},       {"Mesh.Usx", "StaticMeshes"},
        {"Code.U", "System"},     {"Code.INT", "System"},      {"Code.Int", "System"},
        {"Kit.UPX", "Prefabs"},   {"POLKA", "KarmaData"},      {"SPRINT", "System"},
        {"U", "System"},          {"Example.UXX", "None"},     {"Example.UT2.BAK", "None"},
        {"Example.UT3", "None"},  {"Example.TXT", "None"},
    };
    for (const auto& [name, folder] : cases)
        EXPECT_EQ(PackageClassifier::Classic().FolderForPackage(name), folder) << name;
}

}  // namespace
