#!/bin/bash
# Load errors through the real run-time: each script here fails to load. Without switches the
# program shows one error dialog; with /ErrorStdOut it writes the error to standard output
# instead and shows nothing. Either way it ends with exit code 2.
scripts_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$scripts_dir/../../tools/test_lib.sh"

qlsrun=$source_dir/tools/qlsrun
export QLS_BUILD_DIR=$build_dir

# script ^ the dialog's text ^ the /ErrorStdOut lines, each after the executable's path.
# "\n" in a dialog text is a line break as the watcher reports it; ";;" separates lines.
closing='\n\nThe program will exit.'
rows=(
    "duplicate_label.qls^Error at line 3.\n\nLine Text: lbl\nError: Duplicate label.$closing^duplicate_label.exe (3) : ==> Duplicate label.;;     Specifically: lbl"
    "unrecognized_line.qls^Error at line 2.\n\nLine Text: foo bar\nError: This line does not contain a recognized action.$closing^unrecognized_line.exe (2) : ==> This line does not contain a recognized action.;;     Specifically: foo bar"
    "too_few_parameters.qls^Error at line 1.\n\nLine Text: StringLeft, x\nError: \"StringLeft\" requires at least 3 parameters.$closing^too_few_parameters.exe (1) : ==> \"StringLeft\" requires at least 3 parameters.;;     Specifically: StringLeft, x"
    "label_before_function.qls^Error:  A label must not point to a function.\n\n	Line#\n--->	002: {$closing^label_before_function.exe (2) : ==> A label must not point to a function."
    "unknown_base_class.qls^Error at line 1.\n\nLine Text: Counter extends Missing\nError: Unknown class.$closing^unknown_base_class.exe (1) : ==> Unknown class.;;     Specifically: Counter extends Missing"
)

for row in "${rows[@]}"; do
    IFS='^' read -r script expected_dialog expected_output <<<"$row"
    cp "$scripts_dir/$script" .
    name=${script%.qls}

    "$qlsrun" --dialogs "$script" >stdout.txt 2>stderr.txt
    status=$?
    expect "$script" "exit code" 2 "$status"
    expect "$script" "dialog" "DIALOG $name.exe | $expected_dialog" "$(grep '^DIALOG ' stderr.txt)"

    # The executable's path comes first on each line; it lies in a temporary folder.
    "$qlsrun" --dialogs "$script" /ErrorStdOut >stdout.txt 2>stderr.txt
    status=$?
    expect "$script /ErrorStdOut" "exit code" 2 "$status"
    expect "$script /ErrorStdOut" "standard output" "${expected_output//;;/$'\n'}" \
        "$(tr -d '\r' <stdout.txt | sed -E 's/^[A-Za-z]:\\([^\\]*\\)*//')"
    expect "$script /ErrorStdOut" "dialogs" "" "$(grep '^DIALOG ' stderr.txt)"
done

finish
