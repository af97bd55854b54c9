// The IL_ functions: image lists for the icons of ListViews and TreeViews.
#include <windows.h>
#include <commctrl.h>

#include <string>

#include "exec/eval_value.h"
#include "ui/list_functions.h"
#include "ui/gui_internal_win.h"

namespace {

HIMAGELIST ListOf(EvalToken& token) {
    return reinterpret_cast<HIMAGELIST>(static_cast<intptr_t>(TokenToInteger(token)));
}

// An RGB colour as the system's COLORREF: its red and blue bytes swapped.
COLORREF SystemColor(int64_t rgb) {
    auto value = static_cast<uint32_t>(rgb);
    return RGB((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF);
}

}  // namespace

// IL_Create([InitialCount, GrowCount, LargeIcons])
void IlCreateFunction(EvalToken& result, EvalToken* parameters[], int count) {
    int initial = count > 0 ? static_cast<int>(TokenToInteger(*parameters[0])) : 2;
    int grow = count > 1 ? static_cast<int>(TokenToInteger(*parameters[1])) : 5;
    bool large = count > 2 && TokenToInteger(*parameters[2]) != 0;
    int width = GetSystemMetrics(large ? SM_CXICON : SM_CXSMICON);
    int height = GetSystemMetrics(large ? SM_CYICON : SM_CYSMICON);
    HIMAGELIST list = ImageList_Create(width, height, ILC_MASK | ILC_COLOR32, initial < 0 ? 2 : initial, grow < 0 ? 5 : grow);
    result = IntegerToken(static_cast<int64_t>(reinterpret_cast<intptr_t>(list)));
}

// IL_Destroy(ImageListID)
void IlDestroyFunction(EvalToken& result, EvalToken* parameters[], int) {
    HIMAGELIST list = ListOf(*parameters[0]);
    result = IntegerToken(list && ImageList_Destroy(list) ? 1 : 0);
}

// IL_Add(ImageListID, Filename [, IconNumber | MaskColor, Resize])
void IlAddFunction(EvalToken& result, EvalToken* parameters[], int count) {
    result = IntegerToken(0);
    HIMAGELIST list = ListOf(*parameters[0]);
    if (!list)
        return;
    std::string file = TokenToString(*parameters[1]);
    int64_t third = count > 2 ? TokenToInteger(*parameters[2]) : 0;
    bool mask_form = count > 3;
    int width = 0, height = 0;
    ImageList_GetIconSize(list, &width, &height);
    if (mask_form && TokenToInteger(*parameters[3]) == 0)
        width = height = 0;  // the image's own size
    int number = mask_form ? 0 : static_cast<int>(third);
    ImageKind kind = ImageKind::Icon;
    HANDLE image = LoadPicture(file.c_str(), width, height, &kind, number, false);
    if (!image)
        return;
    int index;
    if (kind == ImageKind::Bitmap) {
        // Pixels of the mask colour become transparent (without a fourth parameter the third
        // is the icon number, normally 0: black).
        index = ImageList_AddMasked(list, static_cast<HBITMAP>(image), SystemColor(third));
        DeleteObject(image);
    } else {
        index = ImageList_ReplaceIcon(list, -1, static_cast<HICON>(image));
        DestroyIcon(static_cast<HICON>(image));
    }
    if (index >= 0)
        result = IntegerToken(index + 1);
}
