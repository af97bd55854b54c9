#!/bin/bash
# The single-instance rule between two copies of one resident script: Force replaces the older
# copy, Ignore keeps it, Off runs both, the prompt asks, and /restart replaces it under any mode.
source "$(dirname "${BASH_SOURCE[0]}")/../tools/test_lib.sh"

runtime=$build_dir/bin/QuillstoneRuntime.exe
probe=$build_dir/tests/host/window_probe.exe

probe() { "$QLS_WINE" "$probe" "$@" </dev/null; }

# One row per case: directive line | arguments of the second copy | answers for its dialogs |
# how many copies must be left running | exit code of the second copy (or "running").
run_case() {
    local directive="$1" second_arguments="$2" answers="$3" expected_left="$4" expected_second="$5"
    local row="$directive $second_arguments"
    printf '#Persistent\n%s\n' "$directive" >script.qls
    rm -f copy.exe
    wine_run "$qlspack_exe" "$(qls_winpath "$runtime")" script.qls copy.exe || { expect "$row" "packed" 0 1; return; }
    local title
    title=$(qls_winpath "$work/copy.exe")

    "$QLS_WINE" "$qlswatch_exe" --dialogs --timeout 60 "$(qls_winpath copy.exe)" </dev/null >/dev/null 2>first.err &
    local first=$!
    probe wait Quillstone "$title" 20000
    expect "$row" "first copy started" 0 $?

    local answer_options=()
    if [ -n "$answers" ]; then
        printf '%s\n' "$answers" >answers.txt
        answer_options=(--answers "$(qls_winpath answers.txt)")
    fi
    # shellcheck disable=SC2086
    "$QLS_WINE" "$qlswatch_exe" "${answer_options[@]}" --dialogs --timeout 60 "$(qls_winpath copy.exe)" \
        $second_arguments </dev/null >/dev/null 2>second.err &
    local second=$!

    local first_code=""
    if [ "$expected_second" = running ] && [ "$expected_left" = 1 ]; then
        # Replaced: the older copy ends by itself, then the new one's window is the one left.
        wait "$first"
        first_code=$?
        probe wait Quillstone "$title" 20000
    elif [ "$expected_second" = running ]; then
        # Both kept: the older window is there from the start, so wait for the count itself.
        for _ in $(seq 1 40); do
            [ "$(probe count Quillstone "$title" | tr -d '\r')" = "$expected_left" ] && break
            sleep 0.5
        done
    else
        wait "$second"
        expect "$row" "second copy's exit code" "$expected_second" $?
    fi
    local left
    left=$(probe count Quillstone "$title" | tr -d '\r')
    expect "$row" "copies left running" "$expected_left" "$left"

    probe close Quillstone "$title" >/dev/null
    if [ -z "$first_code" ]; then
        wait "$first"
        first_code=$?
    fi
    expect "$row" "first copy's exit code" 0 "$first_code"
    wait "$second" 2>/dev/null
    cat second.err >>dialogs.log
}

run_case "#SingleInstance Force" "" "" 1 running
run_case "#SingleInstance Ignore" "" "" 1 0
run_case "#SingleInstance Off" "" "" 2 running
run_case "#SingleInstance Ignore" "/restart" "" 1 running
run_case "#SingleInstance" "" "copy.exe | No" 1 0
run_case "#SingleInstance" "" "copy.exe | Yes" 1 running

# The older copy's OnExit subroutine sees why it is ending: replaced ("Single") or asked to
# make way for a reloaded copy ("Reload").
exit_reason_case() {
    local second_arguments="$1" expected_reason="$2"
    printf '#Persistent\n#SingleInstance Force\nOnExit, Bye\nreturn\nBye:\nFileAppend, %%A_ExitReason%%`n, *\nExitApp\n' >reason.qls
    rm -f reason.exe
    wine_run "$qlspack_exe" "$(qls_winpath "$runtime")" reason.qls reason.exe || { expect "$expected_reason" "packed" 0 1; return; }
    local title
    title=$(qls_winpath "$work/reason.exe")
    "$QLS_WINE" "$qlswatch_exe" --dialogs --timeout 60 "$(qls_winpath reason.exe)" </dev/null >first.out 2>/dev/null &
    local first=$!
    probe wait Quillstone "$title" 20000
    # shellcheck disable=SC2086
    "$QLS_WINE" "$qlswatch_exe" --dialogs --timeout 60 "$(qls_winpath reason.exe)" $second_arguments </dev/null >/dev/null 2>&1 &
    local second=$!
    wait "$first"
    expect "$expected_reason" "first copy's exit code" 0 $?
    expect "$expected_reason" "first copy's exit reason" "$expected_reason" "$(tr -d '\r' <first.out)"
    probe wait Quillstone "$title" 20000
    probe close Quillstone "$title" >/dev/null
    wait "$second" 2>/dev/null
}
exit_reason_case "" Single
exit_reason_case "/restart" Reload

prompt="DIALOG copy.exe | An older instance of this script is already running.  Replace it with this instance?\\nNote: To avoid this message, see #SingleInstance in the help file."
expect "prompt" "the prompt was shown twice" 2 "$(grep -cxF "$prompt" dialogs.log)"

finish
