// A small in-process COM server for the event tests: EventSource fires the events of its
// source interface on request, answers a by-reference argument and a property that takes an
// object by reference, and counts what it holds so that a test can see every reference
// released exactly once. Its counters are exported for DllCall.
#include <windows.h>
#include <ocidl.h>
#include <olectl.h>

#include <vector>

namespace {

// Gives out COM objects that raise events at a caller's request. DllGetClassObject passes requests
// to one static factory, whose CreateInstance makes an EventSource. A client subscribes through
// FindConnectionPoint and Advise, then calls members by name through GetIDsOfNames and Invoke, and
// the firing members reach the sinks through FireEvent. The last Release runs Retire, which lets
// go of everything held but leaves the object's memory in place. The global counters are shared by
// all the objects and outlive them.
const CLSID EventSourceClass = {0x6A1F3C23, 0x5B7E, 0x4C1D, {0x9E, 0x52, 0x0F, 0x4B, 0x8D, 0x2A, 0x7E, 0x10}};
const IID EventSourceInterface = {0x6A1F3C22, 0x5B7E, 0x4C1D, {0x9E, 0x52, 0x0F, 0x4B, 0x8D, 0x2A, 0x7E, 0x10}};
const IID EventInterface = {0x6A1F3C21, 0x5B7E, 0x4C1D, {0x9E, 0x52, 0x0F, 0x4B, 0x8D, 0x2A, 0x7E, 0x10}};

// GetIDsOfNames hands these ids out and Invoke switches on them, so a new member needs an entry in
// both.
enum : DISPID {
    IdFire = 1,
    IdFireAsk = 2,
    IdFireUnhandled = 3,
    IdConnections = 4,
    IdBump = 5,
    IdChild = 6,
    IdAssignments = 7,
    IdFail = 8,
};
// A separate set of numbers, sent outward to sinks: 1 means Fire when a client calls this object
// and EventChanged when this object calls a sink.
enum : DISPID { EventChanged = 1, EventAsk = 2, EventUnhandled = 3 };

// Set by DllMain. A null module would make GetModuleFileNameW name the running program instead of
// this DLL.
HMODULE g_module = nullptr;
LONG g_live_sources = 0;
LONG g_held_sinks = 0;
LONG g_bad_releases = 0;
// Written by Unadvise alone; -1 means that no sink has been removed that way yet.
LONG g_last_sink_count = -1;

// Reads the type library embedded in this DLL's own file; REGKIND_NONE keeps the load from
// registering it. The caller owns the returned reference. Null is a valid outcome, which
// GetTypeInfoCount then reports as 0.
ITypeInfo* LoadSourceTypeInfo() {
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(g_module, path, MAX_PATH);
    ITypeLib* library = nullptr;
    if (FAILED(LoadTypeLibEx(path, REGKIND_NONE, &library)))
        return nullptr;
    ITypeInfo* info = nullptr;
    library->GetTypeInfoOfGuid(EventSourceInterface, &info);
    library->Release();
    return info;
}

// Arguments arrive in reverse order, so index 0 is the last one written: for Fire("a", 5), index 0
// gives 5 and index 1 gives "a". The value is stored only on success.
HRESULT LongArgument(DISPPARAMS* call, UINT index_from_end, LONG* value) {
    if (!call || call->cArgs <= index_from_end)
        return DISP_E_BADPARAMCOUNT;
    VARIANT converted;
    VariantInit(&converted);
    // Converts rather than checks the type, so the string "12" is accepted as 12. The VT_I4 result
    // owns nothing and needs no VariantClear.
    HRESULT code = VariantChangeType(&converted, &call->rgvarg[index_from_end], 0, VT_I4);
    if (SUCCEEDED(code))
        *value = converted.lVal;
    return code;
}

// The container and its single connection point are the same object, so all the interfaces share
// one reference count and any pointer to one of them keeps the whole object alive.
class EventSource final : public IDispatch, public IConnectionPointContainer, public IConnectionPoint {
public:
    EventSource() : type_info_(LoadSourceTypeInfo()) { InterlockedIncrement(&g_live_sources); }
    EventSource(const EventSource&) = delete;
    EventSource& operator=(const EventSource&) = delete;

    // --- IUnknown ---
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
        // The casts matter because each base has its own address within the object. IUnknown must
        // always give the same pointer, since COM clients compare it to tell whether two objects
        // are one.
        if (iid == IID_IUnknown || iid == IID_IDispatch || iid == EventSourceInterface)
            *out = static_cast<IDispatch*>(this);
        else if (iid == IID_IConnectionPointContainer)
            *out = static_cast<IConnectionPointContainer*>(this);
        else if (iid == IID_IConnectionPoint)
            *out = static_cast<IConnectionPoint*>(this);
        else {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++references_; }
    // The memory is never freed: a release after the last one is counted, not a crash.
    STDMETHODIMP_(ULONG) Release() override {
        if (references_ == 0) {
            InterlockedIncrement(&g_bad_releases);
            return 0;
        }
        // Retire runs on the step from 1 to 0; a further Release finds 0 and is counted above
        // instead.
        if (--references_ == 0)
            Retire();
        return references_;
    }

