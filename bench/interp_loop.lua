-- Interpreter loop: a while loop of integer arithmetic and compound assignments.
local total, i = 0, 0
while i < 1000000 do
    i = i + 1
    total = total + (i * 7) // 13 - (i & 255)
end
print("checksum " .. total)
