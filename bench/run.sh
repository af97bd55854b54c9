#!/bin/bash
# Runs every benchmark side by side: each bench/<name>.qls natively (qlsnative of an optimised
# build without sanitizers) and under Wine (the x86_64 run-time through tools/qlsrun), and its
# Lua and Python equivalents (<name>.lua, <name>.py), all in this one run on this machine.
# Every benchmark times its own work and prints "ms N" after its "checksum ..." line, so
# start-up (Wine's above all) never enters a figure; each figure is the best of a few runs
# (one run only where the first took longer than 10 s: its noise is small beside it).
# Prints one row per benchmark with the ratios native/Lua, native/Python and Wine/native and
# whether all four printed the same checksum, then the geometric means of the ratios. A run of
# every row then runs bench/load.sh, and both tables go to bench/results.md with the machine
# and the date.
#   bench/run.sh [--runs N] [--no-load] [NAME-PATTERN]
# QLS_BENCH_NATIVE names the qlsnative to use (default build/bench/bin/qlsnative);
# QLS_BUILD_DIR the Windows build (default build/x86_64).
set -u

bench_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source_dir=$(dirname "$bench_dir")
native=${QLS_BENCH_NATIVE:-$source_dir/build/bench/bin/qlsnative}
qlsrun=$source_dir/tools/qlsrun
runs=3
long_ms=10000
load=yes
pattern=""
while [ $# -gt 0 ]; do
    case "$1" in
        --runs) runs=$2; shift 2 ;;
        --no-load) load=no; shift ;;
        *) pattern=$1; shift ;;
    esac
done

lua=$(command -v lua5.4 || command -v lua || true)
python=$(command -v python3 || true)
[ -x "$native" ] || { echo "bench: no $native (make bench builds it)" >&2; exit 2; }

work=$(mktemp -d /tmp/qls-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT
# text_csv reads a generated file (the same bytes every time) named by QLS_BENCH_CSV.
export QLS_BENCH_CSV=$work/sales.csv
if [ -z "$pattern" ] || [[ text_csv == *$pattern* ]]; then
    python3 "$bench_dir/csv/generate.py" "$QLS_BENCH_CSV" || exit 2
fi

# best_time COMMAND...: runs the command $runs times (once when the first run took more than
# $long_ms ms); prints "<best seconds> <checksum line>" from the "ms N" and "checksum ..." lines
# it printed ("- none" when it printed no time).
best_time() {
    local best="" checksum="none" output ms
    for _ in $(seq 1 "$runs"); do
        [ -n "$best" ] && [ "$best" -gt "$long_ms" ] && break
        output=$("$@" 2>/dev/null </dev/null | tr -d '\r')
        ms=$(sed -n 's/^ms \([0-9][0-9]*\)$/\1/p' <<<"$output" | tail -1)
        checksum=$(grep '^checksum ' <<<"$output" | tail -1)
        [ -n "$checksum" ] || checksum="none"
        [ -n "$ms" ] || continue
        if [ -z "$best" ] || [ "$ms" -lt "$best" ]; then best=$ms; fi
    done
    if [ -z "$best" ]; then echo "- $checksum"; return; fi
    printf '%.3f %s\n' "$(echo "$best / 1000" | bc -l)" "$checksum"
}

ratio() {
    case "$1$2" in *-*) echo "-"; return ;; esac
    [ "$(echo "$2 > 0" | bc -l)" = 1 ] || { echo "-"; return; }
    printf '%.2f' "$(echo "$1 / $2" | bc -l)"
}
# Geometric mean of the numbers given ("-" ignored).
geomean() {
    local sum=0 count=0 value
    for value in "$@"; do
        [ "$value" = "-" ] && continue
        sum=$(echo "$sum + l($value)" | bc -l)
        count=$((count + 1))
    done
    [ "$count" -gt 0 ] || { echo "-"; return; }
    printf '%.2f' "$(echo "e($sum / $count)" | bc -l)"
}

table=$(mktemp)
row() { printf '%-18s %9s %9s %9s %9s %10s %10s %11s  %s\n' "$@" | tee -a "$table"; }
row benchmark native wine lua python native/lua native/py wine/native same-result
lua_ratios=() python_ratios=() wine_ratios=()
for script in "$bench_dir"/*.qls; do
    name=$(basename "$script" .qls)
    [ -n "$pattern" ] && [[ "$name" != *$pattern* ]] && continue
    read -r native_time native_out < <(best_time "$native" "$script")
    wine_time="-" wine_out="$native_out"
    [ -x "$qlsrun" ] && read -r wine_time wine_out < <(best_time "$qlsrun" --timeout 900 "$script")
    lua_time="-" lua_out="$native_out" python_time="-" python_out="$native_out"
    [ -n "$lua" ] && [ -f "$bench_dir/$name.lua" ] && read -r lua_time lua_out < <(best_time "$lua" "$bench_dir/$name.lua")
    [ -n "$python" ] && [ -f "$bench_dir/$name.py" ] && read -r python_time python_out < <(best_time "$python" "$bench_dir/$name.py")
    same=yes
    for out in "$wine_out" "$lua_out" "$python_out"; do [ "$out" = "$native_out" ] || same="NO ($out vs $native_out)"; done
    [ "$native_out" != none ] || same="NO (no checksum)"
    lua_ratio=$(ratio "$native_time" "$lua_time")
    python_ratio=$(ratio "$native_time" "$python_time")
    wine_ratio=$(ratio "$wine_time" "$native_time")
    lua_ratios+=("$lua_ratio") python_ratios+=("$python_ratio") wine_ratios+=("$wine_ratio")
    row "$name" "$native_time" "$wine_time" "$lua_time" "$python_time" "$lua_ratio" "$python_ratio" "$wine_ratio" "$same"
done
row "geometric mean" "" "" "" "" "$(geomean "${lua_ratios[@]}")" "$(geomean "${python_ratios[@]}")" \
    "$(geomean "${wine_ratios[@]}")" ""

load_table=$(mktemp)
if [ -z "$pattern" ] && [ "$load" = yes ]; then
    echo
    bash "$bench_dir/load.sh" | tee "$load_table"
fi

# The results of a whole run are kept with the machine they came from.
if [ -z "$pattern" ]; then
    {
        echo "# Benchmark results"
        echo
        echo "$(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) CPUs, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ //'),"
        echo "load average $(cut -d' ' -f1-3 /proc/loadavg) at the end. Produced by bench/run.sh."
        echo
        echo "Seconds of each benchmark's own work (its \"ms\" line), best of $runs runs (one run where"
        echo "the first took more than $((long_ms / 1000)) s); the ratios divide the first-named column's time by the other's."
        echo
        echo '```'
        cat "$table"
        echo '```'
        if [ -s "$load_table" ]; then
            echo
            echo "Loading (bench/load.sh): lines per second of scripts whose first line is ExitApp, an"
            echo "empty script's time subtracted: natively the whole process's, best of 3; under Wine"
            echo "from the process's creation to its first line, best of 5."
            echo
            echo '```'
            cat "$load_table"
            echo '```'
        fi
    } >"$bench_dir/results.md"
fi
rm -f "$table" "$load_table"
