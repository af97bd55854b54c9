// The ComObj built-in functions (creating, finding, wrapping and inspecting COM values), the
// COM error report, and OLE's life from start-up to exit.
#include <windows.h>
#include <objbase.h>
#include <servprov.h>

#include <cstdio>
#include <string>

#include "exec/eval_value.h"
#include "exec/error_reporting.h"
#include "exec/messages.h"
#include "exec/thread_settings.h"
#include "loader/ascii_text.h"
#include "loader/script_model.h"
#include "objects/com_event_win.h"
#include "objects/com_functions.h"
#include "objects/com_object_win.h"
#include "objects/com_registration.h"

bool g_com_errors_enabled = true;

namespace {

// OLE is initialised once for the whole program, as a single-threaded apartment, and
// uninitialised by the teardown at exit.
class OleSession {
public:
    OleSession() : initialized_(SUCCEEDED(OleInitialize(nullptr))) {}
    OleSession(const OleSession&) = delete;
    OleSession& operator=(const OleSession&) = delete;
    ~OleSession() {
        if (initialized_)
            OleUninitialize();
    }

private:
    bool initialized_;
};

// The result token arrives carrying the function's name; these functions start from the
// empty string.
void StartEmpty(EvalToken& result) {
    result.kind = TkString;
    result.text = const_cast<char*>("");
}

std::string ParameterText(const EvalToken& token) {
    char buffer[NumberBufferSize];
    return TokenToText(token, buffer);
}

// CLSIDs, ProgIDs and IIDs, in braces or by name.
HRESULT ParseInterfaceName(const EvalToken& token, GUID* guid) {
    BSTR wide = AnsiToBstr(ParameterText(token).c_str());
    HRESULT code = CLSIDFromString(wide, guid);
    SysFreeString(wide);
    return code;
}

// A parameter that counts as a number: an integer or float, a numeric literal, or a variable
// holding a number. Quoted text never does.
bool IsNumberParameter(const EvalToken& token) {
    if (token.kind == TkString || TokenObject(token))
        return false;
    return TokenNumberType(token) != NotNumber;
}

void SetGuidText(EvalToken& result, const GUID& guid) {
    wchar_t wide[40];
    int length = StringFromGUID2(guid, wide, 40);
    if (length <= 1)
        return;
    std::string text;
    AppendWideAsAnsi(text, wide, length - 1);
    SetResultText(result, text.data(), text.size());
}

// ComObjType(ComObject [, Info])
void TypeOf(ComObject& object, EvalToken& result, EvalToken* parameters[], int count) {
    if (count < 2) {
        SetResultInteger(result, object.type);
        return;
    }
    std::string info = ParameterText(*parameters[1]);
    bool name = AsciiEqualIgnoringCase(info.c_str(), "Name");
    bool iid = AsciiEqualIgnoringCase(info.c_str(), "IID");
    if ((!name && !iid) || object.type != VT_DISPATCH || !object.value)
        return;
    ITypeInfo* type_info = nullptr;
    if (FAILED(object.Dispatch()->GetTypeInfo(0, LOCALE_USER_DEFAULT, &type_info)) || !type_info)
        return;
    if (name) {
        BSTR type_name = nullptr;
        if (SUCCEEDED(type_info->GetDocumentation(MEMBERID_NIL, &type_name, nullptr, nullptr, nullptr))) {
            std::string text;
            AppendWideAsAnsi(text, type_name);
            SysFreeString(type_name);
            SetResultText(result, text.data(), text.size());
        }
    } else {
        TYPEATTR* attributes = nullptr;
        if (SUCCEEDED(type_info->GetTypeAttr(&attributes))) {
            SetGuidText(result, attributes->guid);
            type_info->ReleaseTypeAttr(attributes);
        }
    }
    type_info->Release();
}

}  // namespace

void ComObjCreateFunction(EvalToken& result, EvalToken* parameters[], int count) {
    StartEmpty(result);
    CLSID clsid;
    HRESULT code = ParseInterfaceName(*parameters[0], &clsid);
    IID iid = IID_IDispatch;
    if (SUCCEEDED(code) && count > 1)
        code = ParseInterfaceName(*parameters[1], &iid);
    void* pointer = nullptr;
    if (SUCCEEDED(code))
        code = CoCreateInstance(clsid, nullptr, CLSCTX_SERVER, iid, &pointer);
    if (FAILED(code) || !pointer) {
        ReportComError(code);
        return;
    }
    if (count > 1)
        SetResultInteger(result, reinterpret_cast<intptr_t>(pointer));
    else
        SetResultObject(result, ComObject::FromInterface(static_cast<IDispatch*>(pointer)));
}

