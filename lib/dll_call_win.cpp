// DllCall under Windows: resolving the function, turning each script value into the machine
// words of its declared type, the call through the hand-written trampoline (which catches an
// exception the callee leaves unhandled), the result by the return type, and writing output
// arguments back into their variables.
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "exec/error_level.h"
#include "exec/eval_value.h"
#include "exec/expression_compiler.h"
#include "exec/host_interface.h"
#include "exec/messages.h"
#include "exec/thread_settings.h"
#include "lib/dll_call.h"
#include "lib/dll_invoke_win.h"
#include "lib/dll_types.h"
#include "lib/string_values.h"
#include "loader/script_model.h"
#include "vars/variable.h"

namespace {

// The limit covers the whole string, DLL path and backslash included. ResolveDllFunction returns
// null for a longer name before any lookup, which DllCall reports as "-4".
constexpr size_t MaxDllFunctionNameLength = 518;
// Exception flags of a record seen during unwinding rather than dispatch.
constexpr DWORD UnwindingFlags = 0x2 | 0x4;

// The standard modules searched for a name without a DLL part, in this order.
HMODULE g_standard_modules[4];
bool g_standard_modules_known = false;

// GetModuleHandleA neither loads a module nor adds a reference, so these handles must not be
// freed. The flag is set even when a module was absent, so an entry that is null on the first call
// stays null and the searches have to skip it.
void FindStandardModules() {
    if (g_standard_modules_known)
        return;
    const char* names[] = {"user32", "kernel32", "comctl32", "gdi32"};
    for (int i = 0; i < 4; ++i)
        g_standard_modules[i] = GetModuleHandleA(names[i]);
    g_standard_modules_known = true;
}

// The exact name wins, and the "A" form is the fallback, so "MessageBox" ends up at MessageBoxA.
// Only names with a DLL part come here.
void* FindExport(HMODULE module, const std::string& function) {
    if (FARPROC found = GetProcAddress(module, function.c_str()))
        return reinterpret_cast<void*>(found);
    if (FARPROC found = GetProcAddress(module, (function + "A").c_str()))
        return reinterpret_cast<void*>(found);
    return nullptr;
}

// One argument as it will be passed: the value's bytes (also the slot a by-address argument
// points at), the text it points at, and the variable to write back into.
struct NativeArgument {
    DllType type;
    // Null when the value is not a variable, in which case nothing is written back.
    Variable* variable = nullptr;
    // For text types this holds the pointer to the text. Invoke may pass the address of this
    // field, so the struct must not move between Invoke and WriteBack.
    uint64_t value = 0;
    std::string text;  // a copy of a value that is not a variable
    // The UTF-16 buffer of a WStr argument, terminator included. The callee works on this buffer,
    // not on the variable's, and WriteBack converts it back.
    std::u16string wide;
};

// The bits a value takes in its 8-byte slot.
uint64_t SlotBits(const DllType& type, const EvalToken& token) {
    // The float's pattern goes in the low 32 bits with zeros above: 1.0 becomes 0x3F800000, not
    // the pattern of a double. FloatOfType reads it back the same way.
    if (type.base == DllBaseType::Float) {
        float value = static_cast<float>(TokenToFloat(token));
        uint32_t bits;
        memcpy(&bits, &value, sizeof bits);
        return bits;
    }
    if (type.base == DllBaseType::Double) {
        double value = TokenToFloat(token);
        uint64_t bits;
        memcpy(&bits, &value, sizeof bits);
        return bits;
    }
    // TokenToInteger gives a signed result, so unsigned decimal text is parsed here to reach the
    // upper half of the range: "18446744073709551615" becomes 64 one bits. Text starting with a
    // minus sign or 0x, and real numbers, still take the common path below.
    if (type.base == DllBaseType::Int64 && type.signedness == Signedness::Unsigned && token.kind != TkInteger &&
        token.kind != TkFloat) {
        char buffer[NumberBufferSize];
        const char* text = TokenToText(token, buffer);
        while (*text == ' ' || *text == '\t')
            ++text;
        if (*text != '-' && !(text[0] == '0' && (text[1] | 0x20) == 'x'))
            return strtoull(text, nullptr, 10);
    }
    return static_cast<uint64_t>(TokenToInteger(token));
}

// An integer of the type's width read from the low bytes of `bits`.
int64_t IntegerOfType(const DllType& type, uint64_t bits) {
    // The width decides which bits count and the signedness how they are extended. With a one-byte
    // type, bits of 0xFF give -1 when signed and 255 when unsigned; anything above the low byte is
    // ignored.
    bool is_signed = type.signedness == Signedness::Signed;
    switch (DllTypeSize(type)) {
    case 1: return is_signed ? static_cast<int8_t>(bits) : static_cast<int64_t>(static_cast<uint8_t>(bits));
    case 2: return is_signed ? static_cast<int16_t>(bits) : static_cast<int64_t>(static_cast<uint16_t>(bits));
    case 4: return is_signed ? static_cast<int32_t>(bits) : static_cast<int64_t>(static_cast<uint32_t>(bits));
    // Script integers are signed 64-bit, so an unsigned value of 2^63 or more comes out negative
    // with its bits unchanged.
    default: return static_cast<int64_t>(bits);
    }
}

double FloatOfType(const DllType& type, uint64_t bits) {
    if (type.base == DllBaseType::Float) {
        float value;
        uint32_t low = static_cast<uint32_t>(bits);
        memcpy(&value, &low, sizeof value);
        return value;
    }
    double value;
    memcpy(&value, &bits, sizeof value);
    return value;
}

std::string WideToSystemText(const wchar_t* text) {
    int size = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
    // A length of -1 makes the count include the terminator: "abc" gives 4, empty text gives 1 and
    // a failed conversion gives 0. The last two both become empty text.
    if (size <= 1)
        return std::string();
    std::string converted(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_ACP, 0, text, -1, converted.data(), size, nullptr, nullptr);
    // Drops the terminator that the conversion wrote, so size() is the text length alone.
    converted.resize(static_cast<size_t>(size - 1));
    return converted;
}

std::u16string SystemTextToWide(const char* text) {
    int size = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    // The terminator stays inside the string, unlike in WideToSystemText. A failed conversion
    // still leaves one zero unit, so the callee receives terminated text.
    std::u16string converted(static_cast<size_t>(size > 0 ? size : 1), u'\0');
    if (size > 0)
        MultiByteToWideChar(CP_ACP, 0, text, -1, reinterpret_cast<wchar_t*>(converted.data()), size);
    return converted;
}

// The failure ErrorLevel; inside Try it is thrown with What "DllCall".
void FailWith(EvalToken& result, const char* error_level) {
    ReturnEmpty(result);
    (void)SetErrorLevelText(error_level, "DllCall");
}

struct CallOutcome {
    uint64_t integer = 0;
    // Set from XMM0 on 64-bit, and on 32-bit only for a by-value floating-point return. For a
    // Float return the low four bytes hold the float's pattern, so this is raw storage and not a
    // usable double.
    double number = 0;
    // Stays 0 on 64-bit, where the trampoline does not report it, so the "A" form of ErrorLevel
    // cannot arise there.
    int32_t stack_delta = 0;
    uint32_t exception_code = 0;
};

CallOutcome Invoke(void* function, std::vector<NativeArgument>& arguments, const DllType& return_type) {
    CallOutcome outcome;
#if defined(_WIN64)
    // The trampoline loads four registers whatever the argument count, so shorter lists are padded
    // with zeros.
    std::vector<uint64_t> slots(arguments.size() < 4 ? 4 : arguments.size(), 0);
    for (size_t i = 0; i < arguments.size(); ++i) {
        NativeArgument& argument = arguments[i];
        // The callee gets the address of the element's own slot and may write there. The vector
        // must therefore keep its size until WriteBack has read the slot.
        slots[i] = argument.type.passing == Passing::ByAddress
                       ? static_cast<uint64_t>(reinterpret_cast<uintptr_t>(&argument.value))
                       : argument.value;
    }
    // The script thread's own last-error value is put in place directly before the call and
    // fetched directly after it. Any other Windows call placed in between could overwrite it.
    SetLastError(g_thread->last_error);
    outcome.integer = QlsInvokeNative(function, slots.data(), arguments.size(), &outcome.number, &outcome.exception_code);
    g_thread->last_error = GetLastError();
    (void)return_type;
#else
    std::vector<uint32_t> words;
    for (NativeArgument& argument : arguments) {
        if (argument.type.passing == Passing::ByAddress) {
            words.push_back(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&argument.value)));
        } else {
            words.push_back(static_cast<uint32_t>(argument.value));
            // Eight-byte values take two words, low word first. Since the trampoline pushes from
            // last to first, the low word ends at the lower address, as the callee expects:
            // 0x100000002 is passed as 2, then 1.
            if (DllTypeSize(argument.type) == 8)
                words.push_back(static_cast<uint32_t>(argument.value >> 32));
        }
    }
    // A by-address floating-point return is a pointer in EAX. Asking for a number then would pop a
    // floating-point stack the callee left empty.
    bool float_return = return_type.IsFloat() && return_type.passing == Passing::ByValue;
    SetLastError(g_thread->last_error);
    outcome.integer = QlsInvokeNative(function, words.data(), words.size(), float_return ? &outcome.number : nullptr,
                                      &outcome.stack_delta, &outcome.exception_code);
    g_thread->last_error = GetLastError();
    if (float_return) {
        // The 32-bit result comes widened from the floating-point stack: keep its value.
        if (return_type.base == DllBaseType::Float) {
            // Repacks the value into the layout XMM0 has on 64-bit: 1.5 becomes 0x3FC00000 in the
            // low four bytes. DeliverResult can then treat both platforms alike.
            float narrow = static_cast<float>(outcome.number);
            uint32_t bits;
            memcpy(&bits, &narrow, sizeof bits);
            outcome.number = 0;
            memcpy(&outcome.number, &bits, sizeof bits);
        }
    }
