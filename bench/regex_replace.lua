-- A replace over a multi-megabyte text: every number wrapped in angle brackets through a
-- capture reference; the checksum is the new length plus the count. Lua has no Perl-style
-- regular expressions: its own patterns (%d+ for \d+) do the equivalent work.
local _start = os.clock()
local parts = {}
for i = 1, 950000 do
    parts[#parts + 1] = string.format("item %d costs %d dollars; ", i, i * 7 % 1000)
end
local text = table.concat(parts)
local result, count = string.gsub(text, "(%d+)", "<%1>")
print(string.format("checksum %d", #result + count))
print(string.format("ms %d", math.floor((os.clock() - _start) * 1000)))
