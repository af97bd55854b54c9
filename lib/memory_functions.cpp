// NumGet, NumPut and VarSetCapacity: reading and writing numbers in raw memory and sizing a
// variable's buffer so that native code can write into it.
#include "lib/memory_functions.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "exec/eval_value.h"
#include "lib/dll_types.h"
#include "lib/string_values.h"
#include "vars/variable.h"

namespace {

// Addresses below this are never valid: they are small numbers passed by mistake.
constexpr uint64_t LowestAddress = 65536;

// Where NumGet and NumPut read or write, once the offset and size are known: null when the
// guards refuse.
struct MemoryTarget {
    Variable* variable = nullptr;  // the buffer's owner, when a variable was given
    char* address = nullptr;
};

// The target, its offset and type from the parameters that follow the target's position.
// `first` is the target's index.
MemoryTarget LocateTarget(EvalToken* parameters[], int count, int first, MemoryType* type) {
    char buffer[NumberBufferSize];
    int64_t offset = 0;
    const char* type_text = "";
    int next = first + 1;
    if (next < count) {
        if (TokenIsNumeric(*parameters[next])) {
            offset = TokenToInteger(*parameters[next]);
            ++next;
        }
        // A text in the offset's position is the type: NumGet(v, "Short").
        if (next < count)
            type_text = TokenToText(*parameters[next], buffer);
    }
    *type = ParseMemoryType(type_text);
    MemoryTarget target;
    const EvalToken& given = *parameters[first];
    if (given.kind == TkVar) {
        Variable& variable = *given.variable->Target();
        if (variable.kind != KindOrdinary || (variable.attributes & AttributeObject))
            return target;
        // The last byte of the buffer is the terminator, outside the capacity VarSetCapacity
        // reports: a write there would let text readers run past the buffer.
        uint64_t usable = variable.capacity ? variable.capacity - 1 : 0;
        if (offset < 0 || static_cast<uint64_t>(offset) + type->size > usable)
            return target;
        target.variable = &variable;
        target.address = variable.contents + offset;
        return target;
    }
    uint64_t address = static_cast<uint64_t>(TokenToInteger(given)) + static_cast<uint64_t>(offset);
    if (address < LowestAddress || address > UINTPTR_MAX)
        return target;
    target.address = reinterpret_cast<char*>(static_cast<uintptr_t>(address));
    return target;
}

// A value given as text for an unsigned 64-bit slot is read as unsigned, so that the largest
// values do not saturate.
uint64_t UnsignedValue(const EvalToken& token) {
    char buffer[NumberBufferSize];
    if (token.kind == TkInteger || token.kind == TkFloat)
        return static_cast<uint64_t>(TokenToInteger(token));
    const char* text = TokenToText(token, buffer);
    while (*text == ' ' || *text == '\t')
        ++text;
    if (*text == '-' || (text[0] == '0' && (text[1] | 0x20) == 'x'))
        return static_cast<uint64_t>(TokenToInteger(token));
    errno = 0;
    return strtoull(text, nullptr, 10);
}

}  // namespace

void NumGetFunction(EvalToken& result, EvalToken* parameters[], int count) {
    MemoryType type;
    MemoryTarget target = LocateTarget(parameters, count, 0, &type);
    if (!target.address) {
        ReturnEmpty(result);
        return;
    }
    const char* at = target.address;
    if (type.is_float) {
        if (type.size == 4) {
            float value;
            memcpy(&value, at, sizeof value);
            result = FloatToken(value);
        } else {
            double value;
            memcpy(&value, at, sizeof value);
            result = FloatToken(value);
        }
        return;
    }
    int64_t value = 0;
    bool is_signed = type.signedness == Signedness::Signed;
    switch (type.size) {
    case 1: value = is_signed ? static_cast<int64_t>(static_cast<int8_t>(*at)) : static_cast<uint8_t>(*at); break;
    case 2: {
        uint16_t bits;
        memcpy(&bits, at, sizeof bits);
        value = is_signed ? static_cast<int16_t>(bits) : bits;
        break;
    }
    case 4: {
        uint32_t bits;
        memcpy(&bits, at, sizeof bits);
        value = is_signed ? static_cast<int32_t>(bits) : static_cast<int64_t>(bits);
        break;
    }
    default: memcpy(&value, at, sizeof value); break;
    }
    result = IntegerToken(value);
}

void NumPutFunction(EvalToken& result, EvalToken* parameters[], int count) {
    MemoryType type;
    MemoryTarget target = LocateTarget(parameters, count, 1, &type);
    if (!target.address) {
        ReturnEmpty(result);
        return;
    }
    const EvalToken& number = *parameters[0];
    char* at = target.address;
    if (type.is_float) {
        double value = TokenToFloat(number);
        if (type.size == 4) {
            float narrow = static_cast<float>(value);
            memcpy(at, &narrow, sizeof narrow);
        } else {
            memcpy(at, &value, sizeof value);
        }
    } else {
        uint64_t value = type.is_unsigned_64 ? UnsignedValue(number) : static_cast<uint64_t>(TokenToInteger(number));
        // Little-endian: the low bytes come first whatever the size.
        memcpy(at, &value, type.size);
    }
    if (target.variable)
        (void)target.variable->Close();  // the cached number no longer matches the bytes
    result = IntegerToken(static_cast<int64_t>(reinterpret_cast<uintptr_t>(at + type.size)));
}

void VarSetCapacityFunction(EvalToken& result, EvalToken* parameters[], int count) {
    result = IntegerToken(0);
    if (parameters[0]->kind != TkVar)
        return;
    Variable& variable = *parameters[0]->variable->Target();
    if (variable.kind != KindOrdinary)
        return;
    auto usable = [&variable] { return static_cast<int64_t>(variable.capacity ? variable.capacity - 1 : 0); };
    if (count < 2) {
        result = IntegerToken(usable());
        return;
    }
    int64_t requested = TokenToInteger(*parameters[1]);
    if (requested == -1) {
        // A DLL wrote text into the buffer: its length is up to the first zero byte.
        const char* contents = variable.Contents();
        variable.length = static_cast<uint32_t>(variable.capacity ? strnlen(contents, variable.capacity - 1) : 0);
        if (variable.capacity)
            variable.contents[variable.length] = '\0';  // native code may have overwritten the terminator
        (void)variable.Close();
        result = IntegerToken(variable.length);
        return;
    }
    if (requested <= 0) {
        // A buffer from the load-time arena cannot be given back and stays.
        variable.AssignEmpty(FreeBuffer::Always);
        result = IntegerToken(usable());
        return;
    }
    if (variable.Reserve(static_cast<size_t>(requested), BufferSize::Exact) != Ok) {
        ReturnEmpty(result);
        return;
    }
    variable.contents[0] = '\0';
    variable.length = 0;
    if (count > 2 && variable.capacity >= 2) {
        int fill = static_cast<int>(TokenToInteger(*parameters[2]) & 0xFF);
        memset(variable.contents, fill, variable.capacity - 1);
        variable.contents[variable.capacity - 1] = '\0';
        if (fill)
            variable.length = variable.capacity - 1;
    }
    (void)variable.Close();
    result = IntegerToken(usable());
}
