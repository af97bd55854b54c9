// Calling native code under Windows: DllCall, RegisterCallback and the lookup of exported
// functions by name.
#pragma once

struct EvalToken;

// DllCall(Function [, Type1, Arg1, ..., ReturnType])
void DllCallFunction(EvalToken& result, EvalToken* parameters[], int parameter_count);
// RegisterCallback(FunctionName [, Options, ParamCount, EventInfo])
void RegisterCallbackFunction(EvalToken& result, EvalToken* parameters[], int parameter_count);

// Why a function name could not be resolved.
enum class DllLookupFailure { None, DllNotLoaded, FunctionNotFound };
enum class DllLoading { Allow, Never };

// The address of `name` ("Function" among the standard modules, or "Dll\Function"; the name
// with "A" appended is tried when the name itself is not exported), or null. With loading
// allowed a DLL that is not loaded yet is loaded, and returned in *loaded_module for the
// caller to free after the call.
void* ResolveDllFunction(const char* name, DllLoading loading, void** loaded_module, DllLookupFailure* failure);

// Installs the expression compiler's seam through which quoted names found at load are called
// through their address. The native host installs nothing.
void RegisterNativeCallRoutines();
