#pragma once

#include "commands/cache_state.h"
#include "platform/platform.h"
#include "platform/win32/dialog.h"
#include "platform/win32/message_map.h"
#include "platform/win32/owned_brush.h"
#include "platform/win32/win32_file_system.h"
#include "platform/win32/win32_list_box.h"
#include "platform/win32/win32_user_interface.h"

// The main window: the list of cached packages, the command buttons and the menu. It owns
// the entries, the game folder and the list that mirrors them.
class CCacheDialog : public Dialog {
  public:
    explicit CCacheDialog(HWND parent = nullptr);

  protected:
    void DoDataExchange(const DataExchange& exchange) override;
    BOOL OnInitDialog() override;
    std::optional<INT_PTR> HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

  private:
    void OnSysCommand(UINT id, LPARAM parameter);
    void OnPaint();
    HICON OnQueryDragIcon();
    void OnMoveToFolders();
    void OnSelectAll();
    void OnKeyDown(UINT key, UINT repeat, UINT flags);
    void OnSelectNone();
    void OnToggleMaps();
    void OnToggleStaticMeshes();
    void OnToggleTextures();
    void OnToggleSounds();
    void OnToggleSystem();
    void OnDeleteFromCache();
    void OnOpenCacheIni();
    void OnExit();
    void OnSize(UINT type, int width, int height);
    HBRUSH OnCtlColor(HDC dc, HWND control, UINT kind);
    void OnVisitOurWebsite();
    void OnAbout();

    static const MessageMapEntry<CCacheDialog> kMessageMap[];

    HICON icon_;
    Win32ListBox list_;
    CacheState state_;
    Button selectAll_;
    bool layoutReady_ = false;
    Button maps_;
    Button selectNone_;
    Button staticMeshes_;
    Button sounds_;
    Button system_;
    Button textures_;
    Button deleteFromCache_;
    Button moveToFolders_;
    OwnedBrush background_;
    Win32UserInterface ui_;
    Win32FileSystem files_;
    Platform platform_;
};
