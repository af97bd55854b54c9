// Delivering a COM object's events to script functions: the event interface is found through
// the object's type library, a sink is advised on its connection point, and each event calls
// the function named by the prefix and the event's name, or a method of a handler object.
#include "objects/com_event_win.h"

#include <olectl.h>

#include <cstdio>
#include <string>
#include <vector>

#include "exec/eval_value.h"
#include "exec/function_call.h"
#include "loader/function.h"
#include "objects/object.h"

struct ComEvent final : IDispatch {
    ComEvent(ComObject& owner, ITypeInfo* type_info, const IID& event_iid)
        : owner(&owner), type_info(type_info), event_iid(event_iid) {}
    ComEvent(const ComEvent&) = delete;
    ComEvent& operator=(const ComEvent&) = delete;

    STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
        if (iid == event_iid || iid == IID_IDispatch || iid == IID_IUnknown) {
            AddRef();
            *out = this;
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++reference_count; }
    STDMETHODIMP_(ULONG) Release() override {
        if (--reference_count)
            return reference_count;
        type_info->Release();
        if (handler)
            handler->Release();
        delete this;
        return 0;
    }
    STDMETHODIMP GetTypeInfoCount(UINT* count) override {
        *count = 0;
        return S_OK;
    }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo** out) override {
        *out = nullptr;
        return E_NOTIMPL;
    }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
        return type_info->GetIDsOfNames(names, count, ids);
    }
    STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* call, VARIANT* answer, EXCEPINFO*, UINT*) override;

    // Connects (Advise) or disconnects (Unadvise) on the owner's connection point.
    HRESULT Advise();
    HRESULT Unadvise();

    ULONG reference_count = 1;
    DWORD cookie = 0;
    ComObject* owner;  // not counted; null once the owner died
    ITypeInfo* type_info;
    IID event_iid;
    IObject* handler = nullptr;
    std::string prefix;  // at most 63 characters
};

namespace {

constexpr size_t MaxPrefixLength = 63;
constexpr UINT MaxEventArguments = 253;

HRESULT FindConnectionPoint(ComObject& owner, const IID& iid, IConnectionPoint** point) {
    IConnectionPointContainer* container = nullptr;
    HRESULT code = owner.Dispatch()->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container));
    if (FAILED(code))
        return code;
    code = container->FindConnectionPoint(iid, point);
    container->Release();
    return code;
}

