-- Text file I/O line by line: about 50 MB written, then read back line by line; the checksum
-- is the total line length plus the line count.
local path = (os.getenv("TMPDIR") or "/tmp") .. "/qls_bench_lines.txt"
local f = assert(io.open(path, "wb"))
for i = 1, 1000000 do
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
