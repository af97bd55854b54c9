// What the files of the script-window subsystem share among themselves: window creation and
// destruction, the font table, colours, control options and creation, tab pages, storing
// the controls' contents, and the posting of events.
#pragma once

#include <windows.h>

#include <string>

#include "exec/result_code.h"
#include "loader/ascii_text.h"
#include "ui/gui_window.h"

struct Line;

// Converts line feeds that have no carriage return before them to CR LF, as edit controls
// want their text.
inline std::string WithCrLf(const char* text) {
    std::string result;
    for (const char* p = text; *p; ++p) {
        if (*p == '\n' && (p == text || p[-1] != '\r'))
            result += '\r';
        result += *p;
    }
    return result;
}

// --- Windows (gui_window_win.cpp) ---

constexpr const char* GuiWindowClassName = "QuillstoneGUI";

// Appends a new record named `name` to the registry (the registry holds its reference).
GuiWindow* AddGuiWindowRecord(const std::string& name);
// Creates the system window of a record that has none. Reports and returns Fail (the record
// is then destroyed) when it cannot.
ResultCode CreateGuiWindow(GuiWindow& window, Line* line);
// Destroys the window and removes its record from the registry.
void DestroyGuiWindow(GuiWindow& window);
// Looks the event labels up again (at creation and on the Label option).
void ResolveWindowLabels(GuiWindow& window);
// Posts event `code` of control `control_index` (NoControlIndex for the window).
void PostGuiEvent(GuiWindow& window, uint32_t control_index, uint32_t code, LPARAM information);
// The name A_Gui shows: the name, or "0x" and the handle for an unnamed window.
std::string GuiDisplayName(const GuiWindow& window);
// Lower-case hexadecimal with "0x", as Hwnd options and GuiControlGet Hwnd store handles.
std::string HandleText(const void* handle);

// Whether `text` is a window handle by the naming rule: a pure integer (decimal or 0x hex)
// that is not a 1-99 number written with at most two characters.
bool IsHandleName(const char* text, uintptr_t* handle);

// --- Showing and window options (gui_show_win.cpp) ---

// The option list of the option sub-command and of New. `owner_dialogs` and the LastFound
// and Hwnd results are applied by the caller once the window exists.
struct WindowOptionResults {
    bool set_last_found = false;
    int own_dialogs = 0;   // 1: make the window the thread's dialog owner; -1: clear it
    std::string hwnd_variable;
};
ResultCode ApplyWindowOptions(GuiWindow& window, const char* options, WindowOptionResults& results, Line* line);
ResultCode ShowGuiWindow(GuiWindow& window, const char* options, const char* title, Line* line);

// --- Colours and fonts (gui_fonts_win.cpp) ---

// A colour name or hexadecimal RRGGBB (an optional 0x), as a COLORREF; "Default" gives
// CLR_DEFAULT. False for text that is neither.
bool TryParseGuiColor(const char* text, COLORREF* color);

struct GuiFont {
    std::string face;
    bool italic = false, underline = false, strike = false;
    int point_size = 0;
    int weight = FW_NORMAL;
    int quality = PROOF_QUALITY;
    HFONT font = nullptr;
    // Its metrics on the screen (tmHeight, tmAveCharWidth, tmExternalLeading), read once.
    int text_height = 0, average_width = 0, external_leading = 0;
};
const GuiFont& GuiFontAt(int index);
// Gui, Font for `window`.
ResultCode SetWindowFont(GuiWindow& window, const char* options, const char* face, Line* line);
// Whether the system has a font family of that name.
bool FontFamilyExists(const char* face);

// --- Controls (gui_controls_win.cpp) ---

ResultCode AddGuiControl(GuiWindow& window, const char* type, const char* options, const char* text, Line* line);
// Gui, Tab.
ResultCode SetGuiTab(GuiWindow& window, const char* page, const char* control, const char* exact, Line* line);
// Shows and enables the controls of tab control `tab_index`'s current page, hides and
// disables the others.
void ShowTabPage(GuiWindow& window, int tab_index, bool move_focus);
// Whether a control added now would be the first of the current tab page, and that page's
// display area in the window's client coordinates.
bool IsFirstControlOfTabPage(const GuiWindow& window);
RECT TabPageDisplayArea(const GuiWindow& window);
// The Tab control that is the `tab_index`-th of the window, or -1.
int TabControlIndex(const GuiWindow& window, int tab_index);

// How options are applied to an existing control: errors of the v, g and label rules set
// ErrorLevel there instead of ending the thread.
enum class OptionTarget { NewControl, ExistingControl };
// GuiControl with an option list. False when the options were refused or the styles could
// not be changed.
bool ApplyOptionsToExistingControl(GuiWindow& window, int index, const char* options);

// Sets the contents of a list control (items, tab pages) from a delimited text.
void AddListItems(GuiWindow& window, GuiControlRec& control, const char* text);

// --- Contents, commands and notifications (gui_control_commands_win.cpp) ---

// The window text of a control (for an Edit with "\r\n" turned into "\n").
std::string ControlWindowText(const GuiControlRec& control);
// A date YYYYMMDD[HH24MISS] (missing parts: the first month, day and midnight).
bool ParseGuiDate(const char* text, SYSTEMTIME* time);
// Sets a Hotkey control from the modifier-symbol form ("^!k").
void SetHotkeyText(HWND hwnd, const char* text);
// What Submit stores for the control (and GuiControlGet reads).
std::string ControlContents(GuiWindow& window, const GuiControlRec& control);
// Gui, Submit: stores every control's contents in its variable.
ResultCode SubmitGuiWindow(GuiWindow& window);
// WM_COMMAND, WM_NOTIFY and scroll messages from control `index`: post its events.
void HandleControlCommand(GuiWindow& window, int index, UINT code);
LRESULT HandleControlNotify(GuiWindow& window, int index, NMHDR& header, bool* handled);
void HandleControlScroll(GuiWindow& window, int index, UINT code);
void RegisterGuiControlCommands();

// Creates the control without visual styles (uxtheme, loaded when first needed).
void StripVisualTheme(HWND hwnd);

// --- Option lists ---

// Calls `visit` with each word of an option list, the words split at spaces and tabs; stops
// at the first word whose visit does not return Ok and returns Fail then.
template <typename Visit>
ResultCode ForEachWord(const char* options, Visit visit) {
    const char* p = options;
    while (*p) {
        while (*p == ' ' || *p == '\t')
            ++p;
        if (!*p)
            break;
        const char* start = p;
        while (*p && *p != ' ' && *p != '\t')
            ++p;
        if (visit(std::string(start, static_cast<size_t>(p - start))) != Ok)
            return Fail;
    }
    return Ok;
}

// --- Pictures (picture_loader_win.cpp) ---

enum class ImageKind { Bitmap, Icon, Cursor };
// Loads an image file at the requested size (0: its own; -1 on one side: keep the aspect
// ratio); `icon_number` picks an icon group. Null on failure.
HANDLE LoadPicture(const char* file, int width, int height, ImageKind* kind, int icon_number, bool use_gdiplus);
