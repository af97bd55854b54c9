// Transform Unicode: UTF-8 text to and from the clipboard's CF_UNICODETEXT format.
#include <windows.h>

#include <cstring>
#include <string>

#include "lib/transform.h"
#include "vars/variable.h"

namespace {

// The clipboard may be held by another program for a moment: a few attempts, as the
// clipboard commands make.
bool TryOpenClipboard() {
    // Gives up after 40 tries with 10 ms pauses, about 0.4 seconds.
    for (int attempt = 0; attempt < 40; ++attempt) {
        if (OpenClipboard(nullptr))
            return true;
        Sleep(10);
    }
    return false;
}

void PutUnicodeOnClipboard(const char* utf8) {
    int units = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0);
    if (!TryOpenClipboard())
        return;
    // The old contents go even if the text cannot be converted or memory runs out.
    EmptyClipboard();
    if (units > 0) {
        // The clipboard requires a movable block. The length of -1 above makes the count include
        // the terminator.
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, static_cast<SIZE_T>(units) * sizeof(wchar_t));
        if (block) {
            auto* wide = static_cast<wchar_t*>(GlobalLock(block));
            MultiByteToWideChar(CP_UTF8, 0, utf8, -1, wide, units);
            GlobalUnlock(block);
            // Once accepted, the block belongs to the system and must not be freed here; only a
            // refused one is.
            if (!SetClipboardData(CF_UNICODETEXT, block))
                GlobalFree(block);
        }
    }
    CloseClipboard();
}

std::string UnicodeFromClipboard() {
    std::string text;
    // The format test needs no open clipboard, and this early return leaves none to close.
    if (!IsClipboardFormatAvailable(CF_UNICODETEXT) || !TryOpenClipboard())
        return text;
    // The clipboard owns this handle, so it is unlocked but not freed, and the text is copied
    // before closing.
    if (HANDLE block = GetClipboardData(CF_UNICODETEXT)) {
        if (auto* wide = static_cast<const wchar_t*>(GlobalLock(block))) {
            int size = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
            if (size > 0) {
                text.resize(static_cast<size_t>(size));
                WideCharToMultiByte(CP_UTF8, 0, wide, -1, text.data(), size, nullptr, nullptr);
                // Drops the terminator that the size includes.
                text.resize(static_cast<size_t>(size) - 1);
            }
            GlobalUnlock(block);
        }
    }
    CloseClipboard();
    return text;
}

}  // namespace

ResultCode TransformUnicode(Variable& output, const char* value) {
    // The output's target picks the direction. Writing returns Ok even when the clipboard could
    // not be opened.
    if (output.Target()->kind == KindClipboard) {
        PutUnicodeOnClipboard(value);
        return Ok;
    }
    std::string text = UnicodeFromClipboard();
    return output.Assign(text.data(), text.size());
}
