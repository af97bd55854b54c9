-- Strings: build a comma-separated list by appending, then walk it field by field.
local _start = os.clock()
local parts = {}
for i = 1, 2700000 do parts[#parts + 1] = i .. "," end
local text = table.concat(parts)
local count, sum = 0, 0
for field in string.gmatch(text, "([^,]*),") do
    if field ~= "" then
        sum = sum + tonumber(field)
        count = count + 1
    end
end
print("checksum " .. count .. " " .. sum)
print(string.format("ms %d", math.floor((os.clock() - _start) * 1000)))
