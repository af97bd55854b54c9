// Loading icons from files for menu items and the tray icon.
#include "ui/menu_icons_win.h"

#include <cstring>
#include <vector>

namespace {

bool EndsWithIgnoringCase(const char* text, const char* suffix) {
    size_t text_length = strlen(text), suffix_length = strlen(suffix);
    return text_length >= suffix_length && lstrcmpiA(text + text_length - suffix_length, suffix) == 0;
}

HICON IconFromBitmapFile(const char* file, int width, int height) {
    auto bitmap = static_cast<HBITMAP>(LoadImageA(nullptr, file, IMAGE_BITMAP, width, height, LR_LOADFROMFILE));
    if (!bitmap)
        return nullptr;
    // A mask of zeros: every pixel of the bitmap is drawn.
    std::vector<BYTE> mask_bits(static_cast<size_t>((width + 15) / 16 * 2) * static_cast<size_t>(height), 0);
    HBITMAP mask = CreateBitmap(width, height, 1, 1, mask_bits.data());
    ICONINFO info{};
    info.fIcon = TRUE;
    info.hbmMask = mask;
    info.hbmColor = bitmap;
    HICON icon = mask ? CreateIconIndirect(&info) : nullptr;
    if (mask)
        DeleteObject(mask);
    DeleteObject(bitmap);
    return icon;
}

struct Dib {
    HBITMAP bitmap = nullptr;
    DWORD* pixels = nullptr;
};

Dib CreateTopDownDib(HDC dc, int width, int height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    Dib dib;
    void* bits = nullptr;
    dib.bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    dib.pixels = static_cast<DWORD*>(bits);
    return dib;
}

}  // namespace

HICON LoadIconFromFile(const char* file, int number, int width, int height) {
    if (!*file)
        return nullptr;
    if (EndsWithIgnoringCase(file, ".bmp"))
        return IconFromBitmapFile(file, width, height);
    if (number == 0)
        number = 1;
    // Icon files have one icon: their images are sizes of it.
    if (EndsWithIgnoringCase(file, ".ico") || EndsWithIgnoringCase(file, ".cur") || EndsWithIgnoringCase(file, ".ani")) {
        UINT type = EndsWithIgnoringCase(file, ".ico") ? IMAGE_ICON : IMAGE_CURSOR;
        if (HANDLE image = LoadImageA(nullptr, file, type, width, height, LR_LOADFROMFILE))
            return static_cast<HICON>(image);
    }
    int index = number > 0 ? number - 1 : number;
    HICON icon = nullptr;
    UINT id = 0;
    UINT found = PrivateExtractIconsA(file, index, width, height, &icon, &id, 1, 0);
    if (found == 0 || found == 0xFFFFFFFF)
        return nullptr;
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
