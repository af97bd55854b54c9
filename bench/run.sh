#!/bin/bash
# Runs every benchmark side by side: each bench/<name>.qls natively (qlsnative of an optimised
# build without sanitizers) and under Wine (the x86_64 run-time through tools/qlsrun), and its
# Lua and Python equivalents (<name>.lua, <name>.py), all in this one run on this machine.
# Prints one row per benchmark: the best wall-clock time of a few runs for each, the ratios of
# the native time to Lua's and Python's, and whether all four printed the same result line.
#   bench/run.sh [--runs N] [NAME-PATTERN]
# QLS_BENCH_NATIVE names the qlsnative to use (default build/bench/bin/qlsnative);
# QLS_BUILD_DIR the Windows build (default build/x86_64). The Wine column subtracts the
# time an empty script takes through the same path (packing and starting Wine).
set -u

bench_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source_dir=$(dirname "$bench_dir")
native=${QLS_BENCH_NATIVE:-$source_dir/build/bench/bin/qlsnative}
qlsrun=$source_dir/tools/qlsrun
runs=3
pattern=""
while [ $# -gt 0 ]; do
    case "$1" in
        --runs) runs=$2; shift 2 ;;
        *) pattern=$1; shift ;;
    esac
done

lua=$(command -v lua5.4 || command -v lua || true)
python=$(command -v python3 || true)
[ -x "$native" ] || { echo "bench: no $native (make bench builds it)" >&2; exit 2; }

work=$(mktemp -d /tmp/qls-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT

# best_time COMMAND...: runs the command $runs times; prints "<best seconds> <last output line>".
best_time() {
    local best="" output="" start end elapsed
    for _ in $(seq 1 "$runs"); do
        start=$(date +%s.%N)
        output=$("$@" 2>/dev/null </dev/null | tr -d '\r' | tail -1)
        end=$(date +%s.%N)
        elapsed=$(echo "$end - $start" | bc -l)
        if [ -z "$best" ] || [ "$(echo "$elapsed < $best" | bc -l)" = 1 ]; then best=$elapsed; fi
    done
    printf '%.3f %s\n' "$best" "$output"
}

wine_baseline=0
if [ -x "$qlsrun" ]; then
    printf '' >"$work/empty.qls"
    read -r wine_baseline _ < <(best_time "$qlsrun" --timeout 600 "$work/empty.qls")
fi

printf '%-18s %9s %9s %9s %9s %10s %10s  %s\n' benchmark native wine lua python native/lua native/py same-result
for script in "$bench_dir"/*.qls; do
    name=$(basename "$script" .qls)
    [ -n "$pattern" ] && [[ "$name" != *$pattern* ]] && continue
    read -r native_time native_out < <(best_time "$native" "$script")
    wine_time="-" wine_out="$native_out"
    if [ -x "$qlsrun" ]; then
        read -r wine_total wine_out < <(best_time "$qlsrun" --timeout 600 "$script")
        wine_time=$(printf '%.3f' "$(echo "$wine_total - $wine_baseline" | bc -l)")
    fi
    lua_time="-" lua_out="$native_out" python_time="-" python_out="$native_out"
    [ -n "$lua" ] && [ -f "$bench_dir/$name.lua" ] && read -r lua_time lua_out < <(best_time "$lua" "$bench_dir/$name.lua")
    [ -n "$python" ] && [ -f "$bench_dir/$name.py" ] && read -r python_time python_out < <(best_time "$python" "$bench_dir/$name.py")
    ratio() { [ "$2" = "-" ] && { echo "-"; return; }; printf '%.2f' "$(echo "$1 / $2" | bc -l)"; }
    same=yes
    for out in "$wine_out" "$lua_out" "$python_out"; do [ "$out" = "$native_out" ] || same="NO ($out vs $native_out)"; done
    [ -n "$native_out" ] || same="NO (no output)"
    printf '%-18s %9s %9s %9s %9s %10s %10s  %s\n' "$name" "$native_time" "$wine_time" "$lua_time" \
        "$python_time" "$(ratio "$native_time" "$lua_time")" "$(ratio "$native_time" "$python_time")" "$same"
done
