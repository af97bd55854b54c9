// Reading the parameters of the dialog and status-window commands.
#include "ui/dialog_options.h"

#include <cstdlib>
#include <cstring>

#include "exec/eval_value.h"
#include "exec/messages.h"
#include "loader/ascii_text.h"
#include "loader/script_model.h"
#include "vars/variable.h"

// Turns the text parameters of the dialog and status-window commands into typed values, and a file
// dialog's result buffer back into text. The functions keep no state of their own, so the order of
// calls matters only where one feeds another: FileSelectionText needs the options that
// ParseFileSelectOptions read for the same dialog, and ParseSplashOptions cuts its list into words
// that ApplySplashOption stores one by one. Unusable input leads to a default, a clamped value or
// a failure result, not to a message.
uint32_t DialogTimeoutMilliseconds(const char* seconds) {
    constexpr double MaxSeconds = 2147483;
    if (!*seconds)
        return 0;
    double value = TextToFloat(seconds);
    if (value == 0)
        return 0;
    if (value < 0)
        value = 0.1;
    // The result must fit a signed 32-bit number, because the dialog notice carries it as an
    // LPARAM and starts a timer only when it is above 0. The limit gives 2,147,483,000, just under
    // 2,147,483,647.
    if (value > MaxSeconds)
        value = MaxSeconds;
    // Parts of a millisecond are cut off: 1.5 gives 1500, but 0.0004 gives 0, which means no
    // time-out.
    return static_cast<uint32_t>(value * 1000);
}

std::string DialogTitle(const char* title) {
    if (*title)
        return std::string(title, strnlen(title, MaxDialogTitleLength));
    if (*g_script.file_name)
        return g_script.file_name;
    return MessageText(Message::DefaultTitle);
}

int DefaultMsgBoxAnswer(unsigned type) {
    // The row is the button set, the column the default-button number; 0 marks a button the set
    // does not have.
    static const int Buttons[][3] = {
        {MsgBoxOk, 0, 0},
        {MsgBoxOk, MsgBoxCancel, 0},
        {MsgBoxAbort, MsgBoxRetry, MsgBoxIgnore},
        {MsgBoxYes, MsgBoxNo, MsgBoxCancel},
        {MsgBoxYes, MsgBoxNo, 0},
        {MsgBoxRetry, MsgBoxCancel, 0},
        {MsgBoxCancel, MsgBoxTryAgain, MsgBoxContinue},
    };
    unsigned set = type & 0xF;
    if (set >= sizeof Buttons / sizeof Buttons[0])
        set = 0;
    // 0x104 gives set 4 and index 1, so No (7). 0x201 asks for a third button that OK/Cancel lacks
    // and falls back to OK (1). An index above 2 is tested first, so the lookup stays inside its
    // row.
    unsigned index = (type >> 8) & 0xF;  // 0x100 second, 0x200 third
    if (index > 2 || !Buttons[set][index])
        index = 0;
    return Buttons[set][index];
}

FileSelectOptions ParseFileSelectOptions(const char* options) {
    FileSelectOptions result;
    while (*options == ' ' || *options == '\t')
        ++options;
    char letter = AsciiUpper(*options);
    bool multi_letter = letter == 'M';
    if (multi_letter || letter == 'S') {
        result.save_dialog = letter == 'S';
        ++options;
    }
    result.number = static_cast<unsigned>(TextToInteger(options));
    result.multi_select = multi_letter || (result.number & FileSelectMultiSelect);
    // The letter wins over the bit: "M4" keeps the folder-then-files form in FileSelectionText,
    // while a plain "4" ends each item with a line feed.
    result.lines_from_nuls = !multi_letter && (result.number & FileSelectMultiSelect);
    // 16 alone asks for a save dialog, 24 (16 + 8) does not. A save dialog already chosen by "S"
    // stays one.
    if ((result.number & FileSelectOverwritePrompt) && !(result.number & FileSelectCreatePrompt))
        result.save_dialog = true;
    return result;
}

// The result holds NULs inside it, so its length must come from size(); strlen would stop after
// the first display text. Each '\0' is appended as a single character for the same reason.
std::string BuildFileFilter(const char* filter) {
    std::string default_list = MessageText(Message::AllFilesFilter);
    default_list += '\0';
    default_list += "*.*";
    default_list += '\0';
    default_list += MessageText(Message::TextFilesFilter);
    default_list += '\0';
    default_list += "*.txt";
    default_list += '\0';
    default_list += '\0';
    if (!*filter)
        return default_list;
    std::string patterns;
    // The patterns lie between the first "(" and the last ")". An unclosed or reversed pair gives
    // the default list; without "(" the whole text serves as both display text and pattern.
    if (const char* open = strchr(filter, '(')) {
        const char* close = strrchr(filter, ')');
        if (!close || close < open)
            return default_list;
        patterns.assign(open + 1, close);
    } else {
        patterns = filter;
    }
    // Only the pattern copy loses its spaces: "Images (*.png; *.jpg)" is shown as written but
    // filters by "*.png;*.jpg".
    std::erase(patterns, ' ');
    std::string list = filter;
    list += '\0';
    list += patterns;
    list += '\0';
    list += MessageText(Message::AllFilesFilter);
    list += '\0';
    list += "*.*";
    list += '\0';
    list += '\0';
    return list;
}

