// RegisterCallback under Windows: a small block of executable machine code per callback that
// gathers the native caller's parameters and hands them, with its own record, to one common
// handler, which runs the script function (as a new pseudo-thread unless Fast) and returns
// its value to the caller.
#include <windows.h>

#include <cstring>

#include "exec/eval_value.h"
#include "exec/function_call.h"
#include "exec/object_seam.h"
#include "exec/pseudo_threads.h"
#include "exec/thread_settings.h"
#include "lib/dll_call.h"
#include "lib/string_values.h"
#include "loader/function.h"

namespace {

enum class ThreadUse : uint8_t { Fast = 0, NewThread = 1 };

#if defined(_WIN64)
// Spills the four register parameters into the caller's shadow space, so that with the stack
// parameters above it they form one array, and calls the handler with that array's address
// and the record:
//   mov [rsp+8],rcx; mov [rsp+16],rdx; mov [rsp+24],r8; mov [rsp+32],r9; lea rcx,[rsp+8];
//   mov rdx,record; mov rax,handler; sub rsp,40; call rax; add rsp,40; ret
constexpr size_t CodeSize = 56;
#else
// call next; lea eax,[esp+8]; push eax; call [cell]; pop ecx; add esp,n; jmp ecx
constexpr size_t CodeSize = 22;
#endif

#pragma pack(push, 1)
struct CallbackRecord {
    uint8_t code[CodeSize];
    uint8_t parameter_count;
    uint8_t thread_use;  // ThreadUse
#if defined(_WIN64)
    uint8_t padding[6];
#endif
    uintptr_t event_info;
    Func* function;
};
#pragma pack(pop)

uintptr_t RunCallback(const uintptr_t* stack_parameters, CallbackRecord& record) {
    Func& function = *record.function;
    bool new_thread = record.thread_use == static_cast<uint8_t>(ThreadUse::NewThread);
    InterruptedThread saved;
    uint32_t saved_event_info = 0;
    bool was_paused = false;
    if (new_thread) {
        if (!ThreadLimitAllows(function.body) ||
            !BeginEventThread(saved, StackMove::Push, 0, Uninterruptibility::Apply, function.body))
            return 0;
    } else {
        saved_event_info = g_thread->expression.event_info;
        was_paused = g_thread->paused;
        if (was_paused)
            SetThreadPaused(*g_thread, PauseState::Running);
    }
    g_thread->expression.event_info = static_cast<uint32_t>(record.event_info);

    int bound = record.parameter_count < function.parameter_count ? record.parameter_count : function.parameter_count;
    EvalToken arguments[MaxFunctionParameters + 1];
    EvalToken* parameters[MaxFunctionParameters + 1];
    for (int i = 0; i < bound; ++i) {
        arguments[i] = IntegerToken(static_cast<int64_t>(stack_parameters[i]));
        parameters[i] = &arguments[i];
    }
    int count = bound;
    if (function.is_variadic) {
        // The formal parameters the caller did not reach take their defaults (a callback's
        // parameter count is never below the minimum); the variadic one gets the address of
        // the first native parameter left unbound.
        for (; count < function.parameter_count; ++count) {
            const FuncParameter& parameter = function.parameters[count];
            switch (parameter.default_kind) {
            case DefaultInteger: arguments[count] = IntegerToken(parameter.default_value.integer); break;
            case DefaultFloat: arguments[count] = FloatToken(parameter.default_value.number); break;
            default: arguments[count] = StringToken(parameter.default_kind == DefaultString ? parameter.default_value.text : ""); break;
            }
            parameters[count] = &arguments[count];
        }
        arguments[count] = IntegerToken(static_cast<int64_t>(reinterpret_cast<uintptr_t>(stack_parameters + bound)));
        parameters[count] = &arguments[count];
        ++count;
    }
    EvalToken value{};
    ResultCode code = Ok;
    FunctionCallState state;
    uintptr_t returned = 0;
    if (CallFunction(function, value, code, parameters, count, CallKind::NativeCallback, state)) {
        returned = static_cast<uintptr_t>(TokenToInteger(value));
        if (value.kind == TkObject)
            ReleaseObjectReference(value.object);
    }
    FinishFunctionCall(state);

    if (new_thread) {
        EndEventThread(saved);
    } else {
        g_thread->expression.event_info = saved_event_info;
        if (was_paused)
            SetThreadPaused(*g_thread, PauseState::Paused);
    }
    return returned;
}

#if defined(_WIN64)
uintptr_t CallbackHandler(const uintptr_t* stack_parameters, CallbackRecord* record) {
    return RunCallback(stack_parameters, *record);
}
#else
// The code finds its record from the address its first instruction pushed.
uintptr_t __stdcall CallbackHandler(const uintptr_t* stack_parameters, uint8_t* after_first_call) {
    return RunCallback(stack_parameters, *reinterpret_cast<CallbackRecord*>(after_first_call - 5));
}
// The cell the code calls through.
uintptr_t(__stdcall* g_handler_cell)(const uintptr_t*, uint8_t*) = CallbackHandler;
#endif

void WriteCode(CallbackRecord& record, int stack_bytes) {
    uint8_t* at = record.code;
    auto put = [&at](std::initializer_list<uint8_t> bytes) {
        for (uint8_t byte : bytes)
            *at++ = byte;
    };
    auto put_word = [&at](uintptr_t word) {
        memcpy(at, &word, sizeof word);
        at += sizeof word;
    };
#if defined(_WIN64)
    (void)stack_bytes;
    put({0x48, 0x89, 0x4C, 0x24, 0x08});
    put({0x48, 0x89, 0x54, 0x24, 0x10});
    put({0x4C, 0x89, 0x44, 0x24, 0x18});
    put({0x4C, 0x89, 0x4C, 0x24, 0x20});
    put({0x48, 0x8D, 0x4C, 0x24, 0x08});
    put({0x48, 0xBA});
    put_word(reinterpret_cast<uintptr_t>(&record));
    put({0x48, 0xB8});
    put_word(reinterpret_cast<uintptr_t>(&CallbackHandler));
    put({0x48, 0x83, 0xEC, 0x28});
    put({0xFF, 0xD0});
    put({0x48, 0x83, 0xC4, 0x28});
    put({0xC3});
#else
    put({0xE8, 0x00, 0x00, 0x00, 0x00});
    put({0x8D, 0x44, 0x24, 0x08});
    put({0x50});
    put({0xFF, 0x15});
    put_word(reinterpret_cast<uintptr_t>(&g_handler_cell));
    put({0x59});
    put({0x83, 0xC4, static_cast<uint8_t>(stack_bytes)});
    put({0xFF, 0xE1});
#endif
}

bool HasByRefParameter(const Func& function) {
    for (int i = 0; i < function.parameter_count; ++i)
        if (function.parameters[i].is_by_ref)
            return true;
    return false;
}

}  // namespace

