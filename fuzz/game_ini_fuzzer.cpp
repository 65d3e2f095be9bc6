// Any bytes as a game's main ini: every game's layout from it names only folders inside the
// game folder (plain names, one or more parts), a cache folder of one plain name and an
// extension that begins with a dot; every kind has an extension of its own.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_check.h"
#include "game/game_of_folder.h"
#include "util/ascii_case.h"
#include "util/windows_path.h"

namespace {

// "Maps", "Mods\Maps": parts that name a file or folder of their own.
bool InsideTheGameFolder(const std::string& folder) {
    size_t start = 0;
    while (true) {
        const size_t cut = folder.find('\\', start);
        const std::string part = folder.substr(start, cut - start);
        if (!IsUsableAsFileName(part)) return false;
        if (cut == std::string::npos) return true;
        start = cut + 1;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (const Game& game : Games()) {
        const GameLayout layout = LayoutFromIni(game, text);
        Check(IsUsableAsFileName(layout.cacheFolder));
        Check(layout.cacheExtension.size() > 1 && layout.cacheExtension[0] == '.');
        Check(IsUsableAsFileName("x" + layout.cacheExtension));
        const std::vector<PackageKind>& kinds = layout.classifier.kinds();
        for (size_t i = 0; i < kinds.size(); ++i) {
            Check(InsideTheGameFolder(kinds[i].folder));
            Check(!kinds[i].extension.empty());
            for (size_t j = 0; j < i; ++j)
                Check(!EqualsIgnoringCase(kinds[i].extension, kinds[j].extension));
        }
        // A name of the text's own first line is classified without fault.
        layout.classifier.FolderForPackage(text.substr(0, text.find('\n')));
    }
    return 0;
}
