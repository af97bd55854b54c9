#!/bin/bash
# The main window of a resident script from the outside: it exists hidden under the script's
# path, its tray icon is there (not with #NoTrayIcon) and comes back when the shell announces
# a restarted taskbar; every way of asking the script to end runs its OnExit subroutine and
# ends it with code 0, an OnExit subroutine that returns keeps it running, Pause from the tray
# menu holds its timers, a reload from the tray menu replaces it with a new copy, and
# OnMessage functions see and answer messages.
source "$(dirname "${BASH_SOURCE[0]}")/../tools/test_lib.sh"

runtime=$build_dir/bin/QuillstoneRuntime.exe
probe_exe=$build_dir/tests/host/window_probe.exe

probe() {
    "$QLS_WINE" "$probe_exe" "$@" </dev/null | tr -d '\r'
    return "${PIPESTATUS[0]}"
}

# start NAME TEXT: packs TEXT as NAME.exe and runs it under the watcher in the background,
# its output in NAME.out and its dialogs in NAME.err; sets `title` and `copy` (the watcher's
# process) and returns once the main window exists.
start() {
    local name=$1 text=$2
    printf '%s\n' "$text" >"$name.qls"
    wine_run "$qlspack_exe" "$(qls_winpath "$runtime")" "$name.qls" "$name.exe" >/dev/null || return 1
    title=$(qls_winpath "$work/$name.exe")
    "$QLS_WINE" "$qlswatch_exe" --dialogs --timeout 60 "$(qls_winpath "$name.exe")" </dev/null >"$name.out" 2>"$name.err" &
    copy=$!
    probe wait Quillstone "$title" 20000 && return 0
    # Why the copy has no window is in what its watcher said (a program Wine could not start).
    echo "$name: no main window within 20 s; the watcher said: $(tr -d '\r' <"$name.err")"
    return 1
}

# ended ROW NAME OUTPUT: the copy ended with code 0, wrote OUTPUT and showed no dialog.
ended() {
    local row=$1 name=$2 output=$3
    wait "$copy"
    expect "$row" "exit code" 0 $?
    expect "$row" "output" "$output" "$(tr -d '\r' <"$name.out")"
    expect "$row" "dialogs" "" "$(cat "$name.err")"
}

persistent='#Persistent'
on_exit='#Persistent
OnExit, Bye
return
Bye:
FileAppend, bye`n, *
ExitApp'

# --- The window and the tray icon ---

start window "$persistent" || expect window started 0 1
expect window "visible" 0 "$(probe visible Quillstone "$title")"
expect window "tray icon" present "$(probe tray Quillstone "$title")"
probe tray-delete Quillstone "$title"
expect window "tray icon after the shell lost it" absent "$(probe tray Quillstone "$title")"
probe post Quillstone "$title" TaskbarCreated 0 0
sleep 0.5
expect window "tray icon after TaskbarCreated" present "$(probe tray Quillstone "$title")"
probe close Quillstone "$title"
ended window window ""

start no_tray "$persistent
#NoTrayIcon" || expect no_tray started 0 1
expect "#NoTrayIcon" "tray icon" absent "$(probe tray Quillstone "$title")"
probe close Quillstone "$title"
ended "#NoTrayIcon" no_tray ""

# --- Ways to end ---

# Rows: what the row stands for | message | wParam | lParam.
while IFS='|' read -r row message wparam lparam; do
    start ending "$on_exit" || { expect "$row" started 0 1; continue; }
    probe post Quillstone "$title" "$message" "$wparam" "$lparam"
    ended "$row" ending "bye"
done <<ROWS
WM_CLOSE|0x10|0|0
WM_ENDSESSION logoff|0x16|1|0x80000000
WM_ENDSESSION shutdown|0x16|1|0
tray menu Exit|0x111|65307|0
main menu Exit|0x111|65405|0
newer copy reloading|0x44|0x406|0
newer copy replacing|0x44|0x407|0
ROWS

# A session that does not end after all is no reason to exit.
start staying "$on_exit" || expect staying started 0 1
probe post Quillstone "$title" 0x16 0 0
sleep 0.5
expect "WM_ENDSESSION cancelled" "copies running" 1 "$(probe count Quillstone "$title")"
probe close Quillstone "$title"
ended "WM_ENDSESSION cancelled" staying "bye"

# An OnExit subroutine that returns cancels the exit; the second close is let through.
start refusing '#Persistent
closes := 0
OnExit, Bye
return
Bye:
closes := closes + 1
FileAppend, close %closes%`n, *
if (closes >= 2)
    ExitApp
