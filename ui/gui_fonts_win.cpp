// The process-wide table of control fonts, Gui, Font, and the colour words of script
// windows.
#include <windows.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "exec/error_reporting.h"
#include "exec/messages.h"
#include "loader/ascii_text.h"
#include "ui/gui_internal_win.h"

namespace {

constexpr size_t MaxFonts = 200;
std::vector<GuiFont> g_fonts;

void ReadMetrics(GuiFont& font) {
    HDC screen = GetDC(nullptr);
    HGDIOBJ previous = SelectObject(screen, font.font);
    TEXTMETRICA metrics;
    if (GetTextMetricsA(screen, &metrics)) {
        font.text_height = metrics.tmHeight;
        font.average_width = metrics.tmAveCharWidth;
        font.external_leading = metrics.tmExternalLeading;
    }
    SelectObject(screen, previous);
    ReleaseDC(nullptr, screen);
}

void EnsureDefaultFont() {
    if (!g_fonts.empty())
        return;
    GuiFont font;
    font.font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    HDC screen = GetDC(nullptr);
    HGDIOBJ previous = SelectObject(screen, font.font);
    TEXTMETRICA metrics;
    GetTextMetricsA(screen, &metrics);
    char face[64] = "";
    GetTextFaceA(screen, sizeof face, face);
    font.face = face;
    font.weight = metrics.tmWeight;
    font.italic = metrics.tmItalic != 0;
    font.underline = metrics.tmUnderlined != 0;
    font.strike = metrics.tmStruckOut != 0;
    font.point_size = MulDiv(metrics.tmHeight - metrics.tmInternalLeading, 72, GetDeviceCaps(screen, LOGPIXELSY));
    font.quality = DEFAULT_QUALITY;
    SelectObject(screen, previous);
    ReleaseDC(nullptr, screen);
    ReadMetrics(font);
    g_fonts.push_back(font);
}

int CALLBACK NoteFamily(const LOGFONTA*, const TEXTMETRICA*, DWORD, LPARAM found) {
    *reinterpret_cast<bool*>(found) = true;
    return 0;
}

bool ParseNumber(const char*& p, double* value) {
    char* end = nullptr;
    *value = strtod(p, &end);
    if (end == p)
        return false;
    p = end;
    return true;
}

}  // namespace

bool FontFamilyExists(const char* face) {
    LOGFONTA query = {};
    query.lfCharSet = DEFAULT_CHARSET;
    lstrcpynA(query.lfFaceName, face, LF_FACESIZE);
    bool found = false;
    HDC screen = GetDC(nullptr);
    EnumFontFamiliesExA(screen, &query, NoteFamily, reinterpret_cast<LPARAM>(&found), 0);
    ReleaseDC(nullptr, screen);
    return found;
}

const GuiFont& GuiFontAt(int index) {
    EnsureDefaultFont();
    if (index < 0 || static_cast<size_t>(index) >= g_fonts.size())
        index = 0;
    return g_fonts[static_cast<size_t>(index)];
}