    // --- IDispatch ---
    STDMETHODIMP GetTypeInfoCount(UINT* count) override {
        *count = type_info_ ? 1 : 0;
        return S_OK;
    }
    STDMETHODIMP GetTypeInfo(UINT index, LCID, ITypeInfo** out) override {
        *out = nullptr;
        if (index != 0 || !type_info_)
            return DISP_E_BADINDEX;
        type_info_->AddRef();
        *out = type_info_;
        return S_OK;
    }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
        static const struct {
            const wchar_t* name;
            DISPID id;
        } Members[] = {{L"Fire", IdFire}, {L"FireAsk", IdFireAsk}, {L"FireUnhandled", IdFireUnhandled},
                       {L"Connections", IdConnections}, {L"Bump", IdBump}, {L"Child", IdChild},
                       {L"Assignments", IdAssignments}, {L"Fail", IdFail}};
        // A count above 1 would mean argument names after the member name, and named arguments are
        // not supported.
        if (count != 1)
            return DISP_E_UNKNOWNNAME;
        for (const auto& member : Members) {
            if (_wcsicmp(names[0], member.name) == 0) {
                *ids = member.id;
                return S_OK;
            }
        }
        *ids = DISPID_UNKNOWN;
        return DISP_E_UNKNOWNNAME;
    }
    STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* call, VARIANT* result, EXCEPINFO*,
                        UINT*) override;

    // --- IConnectionPointContainer ---
    STDMETHODIMP EnumConnectionPoints(IEnumConnectionPoints** out) override {
        *out = nullptr;
        return E_NOTIMPL;
    }
    // The pointer returned carries its own reference, which the client must release apart from the
    // one it used to get here.
    STDMETHODIMP FindConnectionPoint(REFIID iid, IConnectionPoint** out) override {
        *out = nullptr;
        if (iid != EventInterface)
            return CONNECT_E_NOCONNECTION;
        AddRef();
        *out = this;
        return S_OK;
    }

    // --- IConnectionPoint ---
    STDMETHODIMP GetConnectionInterface(IID* iid) override {
        *iid = EventInterface;
        return S_OK;
    }
    STDMETHODIMP GetConnectionPointContainer(IConnectionPointContainer** out) override {
        AddRef();
        *out = this;
        return S_OK;
    }
    STDMETHODIMP Advise(IUnknown* sink, DWORD* cookie) override {
        IDispatch* dispatch = nullptr;
        // The sink must answer to the event interface itself. The reference that QueryInterface
        // returns is the one kept in sinks_, so no AddRef follows.
        if (!sink || FAILED(sink->QueryInterface(EventInterface, reinterpret_cast<void**>(&dispatch))))
            return CONNECT_E_CANNOTCONNECT;
        sinks_.push_back(dispatch);
        InterlockedIncrement(&g_held_sinks);
        *cookie = static_cast<DWORD>(sinks_.size());
        return S_OK;
    }
    STDMETHODIMP Unadvise(DWORD cookie) override {
        // Cookies start at 1, which leaves 0 invalid. A second Unadvise with the same cookie finds
        // an empty slot and fails.
        if (cookie == 0 || cookie > sinks_.size() || !sinks_[cookie - 1])
            return CONNECT_E_NOCONNECTION;
        IDispatch* sink = sinks_[cookie - 1];
        // The slot is emptied, not erased, because erasing would shift the later cookies: after
        // cookie 2 is removed, cookie 3 must still mean index 2.
        sinks_[cookie - 1] = nullptr;
        InterlockedDecrement(&g_held_sinks);
        g_last_sink_count = static_cast<LONG>(sink->Release());
        return S_OK;
    }
    STDMETHODIMP EnumConnections(IEnumConnections** out) override {
        *out = nullptr;
        return E_NOTIMPL;
    }

