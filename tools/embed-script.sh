#!/bin/bash
# Turns a script file into the bytes of the script resource: the compiler's comment line
# (which the reader counts as line 0, so the author's first line is line 1), the text with any
# UTF-8 byte-order mark dropped, and a terminating NUL byte.
# Usage: tools/embed-script.sh INPUT.qls OUTPUT.bin
set -euo pipefail
input="$1" output="$2"
if grep -qiE '^[[:space:]]*#include' "$input"; then
  echo "embed-script: $input: #Include lines are merged by the script packer, not by the build" >&2
  exit 1
fi
{
  printf '; <COMPILER: v1.1.04.01>\n'
  sed '1s/^\xEF\xBB\xBF//' "$input"
  printf '\0'
} >"$output.tmp"
mv "$output.tmp" "$output"
