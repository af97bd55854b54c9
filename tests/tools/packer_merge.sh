#!/bin/bash
# qlspack merges #Include and #IncludeAgain files into the script resource exactly: once or
# every time, relative to the including file or a named folder, optional files, byte-order
# marks and UTF-16, line ends, and directives inside comment blocks and continuation sections
# left alone. Each row packs a main script and reads the resource back.
source "$(dirname "${BASH_SOURCE[0]}")/test_lib.sh"

cp "$probe_exe" runtime.exe
mkdir -p lib/nested other
printf 'once\n' >lib/once.qls
printf 'again\n' >lib/again.qls
printf 'deep\n' >lib/nested/deep.qls
printf 'before deep\n#Include nested/deep.qls\n' >lib/uses_nested.qls
printf 'other once\n' >other/once.qls
printf 'absolute\n' >other/absolute.qls
printf '\xef\xbb\xbfutf-8 \xc3\xa9\r\n' >lib/bom_utf8.qls
# "wide é €" CR LF, then U+1F600 as a surrogate pair and no final line end.
printf '\xff\xfew\x00i\x00d\x00e\x00 \x00\xe9\x00 \x00\xac\x20\r\x00\n\x00=\x00\x3d\xd8\x00\xde' >lib/utf16.qls
printf 'no mark \xc3\xa9\rlone CR\r\nCRLF\nno final line end' >lib/line_ends.qls
absolute=$(qls_winpath "$PWD/other/absolute.qls")
absolute=${absolute//\\/\\\\}  # backslashes doubled for printf

# name ^ main script (printf format) ^ merged text expected after the compiler line (printf format)
rows=(
    "include once^#Include lib/once.qls\n#Include lib\\\\once.qls\n#include LIB/ONCE.QLS\nend\n^once\nend\n"
    "include again^#IncludeAgain lib/again.qls\n#IncludeAgain lib/again.qls\n#Include lib/again.qls\n^again\nagain\n"
    "again then once^#Include lib/once.qls\n#IncludeAgain lib/once.qls\n^once\nonce\n"
    "relative to the including file^#Include lib/uses_nested.qls\n^before deep\ndeep\n"
    "folder sets the base^#Include lib/once.qls\n#Include other\n#Include once.qls\n#Include ../lib/once.qls\n^once\nother once\n"
    "absolute path^#Include $absolute\n^absolute\n"
    "optional missing file^a\n#Include *i nothere.qls\n#Include *i lib/once.qls\nb\n^a\nonce\nb\n"
    "directive forms^  #INCLUDEAGAIN,lib/again.qls\n\t#includeagain\t lib/again.qls   ; comment\n#Includes lib/again.qls\n^again\nagain\n#Includes lib/again.qls\n"
    "UTF-8 mark dropped^#Include lib/bom_utf8.qls\n^utf-8 \xc3\xa9\n"
    "UTF-16 LE converted^#Include lib/utf16.qls\n^wide \xc3\xa9 \xe2\x82\xac\n=\xf0\x9f\x98\x80\n"
    "line ends^#Include lib/line_ends.qls\nafter\n^no mark \xc3\xa9\nlone CR\nCRLF\nno final line end\nafter\n"
    "comment block^/* text\n#Include nothere.qls\n*/\n#Include lib/once.qls\n^/* text\n#Include nothere.qls\n*/\nonce\n"
    "continuation section^x :=\n(\n#Include nothere.qls\n)\n(:\n#Include lib/once.qls\n^x :=\n(\n#Include nothere.qls\n)\n(:\nonce\n"
    "not a section^(x)\n(label:\n#Include lib/once.qls\n^(x)\n(label:\nonce\n"
)

for row in "${rows[@]}"; do
    IFS='^' read -r name script merged <<<"$row"
    printf "$script" >main.qls
    printf "; <COMPILER: v1.1.04.01>\n$merged\0" >expected.bin
    rm -f packed.exe actual.bin
    wine_run "$qlspack_exe" runtime.exe main.qls packed.exe
    expect "$name" "pack exit code" 0 $?
    wine_run "$qlspack_exe" --print-resource packed.exe >actual.bin
    expect "$name" "resource" "$(od -An -c expected.bin)" "$(od -An -c actual.bin)"
done

# A run-time that already carries a script gets the new one in its place.
printf 'first\n' >first.qls
printf 'second\n' >second.qls
wine_run "$qlspack_exe" runtime.exe first.qls first.exe
wine_run "$qlspack_exe" first.exe second.qls second.exe
printf '; <COMPILER: v1.1.04.01>\nsecond\n\0' >expected.bin
wine_run "$qlspack_exe" --print-resource second.exe >actual.bin
expect "repack" "resource" "$(od -An -c expected.bin)" "$(od -An -c actual.bin)"
# ...and the packed program finds it (the probe prints its own resource up to the NUL).
expect "repack" "program's view" "$(printf '; <COMPILER: v1.1.04.01>\nsecond')" "$(wine_run second.exe script)"

finish
