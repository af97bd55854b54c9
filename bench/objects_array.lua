-- Array fill and sum: integer keys appended in order, then read back by index.
local items = {}
for i = 1, 300000 do items[#items + 1] = i * 3 end
local total = 0
for _ = 1, 3 do
  for i = 1, 300000 do total = total + items[i] end
end
print("checksum " .. string.format("%d", total))
