// Progress and SplashImage windows (ten of each, one shared layout) and the SplashText
// window: status windows of class "Quillstone2" that a script shows without building a GUI.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "exec/argument_expansion.h"
#include "exec/eval_value.h"
#include "exec/error_reporting.h"
#include "host/main_window_win.h"
#include "exec/messages.h"
#include "host/tray_icon_win.h"
#include "ui/gui_internal_win.h"
#include "launcher/resource_ids.h"
#include "loader/ascii_text.h"
#include "loader/script_model.h"
#include "ui/dialog_options.h"
#include "ui/dialog_protocol_win.h"
#include "ui/windows_dialog_commands_win.h"
#include "vars/variable.h"

namespace {

// The size of each table, so ten Progress and ten SplashImage windows can exist side by side.
constexpr int MaxSplashWindows = 10;
constexpr char SplashWindowClass[] = "Quillstone2";

// State of one Progress or SplashImage window; the default values mean that no window exists.
// TryBuildSplash fills it, SplashWindowProc finds it by window handle to lay out and paint, and
// DestroySlot releases what it owns: the window, both fonts, the brush and the image.
struct SplashSlot {
    // The client size last laid out, against which WM_SIZE compares.
    int width = 0, height = 0;
    // The last position sent to the bar, so that UpdateInPlace can skip a repeated one.
    int bar_position = 0;
    int margin_x = 0, margin_y = 0;
    // Measured once at build time; 0 without main text, and then ImageStart reserves no room for
    // it.
    int main_text_height = 0;
    // In a Progress window the image height is the height of the bar.
    int image_width = 0, image_height = 0;
    HWND window = nullptr;
    // Decides both how the image is drawn and which call may free it.
    bool image_is_icon = false;
    HANDLE image = nullptr;
    HWND bar = nullptr, main_text = nullptr, sub_text = nullptr;
    // A null sub_font means the stock GUI font, both when measuring and when showing the text.
    HFONT main_font = nullptr, sub_font = nullptr;
    HBRUSH brush = nullptr;
    COLORREF window_color = CLR_DEFAULT, text_color = CLR_DEFAULT;
};
SplashSlot g_progress[MaxSplashWindows];
SplashSlot g_splash_images[MaxSplashWindows];

// This window has no slot, so SplashWindowProc passes its messages straight on to the class's
// procedure.
HWND g_splash_text_window = nullptr;
HFONT g_splash_text_font = nullptr;

// The procedure the class was registered with, picked up by CreateSplashWindow before
// SplashWindowProc is installed.
WNDPROC g_class_procedure = nullptr;

// Swaps the byte order: options give red in the high byte, a COLORREF holds it in the low one.
// 0xFF8000 becomes 0x0080FF. The default mark is tested first, because it is not a colour to be
// split.
COLORREF ToColorRef(uint32_t rgb) {
    if (rgb == ColorDefault)
        return CLR_DEFAULT;
    return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

// Searches both tables. Slots without a window hold null, which no live handle equals.
SplashSlot* SlotOfWindow(HWND window) {
    for (SplashSlot* table : {g_progress, g_splash_images})
        for (int i = 0; i < MaxSplashWindows; ++i)
            if (table[i].window == window)
                return &table[i];
    return nullptr;
}

// The window goes first, because its controls still use the fonts and its painting the brush and
// image. Harmless on an empty slot, since each handle is tested.
void DestroySlot(SplashSlot& slot) {
    if (slot.window)
        DestroyWindow(slot.window);
    if (slot.main_font)
        DeleteObject(slot.main_font);
    if (slot.sub_font)
        DeleteObject(slot.sub_font);
    if (slot.brush)
        DeleteObject(slot.brush);
    if (slot.image) {
        if (slot.image_is_icon)
            DestroyIcon(static_cast<HICON>(slot.image));
        else
            DeleteObject(slot.image);
    }
    // Forgets the freed handles, so a second call frees nothing twice.
    slot = SplashSlot{};
}

// Top of the image or bar. A main text 20 high with a margin of 5 gives 30; without main text it
// is just the margin, 5.
int ImageStart(const SplashSlot& slot) {
    return (slot.main_text_height ? slot.main_text_height + slot.margin_y : 0) + slot.margin_y;
}

// The children follow the client width; the sub text takes the remaining height.
void LayOutChildren(SplashSlot& slot, int width, int height) {
    int inner = width - 2 * slot.margin_x;
    if (slot.main_text)
        MoveWindow(slot.main_text, slot.margin_x, slot.margin_y, inner, slot.main_text_height, TRUE);
    int image_start = ImageStart(slot);
    if (slot.bar)
        MoveWindow(slot.bar, slot.margin_x, image_start, inner, slot.image_height, TRUE);
    // Without an image or bar the sub text moves up into its place. With a start of 30, a height
    // of 20 and a margin of 5 it begins at 55.
    int sub_start = image_start + (slot.image_height ? slot.image_height + slot.margin_y : 0);
    if (slot.sub_text)
        MoveWindow(slot.sub_text, slot.margin_x, sub_start, inner, height - sub_start, TRUE);
}

// The layout and painting of these windows, ahead of the class's own procedure.
LRESULT CALLBACK SplashWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    SplashSlot* slot = SlotOfWindow(window);
    if (slot) {
        switch (message) {
        case WM_SIZE: {
            int width = LOWORD(lparam), height = HIWORD(lparam);
            // Minimising reports a zero size that must not reach the layout, and an unchanged size
            // needs no work.
            if (wparam != SIZE_MINIMIZED && (width != slot->width || height != slot->height)) {
                slot->width = width;
                slot->height = height;
                LayOutChildren(*slot, width, height);
            }
            return 0;
        }
        case WM_ERASEBKGND: {
            HDC dc = reinterpret_cast<HDC>(wparam);
            RECT client;
            GetClientRect(window, &client);
            // The system owns the brush from GetSysColorBrush, so it is never put in the slot,
            // where DestroySlot would delete it.
            HBRUSH brush = slot->brush ? slot->brush : GetSysColorBrush(COLOR_BTNFACE);
            if (slot->image && !slot->bar) {
                int x = slot->margin_x, y = ImageStart(*slot);
                if (slot->image_is_icon) {
                    DrawIconEx(dc, x, y, static_cast<HICON>(slot->image), slot->image_width, slot->image_height, 0,
                               nullptr, DI_NORMAL);
                } else {
                    // A bitmap can only be copied from a device context it is selected into. The
                    // old object is put back before DeleteDC, which leaves the slot's bitmap free
                    // for a later DeleteObject.
                    HDC memory = CreateCompatibleDC(dc);
                    HGDIOBJ old = SelectObject(memory, slot->image);
                    BitBlt(dc, x, y, slot->image_width, slot->image_height, memory, 0, 0, SRCCOPY);
                    SelectObject(memory, old);
                    DeleteDC(memory);
                }
                // Takes the image out of the clipping region, so the fill below paints only around
                // it and does not cover it.
                ExcludeClipRect(dc, x, y, x + slot->image_width, y + slot->image_height);
            }
            FillRect(dc, &client, brush);
            // Nonzero tells the system that the background is done.
            return 1;
        }
        case WM_CTLCOLORSTATIC: {
            // With both colours at their default the class's procedure answers instead.
            if (slot->window_color == CLR_DEFAULT && slot->text_color == CLR_DEFAULT)
                break;
            HDC dc = reinterpret_cast<HDC>(wparam);
            if (slot->text_color != CLR_DEFAULT)
                SetTextColor(dc, slot->text_color);
            // The brush exists only when a window colour was given. The text background must match
            // what WM_ERASEBKGND fills, here and in the button-face case below.
            if (slot->brush) {
                SetBkColor(dc, slot->window_color);
                return reinterpret_cast<LRESULT>(slot->brush);
            }
            SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
            return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
        }
        case WM_NCDESTROY: {
            // The last message a window gets. The class's procedure runs first, then the handle is
            // dropped, so a window closed by the user leaves no dead handle for DestroySlot. Fonts
            // and image stay in the slot until that call.
            LRESULT result = CallWindowProcA(g_class_procedure, window, message, wparam, lparam);
            slot->window = nullptr;
            return result;
        }
        default: break;
        }
    }
    return CallWindowProcA(g_class_procedure, window, message, wparam, lparam);
}

// Creates a window of the shared class and then redirects its messages to SplashWindowProc. The
// messages sent during creation therefore still go to the class's own procedure. Returns null when
// the system refuses the window.
HWND CreateSplashWindow(DWORD extended_style, const char* title, DWORD style, int x, int y, int width, int height,
                        HWND owner) {
    HWND window = CreateWindowExA(extended_style, SplashWindowClass, title, style, x, y, width, height, owner, nullptr,
                                  g_instance, nullptr);
    if (!window)
        return nullptr;
    WNDPROC previous = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(window, GWLP_WNDPROC));
    // Saving SplashWindowProc as the class's procedure would make it call itself without end.
    if (previous != SplashWindowProc) {
        g_class_procedure = previous;
        SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(SplashWindowProc));
    }
    return window;
}

