// Screen capture through a memory bitmap, bitmap pixels through GetDIBits, and the Pixel
// coordinate origin.
#include "windows/screen_capture_win.h"

#include "exec/thread_settings.h"

namespace {

// Reads `bitmap` (selected into no DC) as 32-bit top-down rows.
bool ReadPixels(HDC dc, HBITMAP bitmap, int minimum_bits, ScreenPixels* result) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    if (!GetDIBits(dc, bitmap, 0, 0, nullptr, &info, DIB_RGB_COLORS))
        return false;
    if (info.bmiHeader.biBitCount < minimum_bits)
        return false;
    result->sixteen_bit = info.bmiHeader.biBitCount == 16;
    int width = info.bmiHeader.biWidth;
    int height = info.bmiHeader.biHeight < 0 ? -info.bmiHeader.biHeight : info.bmiHeader.biHeight;
    BITMAPINFO wanted = TopDownBitmapInfo(width, height);
    result->width = width;
    result->height = height;
    result->pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    if (GetDIBits(dc, bitmap, 0, static_cast<UINT>(height), result->pixels.data(), &wanted, DIB_RGB_COLORS) != height)
        return false;
    for (uint32_t& pixel : result->pixels)
        pixel &= 0xFFFFFF;
    return true;
}

}  // namespace

bool CaptureBits(RECT& rect, int minimum_bits, ScreenPixels* result) {
    // Beyond the screen there is nothing to read, and a copy reaching past it may fail whole.
    int screen_left = GetSystemMetrics(SM_XVIRTUALSCREEN), screen_top = GetSystemMetrics(SM_YVIRTUALSCREEN);
    RECT screen_rect{screen_left, screen_top, screen_left + GetSystemMetrics(SM_CXVIRTUALSCREEN),
                     screen_top + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
    if (screen_rect.right > screen_rect.left && !IntersectRect(&rect, &rect, &screen_rect))
        return false;
    int width = rect.right - rect.left, height = rect.bottom - rect.top;
    if (width <= 0 || height <= 0)
        return false;
    HDC screen = GetDC(nullptr);
    if (!screen)
        return false;
    bool captured = false;
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = memory ? CreateCompatibleBitmap(screen, width, height) : nullptr;
    if (bitmap) {
        HGDIOBJ old = SelectObject(memory, bitmap);
        bool copied = BitBlt(memory, 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY) != FALSE;
        SelectObject(memory, old);
        captured = copied && ReadPixels(memory, bitmap, minimum_bits, result);
        DeleteObject(bitmap);
    }
    if (memory)
        DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return captured;
}

bool BitmapPixels(HBITMAP bitmap, ScreenPixels* result) {
    HDC screen = GetDC(nullptr);
    if (!screen)
        return false;
    bool read = ReadPixels(screen, bitmap, 1, result);
    ReleaseDC(nullptr, screen);
    return read;
}

POINT PixelOrigin() {
    POINT origin{0, 0};
    if (g_thread->coord_mode & CoordPixel)
        return origin;
    RECT rect;
    if (HWND active = GetForegroundWindow(); active && GetWindowRect(active, &rect))
        origin = {rect.left, rect.top};
    return origin;
}
