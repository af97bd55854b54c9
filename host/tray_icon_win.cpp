// The tray icon and the state it shows.
#include "host/tray_icon_win.h"

#include <shellapi.h>

#include <cstring>

#include "host/host_services.h"
#include "host/main_window_win.h"
#include "exec/pseudo_threads.h"
#include "exec/thread_settings.h"
#include "launcher/resource_ids.h"
#include "loader/script_model.h"
#include "platform/platform.h"

CustomTray g_custom_tray;

namespace {

NOTIFYICONDATAA g_tray_icon{};  // hWnd null: no icon in the notification area

// The state last shown, so that a pause or suspension that changes nothing the user can see
// costs no call into the shell.
bool g_shown_paused = false;
bool g_shown_suspended = false;

HICON LoadStateIcon(int resource) {
    return static_cast<HICON>(LoadImageA(g_instance, MAKEINTRESOURCEA(resource), IMAGE_ICON,
                                         GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), LR_SHARED));
}

// The paused state is that of the thread the user sees: the current one.
bool IsPaused() { return g_thread->paused; }

HICON IconForState(bool paused, bool suspended) {
    if (g_custom_tray.small_icon && (g_custom_tray.frozen || (!paused && !suspended)))
        return g_custom_tray.small_icon;
    if (paused)
        return LoadStateIcon(suspended ? IDI_PAUSE_SUSPEND : IDI_PAUSE);
    if (suspended)
        return LoadStateIcon(platform::IsSystemVersionAtLeast(5, 1) ? IDI_SUSPEND : IDI_SUSPEND_OLD);
    return LoadStateIcon(IDI_MAIN);
}

void SetTip(NOTIFYICONDATAA& data) {
    const char* tip = g_custom_tray.tip[0] ? g_custom_tray.tip : *g_script.file_name ? g_script.file_name : "Quillstone";
    size_t length = strnlen(tip, MaxTrayTipLength);
    memcpy(data.szTip, tip, length);
    data.szTip[length] = '\0';
}

}  // namespace

bool TryAddTrayIcon() {
    NOTIFYICONDATAA data{};
    data.cbSize = sizeof data;
    data.hWnd = g_main_window;
    data.uID = TrayIconId;
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    data.uCallbackMessage = TrayIconMessage;
    data.hIcon = g_custom_tray.small_icon ? g_custom_tray.small_icon : LoadStateIcon(IDI_MAIN);
    SetTip(data);
    // The shell refuses to add an icon it still has: "TaskbarCreated" may come from a shell
    // that only restarted its taskbar and kept the icons.
    if (!Shell_NotifyIconA(NIM_ADD, &data) && !Shell_NotifyIconA(NIM_MODIFY, &data)) {
        g_tray_icon.hWnd = nullptr;
        return false;
    }
    g_tray_icon = data;
    g_shown_paused = g_shown_suspended = false;
    return true;
}

void RemoveTrayIcon() {
    if (!g_tray_icon.hWnd)
        return;
    Shell_NotifyIconA(NIM_DELETE, &g_tray_icon);
    g_tray_icon.hWnd = nullptr;
}

bool TrayIconExists() { return g_tray_icon.hWnd != nullptr; }

void UpdateTrayIcon(TrayRefresh refresh) {
    if (!g_tray_icon.hWnd)
        return;
    bool paused = IsPaused();
    bool suspended = g_hotkeys_suspended;
    if (refresh == TrayRefresh::IfChanged &&
        ((paused == g_shown_paused && suspended == g_shown_suspended) || (g_custom_tray.small_icon && g_custom_tray.frozen)))
        return;
    g_tray_icon.hIcon = IconForState(paused, suspended);
    g_tray_icon.uFlags = NIF_ICON;
    if (Shell_NotifyIconA(NIM_MODIFY, &g_tray_icon)) {
        g_shown_paused = paused;
        g_shown_suspended = suspended;
    }
}

void UpdateTrayTip() {
    if (!g_tray_icon.hWnd)
        return;
    SetTip(g_tray_icon);
    g_tray_icon.uFlags = NIF_TIP;
    Shell_NotifyIconA(NIM_MODIFY, &g_tray_icon);
}