#endif
    return outcome;
}

// The result by the return type; by-address types read the value at the returned address.
void DeliverResult(EvalToken& result, const DllType& type, const CallOutcome& outcome) {
    uint64_t bits = outcome.integer;
    if (type.passing == Passing::ByAddress) {
        // A null address yields an empty result instead of being read through.
        if (!bits) {
            ReturnEmpty(result);
            return;
        }
        // Only the type's own size is read from the returned address. The zeroed slot receives it
        // in its low bytes, which is where IntegerOfType and FloatOfType look.
        uint64_t pointed = 0;
        memcpy(&pointed, reinterpret_cast<const void*>(static_cast<uintptr_t>(bits)), DllTypeSize(type));
        bits = pointed;
    } else if (type.IsFloat()) {
        memcpy(&bits, &outcome.number, sizeof bits);
    }
    const char* text = reinterpret_cast<const char*>(static_cast<uintptr_t>(bits));
    switch (type.base) {
    case DllBaseType::Str:
        if (text)
            ReturnCopiedText(result, text, strlen(text));
        else
            ReturnEmpty(result);
        break;
    case DllBaseType::WStr: {
        if (!text) {
            ReturnEmpty(result);
            break;
        }
        std::string converted = WideToSystemText(reinterpret_cast<const wchar_t*>(text));
        ReturnCopiedText(result, converted.data(), converted.size());
        break;
    }
    case DllBaseType::Float:
    case DllBaseType::Double: result = FloatToken(FloatOfType(type, bits)); break;
    // Only the type's width counts, so leftovers in the upper half of the register are dropped: an
    // Int return with 0xFFFFFFFF in the low half gives -1.
    default: result = IntegerToken(IntegerOfType(type, bits)); break;
    }
}