private:
    ~EventSource() = default;

    // Stands in for the destructor: it returns each held reference and nulls the pointer, while
    // the object stays readable for a late Release.
    void Retire() {
        for (IDispatch*& sink : sinks_) {
            if (sink) {
                sink->Release();
                InterlockedDecrement(&g_held_sinks);
                sink = nullptr;
            }
        }
        if (child_)
            child_->Release();
        child_ = nullptr;
        if (type_info_)
            type_info_->Release();
        type_info_ = nullptr;
        InterlockedDecrement(&g_live_sources);
    }

    // Calls event `id` on every sink with `arguments` (already in IDispatch's reverse order).
    HRESULT FireEvent(DISPID id, VARIANT* arguments, UINT count, VARIANT* answer) {
        // With no sinks the result stays S_OK. With several, the code of the last one called is
        // returned.
        HRESULT code = S_OK;
        // A sink may be removed by the handler it calls: walk a copy.
        std::vector<IDispatch*> sinks = sinks_;
        for (IDispatch* sink : sinks) {
            // Unadvise leaves null slots behind.
            if (!sink)
                continue;
            DISPPARAMS call{arguments, nullptr, count, 0};
            // No EXCEPINFO is passed, so a sink's failure shows only in the returned code.
            code = sink->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &call, answer, nullptr, nullptr);
        }
        return code;
    }

    // Starts at 1 for the creator, which CreateInstance gives up once the client has its own
    // reference.
    ULONG references_ = 1;
    ITypeInfo* type_info_;
    std::vector<IDispatch*> sinks_;  // one reference each; a cookie is an index plus one
    IDispatch* child_ = nullptr;
    // Kept apart from value_puts_ so that Assignments can show which kind of assignment the caller
    // made to Child.
    int reference_puts_ = 0;
    int value_puts_ = 0;
};

// Fills in an exception's texts only when the caller asks for them.
HRESULT STDAPICALLTYPE FillInLateException(EXCEPINFO* exception) {
    // The strings belong to the caller, who must free them.
    exception->bstrSource = SysAllocString(L"QlsTest late");
    exception->bstrDescription = SysAllocString(L"Filled in when asked");
    exception->bstrHelpFile = SysAllocString(L"late.chm");
    exception->dwHelpContext = 9;
    // Cleared so that the caller does not ask for the texts again.
    exception->pfnDeferredFillIn = nullptr;
    return S_OK;
}

