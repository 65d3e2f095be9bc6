#pragma once

#include <string>

#include "cache/package_classifier.h"

// What a game decides about the files of its cache and its folders: the folder of each kind
// of package, the cache's folder (the name of the folder of the index, inside the game
// folder) and the extension of the cached files. The default is the classic one: "Cache",
// ".uxx" and the classic table of kinds.
struct GameLayout {
    PackageClassifier classifier = PackageClassifier::Classic();
    std::string cacheFolder = "Cache";
    std::string cacheExtension = ".uxx";
};
