#!/bin/bash
# The bare run-time carries no script: it says so in a message box titled with its own path,
# letter case corrected to what the file system stores, and exits with code 2.
source "$(dirname "${BASH_SOURCE[0]}")/../tools/test_lib.sh"

runtime=$build_dir/bin/QuillstoneRuntime.exe
mkdir -p "$work/MixedCase Dir"
cp "$runtime" "$work/MixedCase Dir/Bare Runtime.exe"

# Rows: the path as started | the path the title must show.
while IFS='|' read -r started expected; do
    # Standard error through a file, as qlsrun does: processes the program starts inherit it.
    "$QLS_WINE" "$qlswatch_exe" --dialogs --timeout 20 "$(qls_winpath "$started")" </dev/null >/dev/null 2>stderr.txt
    code=$?
    stderr=$(<stderr.txt)
    expect "$started" "exit code" 2 "$code"
    expect "$started" "dialog" "DIALOG $(qls_winpath "$expected") | Could not extract script from EXE." "$stderr"
done <<ROWS
$work/MixedCase Dir/Bare Runtime.exe|$work/MixedCase Dir/Bare Runtime.exe
$work/mixedcase dir/BARE RUNTIME.EXE|$work/MixedCase Dir/Bare Runtime.exe
ROWS

finish