// Output arguments: what the function left in a variable's buffer or value slot becomes the
// variable's value.
void WriteBack(NativeArgument& argument) {
    Variable& variable = *argument.variable;
    if (variable.kind != KindOrdinary)
        return;
    if (argument.type.base == DllBaseType::Str) {
        // With no capacity there is no buffer of the variable's own to terminate or measure.
        if (variable.capacity == 0)
            return;
        // The callee may have filled the buffer without a terminator, so the last byte is forced
        // to zero before strlen. The length has to be measured again because the callee changed
        // the contents without updating it.
        variable.contents[variable.capacity - 1] = '\0';
        variable.length = static_cast<uint32_t>(strlen(variable.contents));
        (void)variable.Close();
        return;
    }
    if (argument.type.base == DllBaseType::WStr) {
        (void)variable.Assign(WideToSystemText(reinterpret_cast<const wchar_t*>(argument.wide.c_str())).c_str());
        return;
    }
    // A number passed by value cannot be changed by the callee, so its variable is left as it was.
    if (argument.type.passing != Passing::ByAddress)
        return;
    if (argument.type.IsFloat())
        (void)variable.Assign(FloatOfType(argument.type, argument.value));
    else
        (void)variable.Assign(IntegerOfType(argument.type, argument.value));
}

}  // namespace

// Declared with C linkage so that the trampoline can register it under its plain name.
extern "C" EXCEPTION_DISPOSITION QlsNativeCallHandler(EXCEPTION_RECORD* record, void* frame, CONTEXT* context,
                                                      void* dispatcher);

#if defined(_WIN64)
// Only the address is used: it is the point in the trampoline where execution continues after the
// unwind.
extern "C" void QlsNativeCallResume();

