-- Associative insert and lookup: text keys inserted in a scattered order, then looked up.
local _start = os.clock()
local table_ = {}
for i = 1, 500000 do table_["k" .. ((i * 7919) % 500000)] = i end
local total = 0
for _ = 1, 4 do
  for i = 1, 500000 do total = total + table_["k" .. (i - 1)] end
end
print("checksum " .. string.format("%d", total))
print(string.format("ms %d", math.floor((os.clock() - _start) * 1000)))
