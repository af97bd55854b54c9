// What the dialog and status-window commands read from their parameters: time-outs, titles,
// the file dialog's options, filter, starting path and result text, the folder dialog's
// starting folder, window numbers, and the option list of Progress and SplashImage windows.
#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <string>

constexpr size_t MaxDialogTitleLength = 1023;
constexpr size_t MaxMsgBoxTextLength = 8191;
constexpr size_t MaxFileDialogPathLength = 259;
constexpr size_t MaxFolderDialogStartLength = 524;

// A time-out in seconds (a fraction allowed) as milliseconds: empty or 0 is none, a negative
// value becomes 0.1 s, and more than 2,147,483 s is clamped to that.
uint32_t DialogTimeoutMilliseconds(const char* seconds);
// The given title cut to 1,023 characters; an empty one becomes the script's file name, or
// the program's name and version when even that is empty.
std::string DialogTitle(const char* title);

// MessageBox answers, as the system numbers them, and the time-out's own.
enum MsgBoxAnswer : int {
    MsgBoxNoResult = 0,
    MsgBoxOk = 1,
    MsgBoxCancel = 2,
    MsgBoxAbort = 3,
    MsgBoxRetry = 4,
    MsgBoxIgnore = 5,
    MsgBoxYes = 6,
    MsgBoxNo = 7,
    MsgBoxTryAgain = 10,
    MsgBoxContinue = 11,
    MsgBoxTimeout = -2,
};
// The answer of the default button of a message box of `type` (its button set and its
// default-button bits 256 and 512), which is what Enter gives.
int DefaultMsgBoxAnswer(unsigned type);

// FileSelectFile's Options: "M" or "S" and then the sum of 1, 2, 4, 8, 16 and 32.
struct FileSelectOptions {
    unsigned number = 0;
    bool multi_select = false;     // "M" or 4
    bool save_dialog = false;      // "S", or 16 without 8
    bool lines_from_nuls = false;  // 4 without "M": the system's separators become line feeds
};
enum FileSelectBits : unsigned {
    FileSelectFileMustExist = 1,
    FileSelectPathMustExist = 2,
    FileSelectMultiSelect = 4,
    FileSelectCreatePrompt = 8,
    FileSelectOverwritePrompt = 16,
    FileSelectNoDereferenceLinks = 32,
};
FileSelectOptions ParseFileSelectOptions(const char* options);

// The filter list the dialog shows, each display text and pattern ended by a NUL and the
// list by one more.
std::string BuildFileFilter(const char* filter);

// Where the file dialog opens: `text` (RootDir\Filename) split into a folder and a file name.
// `names_folder` says whether the whole text is an existing folder.
struct InitialPath {
    std::string folder;
    std::string file_name;
};
InitialPath SplitInitialPath(const char* text, bool names_folder);

// The dialog's file-name buffer (NUL-separated, ended by two NULs) as OutputVar's text.
std::string FileSelectionText(const char* buffer, const FileSelectOptions& options);

// FileSelectFolder's StartingFolder: the tree's root and the folder selected at first.
struct StartingFolder {
    std::string root;
    std::string selection;
};
StartingFolder SplitStartingFolder(const char* text);

// A leading "N:" window number. Returns the number (1 when there is none) and points `rest`
// after the colon; 0 when the number is outside 1 to `maximum`.
int ParseWindowNumber(const char* text, int maximum, const char** rest);

// A colour word or hexadecimal RRGGBB as 0xRRGGBB; false for anything else ("Default" gives
// ColorDefault).
constexpr uint32_t ColorDefault = 0xFF000000;
bool TryParseColor(const char* text, uint32_t* rgb);

// The option list of a Progress or SplashImage window.
constexpr int OptionUnset = INT_MIN;
struct SplashOptions {
    bool always_on_top = true;
    int border = -1;             // -1 caption; 0 none ("B"), 1 thin ("B1"), 2 dialog frame ("B2")
    int movable = -1;            // -1 fixed; 0 "M", 1 "M1" (sizable), 2 "M2" (also the window buttons)
    bool owned = true;           // "T" clears it
    bool hidden = false;         // "Hide"
    bool center_sub = true;      // "C" first digit
    bool center_main = true;     // "C" second digit
    uint32_t bar_color = ColorDefault;
    uint32_t text_color = ColorDefault;
    uint32_t window_color = ColorDefault;
    int main_font_size = 0;      // points; 0: 1.25 times the default GUI font
    int sub_font_size = 0;
    int main_font_weight = 0;    // 0: semibold
    int sub_font_weight = 0;
    int bar_position = OptionUnset;
    int range_low = 0;
    int range_high = 100;
    int width = OptionUnset;
    int height = OptionUnset;
    int x = OptionUnset;
    int y = OptionUnset;
    int image_height = OptionUnset;  // "ZH": the bar's height for Progress
    int image_width = OptionUnset;
    int margin_x = OptionUnset;
    int margin_y = OptionUnset;
};
SplashOptions ParseSplashOptions(const char* options);