void RegisterCallbackFunction(EvalToken& result, EvalToken* parameters[], int count) {
    ReturnEmpty(result);
    char buffer[NumberBufferSize];
    Func* function = LookupFunction(TokenToText(*parameters[0], buffer));
    if (!function || function->is_built_in)
        return;
    const char* options = count > 1 ? TokenToText(*parameters[1], buffer) : "";
    bool cdecl_convention = strpbrk(options, "Cc") != nullptr;
    bool fast = strpbrk(options, "Ff") != nullptr;

    int parameter_count = function->minimum_parameters;
    if (count > 2) {
        char count_buffer[NumberBufferSize];
        if (*TokenToText(*parameters[2], count_buffer)) {
            int64_t given = TokenToInteger(*parameters[2]);
            if (given < function->minimum_parameters ||
                (given > function->parameter_count && !function->is_variadic) || given > 255)
                return;
            parameter_count = static_cast<int>(given);
        }
    }
    if (!cdecl_convention && parameter_count >= 32)
        return;
    if (HasByRefParameter(*function))
        return;

    auto* record = static_cast<CallbackRecord*>(GlobalAlloc(GMEM_FIXED, sizeof(CallbackRecord)));
    if (!record)
        return;
    DWORD old_protection;
    VirtualProtect(record, sizeof(CallbackRecord), PAGE_EXECUTE_READWRITE, &old_protection);
    WriteCode(*record, cdecl_convention ? 0 : 4 * parameter_count);
    record->parameter_count = static_cast<uint8_t>(parameter_count);
    record->thread_use = static_cast<uint8_t>(fast ? ThreadUse::Fast : ThreadUse::NewThread);
    record->event_info = count > 3 ? static_cast<uintptr_t>(TokenToInteger(*parameters[3]))
                                   : reinterpret_cast<uintptr_t>(record);
    record->function = function;
    FlushInstructionCache(GetCurrentProcess(), record, sizeof(CallbackRecord));
    result = IntegerToken(static_cast<int64_t>(reinterpret_cast<uintptr_t>(record)));
}
