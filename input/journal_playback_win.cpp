// Journal playback: the Play send mode hands the batch to the system one event at a time
// through a WH_JOURNALPLAYBACK hook, which the system calls when it wants the next event.
#include <windows.h>

#include "host/message_pump.h"
#include "exec/thread_settings.h"
#include "input/keyboard_hook.h"
#include "input/windows_send_system_win.h"
#include "windows/active_window_origin_win.h"

namespace {

struct Playback {
    const std::vector<PlaybackRecord>* records = nullptr;
    size_t index = 0;
    HHOOK hook = nullptr;
    bool due_known = false;
    DWORD due = 0;
    DWORD last_call = 0;
    bool called = false;
};
Playback g_playback;

// The index of the next event record from `index` on, adding up the delays skipped.
size_t NextEvent(size_t index, DWORD* delay) {
    const std::vector<PlaybackRecord>& records = *g_playback.records;
    while (index < records.size() && records[index].message == 0) {
        if (delay)
            *delay += records[index].delay;
        ++index;
    }
    return index;
}

void EndPlayback() {
    if (g_playback.hook)
        UnhookWindowsHookEx(g_playback.hook);
    g_playback.hook = nullptr;
}

LRESULT CALLBACK PlaybackProcedure(int code, WPARAM wparam, LPARAM lparam) {
    g_playback.called = true;
    g_playback.last_call = GetTickCount();
    const std::vector<PlaybackRecord>& records = *g_playback.records;
    if (code == HC_GETNEXT) {
        DWORD delay = 0;
        size_t index = NextEvent(g_playback.index, &delay);
        if (index >= records.size())
            return 0;
        DWORD now = GetTickCount();
        if (!g_playback.due_known) {
            g_playback.due = now + delay;
            g_playback.due_known = true;
        }
        const PlaybackRecord& record = records[index];
        auto* event = reinterpret_cast<EVENTMSG*>(lparam);
        uint32_t message = record.message & ~PlaybackRelativeMove;
        event->message = message;
        event->time = now;
        event->hwnd = nullptr;
        if (message >= WM_KEYFIRST && message <= WM_KEYLAST) {
            event->paramL = (static_cast<UINT>(record.sc) << 8) | record.vk;
            event->paramH = (record.sc & 0xFF) | (record.sc & 0x100 ? 0x8000 : 0);
        } else {
            POINT cursor;
            GetCursorPos(&cursor);
            LONG x = record.x, y = record.y;
            if (record.x == PlaybackCurrentPosition) {
                x = cursor.x;
                y = cursor.y;
            } else if (record.message & PlaybackRelativeMove) {
                x += cursor.x;
                y += cursor.y;
            } else if (!(g_thread->coord_mode & CoordMouse)) {
                POINT origin = ActiveWindowOrigin();
                x += origin.x;
                y += origin.y;
            }
            event->paramL = static_cast<UINT>(x);
            event->paramH = static_cast<UINT>(y);
        }
        LONG left = static_cast<LONG>(g_playback.due - now);
        return left > 0 ? left : 0;
    }
    if (code == HC_SKIP) {
        g_playback.index = NextEvent(g_playback.index, nullptr) + 1;
        g_playback.due_known = false;
        if (NextEvent(g_playback.index, nullptr) >= records.size())
            EndPlayback();
        return 0;
    }
    return CallNextHookEx(g_playback.hook, code, wparam, lparam);
}

}  // namespace

void PlayBackRecords(const std::vector<PlaybackRecord>& records) {
    if (records.empty() || g_playback.hook)
        return;
    g_playback = Playback{};
    g_playback.records = &records;
    g_playback.hook = SetWindowsHookExA(WH_JOURNALPLAYBACK, PlaybackProcedure, GetModuleHandleA(nullptr), 0);
    if (!g_playback.hook)
        return;
    DWORD total_delay = 0;
    for (const PlaybackRecord& record : records)
        if (record.message == 0)
            total_delay += record.delay;
    DWORD start = GetTickCount();
    // The system unhooks the journal itself when the user cancels it (Ctrl+Esc, Ctrl+Alt+Del),
    // and some systems install the hook but never call it: give up when it stays silent for
    // a second beyond the delays it still had to play.
    constexpr DWORD SilenceLimit = 1000;
    g_send_play_running.store(true, std::memory_order_relaxed);
    while (g_playback.hook) {
        PumpMessages(10, PumpMode::ReturnAfterMessages);
        DWORD now = GetTickCount();
        DWORD since = g_playback.called ? now - g_playback.last_call : now - start;
        if (since > SilenceLimit + total_delay)
            EndPlayback();
    }
    g_send_play_running.store(false, std::memory_order_relaxed);
    g_playback.records = nullptr;
}
