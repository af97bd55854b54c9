#!/bin/bash
# Threads, timers and the lifecycle seen from scripts, run through the real run-time: each
# script states what it must write to standard output in its "; expect: " lines, in order,
# and its exit code in a "; exit code: " line (0 when it has none). A script shows no dialog.
scripts_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$scripts_dir/../../tools/test_lib.sh"

qlsrun=$source_dir/tools/qlsrun
export QLS_BUILD_DIR=$build_dir

for path in "$scripts_dir"/*.qls; do
    script=$(basename "$path")
    cp "$path" .
    expected_output=$(sed -n 's/^; expect: //p' "$script")
    expected_code=$(sed -n 's/^; exit code: //p' "$script")
    "$qlsrun" --timeout 20 --dialogs "$script" >stdout.txt 2>stderr.txt
    status=$?
    expect "$script" "exit code" "${expected_code:-0}" "$status"
    expect "$script" "output" "$expected_output" "$(tr -d '\r' <stdout.txt)"
    expect "$script" "dialogs" "" "$(cat stderr.txt)"
done

finish
