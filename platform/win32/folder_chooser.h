#pragma once

#include <optional>
#include <string>

#include "platform/win32/windows_headers.h"

// The shell's folder chooser, modal to `owner`, with a field in which a path can be typed and
// `offered` selected at first (nothing when empty). The chosen folder's path; none when the
// user cancelled.
std::optional<std::string> ChooseFolderWithShell(HWND owner, const std::string& prompt,
                                                 const std::string& offered);