// The primary monitor's area without the taskbar, in screen coordinates.
RECT WorkArea() {
    RECT work;
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    return work;
}

struct DefaultFont {
    LOGFONTA font{};
    int text_height = 0;
};

// Returns the stock GUI font's description and its measured cell height, from which TryBuildSplash
// derives default sizes. The stock font needs no deletion, but the screen's previous font must be
// selected back before release.
DefaultFont MeasureDefaultFont() {
    DefaultFont result;
    HGDIOBJ font = GetStockObject(DEFAULT_GUI_FONT);
    GetObjectA(font, sizeof result.font, &result.font);
    HDC screen = GetDC(nullptr);
    HGDIOBJ old = SelectObject(screen, font);
    TEXTMETRICA metrics;
    GetTextMetricsA(screen, &metrics);
    result.text_height = metrics.tmHeight;
    SelectObject(screen, old);
    ReleaseDC(nullptr, screen);
    return result;
}

// An empty face name means the default face, which is also the second try when creation fails. The
// caller owns the result and must delete it.
HFONT MakeFont(int height, int weight, const char* face, const char* default_face) {
    auto create = [&](const char* name) {
        return CreateFontA(height, 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_TT_PRECIS,
                           CLIP_DEFAULT_PRECIS, PROOF_QUALITY, FF_DONTCARE, name);
    };
    HFONT font = create(*face ? face : default_face);
    return font ? font : create(default_face);
}

