#!/bin/bash
# qlswatch runs a program with its standard output passed through and its exit code relayed,
# ends it after the time-out with 124, and with --dialogs reports each dialog of the program
# (or of a process it started) as "DIALOG <title> | <text>" and answers it: by default with
# the default button, with --answers by the named button after typing the given text.
# The program is the dialog probe, which prints what each dialog returned.
source "$(dirname "${BASH_SOURCE[0]}")/test_lib.sh"

printf 'picked\n' >picked.txt
mkdir chosen_folder
pick=$(qls_winpath "$PWD/picked.txt")
folder=$(qls_winpath "$PWD/chosen_folder")
probe=$(qls_winpath "$probe_exe")

crlf_text=$'two\r\nlines'
quote_argument='q"x'
backslash_argument='c\d\'

# name ^ watcher options ^ answers file ^ probe steps (shell words) ^ expected standard output ^
# expected "DIALOG" and "qlswatch:" lines of standard error ^ expected exit code.
# ";;" separates lines; {pick}, {folder} and {probe} stand for Windows paths.
usage="usage: qlswatch [--dialogs] [--answers FILE] [--timeout SECONDS] [--] EXE [ARGS...]"
rows=(
    'default buttons^--dialogs^^msgbox 0 Hello "$crlf_text" msgbox 4 Question yes? msgbox 0x104 Careful no? msgbox 0x203 Third cancel?^msgbox OK;;msgbox Yes;;msgbox No;;msgbox Cancel^DIALOG Hello | two\nlines;;DIALOG Question | yes?;;DIALOG Careful | no?;;DIALOG Third | cancel?^0'
    'answers in order^^Twice | No;;twice | &yes;;A* | no^msgbox 4 Twice first msgbox 4 Twice second msgbox 4 Other third msgbox 4 Ask fourth^msgbox No;;msgbox Yes;;msgbox Yes;;msgbox No^DIALOG Twice | first;;DIALOG Twice | second;;DIALOG Other | third;;DIALOG Ask | fourth^0'
    "unknown button^^Ask | Maybe^msgbox 4 Ask question^msgbox Yes^DIALOG Ask | question;;qlswatch: no button 'Maybe' in dialog 'Ask'; pressing its default button^0"
    'typing into dialogs^^Pick a file | &Open | {pick};;Browse for Folder | OK | {folder};;Name? | OK | typed | text^open "Pick a file" folder "Choose a folder" input Name? "Your name:"^open {pick};;folder {folder};;input typed | text^DIALOG Pick a file | ;;DIALOG Browse for Folder | Choose a folder;;DIALOG Name? | Your name:^0'
    'cancel^^Name? | Cancel | ignored;;Pick* | cancel^input Name? Prompt open "Pick a file"^input cancelled;;open cancelled^DIALOG Name? | Prompt;;DIALOG Pick a file | ^0'
    'nested dialogs^--dialogs^^nested Outer Inner^inner Yes;;outer OK^DIALOG Outer | outer;;DIALOG Inner | inner^0'
    'dialog of a child process^--dialogs^^spawn msgbox 0 Child "in child" exit 5^msgbox OK^DIALOG Child | in child^5'
    'arguments and output^^^print hello echo "a b" "$quote_argument" "$backslash_argument" ""^hello;;[a b];;[q"x];;[c\d\];;[]^^0'
    'exit code^^^print hello exit 42^hello^^42'
    "text for a box without a field^^Ask | No | typed^msgbox 4 Ask question^msgbox No^DIALOG Ask | question;;qlswatch: dialog 'Ask' did not take the text 'typed'^0"
    # Long enough for the program to start and print even on a busy machine.
    "time-out^--timeout 4^^print started sleep 20000 print never^started^qlswatch: '{probe}' did not end within 4 s and was ended^124"
    "unknown option^--quiet^^print never^^qlswatch: unknown option '--quiet'; $usage^125"
    "missing answers file^--answers nothere.txt^^print never^^qlswatch: cannot read the answers file 'nothere.txt'^125"
)

# The row's text with its placeholders filled in and ";;" made into line breaks.
expand() {
    local text=$1
    text=${text//\{pick\}/"$pick"}
    text=${text//\{folder\}/"$folder"}
    text=${text//\{probe\}/"$probe"}
    printf '%s' "${text//;;/$'\n'}"
}

for row in "${rows[@]}"; do
    IFS='^' read -r name options answers steps expected_output expected_reports expected_status <<<"$row"
    eval "option_words=($options)"
    eval "step_words=($steps)"
    if [ -n "$answers" ]; then
        expand "$answers" >answers.txt
        option_words+=(--answers answers.txt)
    fi
    started=$SECONDS
    actual_output=$(wine_run "$qlswatch_exe" "${option_words[@]}" "$probe" "${step_words[@]}" 2>stderr.txt)
    actual_status=$?
    # Wine may add notes of its own ("wine: ..."); only the watcher's lines are compared.
    actual_reports=$(grep -E '^(DIALOG |qlswatch: )' stderr.txt)
    expect "$name" "standard output" "$(expand "$expected_output")" "$actual_output"
    expect "$name" "reports" "$(expand "$expected_reports")" "$actual_reports"
    expect "$name" "exit code" "$expected_status" "$actual_status"
    if [ $((SECONDS - started)) -gt 15 ]; then
        expect "$name" "seconds taken" "at most 15" "$((SECONDS - started))"
    fi
done

finish
