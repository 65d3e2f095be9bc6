#include "platform/win32/clipboard.h"

#include <cstring>

#include "platform/win32/wide_text.h"

namespace {

// Closes the clipboard once it was opened.
class OpenedClipboard {
  public:
    explicit OpenedClipboard(HWND owner) : open_(OpenClipboard(owner) != FALSE) {}
    ~OpenedClipboard() {
        if (open_) CloseClipboard();
    }
    OpenedClipboard(const OpenedClipboard&) = delete;
    OpenedClipboard& operator=(const OpenedClipboard&) = delete;
    bool open() const { return open_; }

  private:
    bool open_;
};

}  // namespace

bool CopyTextToClipboard(HWND owner, const std::string& text) {
    OpenedClipboard clipboard(owner);
    if (!clipboard.open() || !EmptyClipboard()) return false;
    const std::wstring wide = WideOf(text);
    const size_t size = (wide.size() + 1) * sizeof(wchar_t);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, size);
    if (!memory) return false;
    if (void* bytes = GlobalLock(memory)) {
        std::memcpy(bytes, wide.c_str(), size);
        GlobalUnlock(memory);
    }
    // Once set, the memory is the clipboard's; only a refusal leaves it ours to free. The
    // system offers the ANSI form to programs that ask for CF_TEXT.
    if (!SetClipboardData(CF_UNICODETEXT, memory)) {
        GlobalFree(memory);
        return false;
    }
    return true;
}
