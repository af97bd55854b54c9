// Loading icons from files for menu items and the tray icon.
#include "ui/menu_icons_win.h"

#include <vector>

#include "ui/gui_internal_win.h"
#include "windows/screen_capture_win.h"

namespace {

// An icon that shows every pixel of the bitmap (its mask is all zeros).
HICON IconFromBitmap(HBITMAP bitmap) {
    BITMAP size{};
    if (!GetObjectA(bitmap, sizeof size, &size) || size.bmWidth <= 0 || size.bmHeight <= 0)
        return nullptr;
    int height = size.bmHeight < 0 ? -size.bmHeight : size.bmHeight;
    std::vector<BYTE> mask_bits(static_cast<size_t>((size.bmWidth + 15) / 16 * 2) * static_cast<size_t>(height), 0);
    HBITMAP mask = CreateBitmap(size.bmWidth, height, 1, 1, mask_bits.data());
    ICONINFO info{};
    info.fIcon = TRUE;
    info.hbmMask = mask;
    info.hbmColor = bitmap;
    HICON icon = mask ? CreateIconIndirect(&info) : nullptr;
    if (mask)
        DeleteObject(mask);
    return icon;
}

struct Dib {
    HBITMAP bitmap = nullptr;
    DWORD* pixels = nullptr;
};

Dib CreateTopDownDib(HDC dc, int width, int height) {
    BITMAPINFO info = TopDownBitmapInfo(width, height);
    Dib dib;
    void* bits = nullptr;
    dib.bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    dib.pixels = static_cast<DWORD*>(bits);
    return dib;
}

}  // namespace

HICON LoadIconFromFile(const char* file, int number, int width, int height) {
    ImageKind kind = ImageKind::Icon;
    HANDLE image = LoadPicture(file, width, height, &kind, number, false);
    if (!image || kind != ImageKind::Bitmap)
        return static_cast<HICON>(image);
    HICON icon = IconFromBitmap(static_cast<HBITMAP>(image));
    DeleteObject(image);
    return icon;
}

bool GetIconSize(HICON icon, int* width, int* height) {
    ICONINFO info{};
    if (!GetIconInfo(icon, &info))
        return false;
    BITMAP bitmap{};
    bool ok = GetObjectA(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bitmap, &bitmap) != 0;
    if (ok) {
        *width = bitmap.bmWidth;
        // A monochrome icon stacks its AND and XOR masks in one bitmap.
        *height = info.hbmColor ? bitmap.bmHeight : bitmap.bmHeight / 2;
    }
    if (info.hbmColor)
        DeleteObject(info.hbmColor);
    if (info.hbmMask)
        DeleteObject(info.hbmMask);
    return ok;
}

HBITMAP IconToAlphaBitmap(HICON icon, int width, int height) {
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    Dib image = CreateTopDownDib(screen, width, height);
    Dib mask = CreateTopDownDib(screen, width, height);
    ReleaseDC(nullptr, screen);
    if (!dc || !image.bitmap || !mask.bitmap) {
        if (image.bitmap)
            DeleteObject(image.bitmap);
        if (mask.bitmap)
            DeleteObject(mask.bitmap);
        if (dc)
            DeleteDC(dc);
        return nullptr;
    }
    size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    HGDIOBJ old = SelectObject(dc, image.bitmap);
    DrawIconEx(dc, 0, 0, icon, width, height, 0, nullptr, DI_NORMAL);
    SelectObject(dc, mask.bitmap);
    DrawIconEx(dc, 0, 0, icon, width, height, 0, nullptr, DI_MASK);
    SelectObject(dc, old);
    GdiFlush();

    bool has_alpha = false;
    for (size_t i = 0; i < count && !has_alpha; ++i)
        has_alpha = (image.pixels[i] & 0xFF000000) != 0;
    if (!has_alpha) {
        // An icon without an alpha channel: its mask says which pixels are transparent.
        for (size_t i = 0; i < count; ++i)
            image.pixels[i] = (mask.pixels[i] & 0x00FFFFFF) ? 0 : (image.pixels[i] | 0xFF000000);
    }
    DeleteObject(mask.bitmap);
    DeleteDC(dc);
    return image.bitmap;
}