// The source interface of the coclass whose default interface is the object's own.
ComEvent* CreateSink(ComObject& owner) {
    ITypeInfo* object_info = nullptr;
    if (FAILED(owner.Dispatch()->GetTypeInfo(0, LOCALE_USER_DEFAULT, &object_info)) || !object_info)
        return nullptr;
    IID object_iid{};
    TYPEATTR* attributes = nullptr;
    ITypeLib* library = nullptr;
    UINT index = 0;
    bool ready = SUCCEEDED(object_info->GetTypeAttr(&attributes));
    if (ready) {
        object_iid = attributes->guid;
        object_info->ReleaseTypeAttr(attributes);
        ready = SUCCEEDED(object_info->GetContainingTypeLib(&library, &index));
    }
    object_info->Release();
    if (!ready)
        return nullptr;

    ComEvent* sink = nullptr;
    UINT count = library->GetTypeInfoCount();
    for (UINT i = 0; i < count && !sink; ++i) {
        TYPEKIND kind;
        if (FAILED(library->GetTypeInfoType(i, &kind)) || kind != TKIND_COCLASS)
            continue;
        ITypeInfo* coclass = nullptr;
        if (FAILED(library->GetTypeInfo(i, &coclass)))
            continue;
        TYPEATTR* coclass_attributes = nullptr;
        if (SUCCEEDED(coclass->GetTypeAttr(&coclass_attributes))) {
            WORD implemented = coclass_attributes->cImplTypes;
            coclass->ReleaseTypeAttr(coclass_attributes);
            bool marks_object = false;
            for (WORD j = 0; j < implemented && !marks_object; ++j) {
                INT flags = 0;
                HREFTYPE reference;
                ITypeInfo* interface_info = nullptr;
                if (FAILED(coclass->GetImplTypeFlags(j, &flags)) || flags != IMPLTYPEFLAG_FDEFAULT ||
                    FAILED(coclass->GetRefTypeOfImplType(j, &reference)) ||
                    FAILED(coclass->GetRefTypeInfo(reference, &interface_info)))
                    continue;
                TYPEATTR* interface_attributes = nullptr;
                if (SUCCEEDED(interface_info->GetTypeAttr(&interface_attributes))) {
                    marks_object = IsEqualIID(interface_attributes->guid, object_iid);
                    interface_info->ReleaseTypeAttr(interface_attributes);
                }
                interface_info->Release();
            }
            for (WORD j = 0; marks_object && j < implemented && !sink; ++j) {
                INT flags = 0;
                HREFTYPE reference;
                ITypeInfo* source_info = nullptr;
                if (FAILED(coclass->GetImplTypeFlags(j, &flags)) ||
                    flags != (IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE) ||
                    FAILED(coclass->GetRefTypeOfImplType(j, &reference)) ||
                    FAILED(coclass->GetRefTypeInfo(reference, &source_info)))
                    continue;
                TYPEATTR* source_attributes = nullptr;
                if (SUCCEEDED(source_info->GetTypeAttr(&source_attributes))) {
                    IID source_iid = source_attributes->guid;
                    source_info->ReleaseTypeAttr(source_attributes);
                    sink = new ComEvent(owner, source_info, source_iid);  // takes the type info's reference
                } else {
                    source_info->Release();
                }
            }
            if (marks_object) {
                coclass->Release();
                break;
            }
        }
        coclass->Release();
    }
    library->Release();
    return sink;
}

}  // namespace

HRESULT ComEvent::Advise() {
    IConnectionPoint* point = nullptr;
    HRESULT code = FindConnectionPoint(*owner, event_iid, &point);
    if (SUCCEEDED(code)) {
        code = point->Advise(this, &cookie);
        point->Release();
    }
    return code;
}

HRESULT ComEvent::Unadvise() {
    IConnectionPoint* point = nullptr;
    HRESULT code = FindConnectionPoint(*owner, event_iid, &point);
    if (SUCCEEDED(code)) {
        code = point->Unadvise(cookie);
        point->Release();
        if (SUCCEEDED(code))
            cookie = 0;
    }
    return code;
}