// Reached when the called function, or code it called, leaves an exception unhandled: the
// code is recorded in the slot the trampoline's frame points at, and the stack is unwound to
// the trampoline, which returns 0 to DllCall.
extern "C" EXCEPTION_DISPOSITION QlsNativeCallHandler(EXCEPTION_RECORD* record, void* frame, CONTEXT* context,
                                                      void* dispatcher) {
    // The unwind started below calls handlers again with these flags set. Declining then keeps the
    // handler from starting a second unwind.
    if (record->ExceptionFlags & UnwindingFlags)
        return ExceptionContinueSearch;
    **static_cast<uint32_t**>(frame) = record->ExceptionCode;
    // On success this does not return: execution continues at the resume point with the null
    // return value in RAX, which becomes the zero result.
    RtlUnwindEx(frame, reinterpret_cast<void*>(&QlsNativeCallResume), record, nullptr, context,
                static_cast<DISPATCHER_CONTEXT*>(dispatcher)->HistoryTable);
    return ExceptionContinueSearch;
}
#else
extern "C" void QlsNativeCallResume();

// The registration record sits 20 bytes below the trampoline's frame pointer; the handlers
// registered after it are unwound, then execution resumes in the trampoline's epilogue.
extern "C" EXCEPTION_DISPOSITION QlsNativeCallHandler(EXCEPTION_RECORD* record, void* frame, CONTEXT* context,
                                                      void*) {
    if (record->ExceptionFlags & UnwindingFlags)
        return ExceptionContinueSearch;
    // With the frame pointer at its usual place, the return address is at +4 and the six
    // parameters run from +8 to +28, so +28 is exception_code, the last one. Both offsets depend
    // on the trampoline's layout and must change with it.
    uintptr_t frame_pointer = reinterpret_cast<uintptr_t>(frame) + 20;
    **reinterpret_cast<uint32_t**>(frame_pointer + 28) = record->ExceptionCode;
    // With a null target address this returns here once the later handlers are unwound, and the
    // context edits below then choose where execution goes on.
    RtlUnwind(frame, nullptr, record, nullptr);
    context->Ebp = static_cast<DWORD>(frame_pointer);
    context->Esp = static_cast<DWORD>(reinterpret_cast<uintptr_t>(frame));
    context->Eip = static_cast<DWORD>(reinterpret_cast<uintptr_t>(&QlsNativeCallResume));
    // EDX:EAX is the trampoline's 64-bit result, so both halves are cleared.
    context->Eax = 0;
    context->Edx = 0;
    return ExceptionContinueExecution;
}
#endif

void* ResolveDllFunction(const char* name, DllLoading loading, void** loaded_module, DllLookupFailure* failure) {
    if (loaded_module)
        *loaded_module = nullptr;
    // Preset for the early returns; only a failed load replaces it. It also remains after a
    // success, so callers must test the returned address and not this value.
    if (failure)
        *failure = DllLookupFailure::FunctionNotFound;
    FindStandardModules();
    if (strlen(name) > MaxDllFunctionNameLength)
        return nullptr;
    std::string text(name);
    // The last backslash separates the function, so the DLL part may itself be a path with
    // folders.
    size_t backslash = text.rfind('\\');
    if (backslash == std::string::npos) {
        for (HMODULE module : g_standard_modules)
            if (module)
                if (FARPROC found = GetProcAddress(module, name))
                    return reinterpret_cast<void*>(found);
        // A second full pass: an exact name in any standard module beats an "A" name in an earlier
        // one.
        std::string with_a = text + "A";
        for (HMODULE module : g_standard_modules)
            if (module)
                if (FARPROC found = GetProcAddress(module, with_a.c_str()))
                    return reinterpret_cast<void*>(found);
        return nullptr;
    }
    std::string dll = text.substr(0, backslash);
    std::string function = text.substr(backslash + 1);
    // A DLL that is already loaded is used without a new reference, and *loaded_module stays null
    // so that the caller does not free it.
    HMODULE module = GetModuleHandleA(dll.c_str());
    if (!module && loading == DllLoading::Allow) {
        module = LoadLibraryA(dll.c_str());
        if (!module) {
            if (failure)
                *failure = DllLookupFailure::DllNotLoaded;
            return nullptr;
        }
        if (loaded_module)
            *loaded_module = module;
    }
    if (!module)
        return nullptr;
    void* found = FindExport(module, function);
    // A library loaded just for this lookup is released again when the function is missing, so the
    // caller has something to free only on success.
    if (!found && loaded_module && *loaded_module) {
        FreeLibrary(module);
        *loaded_module = nullptr;
    }
    return found;
}

