#!/bin/bash
# Every load error of the reader, the directives, the line and argument parsers, function and
# class definitions and the preparse: one row a message. Each row's script must fail to load
# with exit code 2, writing exactly the row's lines to standard output with /ErrorStdOut and
# showing exactly the row's dialog without switches.
#   messages.sh native QLSNATIVE   the /ErrorStdOut half, through the native console host
#   messages.sh wine               the dialog half, through the real run-time under Wine
# messages.tsv: script <TAB> /ErrorStdOut lines <TAB> dialog text, with \n for line breaks and
# \t for tabs in all three; NAME stands for the executable's name.
set -u
mode=${1:-}
scripts_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
table=$scripts_dir/messages.tsv

case "$mode" in
    native)
        [ $# -eq 2 ] || { echo "usage: messages.sh native QLSNATIVE | wine" >&2; exit 2; }
        qlsnative=$2
        work=$(mktemp -d /tmp/qls-load-errors.XXXXXX)
        trap 'rm -rf "$work"' EXIT
        cd "$work" || exit 1
        source "$scripts_dir/../../tools/checks.sh"
        ;;
    wine)
        source "$scripts_dir/../../tools/test_lib.sh"
        export QLS_BUILD_DIR=$build_dir
        ;;
    *)
        echo "usage: messages.sh native QLSNATIVE | wine" >&2
        exit 2
        ;;
esac

# Wine rows are independent programs: they run this many at a time, each writing its results
# into a folder of its own, and are compared in table order afterwards.
parallel_rows=${QLS_TEST_PARALLEL_ROWS:-4}

run_wine_row() {
    local name=$1
    "$source_dir/tools/qlsrun" --dialogs "$name.qls" >"$name.stdout" 2>"$name.stderr"
    echo $? >"$name.status"
}

row_number=0
names=()
while IFS=$'\t' read -r script expected_output expected_dialog; do
    [ -n "$script" ] || continue
    row_number=$((row_number + 1))
    name=case$row_number
    names+=("$name")
    printf '%b\n' "$script" >"$name.qls"
    row="$row_number: $script"
    if [ "$mode" = native ]; then
        # A load error ends the process at once and leaves what loading built (class objects
        # among it) to the process's end, so leaks are not looked for here.
        ASAN_OPTIONS=detect_leaks=0 timeout -k 5 30 "$qlsnative" /ErrorStdOut "$name.qls" >stdout.txt 2>stderr.txt
        expect "$row /ErrorStdOut" "exit code" 2 $?
        # The executable's folder is the temporary one: compare from its name on.
        expect "$row /ErrorStdOut" "standard output" "$(printf '%b' "${expected_output//NAME/$name}")" \
            "$(tr -d '\r' <stdout.txt | sed -E 's/^[A-Za-z]?:?\\([^\\]*\\)*//')"
        expect "$row /ErrorStdOut" "dialogs" "" "$(grep '^DIALOG ' stderr.txt)"
        if grep -qE 'AddressSanitizer|LeakSanitizer|runtime error:' stderr.txt; then
            expect "$row /ErrorStdOut" "sanitizer report" "" "$(cat stderr.txt)"
        fi
    else
        printf '%s' "$expected_dialog" >"$name.expected"
        while [ "$(jobs -rp | wc -l)" -ge "$parallel_rows" ]; do
            wait -n
        done
        run_wine_row "$name" &
    fi
done <"$table"
wait

if [ "$mode" = wine ]; then
    row_number=0
    while IFS=$'\t' read -r script _ _; do
        [ -n "$script" ] || continue
        row_number=$((row_number + 1))
        name=case$row_number
        row="$row_number: $script"
        expect "$row" "exit code" 2 "$(cat "$name.status" 2>/dev/null)"
        # The watcher writes a dialog's line breaks as \n and leaves its tabs as they are.
        expected=$(sed "s/NAME/$name/g; s/\\\\t/\t/g" <"$name.expected")
        # Without a dialog line, what qlsrun or Wine said instead shows as the actual value.
        expect "$row" "dialog" "DIALOG $name.exe | $expected" \
            "$(grep '^DIALOG ' "$name.stderr" || head -3 "$name.stderr")"
    done <"$table"
fi

expect "table" "rows read" yes "$([ "$row_number" -gt 0 ] && echo yes || echo no)"
finish