InitialPath SplitInitialPath(const char* text, bool names_folder) {
    std::string path(text, strnlen(text, MaxFileDialogPathLength));
    InitialPath result;
    if (path.empty())
        return result;
    // An existing folder must not be split, or its last part would be offered as a file name.
    if (names_folder) {
        result.folder = path;
        return result;
    }
    if (path.starts_with("::{")) {
        // A shell folder: split only when a path follows the CLSID and does not end a folder.
        size_t brace = path.find('}');
        // "::{X}\a.txt" goes on to the split below, giving "::{X}" and "a.txt"; "::{X}" alone or
        // "::{X}\sub\" is a folder as a whole.
        if (brace == std::string::npos || brace + 1 >= path.size() || path.back() == '\\') {
            result.folder = path;
            return result;
        }
    }
    size_t backslash = path.rfind('\\');
    if (backslash == std::string::npos) {
        result.file_name = path;
        return result;
    }
    // "C:\Docs\a.txt" gives "C:\Docs" and "a.txt". A text ending in a backslash leaves the file
    // name empty.
    result.folder = path.substr(0, backslash);
    result.file_name = path.substr(backslash + 1);
    return result;
}

std::string FileSelectionText(const char* buffer, const FileSelectOptions& options) {
    if (!*buffer)
        return {};
    if (options.lines_from_nuls) {
        std::string text;
        // Steps from item to item until an empty one, so the buffer must end with two NULs. The
        // last item gets a line feed too.
        for (const char* item = buffer; *item; item += strlen(item) + 1) {
            text += item;
            text += '\n';
        }
        return text;
    }
    if (!options.multi_select)
        return buffer;
    // With several files the first string is the folder and names follow it; with one file it is
    // the full path and this points at the closing NUL.
    const char* second = buffer + strlen(buffer) + 1;
    if (*second) {
        // The folder, then each file chosen in it.
        std::string text = buffer;
        for (const char* item = second; *item; item += strlen(item) + 1) {
            text += '\n';
            text += item;
        }
        return text;
    }
    // One file: its full path split into those two lines; a root folder keeps its backslash.
    std::string path = buffer;
    size_t backslash = path.rfind('\\');
    if (backslash == std::string::npos)
        return path;
    // "C:\Docs\a.txt" becomes "C:\Docs" and "a.txt"; for "C:\a.txt" the cut leaves "C:", which
    // gets its backslash back.
    std::string folder = path.substr(0, backslash);
    if (folder.size() == 2 && folder[1] == ':')
        folder += '\\';
    return folder + '\n' + path.substr(backslash + 1);
}

StartingFolder SplitStartingFolder(const char* text) {
    std::string value(text, strnlen(text, MaxFolderDialogStartLength));
    StartingFolder result;
    size_t star = value.find('*');
    if (star == std::string::npos) {
        result.root = value;
        return result;
    }
    result.root = value.substr(0, star);
    if (!result.root.empty() && (result.root.back() == ' ' || result.root.back() == '\t'))
        result.root.pop_back();
    result.selection = value.substr(star + 1);
    return result;
}

int ParseWindowNumber(const char* text, int maximum, const char** rest) {
    constexpr size_t MaxNumberLength = 31;
    *rest = text;
    const char* colon = strchr(text, ':');
    // A colon may belong to ordinary text, as in "Note: done". Unless a short integer stands
    // before it, the window is 1 and `rest` keeps the whole text.
    if (!colon || colon == text || static_cast<size_t>(colon - text) > MaxNumberLength)
        return 1;
    std::string number(text, colon);
    if (IsNumber(number.c_str(), AllowNegative) != IntegerNumber)
        return 1;
    *rest = colon + 1;
    int64_t value = TextToInteger(number.c_str());
    // Compared as 64 bits before narrowing, so a huge number cannot wrap into the range. "0:text"
    // returns 0 with `rest` already after the colon.
    return value >= 1 && value <= maximum ? static_cast<int>(value) : 0;
}

bool TryParseColor(const char* text, uint32_t* rgb) {
    static const struct {
        const char* name;
        uint32_t rgb;
    } Colors[] = {
        {"Black", 0x000000}, {"Silver", 0xC0C0C0}, {"Gray", 0x808080},   {"White", 0xFFFFFF},
        {"Maroon", 0x800000}, {"Red", 0xFF0000},   {"Purple", 0x800080}, {"Fuchsia", 0xFF00FF},
        {"Green", 0x008000}, {"Lime", 0x00FF00},   {"Olive", 0x808000},  {"Yellow", 0xFFFF00},
        {"Navy", 0x000080},  {"Blue", 0x0000FF},   {"Teal", 0x008080},   {"Aqua", 0x00FFFF},
        {"Default", ColorDefault},
    };
    for (const auto& color : Colors) {
        if (AsciiEqualIgnoringCase(text, color.name)) {
            *rgb = color.rgb;
            return true;
        }
    }
    const char* digits = (text[0] == '0' && AsciiLower(text[1]) == 'x') ? text + 2 : text;
    // The digit check keeps out signs and blanks that strtoul would accept. Fewer than six digits
    // fill from the right, so "FF" is blue, and six at most can never produce ColorDefault. On
    // failure `rgb` is left untouched.
    if (!*digits || strlen(digits) > 6 || strspn(digits, "0123456789abcdefABCDEF") != strlen(digits))
        return false;
    *rgb = static_cast<uint32_t>(strtoul(digits, nullptr, 16));
    return true;
}