void RegisterNativeCallRoutines() {
    SetDllFunctionResolver([](const char* name) -> void* {
        return ResolveDllFunction(name, DllLoading::Never, nullptr, nullptr);
    });
}

void DllCallFunction(EvalToken& result, EvalToken* parameters[], int count) {
    ReturnEmpty(result);
    char buffer[NumberBufferSize];

    // The function: an address, or a name resolved once the arguments are known to be good.
    const EvalToken& function_token = *parameters[0];
    void* function = nullptr;
    const char* function_name = nullptr;
    switch (TokenNumberType(function_token)) {
    case IntegerNumber:
        function = reinterpret_cast<void*>(static_cast<uintptr_t>(TokenToInteger(function_token)));
        break;
    case FloatNumber: FailWith(result, "-1"); return;
    default: function_name = TokenToText(function_token, buffer); break;
    }
    std::string name_copy = function_name ? function_name : "";

    DllType return_type;
    return_type.base = DllBaseType::Int;
    CallConvention convention = CallConvention::Standard;
    int pair_count = (count - 1) / 2;
    if ((count - 1) % 2 == 1) {
        const EvalToken& given = *parameters[count - 1];
        if (given.kind == TkInteger || given.kind == TkFloat ||
            !ParseDllReturnType(TokenToText(given, buffer), &return_type, &convention)) {
            FailWith(result, "-2");
            return;
        }
    }

    std::vector<NativeArgument> arguments(static_cast<size_t>(pair_count));
    for (int i = 0; i < pair_count; ++i) {
        const EvalToken& type_token = *parameters[1 + 2 * i];
        const EvalToken& value = *parameters[2 + 2 * i];
        NativeArgument& argument = arguments[static_cast<size_t>(i)];
        if (type_token.kind == TkInteger || type_token.kind == TkFloat) {
            FailWith(result, "-2");
            return;
        }
        argument.type = ParseDllType(TokenToText(type_token, buffer));
        if (!argument.type.IsValid()) {
            FailWith(result, "-2");
            return;
        }
        if (value.kind == TkVar)
            argument.variable = value.variable->Target();
        if (argument.type.IsText()) {
            if (value.kind == TkInteger || value.kind == TkFloat) {
                FailWith(result, "-2");
                return;
            }
            char text_buffer[NumberBufferSize];
            const char* text;
            if (argument.variable && argument.variable->kind == KindOrdinary &&
                !(argument.variable->attributes & AttributeObject))
                text = argument.variable->Contents();  // its own buffer: the function may write there
            else
                text = argument.text.assign(TokenToText(value, text_buffer)).c_str();
            if (argument.type.base == DllBaseType::WStr) {
                argument.wide = SystemTextToWide(text);
                text = reinterpret_cast<const char*>(argument.wide.data());
            }
            argument.value = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(text));
            continue;
        }
        argument.value = SlotBits(argument.type, value);
    }

    HMODULE loaded = nullptr;
    if (!function) {
        DllLookupFailure failure = DllLookupFailure::None;
        function = ResolveDllFunction(name_copy.c_str(), DllLoading::Allow, reinterpret_cast<void**>(&loaded), &failure);
        if (!function) {
            FailWith(result, failure == DllLookupFailure::DllNotLoaded ? "-3" : "-4");
            return;
        }
    }

    CallOutcome outcome = Invoke(function, arguments, return_type);

    if (g_empty_string[0]) {
        g_host.exit_app(ExitCritical, MessageText(Message::EmptyBufferWritten), 0);
        return;
    }
    char error_level[32] = "0";
    if (convention == CallConvention::Standard && outcome.stack_delta != 0)
        snprintf(error_level, sizeof error_level, "A%d", static_cast<int>(outcome.stack_delta));
    else if (outcome.exception_code)
        snprintf(error_level, sizeof error_level, "0x%x", static_cast<unsigned>(outcome.exception_code));
    if (!outcome.exception_code)
        DeliverResult(result, return_type, outcome);
    for (NativeArgument& argument : arguments)
        if (argument.variable)
            WriteBack(argument);
    if (loaded)
        FreeLibrary(loaded);
    if (strcmp(error_level, "0") != 0) {
        // A failure raised inside Try leaves the result empty.
        if (SetErrorLevelText(error_level, "DllCall") != Ok) {
            if ((result.kind == TkString || result.kind == TkOperand) && result.heap_block)
                free(result.heap_block);
            ReturnEmpty(result);
        }
    } else {
        (void)SetErrorLevelText("0", "DllCall");
    }
}
