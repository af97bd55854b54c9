#!/bin/bash
# Every load error of the reader, the directives, the line and argument parsers, function and
# class definitions and the preparse, through the real run-time under Wine: one row a message.
# Each row's script must fail to load with exit code 2, showing exactly the row's dialog
# without switches and writing exactly the row's lines to standard output with /ErrorStdOut.
# messages.tsv: script <TAB> /ErrorStdOut lines <TAB> dialog text, with \n for line breaks and
# \t for tabs in all three; NAME stands for the executable's name.
scripts_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$scripts_dir/../../tools/test_lib.sh"

qlsrun=$source_dir/tools/qlsrun
export QLS_BUILD_DIR=$build_dir

row_number=0
while IFS=$'\t' read -r script expected_output expected_dialog; do
    [ -n "$script" ] || continue
    row_number=$((row_number + 1))
    name=case$row_number
    printf '%b\n' "$script" >"$name.qls"
    row="$row_number: $script"

    "$qlsrun" --dialogs "$name.qls" /ErrorStdOut >stdout.txt 2>stderr.txt
    expect "$row /ErrorStdOut" "exit code" 2 $?
    # The executable lies in a temporary folder: compare from its name on.
    expect "$row /ErrorStdOut" "standard output" "$(printf '%b' "${expected_output//NAME/$name}")" \
        "$(tr -d '\r' <stdout.txt | sed -E 's/^[A-Za-z]:\\([^\\]*\\)*//')"
    expect "$row /ErrorStdOut" "dialogs" "" "$(grep '^DIALOG ' stderr.txt)"

    "$qlsrun" --dialogs "$name.qls" >stdout.txt 2>stderr.txt
    expect "$row" "exit code" 2 $?
    # The watcher writes a dialog's line breaks as \n and leaves its tabs as they are.
    expected=$(printf '%s' "${expected_dialog//NAME/$name}" | sed 's/\\t/\t/g')
    # Without a dialog line, what qlsrun or Wine said instead shows as the actual value.
    expect "$row" "dialog" "DIALOG $name.exe | $expected" "$(grep '^DIALOG ' stderr.txt || head -3 stderr.txt)"
done <"$scripts_dir/messages.tsv"

expect "table" "rows read" yes "$([ "$row_number" -gt 0 ] && echo yes || echo no)"
finish