namespace {

// Only the word is upper-cased, so `prefix` must be given in capitals.
bool StartsWith(const std::string& word, const char* prefix) {
    size_t length = strlen(prefix);
    if (word.size() < length)
        return false;
    for (size_t i = 0; i < length; ++i)
        if (AsciiUpper(word[i]) != prefix[i])
            return false;
    return true;
}

int NumberAfter(const std::string& word, size_t prefix_length) {
    return static_cast<int>(TextToInteger(word.c_str() + prefix_length));
}

// The order of the tests matters: longer prefixes come before the single letters they begin with.
// With "W" first, "WM700" would be taken as a width.
void ApplySplashOption(const std::string& word, SplashOptions& options) {
    auto color_after = [&](size_t prefix_length, uint32_t* target) {
        uint32_t rgb;
        if (TryParseColor(word.c_str() + prefix_length, &rgb))
            *target = rgb;
    };
    if (AsciiEqualIgnoringCase(word.c_str(), "Hide")) {
        options.hidden = true;
    } else if (AsciiEqualIgnoringCase(word.c_str(), "A")) {
        options.always_on_top = false;
    } else if (AsciiEqualIgnoringCase(word.c_str(), "T")) {
        options.owned = false;
    } else if (StartsWith(word, "CB")) {
        color_after(2, &options.bar_color);
    } else if (StartsWith(word, "CT")) {
        color_after(2, &options.text_color);
    } else if (StartsWith(word, "CW")) {
        color_after(2, &options.window_color);
    } else if (StartsWith(word, "C")) {
        // "C01" leaves the sub text uncentred and centres the main text; "C0" changes only the
        // first.
        if (word.size() > 1)
            options.center_sub = word[1] != '0';
        if (word.size() > 2)
            options.center_main = word[2] != '0';
    } else if (StartsWith(word, "FM")) {
        options.main_font_size = NumberAfter(word, 2);
    } else if (StartsWith(word, "FS")) {
        options.sub_font_size = NumberAfter(word, 2);
    } else if (StartsWith(word, "WM")) {
        options.main_font_weight = NumberAfter(word, 2);
    } else if (StartsWith(word, "WS")) {
        options.sub_font_weight = NumberAfter(word, 2);
    } else if (StartsWith(word, "ZH") || StartsWith(word, "ZB")) {
        options.image_height = NumberAfter(word, 2);
    } else if (StartsWith(word, "ZW")) {
        options.image_width = NumberAfter(word, 2);
    } else if (StartsWith(word, "ZX")) {
        options.margin_x = NumberAfter(word, 2);
    } else if (StartsWith(word, "ZY")) {
        options.margin_y = NumberAfter(word, 2);
    } else if (StartsWith(word, "B")) {
        // A bare "B" means 0, which differs from the -1 that stays when the option is absent; "M"
        // works alike.
        options.border = word.size() > 1 ? NumberAfter(word, 1) : 0;
    } else if (StartsWith(word, "M")) {
        options.movable = word.size() > 1 ? NumberAfter(word, 1) : 0;
    } else if (StartsWith(word, "P")) {
        options.bar_position = NumberAfter(word, 1);
    } else if (StartsWith(word, "R")) {
        const char* range = word.c_str() + 1;
        options.range_low = static_cast<int>(TextToInteger(range));
        if (const char* dash = strchr(range + 1, '-'))
            options.range_high = static_cast<int>(TextToInteger(dash + 1));
    } else if (StartsWith(word, "W")) {
        options.width = NumberAfter(word, 1);
    } else if (StartsWith(word, "H")) {
        options.height = NumberAfter(word, 1);
    } else if (StartsWith(word, "X")) {
        options.x = NumberAfter(word, 1);
    } else if (StartsWith(word, "Y")) {
        options.y = NumberAfter(word, 1);
    }
    // Anything else is ignored, as a mistyped option of a status window is harmless.
}

}  // namespace

// Words apply from left to right over the defaults, so a later "W300" replaces an earlier "W200".
SplashOptions ParseSplashOptions(const char* options) {
    SplashOptions result;
    const char* p = options;
    while (*p) {
        while (*p == ' ' || *p == '\t')
            ++p;
        const char* end = p;
        while (*end && *end != ' ' && *end != '\t')
            ++end;
        if (end > p)
            ApplySplashOption(std::string(p, end), result);
        p = end;
    }
    return result;
}
