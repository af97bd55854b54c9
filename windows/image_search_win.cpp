// ImageSearch: an image file (with its *-options) looked for inside a rectangle of the screen,
// pixel by pixel within a variation, passing over transparent pixels.
#include <cstring>
#include <string>

#include "exec/argument_expansion.h"
#include "exec/error_level.h"
#include "exec/eval_value.h"
#include "loader/ascii_text.h"
#include "ui/dialog_options.h"
#include "ui/gui_internal_win.h"
#include "windows/screen_capture_win.h"
#include "windows/window_commands_win.h"

namespace {

struct ImageOptions {
    int width = 0, height = 0;
    bool size_given = false;
    int icon_number = 0;
    bool has_transparent = false;
    uint32_t transparent = 0;  // 0xRRGGBB
    int variation = 0;
    std::string file;
};

ImageOptions ParseImageOptions(const char* text) {
    ImageOptions options;
    const char* at = text;
    for (;;) {
        while (*at == ' ' || *at == '\t')
            ++at;
        if (*at != '*')
            break;
        const char* word = at + 1;
        const char* end = word;
        while (*end && *end != ' ' && *end != '\t')
            ++end;
        std::string option(word, static_cast<size_t>(end - word));
        if (StartsWithIgnoringCase(option.c_str(), "Icon")) {
            options.icon_number = static_cast<int>(TextToInteger(option.c_str() + 4));
        } else if (StartsWithIgnoringCase(option.c_str(), "Trans")) {
            uint32_t rgb;
            if (TryParseColor(option.c_str() + 5, &rgb) && rgb != ColorDefault) {
                options.has_transparent = true;
                options.transparent = rgb & 0xFFFFFF;
            }
        } else if (AsciiLower(option[0]) == 'w') {
            options.width = static_cast<int>(TextToInteger(option.c_str() + 1));
            options.size_given = true;
        } else if (AsciiLower(option[0]) == 'h') {
            options.height = static_cast<int>(TextToInteger(option.c_str() + 1));
            options.size_given = true;
        } else {
            int64_t variation = TextToInteger(option.c_str());
            options.variation = static_cast<int>(variation < 0 ? 0 : variation > 255 ? 255 : variation);
        }
        at = end;
    }
    options.file = at;
    return options;
}

std::string Extension(const std::string& file) {
    size_t dot = file.find_last_of('.');
    std::string extension;
    if (dot != std::string::npos && file.find_first_of("\\/", dot) == std::string::npos)
        for (char c : file.substr(dot + 1))
            extension += AsciiLower(c);
    return extension;
}

// The image's pixels and which of them are transparent by the icon's mask.
struct Image {
    ScreenPixels pixels;
    std::vector<bool> masked;
};

bool LoadImagePixels(const ImageOptions& options, Image* image) {
    int width = options.width, height = options.height;
    std::string extension = Extension(options.file);
    if (!options.size_given && (extension == "ico" || extension == "exe" || extension == "dll"))
        width = GetSystemMetrics(SM_CXSMICON), height = GetSystemMetrics(SM_CYSMICON);
    ImageKind kind = ImageKind::Bitmap;
    HANDLE handle = LoadPicture(options.file.c_str(), width, height, &kind, options.icon_number, false);
    if (!handle)
        return false;
    bool read;
    if (kind == ImageKind::Bitmap) {
        read = BitmapPixels(static_cast<HBITMAP>(handle), &image->pixels);
        DeleteObject(handle);
    } else {
        ICONINFO info{};
        read = GetIconInfo(static_cast<HICON>(handle), &info) && info.hbmColor &&
               BitmapPixels(info.hbmColor, &image->pixels);
        ScreenPixels mask;
        if (read && info.hbmMask && BitmapPixels(info.hbmMask, &mask) && mask.width == image->pixels.width &&
            mask.height >= image->pixels.height) {
            image->masked.resize(image->pixels.pixels.size());
            for (size_t index = 0; index < image->masked.size(); ++index)
                image->masked[index] = mask.pixels[index] != 0;
        }
        if (info.hbmColor)
            DeleteObject(info.hbmColor);
        if (info.hbmMask)
            DeleteObject(info.hbmMask);
        DestroyIcon(static_cast<HICON>(handle));
    }
    image->pixels.sixteen_bit = false;
    return read && image->pixels.width > 0 && image->pixels.height > 0;
}

// Each channel of `pixel` within `variation` of the image's.
bool WithinVariation(uint32_t pixel, uint32_t wanted, int variation) {
    for (int shift = 0; shift <= 16; shift += 8) {
        int difference = static_cast<int>((pixel >> shift) & 0xFF) - static_cast<int>((wanted >> shift) & 0xFF);
        if (difference > variation || difference < -variation)
            return false;
    }
    return true;
}

}  // namespace

// ImageSearch, OutputVarX, OutputVarY, X1, Y1, X2, Y2, ImageFile
ResultCode RunImageSearch(Line&) {
    if (StoreOutput(0, std::string()) != Ok || StoreOutput(1, std::string()) != Ok)
        return Fail;
    ImageOptions options = ParseImageOptions(g_arg_text[6]);
    Image image;
    if (!LoadImagePixels(options, &image))
        return SetErrorLevelInteger(2);
    POINT origin = PixelOrigin();
    RECT rect{static_cast<LONG>(TextToInteger(g_arg_text[2])) + origin.x,
              static_cast<LONG>(TextToInteger(g_arg_text[3])) + origin.y,
              static_cast<LONG>(TextToInteger(g_arg_text[4])) + origin.x + 1,
              static_cast<LONG>(TextToInteger(g_arg_text[5])) + origin.y + 1};
    ScreenPixels screen;
    if (!CaptureBits(rect, 1, &screen))
        return SetErrorLevelInteger(2);
    const int image_width = image.pixels.width, image_height = image.pixels.height;
    uint32_t mask = screen.sixteen_bit ? SixteenBitMask : 0xFFFFFF;
    uint32_t transparent = options.transparent & mask;
    for (uint32_t& pixel : screen.pixels)
        pixel &= mask;
    for (int top = 0; top + image_height <= screen.height; ++top) {
        for (int left = 0; left + image_width <= screen.width; ++left) {
            bool all = true;
            for (int y = 0; y < image_height && all; ++y) {
                const uint32_t* screen_row = &screen.pixels[static_cast<size_t>(top + y) * screen.width + left];
                size_t image_row = static_cast<size_t>(y) * image_width;
                for (int x = 0; x < image_width; ++x) {
                    size_t index = image_row + static_cast<size_t>(x);
                    uint32_t wanted = image.pixels.pixels[index] & mask;
                    if ((!image.masked.empty() && image.masked[index]) ||
                        (options.has_transparent && wanted == transparent))
                        continue;
                    if (options.variation == 0 ? screen_row[x] != wanted
                                               : !WithinVariation(screen_row[x], wanted, options.variation)) {
                        all = false;
                        break;
                    }
                }
            }
            if (all) {
                if (StoreOutput(0, static_cast<int64_t>(rect.left + left - origin.x)) != Ok ||
                    StoreOutput(1, static_cast<int64_t>(rect.top + top - origin.y)) != Ok)
                    return Fail;
                return SetErrorLevelInteger(0);
            }
        }
    }
    return SetErrorLevelInteger(1);
}
