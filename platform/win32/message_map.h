#pragma once

#include <cstddef>
#include <optional>
#include <type_traits>
#include <variant>

#include "platform/win32/windows_headers.h"

// Stands for every WM_CTLCOLOR* message in a map entry; the handler gets the kind
// (CTLCOLOR_STATIC and so on) as its third argument.
constexpr UINT kCtlColorMessages = WM_CTLCOLORMSGBOX;

// The member handlers a map entry can name; the message decides the arguments.
template <class T>
struct MessageHandler {
    using Plain = void (T::*)();                      // commands, WM_PAINT
    using SysCommand = void (T::*)(UINT id, LPARAM);  // WM_SYSCOMMAND
    using Key = void (T::*)(UINT key, UINT repeat, UINT flags);
    using Size = void (T::*)(UINT type, int width, int height);
    using CtlColor = HBRUSH (T::*)(HDC dc, HWND control, UINT kind);
    using Icon = HICON (T::*)();                            // WM_QUERYDRAGICON
    using MinMaxInfo = void (T::*)(MINMAXINFO* info);       // WM_GETMINMAXINFO
    using Raw = void (T::*)(WPARAM wParam, LPARAM lParam);  // the message's own parameters
    // On x86 WPARAM is UINT, so Raw is SysCommand, called the same way: listed once.
    using Any = std::conditional_t<
        std::is_same_v<Raw, SysCommand>,
        std::variant<Plain, SysCommand, Key, Size, CtlColor, Icon, MinMaxInfo>,
        std::variant<Plain, SysCommand, Key, Size, CtlColor, Icon, MinMaxInfo, Raw>>;
};

// One row of a dialog's message map: a window message, or WM_COMMAND with a control or menu
// id and a notification code.
template <class T>
struct MessageMapEntry {
    UINT message;
    UINT id;
    UINT code;
    typename MessageHandler<T>::Any handler;
};

template <class T>
bool MatchesEntry(const MessageMapEntry<T>& entry, UINT message, WPARAM wParam) {
    if (entry.message == WM_COMMAND)
        return message == WM_COMMAND && LOWORD(wParam) == entry.id && HIWORD(wParam) == entry.code;
    if (entry.message == kCtlColorMessages)
        return message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC;
    return message == entry.message;
}

// Runs the first entry that matches, in map order. Gives what the dialog procedure returns,
// or nothing when no entry matched and the dialog manager's default should run.
template <class T, size_t N>
std::optional<INT_PTR> DispatchMessageMap(T& self, const MessageMapEntry<T> (&map)[N], UINT message,
                                          WPARAM wParam, LPARAM lParam) {
    using H = MessageHandler<T>;
    for (const MessageMapEntry<T>& entry : map) {
        if (!MatchesEntry(entry, message, wParam)) continue;
        return std::visit(
            [&](auto handler) -> INT_PTR {
                using Handler = decltype(handler);
                if constexpr (std::is_same_v<Handler, typename H::Plain>) {
                    (self.*handler)();
                } else if constexpr (std::is_same_v<Handler, typename H::SysCommand>) {
                    (self.*handler)(static_cast<UINT>(wParam), lParam);
                } else if constexpr (std::is_same_v<Handler, typename H::Key>) {
                    (self.*handler)(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam));
                } else if constexpr (std::is_same_v<Handler, typename H::Size>) {
                    (self.*handler)(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam));
                } else if constexpr (std::is_same_v<Handler, typename H::CtlColor>) {
                    // These messages return their brush from the dialog procedure itself.
                    return reinterpret_cast<INT_PTR>((self.*handler)(reinterpret_cast<HDC>(wParam),
                                                                     reinterpret_cast<HWND>(lParam),
                                                                     message - WM_CTLCOLORMSGBOX));
                } else if constexpr (std::is_same_v<Handler, typename H::MinMaxInfo>) {
                    (self.*handler)(reinterpret_cast<MINMAXINFO*>(lParam));
                } else if constexpr (std::is_same_v<Handler, typename H::Raw>) {
                    (self.*handler)(wParam, lParam);
                } else {
                    static_assert(std::is_same_v<Handler, typename H::Icon>);
                    return reinterpret_cast<INT_PTR>((self.*handler)());
                }
                return TRUE;
            },
            entry.handler);
    }
    return std::nullopt;
}
