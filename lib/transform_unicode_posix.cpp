// Transform Unicode without a system clipboard: there is no Unicode text to read, and
// nowhere to put it.
#include "lib/transform.h"

#include "vars/variable.h"

ResultCode TransformUnicode(Variable& output, const char*) {
    if (output.Target()->kind != KindClipboard)
        output.AssignEmpty();
    return Ok;
}
