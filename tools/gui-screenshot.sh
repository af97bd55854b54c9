#!/bin/bash
# Takes the picture of a window with every GUI control type (docs/gui-controls.png by
# default) on the virtual display: runs tools/gui_showcase.qls under Wine, which photographs
# its own window.
#   tools/gui-screenshot.sh [OUTPUT.png]
set -euo pipefail
tools_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
output=$(realpath -m "${1:-$tools_dir/../docs/gui-controls.png}")
mkdir -p "$(dirname "$output")"
unset DISPLAY
"$tools_dir/qlsrun" --timeout 30 "$tools_dir/gui_showcase.qls" "$output"
[ -s "$output" ] || { echo "gui-screenshot: no picture was taken" >&2; exit 1; }
echo "gui-screenshot: $output"
