-- Function calls: naive recursive Fibonacci (about 2,700,000 calls).
local _start = os.clock()
local function fib(n)
    if n < 2 then return n end
    return fib(n - 1) + fib(n - 2)
end
print("checksum " .. fib(30))
print(string.format("ms %d", math.floor((os.clock() - _start) * 1000)))
