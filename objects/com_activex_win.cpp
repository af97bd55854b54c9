// The COM object behind an ActiveX control window, fetched through the system's ATL module,
// which is looked up once and kept.
#include <windows.h>

#include "objects/com_object_win.h"
#include "objects/com_registration.h"

namespace {

using GetControlFunction = HRESULT(WINAPI*)(HWND, IUnknown**);

GetControlFunction FindGetControl() {
    static const GetControlFunction function = [] {
        HMODULE atl = LoadLibraryA("atl");
        FARPROC found = atl ? GetProcAddress(atl, "AtlAxGetControl") : nullptr;
        return found ? reinterpret_cast<GetControlFunction>(reinterpret_cast<void*>(found)) : nullptr;
    }();
    return function;
}

}  // namespace

IObject* WrapActiveXControl(void* control_window) {
    GetControlFunction get_control = FindGetControl();
    IUnknown* unknown = nullptr;
    if (!get_control || FAILED(get_control(static_cast<HWND>(control_window), &unknown)) || !unknown)
        return nullptr;
    IDispatch* dispatch = nullptr;
    if (SUCCEEDED(unknown->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch))) && dispatch) {
        unknown->Release();
        return ComObject::FromInterface(dispatch);
    }
    return new ComObject(reinterpret_cast<intptr_t>(unknown), VT_UNKNOWN, 0);
}
