-- Function calls: naive recursive Fibonacci, fib(30) 24 times over (about 65,000,000 calls).
local _start = os.clock()
local function fib(n)
    if n < 2 then return n end
    return fib(n - 1) + fib(n - 2)
end
local total = 0
for _ = 1, 24 do total = total + fib(30) end
print("checksum " .. total)
print(string.format("ms %d", math.floor((os.clock() - _start) * 1000)))
