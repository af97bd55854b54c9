-- Method calls: a method found through the class, with a field read and written each time.
local _start = os.clock()
local Counter = {}
Counter.__index = Counter
function Counter:Add(amount)
  self.value = self.value + amount
  return self.value
end
local counter = setmetatable({value = 0}, Counter)
local total = 0
for i = 1, 25200000 do total = total + counter:Add(i % 7) end
print("checksum " .. string.format("%d", total))
print(string.format("ms %d", math.floor((os.clock() - _start) * 1000)))
