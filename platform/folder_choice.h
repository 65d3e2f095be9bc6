#pragma once

#include <optional>
#include <string>

// The system's folder chooser, which the export for a redirect server asks for its folder.
class FolderChoice {
  public:
    virtual ~FolderChoice() = default;

    // The chooser, with a field in which a path can be typed, `offered` selected at first
    // (nothing when empty). None when the user cancelled.
    virtual std::optional<std::string> ChooseFolder(const std::string& prompt,
                                                    const std::string& offered) = 0;
};
