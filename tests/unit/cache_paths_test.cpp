// The game folder of an index's path.
#include <gtest/gtest.h>

#include "cache/cache_paths.h"

namespace {

TEST(DeriveGameFolder, CutsTheFileAndItsFolder) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"C:\\UT2004\\Cache\\cache.ini", "C:\\UT2004\\"},
        {"c:\\ut2004\\cache\\cache.ini", "c:\\ut2004\\"},
        {"D:\\Games\\UT2004\\Cache\\cache.ini", "D:\\Games\\UT2004\\"},
        {"D:\\Backup\\Old\\cache.ini", "D:\\Backup\\"},
        {"C:\\Cache\\cache.ini", "C:\\"},
        {"C:\\UT2004\\Cache\\", "C:\\UT2004\\"},
        {"\\\\server\\share\\Cache\\cache.ini", "\\\\server\\share\\"},
        {"C:\\UT/2004\\Cache/x\\cache.ini", "C:\\UT/2004\\"},  // only the backslash separates
    };
    for (const auto& [path, folder] : cases) EXPECT_EQ(DeriveGameFolder(path), folder) << path;
}

// Too few backslashes, or a folder that would resolve against the current drive or folder.
TEST(DeriveGameFolder, RefusesPathsWithoutAnAbsoluteGameFolder) {
    for (const std::string path :
         {"C:\\cache.ini", "cache.ini", "", "Cache\\cache.ini", "\\Cache\\cache.ini",
          "x\\Cache\\cache.ini", "C:Cache\\cache.ini"})
        EXPECT_EQ(DeriveGameFolder(path), std::nullopt) << path;
}

}  // namespace