void ComObjGetFunction(EvalToken& result, EvalToken* parameters[], int) {
    StartEmpty(result);
    BSTR name = AnsiToBstr(ParameterText(*parameters[0]).c_str());
    IDispatch* dispatch = nullptr;
    HRESULT code = CoGetObject(name, nullptr, IID_IDispatch, reinterpret_cast<void**>(&dispatch));
    SysFreeString(name);
    if (FAILED(code) || !dispatch) {
        ReportComError(code);
        return;
    }
    SetResultObject(result, ComObject::FromInterface(dispatch));
}

void ComObjErrorFunction(EvalToken& result, EvalToken* parameters[], int count) {
    SetResultInteger(result, g_com_errors_enabled ? 1 : 0);
    if (count > 0 && IsNumberParameter(*parameters[0]))
        g_com_errors_enabled = TokenToInteger(*parameters[0]) != 0;
}

void ComObjTypeFunction(EvalToken& result, EvalToken* parameters[], int count) {
    StartEmpty(result);
    if (ComObject* object = TokenComObject(*parameters[0]))
        TypeOf(*object, result, parameters, count);
}

void ComObjValueFunction(EvalToken& result, EvalToken* parameters[], int) {
    StartEmpty(result);
    if (ComObject* object = TokenComObject(*parameters[0]))
        SetResultInteger(result, object->value);
}

void ComObjFlagsFunction(EvalToken& result, EvalToken* parameters[], int count) {
    StartEmpty(result);
    ComObject* object = TokenComObject(*parameters[0]);
    if (!object)
        return;
    if (count > 2) {
        auto mask = static_cast<uint16_t>(TokenToInteger(*parameters[2]));
        auto flags = static_cast<uint16_t>(TokenToInteger(*parameters[1]));
        object->flags = static_cast<uint16_t>((object->flags & ~mask) | (flags & mask));
    } else if (count > 1) {
        int64_t flags = TokenToInteger(*parameters[1]);
        if (flags >= 0)
            object->flags = static_cast<uint16_t>(object->flags | flags);
        else
            object->flags = static_cast<uint16_t>(object->flags & ~static_cast<uint16_t>(-flags));
    }
    SetResultInteger(result, object->flags);
}

void ComObjArrayFunction(EvalToken& result, EvalToken* parameters[], int count) {
    StartEmpty(result);
    auto type = static_cast<VARTYPE>(TokenToInteger(*parameters[0]));
    SAFEARRAYBOUND bounds[8];
    UINT dimensions = 0;
    for (int i = 1; i < count && dimensions < 8; ++i, ++dimensions) {
        bounds[dimensions].cElements = static_cast<ULONG>(TokenToInteger(*parameters[i]));
        bounds[dimensions].lLbound = 0;
    }
    SAFEARRAY* array = SafeArrayCreate(type, dimensions, bounds);
    if (!array)
        return;
    SetResultObject(result, new ComObject(reinterpret_cast<intptr_t>(array), static_cast<VARTYPE>(type | VT_ARRAY),
                                          ComOwnsValue));
}

void ComObjQueryFunction(EvalToken& result, EvalToken* parameters[], int count) {
    SetResultInteger(result, 0);
    IUnknown* unknown = nullptr;
    if (ComObject* object = TokenComObject(*parameters[0])) {
        if (object->IsInterface())
            unknown = object->Unknown();
    } else {
        unknown = reinterpret_cast<IUnknown*>(static_cast<intptr_t>(TokenToInteger(*parameters[0])));
    }
    if (reinterpret_cast<uintptr_t>(unknown) < 0x10000) {
        SetComLastError(E_INVALIDARG);
        ReportComError(NoValidComObject);
        return;
    }
    GUID iid;
    HRESULT code = ParseInterfaceName(*parameters[count - 1], &iid);
    void* pointer = nullptr;
    if (SUCCEEDED(code)) {
        if (count > 2) {
            GUID service;
            code = ParseInterfaceName(*parameters[1], &service);
            IServiceProvider* provider = nullptr;
            if (SUCCEEDED(code))
                code = unknown->QueryInterface(IID_IServiceProvider, reinterpret_cast<void**>(&provider));
            if (SUCCEEDED(code)) {
                code = provider->QueryService(service, iid, &pointer);
                provider->Release();
            }
        } else {
            code = unknown->QueryInterface(iid, &pointer);
        }
    }
    SetComLastError(code);
    if (SUCCEEDED(code))
        SetResultInteger(result, reinterpret_cast<intptr_t>(pointer));
}

