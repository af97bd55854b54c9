-- Associative insert and lookup: text keys inserted in a scattered order, then looked up.
local table_ = {}
for i = 1, 40000 do table_["k" .. ((i * 7919) % 40000)] = i end
local total = 0
for _ = 1, 4 do
  for i = 1, 40000 do total = total + table_["k" .. (i - 1)] end
end
print("checksum " .. string.format("%d", total))
