#include "ui/win32/cache_dialog.h"

// shellapi.h needs windows.h first.
#include <shellapi.h>

#include <algorithm>

#include "cache/cache_paths.h"
#include "commands/delete_from_cache.h"
#include "commands/export_for_redirect.h"
#include "commands/index_loader.h"
#include "commands/install_packages.h"
#include "commands/move_to_folders.h"
#include "commands/needs_selection.h"
#include "commands/pack_into_archive.h"
#include "commands/package_selection.h"
#include "commands/remove_stale_entries.h"
#include "commands/selection_commands.h"
#include "commands/startup.h"
#include "commands/survey_run.h"
#include "game/game_table.h"
#include "game/purge_setting.h"
#include "packages/archive_destination.h"
#include "packages/package_copies.h"
#include "platform/win32/dropped_files.h"
#include "platform/win32/open_file_dialog.h"
#include "platform/win32/paint_context.h"
#include "platform/win32/resource_string.h"
#include "platform/win32/save_file_dialog.h"
#include "platform/win32/shell_open.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/window_dpi.h"
#include "res/resource.h"
#include "ui/win32/about_dialog.h"
#include "ui/win32/dpi_picture.h"
#include "ui/win32/install_report_dialog.h"
#include "ui/win32/list_hint.h"
#include "ui/win32/package_report_dialog.h"
#include "ui/win32/path_label.h"
#include "ui/win32/progress_window.h"
#include "ui/win32/shell_folder_choice.h"
#include "ui/window_layout.h"

// The resource script needs plain macros; the layout has its own constants. They must agree.
static_assert(IDC_LIST == ControlId::kList && IDC_MOVE_TO_FOLDERS == ControlId::kMoveToFolders &&
              IDC_DELETE_FROM_CACHE == ControlId::kDeleteFromCache &&
              IDC_SELECT_ALL == ControlId::kSelectAll && IDC_MAPS == ControlId::kMaps &&
              IDC_STATIC_MESHES == ControlId::kStaticMeshes &&
              IDC_TEXTURES == ControlId::kTextures && IDC_SELECT_NONE == ControlId::kSelectNone &&
              IDC_SYSTEM == ControlId::kSystem && IDC_SOUNDS == ControlId::kSounds &&
              IDC_PICTURE == ControlId::kPicture &&
              IDC_GAME_FOLDER == ControlId::kGameFolderLabel &&
              IDC_WEB_ADDRESS == ControlId::kWebAddress && IDC_KIND_6 == ControlId::kKind6 &&
              IDC_KIND_7 == ControlId::kKind7);

#ifndef WM_DPICHANGED
#define WM_DPICHANGED 0x02E0
#endif

namespace {
constexpr COLORREF kBackground = 0x594740;  // RGB(64, 71, 89)
constexpr COLORREF kStaticText = RGB(255, 255, 255);
constexpr UINT kPlacement = SWP_SHOWWINDOW | SWP_NOZORDER;
// Posted by the initialisation to show a start-up box over the visible window.
constexpr UINT kStartupReportMessage = WM_APP + 1;
// Posted on a change of display scale, to lay the window out once the dialog manager has
// scaled it.
constexpr UINT kRelayoutMessage = WM_APP + 2;
// Its word for a layout that grows the window first, as far as the column needs.
constexpr WPARAM kGrowFirst = 1;

// The Open dialog: where it starts, and one filter of description and pattern, each followed
// by "|", then a closing "|".
constexpr char kOpenDialogInitialFolder[] = "C:\\UT2004\\Cache";
constexpr char kOpenDialogDefaultExtension[] = "cache.ini";
// Its filter names the game loaded (IndexFileFilter).
// File > Install Packages: what can be installed (by the kinds' own table), and everything.
std::string InstallDialogFilter(const PackageClassifier& classifier) {
    return "Packages, mod installers and archives|" + InstallablePatterns(classifier) +
           "|All files (*.*)|*.*||";
}

// A control's rectangle in the dialog's client pixels.
ControlPlacement ClientPlacement(HWND dialog, int id) {
    RECT r{};
    GetWindowRect(GetDlgItem(dialog, id), &r);
    MapWindowPoints(HWND_DESKTOP, dialog, reinterpret_cast<POINT*>(&r), 2);
    return {id, r.left, r.top, r.right - r.left, r.bottom - r.top};
}

// The sizes and places the template gave, in pixels of this system's dialog font.
DesignedLayout MeasureDesignedLayout(HWND dialog) {
    RECT outer, client;
    GetWindowRect(dialog, &outer);
    GetClientRect(dialog, &client);
    return {{outer.right - outer.left, outer.bottom - outer.top},
            {client.right, client.bottom},
            ClientPlacement(dialog, ControlId::kPicture),
            ClientPlacement(dialog, ControlId::kWebAddress),
            ClientPlacement(dialog, ControlId::kGameFolderLabel),
            ClientPlacement(dialog, ControlId::kCreditLine)};
}

void Place(HWND dialog, const ControlPlacement& place) {
    // A kind button the game lacks stays hidden where it goes; every other control shows.
    HWND control = GetDlgItem(dialog, place.id);
    const bool kind = std::find(kKindSlots.begin(), kKindSlots.end(), place.id) != kKindSlots.end();
    SetWindowPos(control, nullptr, place.x, place.y, place.width, place.height,
                 kind ? SWP_NOZORDER : kPlacement);
}
}  // namespace

