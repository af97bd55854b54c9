// PixelGetColor and PixelSearch: one pixel read, or the first pixel of a colour (within a
// variation) found in a rectangle, fast from a captured copy or slow pixel by pixel.
#include <string>

#include "exec/argument_expansion.h"
#include "exec/error_level.h"
#include "exec/eval_value.h"
#include "loader/ascii_text.h"
#include "windows/pixel_match_win.h"
#include "windows/screen_capture_win.h"
#include "windows/window_commands_win.h"

namespace {

bool HasWord(const char* options, const char* word) {
    std::string folded, folded_word;
    for (const char* at = options; *at; ++at)
        folded += AsciiLower(*at);
    for (const char* at = word; *at; ++at)
        folded_word += AsciiLower(*at);
    return folded.find(folded_word) != std::string::npos;
}

std::string ColourText(uint32_t colour) {
    char text[16];
    snprintf(text, sizeof text, "0x%06X", static_cast<unsigned>(colour & 0xFFFFFF));
    return text;
}

// 0xBBGGRR and 0xRRGGBB into each other.
uint32_t SwapRedBlue(uint32_t colour) {
    return ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
}

ResultCode StorePosition(int x, int y) {
    if (StoreOutput(0, static_cast<int64_t>(x)) != Ok || StoreOutput(1, static_cast<int64_t>(y)) != Ok)
        return Fail;
    return SetErrorLevelInteger(0);
}

ResultCode EmptyOutputs() {
    if (StoreOutput(0, std::string()) != Ok || StoreOutput(1, std::string()) != Ok)
        return Fail;
    return Ok;
}

}  // namespace

// PixelGetColor, OutputVar, X, Y, Options
ResultCode RunPixelGetColor(Line&) {
    if (StoreOutput(0, std::string()) != Ok)
        return Fail;
    const char* options = g_arg_text[3];
    POINT origin = PixelOrigin();
    int x = static_cast<int>(TextToInteger(g_arg_text[1])) + origin.x;
    int y = static_cast<int>(TextToInteger(g_arg_text[2])) + origin.y;
    uint32_t bgr;
    if (HasWord(options, "Slow")) {
        ScreenPixels pixel;
        RECT rect{x, y, x + 1, y + 1};
        if (!CaptureBits(rect, 1, &pixel))
            return SetErrorLevel(Outcome::Failure);
        bgr = SwapRedBlue(pixel.pixels[0]);
    } else {
        bool alternate = HasWord(options, "Alt");
        HDC dc = alternate ? CreateDCA("DISPLAY", nullptr, nullptr, nullptr) : GetDC(nullptr);
        if (!dc)
            return SetErrorLevel(Outcome::Failure);
        COLORREF colour = GetPixel(dc, x, y);
        if (alternate)
            DeleteDC(dc);
        else
            ReleaseDC(nullptr, dc);
        if (colour == CLR_INVALID)
            return SetErrorLevel(Outcome::Failure);
        bgr = colour;
    }
    if (StoreOutput(0, ColourText(HasWord(options, "RGB") ? SwapRedBlue(bgr) : bgr)) != Ok)
        return Fail;
    return SetErrorLevel(Outcome::Success);
}

// PixelSearch, OutputVarX, OutputVarY, X1, Y1, X2, Y2, ColorID, Variation, Options
ResultCode RunPixelSearch(Line&) {
    if (EmptyOutputs() != Ok)
        return Fail;
    const char* options = g_arg_text[8];
    auto colour = static_cast<uint32_t>(TextToInteger(g_arg_text[6])) & 0xFFFFFF;
    // Compared in the captured form, 0xRRGGBB.
    uint32_t wanted = HasWord(options, "RGB") ? colour : SwapRedBlue(colour);
    int64_t variation = TextToInteger(g_arg_text[7]);
    PixelMatcher matcher(wanted, static_cast<int>(variation < 0 ? 0 : variation > 255 ? 255 : variation));
    POINT origin = PixelOrigin();
    int x1 = static_cast<int>(TextToInteger(g_arg_text[2])) + origin.x;
    int y1 = static_cast<int>(TextToInteger(g_arg_text[3])) + origin.y;
    int x2 = static_cast<int>(TextToInteger(g_arg_text[4])) + origin.x;
    int y2 = static_cast<int>(TextToInteger(g_arg_text[5])) + origin.y;

    if (HasWord(options, "Fast")) {
        RECT rect{x1 < x2 ? x1 : x2, y1 < y2 ? y1 : y2, (x1 < x2 ? x2 : x1) + 1, (y1 < y2 ? y2 : y1) + 1};
        ScreenPixels screen;
        if (!CaptureBits(rect, 1, &screen))
            return SetErrorLevelInteger(2);
        matcher.SetSixteenBit(screen.sixteen_bit);
        for (int row = 0; row < screen.height; ++row)
            for (int column = 0; column < screen.width; ++column)
                if (matcher.Matches(screen.pixels[static_cast<size_t>(row) * screen.width + column]))
                    return StorePosition(rect.left + column - origin.x, rect.top + row - origin.y);
        return SetErrorLevelInteger(1);
    }
    HDC dc = GetDC(nullptr);
    if (!dc)
        return SetErrorLevelInteger(2);
    int x_step = x2 < x1 ? -1 : 1, y_step = y2 < y1 ? -1 : 1;
    for (int x = x1;; x += x_step) {
        for (int y = y1;; y += y_step) {
            COLORREF pixel = GetPixel(dc, x, y);
            if (pixel != CLR_INVALID && matcher.Matches(SwapRedBlue(pixel))) {
                ReleaseDC(nullptr, dc);
                return StorePosition(x - origin.x, y - origin.y);
            }
            if (y == y2)
                break;
        }
        if (x == x2)
            break;
    }
    ReleaseDC(nullptr, dc);
    return SetErrorLevelInteger(1);
}
