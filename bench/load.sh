#!/bin/bash
# The load benchmark: scripts of each shape (bench/load/generate.py) at growing sizes, whose
# first line is ExitApp, so that each run measures loading. Prints lines per second natively
# and under Wine, best of a few runs, with the time of an empty script subtracted; equal
# figures across a shape's sizes mean loading grows linearly. Natively the time is the whole
# process's. Under Wine each script is packed once beforehand (packing is the tools' work, not
# the loader's) and the time is measured inside the process, from its creation to its first
# line, because Wine's start varies by more than a small script takes to load. A difference
# below a millisecond prints "-".
#   bench/load.sh
set -u
bench_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source_dir=$(dirname "$bench_dir")
native=${QLS_BENCH_NATIVE:-$source_dir/build/bench/bin/qlsnative}
windows_bin=$source_dir/build/x86_64/bin
[ -x "$native" ] || { echo "bench: no $native (make bench builds it)" >&2; exit 2; }
# shellcheck source=tools/wine-env.sh
source "$source_dir/tools/wine-env.sh"
qls_wine_setup "$source_dir/build/x86_64" >/dev/null || { echo "bench: cannot set up Wine" >&2; exit 2; }
work=$(mktemp -d /tmp/qls-load.XXXXXX)
trap 'rm -rf "$work"' EXIT

# pack SCRIPT EXE: the runtime with SCRIPT in its resources, as a user's packed script.
pack() {
    "$QLS_WINE" "$windows_bin/qlspack.exe" "$(qls_winpath "$windows_bin/QuillstoneRuntime.exe")" \
        "$(qls_winpath "$1")" "$(qls_winpath "$2")" </dev/null >/dev/null 2>&1
}

# best_seconds COMMAND...: the best wall time of 3 runs.
best_seconds() {
    local best="" start end elapsed
    for _ in 1 2 3; do
        start=$(date +%s.%N)
        "$@" >/dev/null 2>&1 </dev/null
        end=$(date +%s.%N)
        elapsed=$(echo "$end - $start" | bc -l)
        if [ -z "$best" ] || [ "$(echo "$elapsed < $best" | bc -l)" = 1 ]; then best=$elapsed; fi
    done
    echo "$best"
}
# wine_best_us SCRIPT: the best of 5 runs under Wine of SCRIPT packed with its first line
# replaced by one that prints how long the process has existed (its start and the loading).
wine_best_us() {
    local probe="$work/probe.qls" best="" output us
    {
        printf '%s\n' 'DllCall("GetSystemTimeAsFileTime", "Int64*", now)'
        printf '%s\n' 'DllCall("GetProcessTimes", "Ptr", DllCall("GetCurrentProcess", "Ptr"), "Int64*", created, "Int64*", exited, "Int64*", kernel, "Int64*", user)'
        printf '%s\n' 'FileAppend, % "load_us " (now - created) // 10 "`n", *' ExitApp
        tail -n +2 "$1"
    } >"$probe"
    pack "$probe" "$work/probe.exe"
    for _ in 1 2 3 4 5; do
        output=$("$QLS_WINE" "$work/probe.exe" 2>/dev/null </dev/null | tr -d '\r')
        us=$(sed -n 's/^load_us \([0-9][0-9]*\)$/\1/p' <<<"$output" | tail -1)
        [ -n "$us" ] || continue
        if [ -z "$best" ] || [ "$us" -lt "$best" ]; then best=$us; fi
    done
    echo "${best:-}"
}

# per_second LINES SECONDS: lines per second ("-" for a time under a millisecond).
per_second() { awk -v lines="$1" -v seconds="$2" 'BEGIN { if (seconds < 0.001) print "-"; else printf "%.0f", lines / seconds }'; }

printf 'ExitApp\n' >"$work/empty.qls"
native_empty=$(best_seconds "$native" "$work/empty.qls")
wine_empty_us=$(wine_best_us "$work/empty.qls")
printf '%-10s %8s %9s %14s %9s %14s\n' shape lines native_s native_lines/s wine_s wine_lines/s
for shape in functions commands labels mixed; do
    for size in 25000 50000 100000 200000 800000; do
        script="$work/$shape.qls"
        python3 "$bench_dir/load/generate.py" "$shape" "$size" "$script"
        lines=$(wc -l <"$script")
        native_time=$(echo "$(best_seconds "$native" "$script") - $native_empty" | bc -l)
        wine_us=$(wine_best_us "$script")
        wine_time=$(awk -v us="${wine_us:-0}" -v empty="${wine_empty_us:-0}" 'BEGIN { printf "%.3f", (us - empty) / 1e6 }')
        printf '%-10s %8d %9.3f %14s %9.3f %14s\n' "$shape" "$lines" "$native_time" \
            "$(per_second "$lines" "$native_time")" "$wine_time" "$(per_second "$lines" "$wine_time")"
    done
done
