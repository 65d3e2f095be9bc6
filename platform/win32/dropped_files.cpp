#include "platform/win32/dropped_files.h"

#include "platform/win32/wide_text.h"

DroppedFiles::DroppedFiles(HDROP drop) : drop_(drop) {
    const UINT count = DragQueryFileW(drop_, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        const UINT length = DragQueryFileW(drop_, i, nullptr, 0);
        std::wstring path(length + 1, L'\0');
        DragQueryFileW(drop_, i, &path[0], length + 1);
        path.resize(length);
        paths_.push_back(Utf8OfWide(path));
    }
}

DroppedFiles::~DroppedFiles() {
    DragFinish(drop_);
}
