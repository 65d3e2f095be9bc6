#pragma once

#include <map>
#include <string>

// The folder a dialog chose last, remembered for each game folder: an export of UT99's cache
// goes to its redirect folder, and Killing Floor's Export then offers Killing Floor's own.
class FolderMemory {
  public:
    // The folder remembered for this game folder, to be offered and then set; empty at first.
    std::string& For(const std::string& gameFolder);

  private:
    std::map<std::string, std::string> byGame_;  // by the game folder in capitals
};