return' || expect refusing started 0 1
probe close Quillstone "$title"
sleep 0.5
expect "OnExit returns" "copies running" 1 "$(probe count Quillstone "$title")"
probe close Quillstone "$title"
ended "OnExit returns" refusing "close 1
close 2"

# --- Pause from the tray menu ---

# While the idle thread is paused no timer runs; choosing Pause again lets them run again.
start pausing '#Persistent
SetTimer, Tick, 20
return
Tick:
FileAppend, t, ticks.txt
return' || expect pause started 0 1
probe post Quillstone "$title" 0x111 65306 0
sleep 0.3
paused_ticks=$(stat -c %s ticks.txt 2>/dev/null || echo 0)
sleep 0.5
expect "tray menu Pause" "ticks while paused" "$paused_ticks" "$(stat -c %s ticks.txt 2>/dev/null || echo 0)"
probe post Quillstone "$title" 0x111 65306 0
sleep 0.5
resumed_ticks=$(stat -c %s ticks.txt 2>/dev/null || echo 0)
[ "$resumed_ticks" -gt "$paused_ticks" ]
expect "tray menu Pause" "ticks after resuming" 0 $?
probe close Quillstone "$title"
ended "tray menu Pause" pausing ""

# --- Reload from the tray menu ---

start reloading "$persistent" || expect reload started 0 1
old_window=$(probe handle Quillstone "$title")
probe post Quillstone "$title" 0x111 65303 0
wait "$copy"
expect "tray menu Reload" "old copy's exit code" 0 $?
# The new copy creates its window once the old one's is gone. When that took it more than
# 2 s (a loaded machine, a new prefix), it asks "Keep waiting?", and the watcher answers only
# while the old copy lives: a box left over is answered Yes here until the new window shows.
new_window=""
for _ in $(seq 1 150); do
    new_window=$(probe handle Quillstone "$title")
    [ -n "$new_window" ] && [ "$new_window" != "$old_window" ] && break
    new_window=""
    probe post "#32770" reloading.exe 0x111 6 0 >/dev/null 2>&1
    sleep 0.2
done
[ -n "$new_window" ]
expect "tray menu Reload" "a new copy runs" 0 $?
[ -n "$new_window" ] && [ "$new_window" != "$old_window" ]
expect "tray menu Reload" "the window is the new copy's" 0 $?
probe close Quillstone "$title"
probe wait-gone Quillstone "$title" 20000
expect "tray menu Reload" "new copy closed" 0 $?

# --- OnMessage ---

start monitoring '#Persistent
OnMessage(0x5555, "Seen")
OnMessage(0x5556, "Doubled")
return
Seen(wParam, lParam, msg, hwnd) {
    FileAppend, %wParam% %lParam% %msg%`n, *
}
Doubled(wParam) {
    return wParam * 2
}' || expect OnMessage started 0 1
probe post Quillstone "$title" 0x5555 7 -2
expect "OnMessage answer" "sent message's result" 42 "$(probe send Quillstone "$title" 0x5556 21 0)"
expect "OnMessage no answer" "sent message's result" 0 "$(probe send Quillstone "$title" 0x5555 1 2)"
probe close Quillstone "$title"
ended OnMessage monitoring "7 -2 21845
1 2 21845"

finish
