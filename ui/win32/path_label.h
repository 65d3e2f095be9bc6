#pragma once

#include "platform/win32/windows_headers.h"

// The game-folder label: a path too long for it loses its middle, never its end ("C:\My
// Games\...\Unreal Tournament 2004\"), and its whole text shows as its tooltip. The label is
// owner-drawn; its window text stays the whole path.

// Draws the label in answer to WM_DRAWITEM, on `background` in `color`.
void DrawPathLabel(const DRAWITEMSTRUCT& item, HBRUSH background, COLORREF color);

// A tooltip over the label that asks its text when shown (TTN_GETDISPINFOW, answered by
// AnswerPathLabelTip); destroyed with the dialog.
void AddPathLabelTip(HWND dialog, HWND label);

// True when the notification was the label tip's, answered with the label's whole text.
bool AnswerPathLabelTip(LPARAM notification, HWND label);
