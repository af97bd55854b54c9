-- Text processing: the sales file of bench/csv/generate.py (named by QLS_BENCH_CSV) read line
-- by line and split into its CSV fields (Lua has no CSV reader: the loop below is the usual
-- one, quoted fields and doubled quotes included), the date and the price split apart, totals
-- gathered in tables, then a report of the sorted keys written to a file.
local path = os.getenv("QLS_BENCH_CSV") or ""
local probe = io.open(path, "rb")
if not probe then
    io.stderr:write("text_csv: QLS_BENCH_CSV names no file (bench/csv/generate.py writes one)\n")
    os.exit(2)
end
probe:close()
local report_path = (os.getenv("TMPDIR") or "/tmp") .. "/qls_bench_csv_report.txt"
local _start = os.clock()

local find, sub, gsub = string.find, string.sub, string.gsub
-- Fills fields with the CSV fields of line; returns their count.
local function parse_csv(line, fields)
    local count, position, length = 0, 1, #line
    while true do
        count = count + 1
        if sub(line, position, position) == '"' then
            local text, start = "", position + 1
            while true do
                local quote = find(line, '"', start, true)
                if not quote then text = text .. sub(line, start); position = length + 2; break end
                if sub(line, quote + 1, quote + 1) == '"' then
                    text = text .. sub(line, start, quote)
                    start = quote + 2
                else
                    text = text .. sub(line, start, quote - 1)
                    position = quote + 2
                    break
                end
            end
            fields[count] = text
        else
            local comma = find(line, ",", position, true)
            if comma then
                fields[count] = sub(line, position, comma - 1)
                position = comma + 1
            else
                fields[count] = sub(line, position)
                position = length + 2
            end
        end
        if position > length + 1 then return count end
    end
end

local month_cents, month_sales, product_quantity = {}, {}, {}
local rows, cents_total, text_length = 0, 0, 0
local field = {}
local first = true
for line in io.lines(path) do
    if first then
        first = false
    else
        parse_csv(line, field)
        local year, month = string.match(field[2], "^(%d+)-(%d+)-")
        local whole, fraction = string.match(field[6], "^(%d+)%.(%d+)$")
        local quantity = tonumber(field[5])
        local cents = quantity * (tonumber(whole) * 100 + tonumber(fraction))
        local key = field[3] .. "|" .. year .. "-" .. month
        month_cents[key] = (month_cents[key] or 0) + cents
        month_sales[key] = (month_sales[key] or 0) + 1
        product_quantity[field[4]] = (product_quantity[field[4]] or 0) + quantity
        rows = rows + 1
        cents_total = cents_total + cents
        text_length = text_length + #field[7] + #field[8]
    end
end

local function sorted_keys(map)
    local keys = {}
    for key in pairs(map) do keys[#keys + 1] = key end
    table.sort(keys)
    return keys
end
local report = {"region|month,sales,cents\n"}
for _, key in ipairs(sorted_keys(month_cents)) do
    report[#report + 1] = string.format("%s,%d,%d\n", key, month_sales[key], month_cents[key])
end
report[#report + 1] = "product,quantity\n"
for _, product in ipairs(sorted_keys(product_quantity)) do
    report[#report + 1] = string.format("%s,%d\n", product, product_quantity[product])
end
report[#report + 1] = string.format("total,%d,%d\n", rows, cents_total)
report = table.concat(report)
local file = assert(io.open(report_path, "wb"))
file:write(report)
file:close()
os.remove(report_path)
print(string.format("checksum %d %d %d %d", rows, cents_total, text_length, #report))
print(string.format("ms %d", math.floor((os.clock() - _start) * 1000)))
