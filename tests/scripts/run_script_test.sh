#!/bin/bash
# Runs one script test and compares what the script did with what its comments say it must do.
#   run_script_test.sh native QLSNATIVE SCRIPT   the native console host (under the sanitizers)
#   run_script_test.sh wine SCRIPT               the x86_64 run-time under Wine, through
#                                                tools/qlsrun (QLS_WIN64_BUILD_DIR names the build)
# The script runs in a temporary folder, its working directory, which holds a copy of the
# folder NAME.files beside the script when there is one (files and folders the script reads).
# Expectations
# are comment lines beginning with ";;; ", anywhere in the script:
#   ;;; exit: N              the exit code (0 when not given)
#   ;;; out: TEXT            the next line of standard output ("out:" alone: an empty line)
#   ;;; dialog: TITLE | TEXT the next dialog, its line breaks written \n and its tabs \t
#   ;;; switches: WORDS      command-line switches for the program, such as /ErrorStdOut
#   ;;; answers: TITLE | BUTTON [| TEXT]  a line of the dialog watcher's answers file (under
#                            Wine; natively every dialog takes its default button)
# An expectation may be limited to one way of running by a first word: ";;; native out: ..."
# or ";;; wine dialog: ...". An expectation may also follow the code it checks on the same
# line, after blanks: `Show(7/2)  ;;; out: [3.500000]`; a failure then names that line. Standard output is compared without CRs and trailing line breaks,
# with the folders before "NAME.exe (" removed from error lines (they name a temporary folder).
set -u

usage="usage: run_script_test.sh native QLSNATIVE SCRIPT | wine SCRIPT"
mode=${1:-}
case "$mode" in
    native)
        [ $# -eq 3 ] || { echo "$usage" >&2; exit 2; }
        program=$2
        script=$3
        ;;
    wine)
        [ $# -eq 2 ] || { echo "$usage" >&2; exit 2; }
        script=$2
        ;;
    *)
        echo "$usage" >&2
        exit 2
        ;;
esac
source_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
name=$(basename "$script" .qls)

switches=()
expected_status=0
expected_output=
expected_dialogs=
answers=
expected_output_lines=()
inline_expectation='[[:blank:]];;; (.*)$'
line_number=0
while IFS= read -r line; do
    line=${line%$'\r'}
    line_number=$((line_number + 1))
    if [[ "$line" != ";;; "* ]]; then
        [[ "$line" =~ $inline_expectation ]] || continue
        line=${BASH_REMATCH[1]}
    else
        line=${line#";;; "}
    fi
    if [[ "$line" =~ ^(native|wine)\ (.*)$ ]]; then
        [ "${BASH_REMATCH[1]}" = "$mode" ] || continue
        line=${BASH_REMATCH[2]}
    fi
    case "$line" in
        "exit: "*) expected_status=${line#"exit: "} ;;
        "out:"*)
            text=${line#"out:"}
            expected_output+="${text# }"$'\n'
            expected_output_lines+=("$line_number")
            ;;
        "dialog: "*) expected_dialogs+="DIALOG ${line#"dialog: "}"$'\n' ;;
        "switches: "*) read -ra switches <<<"${line#"switches: "}" ;;
        "answers: "*) answers+="${line#"answers: "}"$'\n' ;;
        *)
            echo "unknown expectation in $script: ;;; $line" >&2
            exit 2
            ;;
    esac
done <"$script"

work=$(mktemp -d "${TMPDIR:-/tmp}/qls-script.XXXXXX") || exit 2
trap 'rm -rf "$work"' EXIT
# The script and the outputs stay outside the working folder, whose contents scripts may list.
cp "$script" "$work/$name.qls"
mkdir "$work/folder"
fixture="$(dirname "$script")/$name.files"
[ -d "$fixture" ] && cp -R "$fixture/." "$work/folder/"
cd "$work/folder" || exit 2

if [ "$mode" = native ]; then
    timeout -k 5 120 "$program" "${switches[@]}" "../$name.qls" >../stdout.txt 2>../stderr.txt
    status=$?
else
    answer_options=()
    if [ -n "$answers" ]; then
        printf '%s' "$answers" >../answers.txt
        answer_options=(--answers ../answers.txt)
    fi
    QLS_BUILD_DIR=${QLS_WIN64_BUILD_DIR:-$source_dir/build/x86_64} \
        "$source_dir/tools/qlsrun" --timeout 60 --dialogs "${answer_options[@]}" "../$name.qls" "${switches[@]}" >../stdout.txt 2>../stderr.txt
    status=$?
fi

cd "$work" || exit 2
actual_output=$(tr -d '\r' <stdout.txt | sed -E 's/^[^ ]*\\([^\\ ]+\.exe \()/\1/')
actual_dialogs=$(grep '^DIALOG ' stderr.txt | sed 's/\t/\\t/g')

failures=0
check() {
    if [ "$2" != "$3" ]; then
        failures=$((failures + 1))
        printf 'FAIL [%s, %s] %s\n--- expected\n%s\n--- actual\n%s\n' "$name" "$mode" "$1" "$2" "$3"
    fi
}
while [[ "$expected_output" == *$'\n' ]]; do expected_output=${expected_output%$'\n'}; done
expected_dialogs=${expected_dialogs%$'\n'}
check "exit code" "$expected_status" "$status"
check "standard output" "$expected_output" "$actual_output"
# Name each row that differs by the script line that expects it.
if [ "$expected_output" != "$actual_output" ]; then
    mapfile -t expected_rows <<<"$expected_output"
    mapfile -t actual_rows <<<"$actual_output"
    rows=${#expected_rows[@]}
    [ ${#actual_rows[@]} -gt "$rows" ] && rows=${#actual_rows[@]}
    for ((row = 0; row < rows; row++)); do
        [ "${expected_rows[row]-<none>}" = "${actual_rows[row]-<none>}" ] && continue
        printf '  output row %d (script line %s): expected [%s], came [%s]\n' $((row + 1)) \
            "${expected_output_lines[row]:-?}" "${expected_rows[row]-<none>}" "${actual_rows[row]-<none>}"
    done
fi
check "dialogs" "$expected_dialogs" "$actual_dialogs"
# The sanitizers report on standard error and may leave the exit code alone.
if grep -qE 'AddressSanitizer|LeakSanitizer|runtime error:' stderr.txt; then
    failures=$((failures + 1))
    echo "FAIL [$name, $mode] sanitizer report:"
    cat stderr.txt
fi
if [ "$failures" -gt 0 ]; then
    echo "other standard error:"
    grep -v '^DIALOG ' stderr.txt
    exit 1
fi
echo "passed: $name ($mode)"