namespace {
// The progress window of long work: the export, long Moves and Deletes, the survey, the
// installs.
const ProgressTemplate kProgressTemplate{IDD_WORK_PROGRESS, IDC_EXPORT_PACKAGE, IDC_EXPORT_DETAIL,
                                         IDC_EXPORT_BAR};
}  // namespace

const MessageMapEntry<CCacheDialog> CCacheDialog::kMessageMap[] = {
    {WM_SYSCOMMAND, 0, 0, &CCacheDialog::OnSysCommand},
    {WM_PAINT, 0, 0, &CCacheDialog::OnPaint},
    {WM_QUERYDRAGICON, 0, 0, &CCacheDialog::OnQueryDragIcon},
    {WM_COMMAND, IDC_MOVE_TO_FOLDERS, BN_CLICKED, &CCacheDialog::OnMoveToFolders},
    {WM_COMMAND, IDC_SELECT_ALL, BN_CLICKED, &CCacheDialog::OnSelectAll},
    {WM_KEYDOWN, 0, 0, &CCacheDialog::OnKeyDown},
    {WM_COMMAND, IDC_SELECT_NONE, BN_CLICKED, &CCacheDialog::OnSelectNone},
    {WM_COMMAND, IDC_MAPS, BN_CLICKED, &CCacheDialog::OnToggleMaps},
    {WM_COMMAND, IDC_STATIC_MESHES, BN_CLICKED, &CCacheDialog::OnToggleStaticMeshes},
    {WM_COMMAND, IDC_TEXTURES, BN_CLICKED, &CCacheDialog::OnToggleTextures},
    {WM_COMMAND, IDC_SOUNDS, BN_CLICKED, &CCacheDialog::OnToggleSounds},
    {WM_COMMAND, IDC_SYSTEM, BN_CLICKED, &CCacheDialog::OnToggleSystem},
    {WM_COMMAND, IDC_KIND_6, BN_CLICKED, &CCacheDialog::OnToggleKind6},
    {WM_COMMAND, IDC_KIND_7, BN_CLICKED, &CCacheDialog::OnToggleKind7},
    {WM_COMMAND, IDC_DELETE_FROM_CACHE, BN_CLICKED, &CCacheDialog::OnDeleteFromCache},
    {WM_COMMAND, ID_FILE_OPEN_CACHE_INI, 0, &CCacheDialog::OnOpenCacheIni},
    {WM_COMMAND, ID_FILE_EXIT, 0, &CCacheDialog::OnExit},
    {WM_INITMENUPOPUP, 0, 0, &CCacheDialog::OnInitMenuPopup},
    {WM_SIZE, 0, 0, &CCacheDialog::OnSize},
    {kCtlColorMessages, 0, 0, &CCacheDialog::OnCtlColor},
    {WM_COMMAND, IDC_PICTURE, STN_CLICKED, &CCacheDialog::OnVisitOurWebsite},
    {WM_COMMAND, ID_HELP_ABOUT, 0, &CCacheDialog::OnAbout},
    {WM_COMMAND, ID_HELP_VISIT_OUR_WEBSITE, 0, &CCacheDialog::OnVisitOurWebsite},
    {WM_COMMAND, IDC_WEB_ADDRESS, BN_CLICKED, &CCacheDialog::OnVisitOurWebsite},
    {WM_GETMINMAXINFO, 0, 0, &CCacheDialog::OnGetMinMaxInfo},
    {WM_DROPFILES, 0, 0, &CCacheDialog::OnDropFiles},
    {kRelayoutMessage, 0, 0, &CCacheDialog::OnRelayout},
    {kStartupReportMessage, 0, 0, &CCacheDialog::OnStartupReport},
    {WM_COMMAND, ID_TOOLS_CHECK_INSTALLED, 0, &CCacheDialog::OnCheckInstalledPackages},
    {WM_COMMAND, ID_TOOLS_SELECT_INSTALLED, 0, &CCacheDialog::OnSelectAlreadyInstalled},
    {WM_COMMAND, ID_TOOLS_SELECT_NOT_INSTALLED, 0, &CCacheDialog::OnSelectNotInstalled},
    {WM_COMMAND, ID_TOOLS_SELECT_NEEDS, 0, &CCacheDialog::OnSelectWhatTheseNeed},
    {WM_COMMAND, ID_TOOLS_REMOVE_STALE, 0, &CCacheDialog::OnRemoveStaleEntries},
    {WM_COMMAND, ID_FILE_EXPORT_REDIRECT, 0, &CCacheDialog::OnExportForRedirect},
    {WM_COMMAND, ID_FILE_INSTALL_PACKAGES, 0, &CCacheDialog::OnInstallPackages},
    {WM_COMMAND, ID_FILE_PACK_ARCHIVE, 0, &CCacheDialog::OnPackIntoArchive},
    {WM_DRAWITEM, 0, 0, &CCacheDialog::OnDrawItem},
    {WM_NOTIFY, 0, 0, &CCacheDialog::OnNotify},
};

