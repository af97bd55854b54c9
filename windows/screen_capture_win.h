// Reading the screen: a rectangle copied into 32-bit pixels, and the origin that the Pixel
// coordinate mode gives the screen commands' coordinates.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

// A copy of part of the screen: width x height pixels in row-major order, each 0x00RRGGBB.
struct ScreenPixels {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    // The screen has 16 bits per pixel: only the upper five bits of each channel count.
    bool sixteen_bit = false;
};

// The header of a 32-bit bitmap of width x height pixels whose rows run from the top down, as
// ScreenPixels holds them.
inline BITMAPINFO TopDownBitmapInfo(int width, int height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

// Copies the rectangle, first clipped to the screen (`rect` is left as clipped); false when the
// screen cannot be read, the rectangle lies off it, or the screen has fewer than
// `minimum_bits` bits per pixel.
bool CaptureBits(RECT& rect, int minimum_bits, ScreenPixels* result);
// The 32-bit pixels of a bitmap (alpha cleared); false when it cannot be read.
bool BitmapPixels(HBITMAP bitmap, ScreenPixels* result);
// Where the coordinates of the screen commands start: the active window's corner, or the
// screen's with CoordMode Pixel, Screen.
POINT PixelOrigin();

// Masks a pixel for comparison on a 16-bit screen.
constexpr uint32_t SixteenBitMask = 0xF8F8F8;

