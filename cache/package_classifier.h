#pragma once

#include <string_view>
#include <vector>

// The game folder a package belongs in, judged by the last bytes of its file name alone
// (ASCII letters in any case, no look for a dot): "Animations", "KarmaData", "Maps", "Music",
// "Sounds", "StaticMeshes", "System", "Textures", "Prefabs", or "None" for no known folder.
std::string_view FolderForPackage(std::string_view fileName);

// The same folders by the extension after the file name's last dot, compared whole: for
// files from elsewhere, where "Stu" or "x.iu" ending as ".u" does is no sign of a package.
std::string_view FolderForExtension(std::string_view fileName);

// Whether a file of that kind is an Unreal package with a header, by the same endings as
// FolderForPackage; music, Karma data and .int files are not.
bool CarriesPackageHeader(std::string_view fileName);
// The same by the extension compared whole, as FolderForExtension.
bool ExtensionCarriesPackageHeader(std::string_view fileName);

constexpr std::string_view kNoFolder = "None";

// The extensions of the package kinds, without their dots, in the table's order: "ut2",
// "utx", … for a file dialog's patterns.
std::vector<std::string_view> PackageExtensions();
// The folders of the kinds, each once, in the table's order: "Maps", "Textures", …
std::vector<std::string_view> PackageKindFolders();
