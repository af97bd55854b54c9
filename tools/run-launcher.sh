#!/bin/bash
# Starts the launcher build of the run-time under Wine. With a display of the user's own it
# runs there. Without one it runs on a virtual display and saves what a user sees there:
# launcher-download.png, the progress window of a download (shown by a copy of the launcher
# that downloads from a slow server on 127.0.0.1, since the product's own address is not
# reachable from here), then launcher.png, the launcher's window. The pictures go to build/
# (QLS_SCREENSHOT_DIR=docs refreshes the ones the README shows). Either way the launcher runs
# until it exits or is interrupted.
set -euo pipefail

repo_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir="$repo_root/build/x86_64"
launcher="$build_dir/bin/VornLauncher.exe"
probe="$build_dir/tests/launcher/launcher_probe.exe"
picture_dir="${QLS_SCREENSHOT_DIR:-build}"
[[ "$picture_dir" == /* ]] || picture_dir="$repo_root/$picture_dir"
mkdir -p "$picture_dir"
launcher_picture="$picture_dir/launcher.png"
download_picture="$picture_dir/launcher-download.png"
window_wait_ms=20000

if [ ! -f "$launcher" ]; then
  echo "run-launcher: $launcher is missing (build it with: make build)" >&2
  exit 1
fi

user_display="${DISPLAY:-}"
# shellcheck source=tools/wine-env.sh
source "$repo_root/tools/wine-env.sh"
qls_wine_setup

# A Windows GUI program under Wine ignores SIGINT, so Ctrl-C would leave it running: every
# way out of this script ends what it started with SIGTERM, which Wine turns into an exit.
started_pids=()
demo_folder=""
default_folder_made=""  # the demo's default download folder, when it did not exist before
StopAll() {
  trap - INT TERM HUP EXIT
  local pid
  for pid in "${started_pids[@]}"; do
    if kill -0 "$pid" 2>/dev/null; then
      kill -TERM "$pid" 2>/dev/null || true
      wait "$pid" 2>/dev/null || true
    fi
  done
  [ -n "$demo_folder" ] && rm -rf "$demo_folder"
  [ -n "$default_folder_made" ] && rmdir "$default_folder_made" 2>/dev/null
  exit "$1"
}
trap 'StopAll 130' INT
trap 'StopAll 143' TERM
trap 'StopAll 129' HUP
trap 'StopAll $?' EXIT

probe() { "$QLS_WINE" "$probe" "$@" </dev/null | tr -d '\r'; }

# SaveWindow CLASS TITLE FILE: a picture of that window as it is on the screen.
SaveWindow() {
  local geometry
  geometry=$(probe layout "$1" "$2" | awk '$1 == "window" { printf "%dx%d+%d+%d", $4, $5, $2, $3 }')
  if [ -z "$geometry" ]; then
    echo "run-launcher: no window '$2' to save" >&2
    return 1
  fi
  mkdir -p "$(dirname "$3")"
  # /usr/bin/convert: another `convert` earlier on PATH may not be ImageMagick's.
  if xwd -root -silent -display "$DISPLAY" | /usr/bin/convert xwd:- -crop "$geometry" +repage "png:$3"; then
    echo "$3"
  else
    echo "run-launcher: could not save a picture of display $DISPLAY" >&2
    return 1
  fi
}

# The progress window as a user sees it mid-download: a copy of the launcher, the product's
# script with a local address, downloads the stand-in for Vorn from a server that sends part
# of it. The copy is ended before the download completes, so nothing is recorded in the
# registry; a default download folder it created is removed again.
SaveDownloadPicture() {
  local stub="$build_dir/tests/launcher/vorn_stub.exe"
  local program_files="$WINEPREFIX/drive_c/Program Files/Vorn"
  [ -d "$program_files" ] || default_folder_made=$program_files
  demo_folder=$(mktemp -d /tmp/qls-launcher-demo.XXXXXX)
  local port
  # About 15 s for the whole file; the server stops sending at 90% and holds the connection,
  # so the launcher never gets a whole file to record even if the picture comes late.
  local piece=8192
  local held=$(( ($(stat -c %s "$stub") * 9 / 10) / piece * piece ))
  coproc server { exec python3 "$repo_root/tests/launcher/drip_server.py" --piece "$piece" --pause 0.2 \
                       --hold-after "$held" "$stub"; }
  started_pids+=("$server_PID")
  read -r port <&"${server[0]}"
  local digest
  digest=$(sha256sum "$stub" | cut -d' ' -f1)
  sed -e "s|@QLS_VORN_DOWNLOAD_URL@|http://127.0.0.1:$port/Vorn.exe|" -e "s|@QLS_VORN_WEBSITE@|http://127.0.0.1:$port/|" \
      -e "s|@QLS_VORN_SHA256@|$digest|" "$repo_root/launcher/launcher.qls" >"$demo_folder/launcher.qls"
  "$QLS_WINE" "$build_dir/bin/qlspack.exe" "$(qls_winpath "$build_dir/bin/QuillstoneRuntime.exe")" \
      "$(qls_winpath "$demo_folder/launcher.qls")" "$(qls_winpath "$demo_folder/VornLauncher.exe")" </dev/null >/dev/null
  "$QLS_WINE" "$demo_folder/VornLauncher.exe" </dev/null >/dev/null 2>&1 &
  local demo=$!
  started_pids+=("$demo")
  local saved=1
  # The folder dialog is answered with the folder it offers: the download never completes, so
  # nothing is written there.
  # Out of the way of the progress window, which opens centred on the screen: under Wine on a
  # display without a window manager, a window lying wholly inside another one is not drawn.
  if probe wait QuillstoneGUI Vorn "$window_wait_ms" >/dev/null &&
     probe move QuillstoneGUI Vorn 20 20 >/dev/null &&
     probe click QuillstoneGUI Vorn "Download and Install" >/dev/null &&
     probe dialog Vorn "$window_wait_ms" OK >/dev/null &&
     probe dialog "Browse for Folder" "$window_wait_ms" OK >/dev/null &&
     probe wait Quillstone2 "Downloading Vorn. . ." "$window_wait_ms"; then
    # Until about a third has come, so the picture shows the bar, the percentage and the
    # byte counts well under way.
    local percent=0
    for _ in $(seq 1 100); do
      percent=$(probe layout Quillstone2 "Downloading Vorn. . ." | sed -n 's/^control Static .*|\([0-9][0-9]*\)%$/\1/p')
      [ "${percent:-0}" -ge 30 ] && break
      sleep 0.1
    done
    # Give the window time to paint what the callbacks put into it.
    sleep 0.3
    SaveWindow Quillstone2 "Downloading Vorn. . ." "$download_picture" && saved=0
  else
    echo "run-launcher: the download's progress window did not come; $download_picture is not saved" >&2
  fi
  kill -TERM "$demo" 2>/dev/null || true
  wait "$demo" 2>/dev/null || true
  kill -TERM "$server_PID" 2>/dev/null || true
  wait "$server_PID" 2>/dev/null || true
  [ -n "$default_folder_made" ] && { rmdir "$default_folder_made" 2>/dev/null || true; }
  default_folder_made=""
  rm -rf "$demo_folder"
  demo_folder=""
  return $saved
}

if [ -z "$user_display" ]; then
  SaveDownloadPicture || true
fi

"$QLS_WINE" "$launcher" "$@" &
launcher_pid=$!
started_pids+=("$launcher_pid")

if [ -z "$user_display" ]; then
  if ! probe wait QuillstoneGUI Vorn "$window_wait_ms" >/dev/null; then
    if ! kill -0 "$launcher_pid" 2>/dev/null; then
      status=0
      wait "$launcher_pid" || status=$?
      echo "run-launcher: the launcher exited with code $status before showing a window" \
           "(it starts Vorn at once when HKCU\\Software\\Vorn names an existing file)" >&2
      exit "$status"
    fi
    echo "run-launcher: no launcher window after $((window_wait_ms / 1000)) s" >&2
  else
    # Give the new window time to paint its controls before the picture is taken.
    sleep 1
    SaveWindow QuillstoneGUI Vorn "$launcher_picture" || true
  fi
  echo "run-launcher: the launcher is running on display $DISPLAY; press Ctrl-C to end it" >&2
fi

# A signal cuts this wait short and its trap ends the script; otherwise pass on the exit code.
status=0
wait "$launcher_pid" || status=$?
trap - EXIT
StopAll "$status"