// Negative, so that CreateFontA takes it as character height: 12 points at 96 dpi give -16.
int PointsToHeight(int points) {
    HDC screen = GetDC(nullptr);
    int height = -MulDiv(points, GetDeviceCaps(screen, LOGPIXELSY), 72);
    ReleaseDC(nullptr, screen);
    return height;
}

// Height of the text when wrapped at the given width. DT_CALCRECT draws nothing and only extends
// the rectangle. Empty text counts as 0, which the layout reads as absent.
int MeasureText(HFONT font, const char* text, int width) {
    if (!*text)
        return 0;
    HDC screen = GetDC(nullptr);
    HGDIOBJ old = SelectObject(screen, font ? static_cast<HGDIOBJ>(font) : GetStockObject(DEFAULT_GUI_FONT));
    RECT rect{0, 0, width, 0};
    DrawTextA(screen, text, -1, &rect, DT_CALCRECT | DT_EXPANDTABS | DT_WORDBREAK);
    SelectObject(screen, old);
    ReleaseDC(nullptr, screen);
    return rect.bottom;
}

// The function is looked up once, on the first call, and kept. Where the library or function is
// missing, nothing is done.
void RemoveVisualTheme(HWND control) {
    static auto set_theme = [] {
        HMODULE theme = LoadLibraryA("uxtheme");
        return theme ? reinterpret_cast<HRESULT(WINAPI*)(HWND, LPCWSTR, LPCWSTR)>(
                           reinterpret_cast<void*>(GetProcAddress(theme, "SetWindowTheme")))
                     : nullptr;
    }();
    if (set_theme)
        set_theme(control, L"", L"");
}