STDMETHODIMP EventSource::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* call, VARIANT* result,
                                 EXCEPINFO* exception, UINT*) {
    // The cases below write to result without checking it, so a caller that passes null gets this
    // local one.
    VARIANT ignored;
    if (!result) {
        VariantInit(&ignored);
        result = &ignored;
    }
    switch (id) {
    case IdFire: {
        LONG value = 0;
        // A number that cannot be converted is reported with the same code as a wrong argument
        // count.
        if (call->cArgs != 2 || FAILED(LongArgument(call, 0, &value)))
            return DISP_E_BADPARAMCOUNT;
        // Built in reverse order too: the number goes in slot 0 and the text in slot 1, so the
        // handler sees the text first.
        VARIANT arguments[2];
        arguments[0].vt = VT_I4;
        arguments[0].lVal = value;
        // VariantChangeType clears its destination before writing, so that must be initialised
        // first.
        VariantInit(&arguments[1]);
        VariantChangeType(&arguments[1], &call->rgvarg[1], 0, VT_BSTR);
        HRESULT code = FireEvent(EventChanged, arguments, 2, nullptr);
        VariantClear(&arguments[1]);
        return code;
    }
    case IdFireAsk: {
        LONG value = 0;
        if (FAILED(LongArgument(call, 0, &value)))
            return DISP_E_BADPARAMCOUNT;
        VARIANT argument;
        argument.vt = VT_I4;
        argument.lVal = value;
        VARIANT answer;
        VariantInit(&answer);
        HRESULT code = FireEvent(EventAsk, &argument, 1, &answer);
        VARIANT converted;
        VariantInit(&converted);
        result->vt = VT_I4;
        // A sink's failure code becomes the value of the call instead of failing it. A handler
        // that answers "7" gives 7; with no sinks the empty answer converts to 0.
        result->lVal = SUCCEEDED(code) && SUCCEEDED(VariantChangeType(&converted, &answer, 0, VT_I4)) ? converted.lVal : code;
        VariantClear(&answer);
        return S_OK;
    }
    case IdFireUnhandled:
        result->vt = VT_I4;
        // The sink's code is returned as an ordinary number, so the caller can read it even when
        // it is a failure.
        result->lVal = FireEvent(EventUnhandled, nullptr, 0, nullptr);
        return S_OK;
    case IdConnections: {
        // A property only: called as a method it is not found, so a caller retries with a get.
        if (!(flags & DISPATCH_PROPERTYGET))
            return DISP_E_MEMBERNOTFOUND;
        LONG count = 0;
        // Counts filled slots only: three sinks with one removed give 2, though sinks_ still has
        // three entries.
        for (IDispatch* sink : sinks_)
            count += sink != nullptr;
        result->vt = VT_I4;
        result->lVal = count;
        return S_OK;
    }
    case IdBump: {
        if (!call || call->cArgs != 1)
            return DISP_E_BADPARAMCOUNT;
        VARIANT& argument = call->rgvarg[0];
        // No conversion here: a converted copy would take the increment and the caller's variable
        // would stay unchanged.
        if (argument.vt != (VT_BYREF | VT_I4))
            return DISP_E_TYPEMISMATCH;
        ++*argument.plVal;
        return S_OK;
    }
    case IdChild:
        // Set obj semantics come first: the argument is only borrowed for the call, so keeping it
        // takes a reference. A null object is accepted and empties the property.
        if (flags & DISPATCH_PROPERTYPUTREF) {
            if (call->cArgs != 1 || call->rgvarg[0].vt != VT_DISPATCH)
                return DISP_E_TYPEMISMATCH;
            if (child_)
                child_->Release();
            child_ = call->rgvarg[0].pdispVal;
            if (child_)
                child_->AddRef();
            ++reference_puts_;
            return S_OK;
        }
        // A by-value assignment is only counted; child_ keeps its object.
        if (flags & DISPATCH_PROPERTYPUT) {
            ++value_puts_;
            return S_OK;
        }
        // With no child the result is still VT_DISPATCH, holding null. Otherwise the caller gets a
        // reference of its own to release.
        result->vt = VT_DISPATCH;
        result->pdispVal = child_;
        if (child_)
            child_->AddRef();
        return S_OK;
    case IdAssignments: {
        // The fixed words take 24 characters and two int values at most 11 each, so with the
        // terminator 47 of the 64 are needed.
        wchar_t text[64];
        wsprintfW(text, L"by reference %d, by value %d", reference_puts_, value_puts_);
        result->vt = VT_BSTR;
        result->bstrVal = SysAllocString(text);
        return S_OK;
    }
    case IdFail: {
        // Fail(0) raises E_FAIL with its texts at once; Fail(n) raises error code n, whose
        // texts are filled in later.
        LONG code = 0;
        if (FAILED(LongArgument(call, 0, &code)))
            return DISP_E_BADPARAMCOUNT;
        if (!exception)
            return E_FAIL;
        *exception = EXCEPINFO{};
        // An exception carries either scode or wCode, and the other must be 0, which the reset
        // above ensures.
        if (code == 0) {
            exception->scode = E_FAIL;
            exception->bstrSource = SysAllocString(L"QlsTest");
            exception->bstrDescription = SysAllocString(L"Asked to fail");
            exception->bstrHelpFile = SysAllocString(L"help.chm");
            exception->dwHelpContext = 7;
        } else {
            // Only the low 16 bits of the number survive: 65537 is reported as 1.
            exception->wCode = static_cast<WORD>(code);
            exception->pfnDeferredFillIn = FillInLateException;
        }
        // Tells the caller to look in the EXCEPINFO for the real error.
        return DISP_E_EXCEPTION;
    }
    default: return DISP_E_MEMBERNOTFOUND;
    }
}

// One static instance serves every request, so its reference counts are constants and
// QueryInterface adds none.
class ClassFactory final : public IClassFactory {
public:
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
        if (iid == IID_IUnknown || iid == IID_IClassFactory) {
            *out = this;
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP CreateInstance(IUnknown* outer, REFIID iid, void** out) override {
        *out = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        auto* source = new EventSource;
        // The new object starts with one reference and this adds the client's; the Release below
        // leaves 1. If the interface is refused, that Release is the last one and retires the
        // object, so LiveSources drops back.
        HRESULT code = source->QueryInterface(iid, out);
        source->Release();
        return code;
    }
    STDMETHODIMP LockServer(BOOL) override { return S_OK; }
};
ClassFactory g_factory;

}  // namespace

extern "C" {

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, void*) {
    if (reason == DLL_PROCESS_ATTACH)
        g_module = instance;
    return TRUE;
}

STDAPI DllGetClassObject(REFCLSID clsid, REFIID iid, void** out) {
    if (clsid != EventSourceClass) {
        *out = nullptr;
        return CLASS_E_CLASSNOTAVAILABLE;
    }
    return g_factory.QueryInterface(iid, out);
}

// The counters stay readable after every object is gone, so the server never unloads.
STDAPI DllCanUnloadNow() { return S_FALSE; }

// EventSource objects alive, event sinks held, releases beyond the last one, and what the
// last sink that was let go reported as its remaining references.
LONG WINAPI LiveSources() { return g_live_sources; }
// Falls when a sink is removed by Unadvise or dropped by Retire, so it returns to 0 once each
// subscription has ended either way.
LONG WINAPI HeldSinks() { return g_held_sinks; }
LONG WINAPI BadReleases() { return g_bad_releases; }
LONG WINAPI LastSinkCount() { return g_last_sink_count; }

}  // extern "C"
