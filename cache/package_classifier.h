#pragma once

#include <string>
#include <string_view>
#include <vector>

// One kind of package: the extension of its files (without the dot, any letter case), the game
// folder it belongs in, relative to the game folder with backslashes ("Maps", "Mods\Maps"),
// and whether it is an Unreal package with a header (music in Ogg Vorbis, Karma data and .int
// files are not).
struct PackageKind {
    std::string extension;
    std::string folder;
    bool header = true;
    // The further folders where the game looks for files of this extension, in its order (an
    // ini's later Paths= lines for it): a copy installed there is installed too.
    std::vector<std::string> alsoIn = {};

    // Every folder the game looks in for files of this kind, in its order: its own, then alsoIn.
    std::vector<std::string> folders() const {
        std::vector<std::string> all{folder};
        all.insert(all.end(), alsoIn.begin(), alsoIn.end());
        return all;
    }
};

constexpr std::string_view kNoFolder = "None";

// The game folder a file belongs in, from a table of kinds. Two ways to match a cached file's
// name: by the last bytes of the name alone (no look for a dot), as the classic table of one
// game does, or by the extension after the last dot, compared whole; a file from elsewhere is
// always judged by its extension, where "Stu" or "x.iu" ending as ".u" does is no sign of a
// package. The first kind that matches wins.
class PackageClassifier {
  public:
    enum class Matching { ByEnding, ByExtension };

    PackageClassifier(std::vector<PackageKind> kinds, Matching matching);
    // The classic table: "ut2" Maps, "utx" Textures, "usx" StaticMeshes, "uax" Sounds, "u" and
    // "int" System, "ogg" Music, "ukx" Animations, "ka" KarmaData, "upx" Prefabs, matched by
    // ending.
    static const PackageClassifier& Classic();

    // The folder of a cached file, "None" for no known folder.
    std::string_view FolderForPackage(std::string_view fileName) const;
    // The further folders where the game looks for a cached file of that name, in its order;
    // none for most kinds.
    const std::vector<std::string>& AlsoInFolders(std::string_view fileName) const;
    // The folder of a file from elsewhere, by its extension.
    std::string_view FolderForExtension(std::string_view fileName) const;
    // Whether a file of that kind carries a package header, matched as the two above.
    bool CarriesPackageHeader(std::string_view fileName) const;
    bool ExtensionCarriesPackageHeader(std::string_view fileName) const;

    // The extensions of the kinds, in the table's order: "ut2", "utx", … for a file dialog.
    std::vector<std::string_view> Extensions() const;
    // The folders of the kinds, each once, in the table's order: "Maps", "Textures", …
    std::vector<std::string_view> KindFolders() const;
    const std::vector<PackageKind>& kinds() const { return kinds_; }

  private:
    const PackageKind* ByEnding(std::string_view fileName) const;
    const PackageKind* ByExtension(std::string_view fileName) const;
    const PackageKind* ForCached(std::string_view fileName) const;

    std::vector<PackageKind> kinds_;
    Matching matching_;
};