// The image of a SplashImage window, by the picture loader of script windows: icons,
// cursors and bitmaps, and the formats gdiplus or the system's picture object read.
HANDLE LoadSplashImage(const char* file, bool* is_icon) {
    ImageKind kind = ImageKind::Bitmap;
    HANDLE image = LoadPicture(file, 0, 0, &kind, 0, false);
    *is_icon = kind != ImageKind::Bitmap;
    return image;
}

// What a command asks for, in the form both commands share. The pointers are borrowed, so the
// argument texts must outlive the request.
struct SplashRequest {
    bool is_progress = true;
    const char* image_file = "";
    const char* options = "";
    int position = OptionUnset;  // Progress's Param1 when it is a number
    const char* sub_text = "";
    const char* main_text = "";
    const char* title = "";
    const char* font_name = "";
};

// Fills an emptied slot: image and fonts first, since the window's size follows from them, then
// the window, its children and the bar's settings. On false the slot may already hold fonts and an
// image, which the caller must release with DestroySlot.
bool TryBuildSplash(SplashSlot& slot, const SplashRequest& request) {
    SplashOptions options = ParseSplashOptions(request.options);
    DWORD style = WS_POPUP | WS_DISABLED | WS_CAPTION;
    DWORD extended_style = options.always_on_top ? WS_EX_TOPMOST : 0;
    // A border option replaces the caption: 0 leaves no frame, 1 a thin line, 2 a dialog frame.
    if (options.border >= 0) {
        style &= ~WS_CAPTION;
        if (options.border == 1)
            style |= WS_BORDER;
        else if (options.border == 2)
            style |= WS_DLGFRAME;
    }
    // 0 only enables the window, 1 also makes it sizable, and 2 adds the system menu and the
    // minimise and maximise buttons.
    if (options.movable >= 0) {
        style &= ~WS_DISABLED;
        if (options.movable >= 1)
            style |= WS_SIZEBOX;
        if (options.movable >= 2)
            style |= WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_SYSMENU;
    }
    HWND owner = nullptr;
    if (options.owned)
        owner = ThreadDialogOwner() ? ThreadDialogOwner() : g_main_window;
    DefaultFont default_font = MeasureDefaultFont();

    bool has_text = *request.main_text || *request.sub_text;
    // An image without text gets no margins, so that it fills the window to its edges.
    slot.margin_x = options.margin_x != OptionUnset ? options.margin_x : (request.is_progress || has_text ? 10 : 0);
    slot.margin_y = options.margin_y != OptionUnset ? options.margin_y : (request.is_progress || has_text ? 5 : 0);
    int image_width = options.image_width, image_height = options.image_height;
    // A zero in either direction, or two given sizes both below 1 such as -1 and -1, means no
    // image or bar at all.
    if (image_height == 0 || image_width == 0 ||
        (image_width != OptionUnset && image_height != OptionUnset && image_width < 1 && image_height < 1))
        image_width = image_height = 0;
    if (request.is_progress) {
        if (image_height == OptionUnset)
            image_height = 20;
    } else if (*request.image_file && image_height != 0) {
        slot.image = LoadSplashImage(request.image_file, &slot.image_is_icon);
        if (slot.image) {
            int own_width = 0, own_height = 0;
            if (slot.image_is_icon) {
                // GetIconInfo hands out copies of the bitmaps, which must be deleted here. A
                // monochrome icon has only the mask, with two pictures stacked in it, so a mask 64
                // high means an icon 32 high.
                ICONINFO info;
                if (GetIconInfo(static_cast<HICON>(slot.image), &info)) {
                    BITMAP bitmap;
                    GetObjectA(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bitmap, &bitmap);
                    own_width = bitmap.bmWidth;
                    own_height = info.hbmColor ? bitmap.bmHeight : bitmap.bmHeight / 2;
                    if (info.hbmColor)
                        DeleteObject(info.hbmColor);
                    DeleteObject(info.hbmMask);
                }
            } else {
                BITMAP bitmap;
                GetObjectA(slot.image, sizeof bitmap, &bitmap);
                own_width = bitmap.bmWidth;
                own_height = bitmap.bmHeight;
            }
            // -1 keeps the proportions, rounded to the nearest pixel by adding half the divisor. A
            // 100x75 image at height 50 gives (5000 + 37) / 75 = 67. The last test prevents a
            // division by zero.
            if (image_width == -1 && image_height > 0 && own_height)
                image_width = (own_width * image_height + own_height / 2) / own_height;
            else if (image_height == -1 && image_width > 0 && own_width)
                image_height = (own_height * image_width + own_width / 2) / own_width;
            // A size still unset or negative becomes the image's own.
            if (image_width == OptionUnset || image_width < 0)
                image_width = own_width;
            if (image_height == OptionUnset || image_height < 0)
                image_height = own_height;
            // Without a width option the window fits the image: 320 pixels with margins of 10 give
            // 340.
            if (options.width == OptionUnset)
                options.width = image_width + 2 * slot.margin_x;
        }
    }
    // An image that could not be loaded takes no room; the window still appears with its texts.
    if (!slot.image && !request.is_progress)
        image_width = image_height = 0;
    slot.image_width = image_width == OptionUnset ? 0 : image_width;
    slot.image_height = image_height == OptionUnset ? 0 : image_height;

    int width = options.width != OptionUnset ? options.width : 300;
    int inner_width = width - 2 * slot.margin_x;
    // The default is a quarter larger than the GUI font: a text height of 13 gives 16.25, cut to
    // -16.
    int main_height = options.main_font_size ? PointsToHeight(options.main_font_size)
                                             : -static_cast<int>(1.25 * default_font.text_height);
    slot.main_font = MakeFont(main_height, options.main_font_weight ? options.main_font_weight : FW_SEMIBOLD,
                              request.font_name, default_font.font.lfFaceName);
    // Must come before ImageStart is used, which depends on this height.
    slot.main_text_height = MeasureText(slot.main_font, request.main_text, inner_width);
    if (options.sub_font_size || options.sub_font_weight || *request.font_name)
        slot.sub_font = MakeFont(options.sub_font_size ? PointsToHeight(options.sub_font_size) : default_font.font.lfHeight,
                                 options.sub_font_weight ? options.sub_font_weight : default_font.font.lfWeight,
                                 request.font_name, default_font.font.lfFaceName);
    // With no main text, a bar of 20 and a margin of 5, the sub text starts at 30; if it is 13
    // high, the window's default client height becomes 48.
    int sub_start = ImageStart(slot) + (slot.image_height ? slot.image_height + slot.margin_y : 0);
    int height = options.height != OptionUnset
                     ? options.height
                     : sub_start + MeasureText(slot.sub_font, request.sub_text, inner_width) + slot.margin_y;

    // Width and height so far mean the client area. The frame is added here, and the sum is then
    // limited to the work area.
    RECT outer{0, 0, width, height};
    AdjustWindowRectEx(&outer, style, FALSE, extended_style);
    RECT work = WorkArea();
    int outer_width = std::min<int>(outer.right - outer.left, work.right - work.left);
    int outer_height = std::min<int>(outer.bottom - outer.top, work.bottom - work.top);
    int x = options.x != OptionUnset ? options.x : work.left + (work.right - work.left - outer_width) / 2;
    int y = options.y != OptionUnset ? options.y : work.top + (work.bottom - work.top - outer_height) / 2;
    const char* title = *request.title ? request.title : g_script.file_name;
    // The handle enters the slot only after creation, so SplashWindowProc handles no earlier size
    // message for it. The client size is read back below for that reason.
    slot.window = CreateSplashWindow(extended_style, title, style, x, y, outer_width, outer_height, owner);
    if (!slot.window)
        return false;
    HICON icon = g_custom_tray.small_icon ? g_custom_tray.small_icon : LoadIconA(g_instance, MAKEINTRESOURCEA(IDI_MAIN));
    if (style & WS_SYSMENU)
        SendMessageA(slot.window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
    // A window without an owner has its own taskbar button, which uses the large icon.
    if (!owner)
        SendMessageA(slot.window, WM_SETICON, ICON_BIG,
                     reinterpret_cast<LPARAM>(g_custom_tray.large_icon ? g_custom_tray.large_icon : icon));

    slot.window_color = ToColorRef(options.window_color);
    slot.text_color = ToColorRef(options.text_color);
    if (slot.window_color != CLR_DEFAULT)
        slot.brush = CreateSolidBrush(slot.window_color);

    RECT client;
    GetClientRect(slot.window, &client);
    slot.width = client.right;
    slot.height = client.bottom;
    HFONT gui_font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    // Controls start with no size and are placed by LayOutChildren. SS_NOPREFIX makes an ampersand
    // in the text show as itself.
    auto make_static = [&](const char* text, bool centred, HFONT font) {
        HWND control = CreateWindowExA(0, "static", text, WS_CHILD | WS_VISIBLE | SS_NOPREFIX | (centred ? SS_CENTER : 0),
                                       0, 0, 0, 0, slot.window, nullptr, g_instance, nullptr);
        SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font ? font : gui_font), FALSE);
        return control;
    };
    slot.main_text = make_static(request.main_text, options.center_main, slot.main_font);
    // A bar height of 0 yields a Progress window with texts only.
    if (request.is_progress && slot.image_height > 0) {
        slot.bar = CreateWindowExA(WS_EX_CLIENTEDGE, PROGRESS_CLASSA, "", WS_CHILD | WS_VISIBLE | PBS_SMOOTH, 0, 0, 0, 0,
                                   slot.window, nullptr, g_instance, nullptr);
    }
    slot.sub_text = make_static(request.sub_text, options.center_sub, slot.sub_font);
    LayOutChildren(slot, slot.width, slot.height);

    if (slot.bar) {
        // PBM_SETRANGE packs both limits into 16 bits each; a range such as 0 to 100000 needs the
        // 32-bit message.
        if (options.range_low >= 0 && options.range_low <= 65535 && options.range_high <= 65535)
            SendMessageA(slot.bar, PBM_SETRANGE, 0, MAKELPARAM(options.range_low, options.range_high));
        else
            SendMessageA(slot.bar, PBM_SETRANGE32, options.range_low, options.range_high);
        // A themed progress bar ignores PBM_SETBARCOLOR, so the theme has to go first.
        if (options.bar_color != ColorDefault) {
            RemoveVisualTheme(slot.bar);
            SendMessageA(slot.bar, PBM_SETBARCOLOR, 0, ToColorRef(options.bar_color));
        }
        if (slot.window_color != CLR_DEFAULT)
            SendMessageA(slot.bar, CCM_SETBKCOLOR, 0, slot.window_color);
        // A position in the options wins over a plain number. With neither, the bar's own position
        // is read back so that the cached value is true.
        int position = options.bar_position != OptionUnset ? options.bar_position : request.position;
        if (position != OptionUnset) {
            SendMessageA(slot.bar, PBM_SETPOS, position, 0);
            slot.bar_position = position;
        } else {
            slot.bar_position = static_cast<int>(SendMessageA(slot.bar, PBM_GETPOS, 0, 0));
        }
    }
    // A hidden window is fully built and waits for Show. Showing without activation leaves the
    // keyboard focus where it was.
    if (!options.hidden)
        ShowWindow(slot.window, SW_SHOWNOACTIVATE);
    return true;
}

