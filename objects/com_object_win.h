// ComObject, the script object that wraps a COM interface pointer, a SAFEARRAY or any other
// VARIANT value, and the conversions between script values and VARIANTs that every part of
// COM interop shares. Everything here runs on the script's thread, inside its apartment.
#pragma once

#include <windows.h>
#include <oaidl.h>

#include <cstdint>
#include <string>

#include "objects/object_base.h"

struct ComEvent;

// Flag bit 0: the object owns its value (an owned SAFEARRAY is destroyed with it). The other
// bits are the script's own (ComObjFlags).
constexpr uint16_t ComOwnsValue = 1;

class ComObject : public ObjectBase {
public:
    // Takes over one reference to an interface pointer held by the caller.
    static ComObject* FromInterface(IDispatch* dispatch, uint16_t flags = 0) {
        return new ComObject(reinterpret_cast<intptr_t>(dispatch), VT_DISPATCH, flags);
    }
    ComObject(int64_t value, VARTYPE type, uint16_t flags) : value(value), type(type), flags(flags) {}

    ResultCode Invoke(EvalToken& result, EvalToken& this_token, int flags, EvalToken* parameters[],
                      int parameter_count) override;

    IDispatch* Dispatch() const { return reinterpret_cast<IDispatch*>(static_cast<intptr_t>(value)); }
    IUnknown* Unknown() const { return reinterpret_cast<IUnknown*>(static_cast<intptr_t>(value)); }
    SAFEARRAY* Array() const { return reinterpret_cast<SAFEARRAY*>(static_cast<intptr_t>(value)); }
    bool IsArray() const { return (type & VT_ARRAY) && !(type & VT_BYREF); }
    bool IsInterface() const { return (type == VT_DISPATCH || type == VT_UNKNOWN) && value; }
    // The VARIANT that shares this object's value: nothing is copied, so it is never cleared.
    VARIANT SharedVariant() const;

    int64_t value;
    ComEvent* event_sink = nullptr;  // set by ComObjConnect
    VARTYPE type;
    uint16_t flags;

protected:
    ~ComObject() override;
};

// The ComObject a token holds (TkObject, or a variable holding one), or null.
ComObject* TokenComObject(const EvalToken& token);

// --- Conversions ---

// Whether a conversion from a VARIANT may take what it holds (interface references, arrays)
// and clear the rest, or must leave it as it is.
enum class VariantUse { Consume, Keep };

// A script value as a VARIANT. Texts become new BSTRs, which the caller clears; a ComObject
// gives its own value shared, which must not be cleared: `shared` says which.
void TokenToVariant(const EvalToken& token, VARIANT& variant, bool* shared);
// A VARIANT as a script value in `result` (a result token as Invoke receives it).
void VariantToToken(VARIANT& variant, EvalToken& result, VariantUse use);
// Assigns a VARIANT's value to a variable, keeping the VARIANT.
void AssignVariant(Variable& variable, VARIANT& variant);

// --- The COM error report ---

// Shows the error dialog for `code` (-1: no usable COM object) with the exception's details
// and the member name, while ComObjError is on; frees the exception's strings either way.
void ReportComError(HRESULT code, EXCEPINFO* exception = nullptr, const char* member = nullptr);
constexpr HRESULT NoValidComObject = -1;
extern bool g_com_errors_enabled;

// Sets A_LastError of the current thread.
void SetComLastError(HRESULT code);

// Text between the system code page and UTF-16 (the system's BSTRs).
BSTR AnsiToBstr(const char* text);
// Appends UTF-16 text converted to the system code page.
void AppendWideAsAnsi(std::string& out, const wchar_t* text, int length = -1);