bool TryParseGuiColor(const char* text, COLORREF* color) {
    static const struct {
        const char* name;
        COLORREF rgb;  // 0xRRGGBB
    } Names[] = {
        {"Black", 0x000000}, {"Silver", 0xC0C0C0}, {"Gray", 0x808080},   {"White", 0xFFFFFF},
        {"Maroon", 0x800000}, {"Red", 0xFF0000},   {"Purple", 0x800080}, {"Fuchsia", 0xFF00FF},
        {"Green", 0x008000}, {"Lime", 0x00FF00},   {"Olive", 0x808000},  {"Yellow", 0xFFFF00},
        {"Navy", 0x000080},  {"Blue", 0x0000FF},   {"Teal", 0x008080},   {"Aqua", 0x00FFFF},
    };
    if (AsciiEqualIgnoringCase(text, "Default")) {
        *color = CLR_DEFAULT;
        return true;
    }
    COLORREF rgb = 0;
    bool found = false;
    for (const auto& row : Names)
        if (AsciiEqualIgnoringCase(text, row.name)) {
            rgb = row.rgb;
            found = true;
        }
    if (!found) {
        const char* digits = text;
        if (digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X'))
            digits += 2;
        if (!*digits || strlen(digits) > 6)
            return false;
        char* end = nullptr;
        rgb = static_cast<COLORREF>(strtoul(digits, &end, 16));
        if (*end)
            return false;
    }
    *color = RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
    return true;
}

ResultCode SetWindowFont(GuiWindow& window, const char* options, const char* face, Line* line) {
    EnsureDefaultFont();
    if (!*options && !*face) {
        window.current_font = 0;
        window.font_color = CLR_DEFAULT;
        return Ok;
    }
    GuiFont wanted = g_fonts[static_cast<size_t>(window.current_font)];
    wanted.font = nullptr;
    bool quality_given = false;
    for (const char* p = options; *p;) {
        if (*p == ' ' || *p == '\t') {
            ++p;
            continue;
        }
        if (StartsWithIgnoringCase(p, "bold")) {
            wanted.weight = FW_BOLD;
            p += 4;
        } else if (StartsWithIgnoringCase(p, "italic")) {
            wanted.italic = true;
            p += 6;
        } else if (StartsWithIgnoringCase(p, "underline")) {
            wanted.underline = true;
            p += 9;
        } else if (StartsWithIgnoringCase(p, "strike")) {
            wanted.strike = true;
            p += 6;
        } else if (StartsWithIgnoringCase(p, "norm")) {
            wanted.weight = FW_NORMAL;
            wanted.italic = wanted.underline = wanted.strike = false;
            p += 4;
        } else {
            char letter = AsciiLower(*p++);
            double value;
            if (letter == 'c') {
                const char* start = p;
                while (*p && *p != ' ' && *p != '\t')
                    ++p;
                COLORREF color;
                if (TryParseGuiColor(std::string(start, static_cast<size_t>(p - start)).c_str(), &color))
                    window.font_color = color;
            } else if (letter == 's' && ParseNumber(p, &value)) {
                wanted.point_size = static_cast<int>(std::lround(value));
            } else if (letter == 'w' && ParseNumber(p, &value)) {
                wanted.weight = static_cast<int>(value);
            } else if (letter == 'q' && ParseNumber(p, &value)) {
                wanted.quality = static_cast<int>(value);
                quality_given = true;
            }
            // Anything else is skipped, a letter at a time.
        }
    }
    if (!quality_given)
        wanted.quality = PROOF_QUALITY;
    if (*face && FontFamilyExists(face))
        wanted.face = face;
    for (size_t i = 0; i < g_fonts.size(); ++i) {
        const GuiFont& font = g_fonts[i];
        if (AsciiEqualIgnoringCase(font.face.c_str(), wanted.face.c_str()) && font.point_size == wanted.point_size &&
            font.weight == wanted.weight && font.italic == wanted.italic && font.underline == wanted.underline &&
            font.strike == wanted.strike && font.quality == wanted.quality) {
            window.current_font = static_cast<int>(i);
            return Ok;
        }
    }
    if (g_fonts.size() >= MaxFonts)
        return ReportError(line, Message::TooManyFonts, Severity::RunTimeError);
    HDC screen = GetDC(nullptr);
    int height = -MulDiv(wanted.point_size, GetDeviceCaps(screen, LOGPIXELSY), 72);
    ReleaseDC(nullptr, screen);
    wanted.font = CreateFontA(height, 0, 0, 0, wanted.weight, wanted.italic, wanted.underline, wanted.strike,
                              DEFAULT_CHARSET, OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS,
                              static_cast<DWORD>(wanted.quality), FF_DONTCARE, wanted.face.c_str());
    if (!wanted.font)
        return ReportError(line, Message::CantCreateFont, Severity::RunTimeError);
    ReadMetrics(wanted);
    g_fonts.push_back(wanted);
    window.current_font = static_cast<int>(g_fonts.size() - 1);
    return Ok;
}