STDMETHODIMP ComEvent::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* call, VARIANT* answer, EXCEPINFO*, UINT*) {
    if (!owner)
        return DISP_E_MEMBERNOTFOUND;
    BSTR member = nullptr;
    UINT names = 0;
    if (FAILED(type_info->GetNames(id, &member, 1, &names)) || names == 0)
        return DISP_E_MEMBERNOTFOUND;
    std::string function_name = prefix;
    AppendWideAsAnsi(function_name, member);
    SysFreeString(member);
    if (function_name.size() > 255)
        function_name.resize(255);

    // The arguments in script order (the last array entry first), then the owner. The owner
    // and the sink are held for the call: the handler may drop the script's last reference.
    ComObject& event_owner = *owner;
    event_owner.AddRef();
    AddRef();
    UINT count = call ? call->cArgs : 0;
    if (count > MaxEventArguments)
        count = MaxEventArguments;
    std::vector<std::vector<char>> scratches(count + 2, std::vector<char>(ResultScratchSize));
    std::vector<EvalToken> values(count + 2);
    std::vector<EvalToken*> parameters;
    values[0] = StringToken("");
    for (UINT i = 0; i < count; ++i) {
        VARIANT* argument = &call->rgvarg[call->cArgs - 1 - i];
        if (argument->vt == (VT_BYREF | VT_VARIANT))
            argument = argument->pvarVal;
        EvalToken& value = values[i + 1];
        value = EmptyResult(scratches[i + 1].data());
        VariantToToken(*argument, value, VariantUse::Keep);
    }
    EvalToken& owner_token = values[count + 1];
    owner_token.kind = TkObject;
    owner_token.object = &event_owner;

    char result_scratch[ResultScratchSize];
    EvalToken returned = EmptyResult(result_scratch);
    HRESULT code = S_OK;
    if (handler) {
        values[0] = StringToken(function_name.c_str() + prefix.size());
        for (UINT i = 0; i < count + 2; ++i)
            parameters.push_back(&values[i]);
        EvalToken this_token{};
        this_token.kind = TkObject;
        this_token.object = handler;
        IObject* held_handler = handler;
        held_handler->AddRef();
        ResultCode outcome = held_handler->Invoke(returned, this_token, InvokeCall, parameters.data(),
                                                  static_cast<int>(parameters.size()));
        held_handler->Release();
        if (outcome == CondFalse)
            code = DISP_E_MEMBERNOTFOUND;
    } else if (Func* function = LookupFunction(function_name.c_str())) {
        for (UINT i = 1; i < count + 2; ++i)
            parameters.push_back(&values[i]);
        ResultCode outcome = Ok;
        FunctionCallState state;
        if (!CallFunction(*function, returned, outcome, parameters.data(), static_cast<int>(parameters.size()),
                          CallKind::Plain, state))
            code = DISP_E_MEMBERNOTFOUND;
        else if (answer) {
            bool shared = false;
            TokenToVariant(returned, *answer, &shared);
            if (shared && (answer->vt == VT_DISPATCH || answer->vt == VT_UNKNOWN) && answer->punkVal)
                answer->punkVal->AddRef();
        }
        // The value may point into the function's locals: it was converted before they go.
        FinishFunctionCall(state);
        answer = nullptr;
    } else {
        code = DISP_E_MEMBERNOTFOUND;
    }
    if (answer && code == S_OK) {
        bool shared = false;
        TokenToVariant(returned, *answer, &shared);
        if (shared && (answer->vt == VT_DISPATCH || answer->vt == VT_UNKNOWN) && answer->punkVal)
            answer->punkVal->AddRef();
    }
    ReleaseResult(returned, result_scratch);
    for (UINT i = 1; i <= count; ++i)
        ReleaseResult(values[i], scratches[i].data());
    Release();
    event_owner.Release();
    return code;
}

void ComObjConnectFunction(EvalToken& result, EvalToken* parameters[], int count) {
    result.kind = TkString;
    result.text = const_cast<char*>("");
    ComObject* object = TokenComObject(*parameters[0]);
    if (!object) {
        ReportComError(NoValidComObject);
        return;
    }
    if (!object->event_sink && object->type == VT_DISPATCH && object->value)
        object->event_sink = CreateSink(*object);
    ComEvent* sink = object->event_sink;
    if (!sink) {
        ReportComError(NoValidComObject);
        return;
    }
    if (count > 1) {
        IObject* handler = TokenObject(*parameters[1]);
        std::string prefix;
        if (!handler && parameters[1]->kind != TkInteger && parameters[1]->kind != TkFloat) {
            char buffer[NumberBufferSize];
            prefix = TokenToText(*parameters[1], buffer);
        }
        if (!sink->cookie) {
            HRESULT code = sink->Advise();
            if (FAILED(code)) {
                ReportComError(code);
                return;
            }
        }
        if (sink->handler)
            sink->handler->Release();
        if (handler)
            handler->AddRef();
        sink->handler = handler;
        // A longer prefix could not name a function within the name limit anyway.
        sink->prefix = prefix.substr(0, MaxPrefixLength);
        return;
    }
    if (sink->cookie) {
        HRESULT code = sink->Unadvise();
        if (FAILED(code))
            ReportComError(code);
    }
    if (sink->handler)
        sink->handler->Release();
    sink->handler = nullptr;
    sink->prefix.clear();
}

void ReleaseEventSink(ComObject& owner) {
    ComEvent* sink = owner.event_sink;
    if (sink->cookie)
        (void)sink->Unadvise();
    sink->owner = nullptr;
    owner.event_sink = nullptr;
    sink->Release();
}