// Changes an existing window without rebuilding it. Blank texts leave the old ones, and the
// heights measured at build time stay in force whatever the new text's length.
void UpdateInPlace(SplashSlot& slot, const SplashRequest& request) {
    if (request.position != OptionUnset && slot.bar && request.position != slot.bar_position) {
        slot.bar_position = request.position;
        SendMessageA(slot.bar, PBM_SETPOS, request.position, 0);
    }
    if (*request.main_text && slot.main_text)
        SetWindowTextA(slot.main_text, request.main_text);
    if (*request.sub_text && slot.sub_text)
        SetWindowTextA(slot.sub_text, request.sub_text);
    if (*request.title)
        SetWindowTextA(slot.window, request.title);
}

bool IsWord(const char* text, const char* word) { return AsciiEqualIgnoringCase(text, word); }

// What Progress and SplashImage share after the window number: Off, Show, update or rebuild.
ResultCode RunSplashRequest(SplashSlot& slot, const char* first, SplashRequest& request, bool updatable) {
    // Off and Show are tested before all else, since the caller has already filed the same word as
    // an option or image file.
    if (IsWord(first, "Off")) {
        DestroySlot(slot);
        return Ok;
    }
    // Without a window this does nothing and still succeeds.
    if (IsWord(first, "Show")) {
        if (slot.window)
            ShowWindow(slot.window, SW_SHOWNOACTIVATE);
        return Ok;
    }
    // Only a request that changes no options may reuse the open window; others start again from an
    // empty slot.
    if (slot.window && updatable) {
        UpdateInPlace(slot, request);
        return Ok;
    }
    // Building overwrites the slot's handles, so the old ones must be released first.
    DestroySlot(slot);
    if (!TryBuildSplash(slot, request)) {
        // Frees the fonts and image gathered before the window was refused.
        DestroySlot(slot);
        return Fail;  // a window the system refused ends the thread without a message
    }
    return Ok;
}

}  // namespace

