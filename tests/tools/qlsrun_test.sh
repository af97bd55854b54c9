#!/bin/bash
# tools/qlsrun refuses bad input with one line and exit code 2, passes packer errors through,
# and otherwise packs the script, runs it with the arguments after SCRIPT verbatim, relays its
# standard output and exit code (124 on time-out) and removes its temporary files. The
# run-time here is a stand-in: the dialog probe, which prints the script resource it carries,
# so these rows hold for any run-time the build produces.
source "$(dirname "${BASH_SOURCE[0]}")/test_lib.sh"

qlsrun=$source_dir/tools/qlsrun
mkdir -p stand_in/bin qlsrun_temp
cp "$probe_exe" stand_in/bin/QuillstoneRuntime.exe
cp "$qlspack_exe" "$qlswatch_exe" stand_in/bin/
printf 'line one\n#Include part.qls\n' >main.qls
printf 'part\n' >part.qls
printf 'a\n#Include gone.qls\n' >missing_include.qls
printf '#Include cycle.qls\n' >cycle.qls
printf 'T | no\n' >answers.txt

usage="usage: qlsrun [--timeout SECONDS] [--dialogs] [--answers FILE] SCRIPT [ARGS...]"
# name ^ build (stand_in or a missing folder) ^ qlsrun arguments (shell words) ^ expected
# standard output ^ expected standard error ^ expected exit code. ";;" separates lines.
rows=(
    "no script^stand_in^^^qlsrun: $usage^2"
    "unknown option^stand_in^--fast main.qls^^qlsrun: unknown option '--fast'; $usage^2"
    "time-out without a value^stand_in^--timeout^^qlsrun: option --timeout needs a value; $usage^2"
    "invalid time-out^stand_in^--timeout soon main.qls^^qlsrun: invalid time-out 'soon'; $usage^2"
    "missing answers file^stand_in^--answers nothere.txt main.qls^^qlsrun: cannot read answers file 'nothere.txt'^2"
    "missing script^stand_in^nothere.qls^^qlsrun: cannot read script 'nothere.qls'^2"
    "missing build^no_build^main.qls^^qlsrun: no no_build/bin/QuillstoneRuntime.exe: build the x86_64 configuration first^2"
    "missing include^stand_in^missing_include.qls^^qlspack: cannot read 'gone.qls' (included from 'missing_include.qls' line 2)^2"
    "include cycle^stand_in^cycle.qls^^qlspack: include cycle refused: 'cycle.qls' line 1 -> 'cycle.qls'^2"
    "script and arguments^stand_in^main.qls script echo 'a b' --timeout ''^; <COMPILER: v1.1.04.01>;;line one;;part;;[a b];;[--timeout];;[]^^0"
    "exit code^stand_in^-- main.qls print done exit 7^done^^7"
    "dialogs^stand_in^--dialogs main.qls msgbox 4 T question^msgbox Yes^DIALOG T | question^0"
    "answers^stand_in^--answers answers.txt main.qls msgbox 4 T question^msgbox No^DIALOG T | question^0"
    "time-out^stand_in^--timeout 4 main.qls print started sleep 20000^started^~qlswatch: '^124"
)

for row in "${rows[@]}"; do
    IFS='^' read -r name build arguments expected_output expected_error expected_status <<<"$row"
    eval "words=($arguments)"
    actual_output=$(QLS_BUILD_DIR=$build TMPDIR=$PWD/qlsrun_temp "$qlsrun" "${words[@]}" 2>stderr.txt)
    actual_status=$?
    # Wine may add notes of its own ("wine: ..."); only the tools' lines are compared.
    actual_error=$(grep -E '^(DIALOG |qlsrun: |qlspack: |qlswatch: )' stderr.txt)
    if [[ "$expected_error" == "~"* ]]; then
        expected_error=${expected_error#"~"}
        [[ "$actual_error" == "$expected_error"* ]] && actual_error=$expected_error
    fi
    expect "$name" "standard output" "${expected_output//;;/$'\n'}" "$actual_output"
    expect "$name" "standard error" "$expected_error" "$actual_error"
    expect "$name" "exit code" "$expected_status" "$actual_status"
    expect "$name" "temporary files left" "" "$(ls -A qlsrun_temp)"
done

finish
