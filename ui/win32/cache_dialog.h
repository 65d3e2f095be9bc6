#pragma once

#include "commands/cache_state.h"
#include "commands/folder_memory.h"
#include "commands/other_games.h"
#include "packages/package_survey.h"
#include "platform/platform.h"
#include "platform/win32/dialog.h"
#include "platform/win32/message_map.h"
#include "platform/win32/owned_bitmap.h"
#include "platform/win32/owned_brush.h"
#include "platform/win32/win32_ansi_code_page.h"
#include "platform/win32/win32_environment.h"
#include "platform/win32/win32_file_inspector.h"
#include "platform/win32/win32_file_system.h"
#include "platform/win32/win32_list_box.h"
#include "platform/win32/win32_parallel_work.h"
#include "platform/win32/win32_registry.h"
#include "platform/win32/win32_user_interface.h"
#include "ui/window_layout.h"

// The main window: the list of cached packages, the command buttons and the menu. It owns
// the entries, the game folder and the list that mirrors them.
class CCacheDialog : public Dialog {
  public:
    explicit CCacheDialog(HWND parent = nullptr);

    // The first command-line argument: an index, or a game folder, to load at start-up.
    void SetStartupArgument(std::string argument) { argument_ = std::move(argument); }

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
    void OnToggleKind6();
    void OnToggleKind7();
    // The kind button at this place in the column toggles its kind's rows.
    void ToggleKindAt(size_t slot);
    void ShowKindButtons(const std::vector<UserInterface::KindButton>& buttons);
    // Grows the window as far as the column needs for picture and web button above Move To
    // Folders, as at 100 %.
    void GrowToKeepTheColumnsOrder();
    void OnDeleteFromCache();
    void OnOpenCacheIni();
    // The File menu as it opens: the other games found, each an item that loads its cache.
    void OnInitMenuPopup(WPARAM menu, LPARAM);
    void OnOtherGame(size_t index);
    void OnExit();
    void OnSize(UINT type, int width, int height);
    HBRUSH OnCtlColor(HDC dc, HWND control, UINT kind);
    void OnVisitOurWebsite();
    void OnAbout();
    void OnGetMinMaxInfo(MINMAXINFO* info);
    void OnDropFiles(WPARAM drop, LPARAM);
    void OnStartupReport(WPARAM, LPARAM);
    void OnDpiChanged(WPARAM dpi, LPARAM suggested);
    void OnRelayout(WPARAM, LPARAM);
    // Every control placed for the window's size and scale.
    void ApplyLayout(int clientWidth, int clientHeight);
    // The picture and the window's icons for the display's scale.
    void SetPicture();
    void SetIcons();
    void OnCheckInstalledPackages();
    void OnSelectAlreadyInstalled();
    void OnSelectNotInstalled();
    void OnSelectWhatTheseNeed();
    void OnRemoveStaleEntries();
    void OnExportForRedirect();
    void OnInstallPackages();
    void OnPackIntoArchive();
    // Installs the files behind a progress window, then shows what became of each.
    void InstallFiles(const std::vector<std::string>& paths);
    void OnDrawItem(WPARAM id, LPARAM item);
    void OnNotify(WPARAM, LPARAM notification);
    void SelectBySurvey(bool (*wanted)(const SurveyRow&));
    void ReportNothingLoaded();

    static const MessageMapEntry<CCacheDialog> kMessageMap[];

    HICON icon_;
    int dpi_ = 96;         // of the monitor the window is on
    OwnedBitmap picture_;  // the picture shown, once replaced for the scale
    Win32ListBox list_;
    CacheState state_;
    Button selectAll_;
    bool layoutReady_ = false;
    DesignedLayout designed_{};  // measured before layoutReady_ is set
    Button maps_;
    Button selectNone_;
    Button staticMeshes_;
    Button sounds_;
    Button system_;
    Button textures_;
    // What each kind button of the column toggles, top to bottom; how many are shown.
    std::vector<std::string> kindFolders_{"Maps", "StaticMeshes", "Textures", "Sounds", "System"};
    Button deleteFromCache_;
    Button moveToFolders_;
    OwnedBrush background_;
    Win32UserInterface ui_;
    Win32FileSystem files_;
    Win32AnsiCodePage codePage_;
    Win32ParallelWork parallel_;
    Win32FileInspector inspector_;
    Win32Registry registry_;
    Win32Environment environment_;
    std::optional<std::string> argument_;
    // Where start-up found the game, for the Open dialog, and a box it left for later.
    std::string installationCache_;
    std::optional<std::string> startupReport_;
    // The folder the last export of each game went to, offered by its next one.
    FolderMemory exportFolders_;
    std::string lastPackFolder_;         // where the last archive was packed
    std::string lastInstallFolder_;      // where the Open dialog of the last install was
    std::vector<OtherGame> otherGames_;  // as the File menu shows them
    Platform platform_;
};