// Progress, Param1, SubText, MainText, WinTitle, FontName
ResultCode RunProgress(Line& line) {
    const char* rest;
    int number = ParseWindowNumber(g_arg_text[0], MaxSplashWindows, &rest);
    if (!number)
        return ReportError(&line, Message::MaxWindowNumber10, Severity::RunTimeError);
    while (*rest == ' ' || *rest == '\t')
        ++rest;
    SplashRequest request;
    bool is_number = *rest && IsNumber(rest, AllowNegative) == IntegerNumber;
    if (is_number)
        request.position = static_cast<int>(TextToInteger(rest));
    else
        request.options = rest;
    request.sub_text = g_arg_text[1];
    request.main_text = g_arg_text[2];
    request.title = g_arg_text[3];
    request.font_name = g_arg_text[4];
    return RunSplashRequest(g_progress[number - 1], rest, request, is_number || !*rest);
}

// SplashImage, ImageFile, Options, SubText, MainText, WinTitle, FontName
ResultCode RunSplashImage(Line& line) {
    const char* rest;
    int number = ParseWindowNumber(g_arg_text[0], MaxSplashWindows, &rest);
    if (!number)
        return ReportError(&line, Message::MaxWindowNumber10, Severity::RunTimeError);
    SplashRequest request;
    request.is_progress = false;
    request.image_file = rest;
    request.options = g_arg_text[1];
    request.sub_text = g_arg_text[2];
    request.main_text = g_arg_text[3];
    request.title = g_arg_text[4];
    request.font_name = g_arg_text[5];
    return RunSplashRequest(g_splash_images[number - 1], rest, request, !*rest && !*g_arg_text[1]);
}

