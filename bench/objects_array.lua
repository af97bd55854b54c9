-- Array fill and sum: integer keys appended in order, then read back by index.
local _start = os.clock()
local items = {}
for i = 1, 1500000 do items[#items + 1] = i * 3 end
local total = 0
for _ = 1, 3 do
  for i = 1, 1500000 do total = total + items[i] end
end
print("checksum " .. string.format("%d", total))
print(string.format("ms %d", math.floor((os.clock() - _start) * 1000)))
