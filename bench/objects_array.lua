-- Array fill and sum: integer keys appended in order, then read back by index; 13 rounds,
-- each with a new array of 1,500,000 items.
local _start = os.clock()
local total = 0
for _ = 1, 13 do
  local items = {}
  for i = 1, 1500000 do items[#items + 1] = i * 3 end
  for _ = 1, 3 do
    for i = 1, 1500000 do total = total + items[i] end
  end
end
print("checksum " .. string.format("%d", total))
print(string.format("ms %d", math.floor((os.clock() - _start) * 1000)))