// SplashTextOn, Width, Height, Title, Text
ResultCode RunSplashTextOn(Line&) {
    int width = *g_arg_text[0] ? static_cast<int>(TextToInteger(g_arg_text[0])) : 200;
    int height = *g_arg_text[1] ? static_cast<int>(TextToInteger(g_arg_text[1])) : 0;
    // The script's size means the inside, so frame and caption are added. With a frame of 3 and a
    // caption of 23, a 200x100 request becomes 206x129; the legacy dialect keeps the height at 100
    // and only enforces the minimum of 29.
    int frame = GetSystemMetrics(SM_CXDLGFRAME);
    int chrome = 2 * frame + GetSystemMetrics(SM_CYCAPTION);
    height = g_script.legacy_dialect ? std::max(height, chrome) : height + chrome;
    width += 2 * frame;
    if (g_splash_text_window)
        DestroyWindow(g_splash_text_window);
    RECT work = WorkArea();
    // The new handle replaces the destroyed one at once, and a refused window leaves null, so no
    // dead handle remains.
    g_splash_text_window = CreateSplashWindow(WS_EX_TOPMOST, g_arg_text[2], WS_POPUP | WS_DISABLED | WS_CAPTION,
                                              work.left + (work.right - work.left - width) / 2,
                                              work.top + (work.bottom - work.top - height) / 2, width, height,
                                              g_main_window);
    if (!g_splash_text_window)
        return Fail;
    // Created on first use and kept for later calls; closing the window does not delete it.
    if (!g_splash_text_font) {
        HDC screen = GetDC(nullptr);
        int dpi = GetDeviceCaps(screen, LOGPIXELSY);
        g_splash_text_font = CreateFontA(-MulDiv(11, dpi, 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                         OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS, PROOF_QUALITY, FF_DONTCARE, "Segoe UI");
        // CreateFontA does not fail for a face that is not installed but substitutes another, so
        // the face really selected is asked for by name.
        char face[LF_FACESIZE] = "";
        HGDIOBJ old = SelectObject(screen, g_splash_text_font);
        GetTextFaceA(screen, sizeof face, face);
        // A font still selected into a device context must not be deleted, so the old one goes
        // back first.
        SelectObject(screen, old);
        if (lstrcmpiA(face, "Segoe UI") != 0) {
            // Without it the default GUI font's face, one point larger.
            DeleteObject(g_splash_text_font);
            LOGFONTA gui{};
            GetObjectA(GetStockObject(DEFAULT_GUI_FONT), sizeof gui, &gui);
            g_splash_text_font = CreateFontA(-MulDiv(12, dpi, 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                                             DEFAULT_CHARSET, OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS, PROOF_QUALITY,
                                             FF_DONTCARE, gui.lfFaceName);
        }
        ReleaseDC(nullptr, screen);
    }
    RECT client;
    GetClientRect(g_splash_text_window, &client);
    // The text covers the whole client area and, as a child, is destroyed together with its
    // window.
    HWND text = CreateWindowExA(0, "static", g_arg_text[3], WS_CHILD | WS_VISIBLE | SS_CENTER, 0, 0, client.right,
                                client.bottom, g_splash_text_window, nullptr, g_instance, nullptr);
    SendMessageA(text, WM_SETFONT, reinterpret_cast<WPARAM>(g_splash_text_font), FALSE);
    ShowWindow(g_splash_text_window, SW_SHOWNOACTIVATE);
    // Paints now, without waiting for the next time messages are processed.
    UpdateWindow(g_splash_text_window);
    return Ok;
}

ResultCode RunSplashTextOff(Line&) {
    if (g_splash_text_window) {
        DestroyWindow(g_splash_text_window);
        // No slot tracks this window, so the handle is cleared here; a repeated SplashTextOff then
        // does nothing.
        g_splash_text_window = nullptr;
    }
    return Ok;
}
