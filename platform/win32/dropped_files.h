#pragma once

#include <string>
#include <vector>

#include "platform/win32/windows_headers.h"
// shellapi.h needs windows.h first.
#include <shellapi.h>

// The paths of files dropped on a window (WM_DROPFILES), in UTF-8; the drop's memory is freed with
// the object, as DragFinish must be called once for every drop.
class DroppedFiles {
  public:
    explicit DroppedFiles(HDROP drop);
    ~DroppedFiles();
    DroppedFiles(const DroppedFiles&) = delete;
    DroppedFiles& operator=(const DroppedFiles&) = delete;

    const std::vector<std::string>& paths() const { return paths_; }

  private:
    HDROP drop_;
    std::vector<std::string> paths_;
};