// Every other ComObj name: chosen by the parameters.
void GeneralComFunction(EvalToken& result, EvalToken* parameters[], int count) {
    const char* name = result.function_name;
    StartEmpty(result);
    if (count == 0) {
        SetResultObject(result, new ComObject(static_cast<int32_t>(DISP_E_PARAMNOTFOUND), VT_ERROR, 0));
        return;
    }
    if (ComObject* object = TokenComObject(*parameters[0])) {
        if (count == 1) {
            if (object->type == VT_DISPATCH) {
                if (object->value)
                    object->Dispatch()->AddRef();
                SetResultInteger(result, object->value);
            }
            return;
        }
        if (name && strlen(name) >= 7 && (name[6] == 'V' || name[6] == 'v'))
            SetResultInteger(result, object->value);
        else
            TypeOf(*object, result, parameters, count);
        return;
    }
    if (count == 1 && !IsNumberParameter(*parameters[0])) {
        CLSID clsid;
        HRESULT code = ParseInterfaceName(*parameters[0], &clsid);
        IUnknown* unknown = nullptr;
        if (SUCCEEDED(code))
            code = GetActiveObject(clsid, nullptr, &unknown);
        IDispatch* dispatch = nullptr;
        if (SUCCEEDED(code)) {
            code = unknown->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch));
            unknown->Release();
        }
        if (FAILED(code) || !dispatch) {
            ReportComError(code);
            return;
        }
        SetResultObject(result, ComObject::FromInterface(dispatch));
        return;
    }
    if (count == 1) {
        auto* unknown = reinterpret_cast<IUnknown*>(static_cast<intptr_t>(TokenToInteger(*parameters[0])));
        IDispatch* dispatch = nullptr;
        if (unknown && SUCCEEDED(unknown->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch))) &&
            dispatch) {
            SetResultObject(result, ComObject::FromInterface(dispatch, ComOwnsValue));
            return;
        }
        if (unknown)
            unknown->AddRef();
        SetResultObject(result, ComObject::FromInterface(reinterpret_cast<IDispatch*>(unknown)));
        return;
    }
    // VarType, Value [, Flags]
    auto type = static_cast<VARTYPE>(TokenToInteger(*parameters[0]));
    auto flags = static_cast<uint16_t>(count > 2 ? TokenToInteger(*parameters[2]) : 0);
    int64_t value = TokenToInteger(*parameters[1]);
    if ((type == VT_DISPATCH || type == VT_UNKNOWN) && value && !(flags & ComOwnsValue))
        reinterpret_cast<IUnknown*>(static_cast<intptr_t>(value))->AddRef();
    SetResultObject(result, new ComObject(value, type, flags));
}

void SetComLastError(HRESULT code) { g_thread->last_error = static_cast<uint32_t>(code); }

void ReportComError(HRESULT code, EXCEPINFO* exception, const char* member) {
    if (exception && code == DISP_E_EXCEPTION) {
        if (exception->pfnDeferredFillIn)
            exception->pfnDeferredFillIn(exception);
        code = exception->wCode ? static_cast<HRESULT>(exception->wCode + 0x80040200u) : exception->scode;
    }
    if (g_com_errors_enabled) {
        std::string message;
        if (code == NoValidComObject) {
            message = MessageText(Message::NoValidComObject);
        } else {
            char head[32];
            snprintf(head, sizeof head, MessageText(Message::CodeAndText), static_cast<unsigned>(code));
            message = head;
            char* system_text = nullptr;
            if (FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_ALLOCATE_BUFFER,
                               nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<char*>(&system_text), 0, nullptr)) {
                std::string text = system_text;
                LocalFree(system_text);
                // The system ends its texts with a line break, which the dialog does not need.
                while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
                    text.pop_back();
                message += text;
            }
            if (exception) {
                std::string source, description, help_file;
                AppendWideAsAnsi(source, exception->bstrSource);
                AppendWideAsAnsi(description, exception->bstrDescription);
                AppendWideAsAnsi(help_file, exception->bstrHelpFile);
                char details[3072];
                snprintf(details, sizeof details, MessageText(Message::ExceptionDetails), source.c_str(), description.c_str(), help_file.c_str(),
                         static_cast<int>(exception->dwHelpContext));
                message += details;
            }
        }
        if (message.size() > 4095)
            message.resize(4095);
        if (g_script.current_line)
            (void)ReportError(g_script.current_line, message.c_str(), Severity::Continuable, member);
    }
    if (exception) {
        SysFreeString(exception->bstrSource);
        SysFreeString(exception->bstrDescription);
        SysFreeString(exception->bstrHelpFile);
        exception->bstrSource = exception->bstrDescription = exception->bstrHelpFile = nullptr;
    }
}

void RegisterComRoutines() { static OleSession ole; }
