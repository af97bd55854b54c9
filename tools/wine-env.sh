# Wine environment for running the Windows build from tests and tools: one prefix, one X server
# and one persistent wineserver, set up once and shared by every run, parallel runs included.
# Source this file, then call qls_wine_setup; qls_winpath converts a path without Wine.

_qls_tools_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# Everything started here is detached from the caller's terminal and standard streams, so a
# test harness that waits for its pipes to close is never held open by a server.

# Prints the Windows form of PATH as Wine's Z: drive sees it (relative paths are taken from
# the current directory).
qls_winpath() {
    local path="$1"
    [[ "$path" == /* ]] || path="$PWD/$path"
    printf 'Z:%s\n' "${path//\//\\}"
}

# qls_wine_setup [BUILD_DIR]: sets the variables Wine needs (TMPDIR included, which it pins to
# /tmp) and makes sure the X server, the wineserver, the prefix and the desktop keeper (the
# qlskeep.exe of BUILD_DIR, default the repository's x86_64 build) exist. Returns non-zero,
# with one line on standard error, when something cannot be started.
qls_wine_setup() {
    local keeper="${1:-$_qls_tools_dir/../build/x86_64}/bin/qlskeep.exe"
    QLS_CACHE_DIR="${QLS_CACHE_DIR:-$HOME/.cache/quillstone}"
    export QLS_CACHE_DIR
    export QLS_WINE=/usr/lib/wine/wine64
    export WINEPREFIX="${QLS_WINEPREFIX:-$QLS_CACHE_DIR/wineprefix}"
    # This Wine build finds the prefix's server through a directory under TMPDIR: a Wine
    # command run with another TMPDIR would start a second server on the same prefix.
    export TMPDIR=/tmp
    export WINEDEBUG=-all
    # A crash must end the program, not open a debugger window that waits for a click.
    export WINEDLLOVERRIDES="winemenubuilder.exe,winedbg.exe=d"
    mkdir -p "$QLS_CACHE_DIR" "$WINEPREFIX" || return 1

    if [ -z "${DISPLAY:-}" ]; then
        _qls_xvfb_alive || _qls_locked _qls_start_xvfb || return 1
        DISPLAY=":$(<"$QLS_CACHE_DIR/xvfb-display")"
        export DISPLAY
    fi
    # The server comes first: the prefix set-up below then runs against it instead of
    # starting a short-lived server of its own.
    _qls_wineserver_alive || _qls_locked _qls_start_wineserver || return 1
    [ -f "$WINEPREFIX/.qls-prepared" ] || _qls_locked _qls_prepare_prefix || return 1
    [ -f "$WINEPREFIX/.qls-fonts" ] || _qls_locked _qls_replace_fonts || return 1
    # Without the keeper (a build without it) programs still run; only the desktop restarts.
    if [ -f "$keeper" ]; then
        _qls_keeper_alive || _qls_locked _qls_start_keeper "$keeper" || return 1
    fi
    # After the keeper: the warm-up then works on the desktop that stays, and its end does not
    # close that desktop.
    [ -f "$WINEPREFIX/.qls-warmed-up" ] || _qls_locked _qls_warm_up_prefix "$(dirname "$(dirname "$keeper")")"
}

# --- Internals ---

# Runs "$@" holding the set-up lock. The lock's descriptor is closed for everything started
# inside, or a detached server would keep the lock for its whole life.
_qls_locked() {
    local lock_fd status
    exec {lock_fd}>"$QLS_CACHE_DIR/wine-setup.lock" || return 1
    if ! flock -w 300 "$lock_fd"; then
        echo "qls_wine_setup: timed out waiting for $QLS_CACHE_DIR/wine-setup.lock" >&2
        exec {lock_fd}>&-
        return 1
    fi
    _QLS_LOCK_FD=$lock_fd "$@"
    status=$?
    exec {lock_fd}>&-
    return $status
}

# Starts a command detached: its own session, no terminal, standard streams on /dev/null and
# without the set-up lock's descriptor. setsid forks and returns at once, so the server is no
# job of the calling shell: a caller's bare "wait" (for its own jobs) must not wait for it.
_qls_detach() {
    if [ -n "${_QLS_LOCK_FD:-}" ]; then
        setsid -f "$@" </dev/null >/dev/null 2>&1 {_QLS_LOCK_FD}>&-
    else
        setsid -f "$@" </dev/null >/dev/null 2>&1
    fi
}

# Runs a Wine command to completion in a session of its own, with no standard streams and
# without the lock descriptor: the Wine services it starts live on after it.
_qls_wine_quietly() {
    if [ -n "${_QLS_LOCK_FD:-}" ]; then
        setsid -w "$QLS_WINE" "$@" </dev/null >/dev/null 2>&1 {_QLS_LOCK_FD}>&-
    else
        setsid -w "$QLS_WINE" "$@" </dev/null >/dev/null 2>&1
    fi
}

# True when the remembered display number belongs to a running Xvfb that we started.
_qls_xvfb_alive() {
    local number pid command
    [ -f "$QLS_CACHE_DIR/xvfb-display" ] && [ -f "$QLS_CACHE_DIR/xvfb-pid" ] || return 1
    number=$(<"$QLS_CACHE_DIR/xvfb-display")
    pid=$(<"$QLS_CACHE_DIR/xvfb-pid")
    [ -S "/tmp/.X11-unix/X$number" ] && [ -r "/proc/$pid/comm" ] || return 1
    command=$(<"/proc/$pid/comm")
    [ "$command" = Xvfb ] || return 1
    # The lock file names the server that owns the display number.
    [ "$(tr -d ' \n' <"/tmp/.X$number-lock" 2>/dev/null)" = "$pid" ]
}

_qls_start_xvfb() {
    _qls_xvfb_alive && return 0
    local number=""
    if [ -f "$QLS_CACHE_DIR/xvfb-display" ]; then
        number=$(<"$QLS_CACHE_DIR/xvfb-display")
        # Keep the remembered number unless another server now holds it.
        if [ -e "/tmp/.X$number-lock" ] || [ -e "/tmp/.X11-unix/X$number" ]; then number=""; fi
    fi
    if [ -z "$number" ]; then
        local candidate
        for candidate in $(seq 70 199); do
            if [ ! -e "/tmp/.X$candidate-lock" ] && [ ! -e "/tmp/.X11-unix/X$candidate" ]; then
                number=$candidate
                break
            fi
        done
    fi
    if [ -z "$number" ]; then
        echo "qls_wine_setup: no free X display number between 70 and 199" >&2
        return 1
    fi
    _qls_detach Xvfb ":$number" -screen 0 1280x1024x24 -nolisten tcp -noreset
    local pid=""
    for _ in $(seq 1 100); do
        if [ -S "/tmp/.X11-unix/X$number" ] && [ -f "/tmp/.X$number-lock" ]; then
            pid=$(tr -d ' \n' <"/tmp/.X$number-lock")
            [ -n "$pid" ] && break
        fi
        sleep 0.05
    done
    if [ -z "$pid" ]; then
        echo "qls_wine_setup: Xvfb did not start on display :$number" >&2
        return 1
    fi
    echo "$number" >"$QLS_CACHE_DIR/xvfb-display"
    echo "$pid" >"$QLS_CACHE_DIR/xvfb-pid"
}

# The directory where the wineserver of this prefix keeps its socket and lock. This Wine
# build puts it under a private temporary directory whose name it records in the prefix.
_qls_server_dir() {
    local private
    [ -f "$WINEPREFIX/wineserver" ] || return 1
    private=$(<"$WINEPREFIX/wineserver")
    [[ "$private" == /* ]] || private="$TMPDIR/$private"
    printf '%s/server-%x-%x' "$private" "$(stat -c %d "$WINEPREFIX")" "$(stat -c %i "$WINEPREFIX")"
}

# True when a persistent wineserver (started with a bare -p) holds this prefix's server lock.
_qls_wineserver_alive() {
    local server_dir lock inode pid arguments
    server_dir=$(_qls_server_dir) || return 1
    lock="$server_dir/lock"
    [ -f "$lock" ] || return 1
    inode=$(stat -c %i "$lock") || return 1
    pid=$(awk -v inode="$inode" '{ split($6, id, ":"); if (id[3] == inode) { print $5; exit } }' /proc/locks)
    [ -n "$pid" ] && [ -r "/proc/$pid/cmdline" ] || return 1
    # A server started by wine itself exits when its last client does; only -p without a
    # delay keeps it.
    mapfile -d '' arguments <"/proc/$pid/cmdline"
    local argument
    for argument in "${arguments[@]}"; do
        [ "$argument" = "-p" ] && return 0
    done
    return 1
}

_qls_start_wineserver() {
    _qls_wineserver_alive && return 0
    # Exits at once if a short-lived server still holds the prefix; wine then keeps using
    # that one, and a later set-up starts the persistent server.
    _qls_detach /usr/lib/wine/wineserver -p
    local server_dir
    for _ in $(seq 1 100); do
        server_dir=$(_qls_server_dir) && [ -S "$server_dir/socket" ] && return 0
        sleep 0.02
    done
    echo "qls_wine_setup: wineserver did not start for $WINEPREFIX" >&2
    return 1
}

_qls_prepare_prefix() {
    [ -f "$WINEPREFIX/.qls-prepared" ] && return 0
    if ! _qls_wine_quietly wineboot -u; then
        echo "qls_wine_setup: wineboot failed for $WINEPREFIX" >&2
        return 1
    fi
    # Wine does not look where Debian puts its fonts; without them there is no Tahoma,
    # "MS Shell Dlg" or Marlett and dialogs lose their glyphs.
    mkdir -p "$WINEPREFIX/drive_c/windows/Fonts" &&
        cp /usr/share/wine/fonts/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/" || return 1
    # Without a window manager, managed windows wait about 2 s on every hide or destroy.
    if ! _qls_wine_quietly reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f; then
        echo "qls_wine_setup: cannot set the X11 driver options in $WINEPREFIX" >&2
        return 1
    fi
    # wineboot started the desktop process (and its system tray) before the option above
    # existed, and that process reads the X11 options only once: left running, it would keep
    # its managed windows for the server's whole life, and removing the last tray icon (at
    # every script's exit) would wait 2 s for the tray window to hide. Ending the server ends
    # it; the next Wine program starts a desktop that reads the option.
    /usr/lib/wine/wineserver -k >/dev/null 2>&1 || true
    for _ in $(seq 1 250); do
        _qls_wineserver_alive || break
        sleep 0.02
    done
    _qls_start_wineserver || return 1
    touch "$WINEPREFIX/.qls-prepared"
}

# The usual Windows faces that scripts name, as their metric twins: without these, Wine
# enumerates no "Arial" and a script's Gui, Font with that face keeps the previous face.
_qls_replace_fonts() {
    [ -f "$WINEPREFIX/.qls-fonts" ] && return 0
    local face target
    for face in "Arial:Liberation Sans" "Courier New:Liberation Mono" "Times New Roman:Liberation Serif"; do
        target=${face#*:}
        if ! _qls_wine_quietly reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "${face%%:*}" /d "$target" /f; then
            echo "qls_wine_setup: cannot set the font replacements in $WINEPREFIX" >&2
            return 1
        fi
    done
    touch "$WINEPREFIX/.qls-fonts"
}

# Runs tools/prefix-warmup.qls once with the run-time of BUILD_DIR: Wine builds much of a
# prefix's state lazily (the tray, the font cache, the shell's folders and drives, the common
# dialogs), and a test that is first to need it waits seconds, or races another test building
# it. Without the run-time, the watcher and the packer (not built yet) it is left for a later
# set-up; a warm-up that ran is not repeated, whatever its outcome.
_qls_warm_up_prefix() {
    [ -f "$WINEPREFIX/.qls-warmed-up" ] && return 0
    local bin="$1/bin" work program
    for program in QuillstoneRuntime.exe qlspack.exe qlswatch.exe; do
        [ -f "$bin/$program" ] || return 0
    done
    touch "$WINEPREFIX/.qls-warmed-up"
    work=$(mktemp -d /tmp/qls-warmup.XXXXXX) || return 0
    if _qls_wine_quietly "$bin/qlspack.exe" "$(qls_winpath "$bin/QuillstoneRuntime.exe")" \
        "$(qls_winpath "$_qls_tools_dir/prefix-warmup.qls")" "$(qls_winpath "$work/warmup.exe")"; then
        (cd "$work" && timeout -k 2 60 "$QLS_WINE" "$bin/qlswatch.exe" --dialogs --timeout 45 -- \
            "$(qls_winpath "$work/warmup.exe")" </dev/null >/dev/null 2>&1 {_QLS_LOCK_FD}>&-)
    fi
    rm -rf "$work"
    return 0
}

# True when a desktop keeper runs on this prefix (it ends with the wineserver).
_qls_keeper_alive() {
    local pid
    for pid in $(pgrep -f 'qlskeep\.exe'); do
        grep -qzx "WINEPREFIX=$WINEPREFIX" "/proc/$pid/environ" 2>/dev/null && return 0
    done
    return 1
}

_qls_start_keeper() {
    _qls_keeper_alive && return 0
    local ready="$QLS_CACHE_DIR/keeper-ready"
    rm -f "$ready"
    _qls_detach "$QLS_WINE" "$1" "$(qls_winpath "$ready")"
    for _ in $(seq 1 300); do
        [ -f "$ready" ] && return 0
        sleep 0.05
    done
    echo "qls_wine_setup: the desktop keeper $1 did not start" >&2
    return 1
}
