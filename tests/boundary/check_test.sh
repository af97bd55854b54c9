#!/bin/bash
# The engine/host include check (cmake/check_engine_includes.cmake) on two fixture trees: one
# with forbidden includes must fail naming each file and line, a clean one must pass.
source "$(dirname "$0")/../tools/checks.sh"
here=$(cd "$(dirname "$0")" && pwd)
script="$here/../../cmake/check_engine_includes.cmake"

# run_check FIXTURE [HOST_FILES]: sets status and output.
run_check() {
    output=$(cmake -DROOT="$here/$1" "-DENGINE_DIRS=exec|lib" "-DHOST_FILES=$2" -P "$script" 2>&1)
    status=$?
}

run_check forbidden
expect forbidden "fails" 1 "$([ $status -ne 0 ] && echo 1 || echo 0)"
# Each forbidden include is named with its file and line, and nothing else is.
expect forbidden "reports" \
"$here/forbidden/exec/uses_host.cpp:3: engine code must not include host header \"host/lifecycle.h\"
$here/forbidden/lib/uses_ui.h:2: engine code must not include host header \"ui/message_box.h\"" \
    "$(grep ': engine code must not include' <<<"$output")"

run_check clean lib/clipboard_events_win.cpp
expect clean "passes" 0 "$status"
expect clean "reports nothing" "" "$(grep ': engine code must not include' <<<"$output")"

# The same file is caught once it is no longer listed as the host's.
run_check clean
expect clean-unlisted "reports" \
    "$here/clean/lib/clipboard_events_win.cpp:2: engine code must not include host header \"host/main_window_win.h\"" \
    "$(grep ': engine code must not include' <<<"$output")"

finish