CCacheDialog::CCacheDialog(HWND parent)
    : Dialog(IDD_CACHE_DIALOG, parent),
      icon_(LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDR_MAINFRAME))),
      background_(kBackground),
      ui_(*this, IDC_GAME_FOLDER, IDC_LIST,
          [this](const std::string& caption, int items) {
              return ShowWorkProgress(hwnd(), kProgressTemplate, items, caption);
          }),
      platform_{list_, ui_, files_, codePage_, &parallel_} {
    ui_.OnKindButtons([this](const std::vector<UserInterface::KindButton>& buttons) {
        ShowKindButtons(buttons);
    });
}

std::optional<INT_PTR> CCacheDialog::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND && HIWORD(wParam) == 0 &&
        LOWORD(wParam) >= ID_FILE_OTHER_GAME_FIRST &&
        LOWORD(wParam) < ID_FILE_OTHER_GAME_FIRST + ID_FILE_OTHER_GAME_COUNT) {
        OnOtherGame(LOWORD(wParam) - ID_FILE_OTHER_GAME_FIRST);
        return TRUE;
    }
    // Seen, then left to the dialog manager, which scales a dialog's fonts and controls for
    // the new scale under per-monitor awareness v2.
    if (message == WM_DPICHANGED) {
        OnDpiChanged(wParam, lParam);
        return std::nullopt;
    }
    return DispatchMessageMap(*this, kMessageMap, message, wParam, lParam);
}

