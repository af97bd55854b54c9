-- Interpreter loop: a while loop of integer arithmetic and compound assignments.
local _start = os.clock()
local total, i = 0, 0
while i < 54000000 do
    i = i + 1
    total = total + (i * 7) // 13 - (i & 255)
end
print("checksum " .. total)
print(string.format("ms %d", math.floor((os.clock() - _start) * 1000)))
