-- A match loop: 1,700,000 short addresses taken apart by one pattern with two captures; the
-- checksum sums the capture lengths and the match positions. Lua has no Perl-style regular
-- expressions: its own patterns (%w+ for \w+) do the equivalent work.
local _start = os.clock()
local total = 0
for i = 1, 1700000 do
    local address = "user" .. i .. "@host" .. (i % 97) .. ".com"
    local user, host = string.match(address, "^(%w+)@(%w+)%.com$")
    if user then
        total = total + #user + #host + 1
    end
end
print(string.format("checksum %d", total))
print(string.format("ms %d", math.floor((os.clock() - _start) * 1000)))
