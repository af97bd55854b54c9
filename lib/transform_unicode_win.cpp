// Transform Unicode: UTF-8 text to and from the clipboard's CF_UNICODETEXT format, through the
// program's clipboard state so that #ClipboardTimeout and the clipboard's errors apply.
#include <windows.h>

#include <cstring>
#include <string>

#include "lib/clipboard_win.h"
#include "lib/transform.h"
#include "vars/variable.h"

namespace {

// A text that is not UTF-8 empties the clipboard.
bool PutUnicodeOnClipboard(const char* utf8) {
    int units = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8, -1, nullptr, 0);
    if (units > 1) {
        auto* wide = reinterpret_cast<wchar_t*>(PrepareClipboardWrite(static_cast<size_t>(units) * sizeof(wchar_t)));
        if (!wide)
            return false;
        MultiByteToWideChar(CP_UTF8, 0, utf8, -1, wide, units);
    }
    return CommitClipboardWrite(CF_UNICODETEXT);
}

bool TryReadUnicodeFromClipboard(std::string* text) {
    text->clear();
    if (!IsClipboardFormatAvailable(CF_UNICODETEXT))
        return true;
    if (!OpenClipboardRetry()) {
        CloseClipboardState();
        ReportClipboardReadError();
        return false;
    }
    if (HGLOBAL block = GetClipboardDataRetry(CF_UNICODETEXT)) {
        if (auto* wide = static_cast<const wchar_t*>(GlobalLock(block))) {
            int size = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
            if (size > 0) {
                text->resize(static_cast<size_t>(size));
                WideCharToMultiByte(CP_UTF8, 0, wide, -1, text->data(), size, nullptr, nullptr);
                text->resize(static_cast<size_t>(size) - 1);
            }
            GlobalUnlock(block);
        }
    }
    CloseClipboardState();
    return true;
}

}  // namespace

ResultCode TransformUnicode(Variable& output, const char* value) {
    if (output.Target()->kind == KindClipboard)
        return PutUnicodeOnClipboard(value) ? Ok : Fail;
    std::string text;
    if (!TryReadUnicodeFromClipboard(&text))
        return Fail;
    return output.Assign(text.data(), text.size());
}
