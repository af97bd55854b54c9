#!/bin/bash
# Starts the launcher build of the run-time under Wine. With a display of the user's own it
# runs there; without one it runs on a virtual display, and the first window it shows is saved
# as build/launcher-screenshot.png. Either way it runs until it exits or is interrupted.
set -euo pipefail

repo_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
launcher="$repo_root/build/x86_64/bin/VornLauncher.exe"
screenshot="$repo_root/build/launcher-screenshot.png"
window_wait_seconds=20

if [ ! -f "$launcher" ]; then
  echo "run-launcher: $launcher is missing (build it with: make build)" >&2
  exit 1
fi

user_display="${DISPLAY:-}"
# shellcheck source=tools/wine-env.sh
source "$repo_root/tools/wine-env.sh"
qls_wine_setup

# A Windows GUI program under Wine ignores SIGINT, so Ctrl-C would leave it running: every
# way out of this script ends the launcher with SIGTERM, which Wine turns into a process exit.
launcher_pid=""
StopLauncher() {
  trap - INT TERM HUP
  if [ -n "$launcher_pid" ] && kill -0 "$launcher_pid" 2>/dev/null; then
    kill -TERM "$launcher_pid" 2>/dev/null || true
    wait "$launcher_pid" 2>/dev/null || true
  fi
  exit "$1"
}
trap 'StopLauncher 130' INT
trap 'StopLauncher 143' TERM
trap 'StopLauncher 129' HUP

"$QLS_WINE" "$launcher" "$@" &
launcher_pid=$!

if [ -z "$user_display" ]; then
  # Wine marks each X window with the owning process id, so only the launcher's own windows
  # count, even on a virtual display that other programs share.
  window=""
  for ((tick = 0; tick < window_wait_seconds * 4; tick++)); do
    window=$(xdotool search --onlyvisible --pid "$launcher_pid" 2>/dev/null | head -1 || true)
    [ -n "$window" ] && break
    kill -0 "$launcher_pid" 2>/dev/null || break
    sleep 0.25
  done
  if ! kill -0 "$launcher_pid" 2>/dev/null; then
    status=0
    wait "$launcher_pid" || status=$?
    echo "run-launcher: the launcher exited with code $status before showing a window" >&2
    exit "$status"
  fi
  [ -n "$window" ] || echo "run-launcher: no window after ${window_wait_seconds} s; saving the screen as it is" >&2
  # Give the new window time to paint its controls before the picture is taken.
  sleep 1
  mkdir -p "$(dirname "$screenshot")"
  # /usr/bin/convert: another `convert` earlier on PATH may not be ImageMagick's.
  if xwd -root -silent -display "$DISPLAY" | /usr/bin/convert xwd:- "png:$screenshot"; then
    echo "$screenshot"
  else
    echo "run-launcher: could not save a screenshot of display $DISPLAY" >&2
  fi
  echo "run-launcher: the launcher is running on display $DISPLAY; press Ctrl-C to end it" >&2
fi

# A signal cuts this wait short and its trap ends the script; otherwise pass on the exit code.
status=0
wait "$launcher_pid" || status=$?
exit "$status"