void CCacheDialog::DoDataExchange(const DataExchange& exchange) {
    Dialog::DoDataExchange(exchange);
    BindControl(exchange, IDC_LIST, list_);
    BindControl(exchange, IDC_SELECT_ALL, selectAll_);
    BindControl(exchange, IDC_MAPS, maps_);
    BindControl(exchange, IDC_SELECT_NONE, selectNone_);
    BindControl(exchange, IDC_STATIC_MESHES, staticMeshes_);
    BindControl(exchange, IDC_SOUNDS, sounds_);
    BindControl(exchange, IDC_SYSTEM, system_);
    BindControl(exchange, IDC_TEXTURES, textures_);
    BindControl(exchange, IDC_DELETE_FROM_CACHE, deleteFromCache_);
    BindControl(exchange, IDC_MOVE_TO_FOLDERS, moveToFolders_);
}

BOOL CCacheDialog::OnInitDialog() {
    Dialog::OnInitDialog();

    if (HMENU systemMenu = GetSystemMenu(hwnd(), FALSE)) {
        const std::string about = LoadResourceString(IDS_ABOUTBOX);
        if (!about.empty()) {
            AppendMenuW(systemMenu, MF_SEPARATOR, 0, nullptr);
            AppendMenuW(systemMenu, MF_STRING, IDM_ABOUTBOX, WideOf(about).c_str());
        }
    }
    dpi_ = WindowDpi(hwnd());
    SetIcons();
    // The picture first: the static takes the size of its bitmap, and the layout measures it.
    // At 100 % the template's own is the one drawn for it.
    if (dpi_ != kDesignDpi) SetPicture();
    designed_ = MeasureDesignedLayout(hwnd());
    designed_.dpi = dpi_;
    ShowTextWhileEmpty(list_.hwnd());
    AddPathLabelTip(hwnd(), GetDlgItem(hwnd(), IDC_GAME_FOLDER));
    // The x86 build is virtualized under Program Files as the game is; the x64 build is not.
    GameSearch search{files_, registry_, environment_, sizeof(void*) == 8};
    StartupOutcome startup = LoadIndexAtStartup(state_, platform_, search, argument_);
    installationCache_ = std::move(startup.installationCache);
    startupReport_ = std::move(startup.deferredError);
    // Shown once the window is up: the dialog shows only after this returns.
    if (startupReport_) PostMessageW(hwnd(), kStartupReportMessage, 0, 0);
    DragAcceptFiles(hwnd(), TRUE);
    layoutReady_ = true;
    // At 100 % the window opens as the template placed it. At another scale the picture drawn
    // for it is larger than the template's place, and the layout makes room at once; so it does
    // for a game of more kind buttons: the window grows as far as the column needs to keep its
    // order.
    if (dpi_ != kDesignDpi) OnRelayout(0, 0);
    // Once shown where the system places it: a size set before would keep it at the corner.
    PostMessageW(hwnd(), kRelayoutMessage, kGrowFirst, 0);
    return TRUE;
}

void CCacheDialog::OnSysCommand(UINT id, LPARAM) {
    // The system keeps the low four bits of a command id for itself.
    if ((id & 0xFFF0) == IDM_ABOUTBOX)
        OnAbout();
    else
        Default();
}

void CCacheDialog::OnPaint() {
    if (!IsIconic(hwnd())) {
        Default();
        return;
    }
    PaintContext dc(hwnd());
    SendMessageW(hwnd(), WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.hdc()), 0);
    RECT client;
    GetClientRect(hwnd(), &client);
    const IconPosition at =
        MinimizedIconPosition(client.right - client.left, client.bottom - client.top,
                              GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON));
    DrawIcon(dc.hdc(), at.x, at.y, icon_);
}

HICON CCacheDialog::OnQueryDragIcon() {
    return icon_;
}

void CCacheDialog::OnSize(UINT, int clientWidth, int clientHeight) {
    Default();
    if (layoutReady_) ApplyLayout(clientWidth, clientHeight);
}

