// ComEvent, the sink through which a COM object's events reach script functions, and
// ComObjConnect, which finds an object's event interface and connects or disconnects it.
#pragma once

#include <windows.h>
#include <oaidl.h>

#include "objects/com_functions.h"
#include "objects/com_object_win.h"

// When the owner dies: disconnects its sink, tells it the owner is gone and drops the
// owner's reference to it. Late events are then refused.
void ReleaseEventSink(ComObject& owner);
