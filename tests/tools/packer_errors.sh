#!/bin/bash
# qlspack refuses bad input with one "qlspack: " line and a non-zero exit, creates no output,
# leaves an existing output and the run-time untouched, and leaves no temporary file behind.
source "$(dirname "${BASH_SOURCE[0]}")/test_lib.sh"

cp "$probe_exe" runtime.exe
printf 'ok\n' >main.qls
printf 'a\n\n#Include nothere.qls\n' >missing_include.qls
mkdir lib
printf '#Include lib/inner.qls\n' >outer.qls
printf 'x\n  #include, gone.qls ; a comment\n' >lib/inner.qls
printf '#Include cycle_b.qls\n' >cycle_a.qls
printf 'x\n#IncludeAgain cycle_a.qls\n' >cycle_b.qls
printf 'one\n#Include self.qls\n' >self.qls
printf '#Include\n' >no_name.qls
printf 'previous output\n' >existing.exe

usage="usage: qlspack RUNTIME SCRIPT OUTPUT | qlspack --print-resource EXE"
# name ^ arguments ({out} stands for the output) ^ the one line expected on standard error ^ exit code.
# A line starting with "~" is an expected beginning: the rest is the system's wording.
rows=(
    "no arguments^^qlspack: $usage^2"
    "two arguments^runtime.exe main.qls^qlspack: $usage^2"
    "four arguments^runtime.exe main.qls {out} extra^qlspack: $usage^2"
    "unknown option^--fast runtime.exe main.qls {out}^qlspack: unknown option '--fast'; $usage^2"
    "missing script^runtime.exe nothere.qls {out}^qlspack: cannot read script 'nothere.qls'^1"
    "script is a folder^runtime.exe lib {out}^qlspack: cannot read script 'lib'^1"
    "missing include^runtime.exe missing_include.qls {out}^qlspack: cannot read 'nothere.qls' (included from 'missing_include.qls' line 3)^1"
    "missing nested include^runtime.exe outer.qls {out}^qlspack: cannot read 'gone.qls' (included from 'lib/inner.qls' line 2)^1"
    "include cycle^runtime.exe cycle_a.qls {out}^qlspack: include cycle refused: 'cycle_a.qls' line 1 -> 'cycle_b.qls' line 2 -> 'cycle_a.qls'^1"
    "file includes itself^runtime.exe self.qls {out}^qlspack: include cycle refused: 'self.qls' line 2 -> 'self.qls'^1"
    "include without a name^runtime.exe no_name.qls {out}^qlspack: #Include without a file name (included from 'no_name.qls' line 1)^1"
    "missing run-time^nothere.exe main.qls {out}^qlspack: cannot read run-time 'nothere.exe'^1"
    "run-time not an executable^main.qls main.qls {out}^qlspack: run-time 'main.qls' is not a Windows executable^1"
    "output is the run-time^runtime.exe main.qls runtime.exe^qlspack: the output 'runtime.exe' must not be the run-time itself^1"
    "output folder missing^runtime.exe main.qls nofolder/{out}^~qlspack: cannot write 'nofolder/{out}': ^1"
    "output is a folder^runtime.exe main.qls lib^~qlspack: cannot write 'lib': ^1"
)

runtime_sum=$(sha256sum <runtime.exe)
existing_sum=$(sha256sum <existing.exe)
error_file=$(mktemp /tmp/qls-packer-errors.XXXXXX)
for row in "${rows[@]}"; do
    IFS='^' read -r name arguments expected_error expected_status <<<"$row"
    # Once with an output that does not exist, once with one that does.
    for output in fresh.exe existing.exe; do
        listing_before=$(ls -R)
        read -r -a words <<<"${arguments//\{out\}/$output}"
        # Standard error through a file (outside the listed folder): processes Wine starts
        # meanwhile inherit it, and a pipe would wait for them.
        wine_run "$qlspack_exe" "${words[@]}" 2>"$error_file" >/dev/null
        actual_status=$?
        actual_error=$(<"$error_file")
        # Wine's own notes ("wine: ...") are not the packer's to answer for.
        actual_error=$(grep -v '^wine: ' <<<"$actual_error")
        expected_line=${expected_error//\{out\}/$output}
        if [[ "$expected_line" == "~"* ]]; then
            expected_line=${expected_line#"~"}
            [[ "$actual_error" == "$expected_line"* && "$actual_error" != *$'\n'* ]] && actual_error=$expected_line
        fi
        expect "$name, $output" "standard error" "$expected_line" "$actual_error"
        expect "$name, $output" "exit code" "$expected_status" "$actual_status"
        expect "$name, $output" "files in the work folder" "$listing_before" "$(ls -R)"
        expect "$name, $output" "run-time" "$runtime_sum" "$(sha256sum <runtime.exe)"
        expect "$name, $output" "existing output" "$existing_sum" "$(sha256sum <existing.exe)"
    done
done

rm -f "$error_file"
finish