void CCacheDialog::ApplyLayout(int clientWidth, int clientHeight) {
    // The layout is computed from the outer size, frame, caption and menu included.
    RECT outer;
    GetWindowRect(hwnd(), &outer);
    const int width = outer.right - outer.left;
    const int height = outer.bottom - outer.top;
    const int kinds = static_cast<int>(kindFolders_.size());
    for (const ControlPlacement& place : LayoutControls(width, height, dpi_)) Place(hwnd(), place);
    for (const ControlPlacement& place : LayoutMoreKindButtons(width, height, dpi_))
        Place(hwnd(), place);
    for (const ControlPlacement& place :
         LayoutAnchoredControls(designed_, {width, height}, {clientWidth, clientHeight}, kinds))
        Place(hwnd(), place);
    // Everything again: the dialog paints over its children, and a child whose pixels were
    // copied to its new place counts as painted there, which under Wine leaves it blank.
    RedrawWindow(hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    // Also with WM_GETMINMAXINFO answered: a popup without a sizing frame is not held to it.
    const int minimumWidth = MinimumWindowWidth(designed_);
    const int minimumHeight = MinimumWindowHeight(dpi_, kinds);
    if (height < minimumHeight || width < minimumWidth)
        SetWindowPos(hwnd(), nullptr, outer.left, outer.top, std::max(width, minimumWidth),
                     std::max(height, minimumHeight), kPlacement);
}

void CCacheDialog::OnGetMinMaxInfo(MINMAXINFO* info) {
    Default();
    if (layoutReady_)
        info->ptMinTrackSize = {MinimumWindowWidth(designed_),
                                MinimumWindowHeight(dpi_, static_cast<int>(kindFolders_.size()))};
}

void CCacheDialog::OnDrawItem(WPARAM id, LPARAM item) {
    if (id == IDC_GAME_FOLDER)
        DrawPathLabel(*reinterpret_cast<const DRAWITEMSTRUCT*>(item), background_.get(),
                      kStaticText);
}

void CCacheDialog::OnNotify(WPARAM, LPARAM notification) {
    AnswerPathLabelTip(notification, GetDlgItem(hwnd(), IDC_GAME_FOLDER));
}

HBRUSH CCacheDialog::OnCtlColor(HDC dc, HWND, UINT kind) {
    switch (kind) {
        case CTLCOLOR_STATIC:
            SetBkColor(dc, kBackground);
            SetTextColor(dc, kStaticText);
            return background_.get();
        case CTLCOLOR_BTN:
        case CTLCOLOR_DLG:
            return background_.get();
        default:
            return reinterpret_cast<HBRUSH>(Default());
    }
}

void CCacheDialog::OnKeyDown(UINT, UINT, UINT) {
    Default();
}

void CCacheDialog::OnMoveToFolders() {
    MoveToFolders(state_, platform_);
}

void CCacheDialog::OnDeleteFromCache() {
    const NeededGuard guard{inspector_, NeededGuard::Answer::Ask};
    DeleteFromCache(state_, platform_, RemovalPacing{}, &guard);
}

void CCacheDialog::OnSelectAll() {
    SelectAll(state_.table, list_);
}

void CCacheDialog::OnSelectNone() {
    SelectNone(state_.table, list_);
}

// The column's buttons by place: for UT2004 Maps, Static Meshes, Textures, Sounds and System, as
// designed; for another game the kinds its ini names, in the same places.
void CCacheDialog::OnToggleMaps() {
    ToggleKindAt(0);
}

void CCacheDialog::OnToggleStaticMeshes() {
    ToggleKindAt(1);
}

void CCacheDialog::OnToggleTextures() {
    ToggleKindAt(2);
}

void CCacheDialog::OnToggleSounds() {
    ToggleKindAt(3);
}

void CCacheDialog::OnToggleSystem() {
    ToggleKindAt(4);
}

void CCacheDialog::OnToggleKind6() {
    ToggleKindAt(5);
}

void CCacheDialog::OnToggleKind7() {
    ToggleKindAt(6);
}

void CCacheDialog::ToggleKindAt(size_t slot) {
    if (slot < kindFolders_.size())
        ToggleCategory(state_.table, state_.game.layout.classifier, list_, kindFolders_[slot]);
}

void CCacheDialog::ShowKindButtons(const std::vector<UserInterface::KindButton>& buttons) {
    kindFolders_.clear();
    for (size_t slot = 0; slot < kKindSlots.size(); ++slot) {
        HWND button = GetDlgItem(hwnd(), kKindSlots[slot]);
        if (!button) continue;
        if (slot < buttons.size()) {
            SetWindowTextW(button, WideOf(buttons[slot].caption).c_str());
            kindFolders_.push_back(buttons[slot].folder);
        }
        ShowWindow(button, slot < buttons.size() ? SW_SHOWNA : SW_HIDE);
    }
    if (!layoutReady_) return;
    GrowToKeepTheColumnsOrder();
    RECT client;
    GetClientRect(hwnd(), &client);
    ApplyLayout(client.right - client.left, client.bottom - client.top);
}

void CCacheDialog::OnInitMenuPopup(WPARAM menu, LPARAM) {
    const HMENU file = GetSubMenu(GetMenu(hwnd()), 0);
    if (reinterpret_cast<HMENU>(menu) != file) return;
    // The items of the last opening go, with their separators: the File menu of the resource
    // has none, so any that stands before Exit is one of them.
    for (int id = ID_FILE_OTHER_GAME_FIRST;
         id < ID_FILE_OTHER_GAME_FIRST + ID_FILE_OTHER_GAME_COUNT; ++id)
        DeleteMenu(file, id, MF_BYCOMMAND);
    for (int exitAt = GetMenuItemCount(file) - 1;
         exitAt > 0 && (GetMenuState(file, exitAt - 1, MF_BYPOSITION) & MF_SEPARATOR); --exitAt)
        DeleteMenu(file, exitAt - 1, MF_BYPOSITION);
    GameSearch search{files_, registry_, environment_, sizeof(void*) == 8};
    otherGames_ = OtherGames(state_, files_, search, ID_FILE_OTHER_GAME_COUNT);
    if (otherGames_.empty()) return;
    // Between the commands and Exit, set apart from both, as recent files stand.
    UINT at = static_cast<UINT>(GetMenuItemCount(file) - 1);  // before Exit
    InsertMenuW(file, at++, MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
    InsertMenuW(file, at, MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
    for (size_t i = 0; i < otherGames_.size(); ++i) {
        // "&1 Unreal Tournament (C:\UnrealTournament)"; an ampersand of a path is shown as one.
        std::string label = otherGames_[i].label;
        for (size_t amp = label.find('&'); amp != std::string::npos; amp = label.find('&', amp + 2))
            label.insert(amp, "&");
        const std::string text = (i < 9 ? "&" + std::to_string(i + 1) + " " : "") + label;
        InsertMenuW(file, at++, MF_BYPOSITION | MF_STRING,
                    ID_FILE_OTHER_GAME_FIRST + static_cast<UINT>(i), WideOf(text).c_str());
    }
}

void CCacheDialog::OnOtherGame(size_t index) {
    if (index >= otherGames_.size()) return;
    // A copy: the load may show boxes, and a box lets the menu open again.
    const std::string path = otherGames_[index].index;
    OpenChosenIndex(state_, platform_, path);
}

void CCacheDialog::OnOpenCacheIni() {
    // Where the index loaded last stands, else where the game was found, else the default
    // folder of either installer that exists.
    std::string folder = kOpenDialogInitialFolder;
    if (!files_.FileExists(kDefaultIndexPath) &&
        inspector_.KindOf(FolderOf(kCommunityIndexPath)) == FileInspector::Kind::Folder)
        folder = FolderOf(kCommunityIndexPath);
    if (!state_.loadedFrom.empty())
        folder = FolderOf(state_.loadedFrom);
    else if (!installationCache_.empty())
        folder = installationCache_;
    const std::string filter = IndexFileFilter(*state_.game.game);
    OpenFileDialog dialog(kOpenDialogDefaultExtension, filter.c_str(), folder.c_str(), hwnd());
    std::optional<std::string> chosen;
    if (dialog.DoModal() == IDOK) chosen = dialog.GetPathName();
    OpenChosenIndex(state_, platform_, chosen);
}

// Ends the program without a question: the index is written only by Move and Delete.
void CCacheDialog::OnExit() {
    OnOK();
}

void CCacheDialog::OnVisitOurWebsite() {
    OpenWithShell(LoadResourceString(IDS_WEB_ADDRESS));
}

void CCacheDialog::OnAbout() {
    CAboutDialog about;
    about.DoModal();
}

void CCacheDialog::OnDropFiles(WPARAM drop, LPARAM) {
    const DroppedFiles dropped(reinterpret_cast<HDROP>(drop));
    if (dropped.paths().empty()) return;
    // Downloads install; an index, or a folder that holds one, loads.
    const std::string& first = dropped.paths().front();
    if (files_.FileExists(first) && IsInstallable(first, state_.game.layout.classifier))
        return InstallFiles(dropped.paths());
    // A folder dropped loads as the same folder given on the command line does.
    LoadCacheIndex(state_, platform_, IndexPathOfArgument(files_, dropped.paths().front()));
    if (dropped.paths().size() > 1)
        ui_.ShowMessage("Only one cache index can be open at a time; the first of the " +
                            std::to_string(dropped.paths().size()) + " files dropped was taken:\n" +
                            dropped.paths().front(),
                        nullptr, BoxStyle::Ok);
}

// Moved to a monitor of another scale (per-monitor awareness): the system has scaled the
// dialog's fonts and offers a rectangle of the same size at the new scale; the layout, the
// picture and the icons follow.
void CCacheDialog::OnDpiChanged(WPARAM dpi, LPARAM suggested) {
    const int now = LOWORD(dpi);
    if (now <= 0 || now == dpi_) return;
    if (layoutReady_) designed_ = ScaledDesignedLayout(designed_, now);
    dpi_ = now;
    SetIcons();
    SetPicture();
    // The rectangle the system offers: the same size at the new scale (per-monitor v1 leaves
    // it to the window; v2's dialog manager takes it too).
    if (const auto* r = reinterpret_cast<const RECT*>(suggested))
        SetWindowPos(hwnd(), nullptr, r->left, r->top, r->right - r->left, r->bottom - r->top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    PostMessageW(hwnd(), kRelayoutMessage, 0, 0);
}

void CCacheDialog::GrowToKeepTheColumnsOrder() {
    RECT outer;
    GetWindowRect(hwnd(), &outer);
    int wanted = HeightKeepingTheColumnsOrder(designed_, static_cast<int>(kindFolders_.size()));
    // Never past the screen's work area: there the layout's own fallback holds.
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (GetMonitorInfoW(MonitorFromWindow(hwnd(), MONITOR_DEFAULTTONEAREST), &monitor))
        wanted = std::min<int>(wanted, monitor.rcWork.bottom - outer.top);
    if (outer.bottom - outer.top >= wanted) return;
    // Where the window stands is the system's to choose, as for any dialog.
    SetWindowPos(hwnd(), nullptr, 0, 0, outer.right - outer.left, wanted,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
}

void CCacheDialog::OnRelayout(WPARAM grow, LPARAM) {
    if (grow == kGrowFirst) GrowToKeepTheColumnsOrder();
    RECT client;
    GetClientRect(hwnd(), &client);
    ApplyLayout(client.right, client.bottom);
}

void CCacheDialog::SetPicture() {
    HBITMAP bitmap = PictureForDpi(dpi_);
    if (!bitmap) return;  // the one the template gave stays
    const auto old = reinterpret_cast<HBITMAP>(SendDlgItemMessageW(
        hwnd(), IDC_PICTURE, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap)));
    // The template's bitmap, which the control loaded, is the caller's once replaced.
    if (old && old != picture_.get()) DeleteObject(old);
    picture_.reset(bitmap);
}

void CCacheDialog::SetIcons() {
    // The sizes the system draws at this scale, from the icon's images, not one stretched.
    const auto load = [](int size) {
        return static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr),
                                             MAKEINTRESOURCEW(IDR_MAINFRAME), IMAGE_ICON, size,
                                             size, LR_SHARED));
    };
    HICON big = load(ScaledForDpi(32, dpi_));
    HICON small = load(ScaledForDpi(16, dpi_));
    SendMessageW(hwnd(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big ? big : icon_));
    SendMessageW(hwnd(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small ? small : icon_));
}

void CCacheDialog::OnStartupReport(WPARAM, LPARAM) {
    if (!startupReport_) return;
    const std::string text = std::move(*startupReport_);
    startupReport_.reset();
    ui_.ShowMessage(text, nullptr, BoxStyle::Error);
}

void CCacheDialog::OnCheckInstalledPackages() {
    std::optional<std::vector<SurveyRow>> rows = RunSurvey(state_, platform_, inspector_, true);
    if (!rows) return;
    // Asked of the index loaded when the report opened: the report shows that one's rows.
    const CacheTable table = state_.table;
    const std::string gameFolder = state_.gameFolder;
    const GameLayout layout = state_.game.layout;
    PackageReportDialog report(
        std::move(*rows), PurgeNote(files_, state_.game.ini), [&](const std::string& name) {
            return CopiesText(name,
                              CopiesOfPackage(files_, inspector_, gameFolder, layout, table, name));
        });
    report.DoModal();
}

void CCacheDialog::OnSelectAlreadyInstalled() {
    SelectBySurvey(IsRedundantCopy);
}

void CCacheDialog::OnSelectNotInstalled() {
    SelectBySurvey(CanBeInstalled);
}

void CCacheDialog::OnSelectWhatTheseNeed() {
    SelectWhatTheseNeed(state_, platform_, inspector_);
}

void CCacheDialog::OnRemoveStaleEntries() {
    RemoveStaleEntries(state_, platform_, inspector_);
}

void CCacheDialog::SelectBySurvey(bool (*wanted)(const SurveyRow&)) {
    // A survey that was cancelled leaves the selection as it was.
    if (const std::optional<std::vector<SurveyRow>> rows = RunSurvey(state_, platform_, inspector_))
        SelectEntriesWhere(state_.table, list_, *rows, wanted);
}

void CCacheDialog::ReportNothingLoaded() {
    ui_.ShowMessage(kNothingLoadedMessage, nullptr, BoxStyle::Ok);
}

void CCacheDialog::OnExportForRedirect() {
    ShellFolderChoice folders(*this);
    ExportForRedirect(state_, platform_, folders, exportFolders_.For(state_.gameFolder));
}

void CCacheDialog::OnPackIntoArchive() {
    if (!state_.loaded()) return ReportNothingLoaded();
    bool any = false;
    for (int i = 0; i < state_.table.count() && !any; ++i) any = list_.GetSel(i) > 0;
    // With nothing selected the pack says so, before any dialog.
    if (!any) {
        PackIntoArchive(state_, platform_, "", false);
        return;
    }
    OfferNeedsForPack(state_, platform_, inspector_);
    SaveFileDialog dialog("zip", "Zip archive (*.zip)|*.zip|7z archive (*.7z)|*.7z|",
                          lastPackFolder_.c_str(), "Packages.zip", hwnd());
    if (dialog.DoModal() != IDOK) return;
    const std::string path = dialog.GetPathName();
    lastPackFolder_ = FolderOf(path);
    // The Save dialog asked before a file that stands is replaced.
    PackIntoArchive(state_, platform_, path, true);
}

void CCacheDialog::OnInstallPackages() {
    if (!state_.loaded()) return ReportNothingLoaded();
    // Where the last install came from, else where the Open dialog was last.
    const std::string filter = InstallDialogFilter(state_.game.layout.classifier);
    OpenFileDialog dialog("", filter.c_str(), lastInstallFolder_.c_str(), hwnd(), true);
    if (dialog.DoModal() != IDOK) return;
    const std::vector<std::string> chosen = dialog.GetPathNames();
    if (!chosen.empty()) lastInstallFolder_ = FolderOf(chosen.front());
    InstallFiles(chosen);
}

void CCacheDialog::InstallFiles(const std::vector<std::string>& paths) {
    std::optional<InstallReport> report = InstallChosenFiles(state_, platform_, paths);
    if (!report) return;
    InstallReportDialog window(std::move(*report));
    window.DoModal();
}
