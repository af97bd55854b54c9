#!/bin/bash
# Runs the window-automation benchmark under Wine (it needs windows and the screen, so it has
# no native, Lua or Python counterpart): WinExist by title over 200 windows and ImageSearch of a
# 32x32 image in a 1024x768 region. Build the x86_64 configuration first (make build).
#   bench/windows/run.sh
set -u
bench_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source_dir=$(dirname "$(dirname "$bench_dir")")
export QLS_WIN64_BUILD_DIR=${QLS_BUILD_DIR:-$source_dir/build/x86_64}
work=$(mktemp -d /tmp/qls-bench-windows.XXXXXX)
trap 'rm -rf "$work"' EXIT
# The images: the test program's 32x32 pattern, pixel (x, y) = RGB (8x, 8y, 0x80), and one of
# the same size with a colour the screen does not show.
python3 - "$work" <<'PY'
import struct, sys
def bmp(name, px):
    w = h = 32
    data = b''.join(b''.join(struct.pack('BBB', *reversed(px(x, y))) for x in range(w)) for y in range(h - 1, -1, -1))
    header = struct.pack('<2sIHHI', b'BM', 54 + len(data), 0, 0, 54)
    info = struct.pack('<IiiHHIIiiII', 40, w, h, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    open(sys.argv[1] + '/' + name, 'wb').write(header + info + data)
bmp('pattern.bmp', lambda x, y: (8 * x, 8 * y, 0x80))
bmp('absent.bmp', lambda x, y: (1, 2, 3))
PY
cp "$bench_dir/window_search.qls" "$work/"
cd "$work" && "$source_dir/tools/qlsrun" --timeout 600 window_search.qls
