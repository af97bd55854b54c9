// Installing COM interop: OLE for the program's life. Natively there is no COM, and the ComObj
// functions stay "not available".
#pragma once

struct IObject;

void RegisterComRoutines();

// The object hosted by an ActiveX control window ("AtlAxWin"), for GuiControlGet: a new
// ComObject with one reference for the caller, or null when the window hosts none (always
// null natively).
IObject* WrapActiveXControl(void* control_window);
