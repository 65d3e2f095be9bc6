#include "platform/win32/dropped_files.h"

DroppedFiles::DroppedFiles(HDROP drop) : drop_(drop) {
    const UINT count = DragQueryFileA(drop_, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        const UINT length = DragQueryFileA(drop_, i, nullptr, 0);
        std::string path(length + 1, '\0');
        DragQueryFileA(drop_, i, &path[0], length + 1);
        path.resize(length);
        paths_.push_back(std::move(path));
    }
}

DroppedFiles::~DroppedFiles() {
    DragFinish(drop_);
}
