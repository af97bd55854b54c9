#!/bin/bash
# Runs the input benchmarks under Wine (they need a desktop and an edit control, so they have
# no native or Lua/Python counterpart): bench/input/run.sh [--runs N]
set -u
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
runs=1
[ "${1:-}" = "--runs" ] && runs=$2
for script in "$here"/*.qls; do
    for _ in $(seq 1 "$runs"); do
        "$here/../../tools/qlsrun" --timeout 120 "$script" | tr -d '\r'
    done
done
