-- Text file I/O line by line: about 140 MB written, then read back line by line; the checksum
-- is the total line length plus the line count.
local _start = os.clock()
local path = (os.getenv("TMPDIR") or "/tmp") .. "/qls_bench_lines.txt"
local f = assert(io.open(path, "wb"))
for i = 1, 2800000 do
    f:write("line ", i, " the quick brown fox jumps over the lazy dog\n")
end
f:close()
local total, lines = 0, 0
for line in io.lines(path) do
    total = total + #line
    lines = lines + 1
end
os.remove(path)
print(string.format("checksum %d", total + lines))
print(string.format("ms %d", math.floor((os.clock() - _start) * 1000)))
