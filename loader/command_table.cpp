// The command table's rows, the legacy-dialect table, and the lookups over them.
#include "loader/command_table.h"

#include <cassert>
#include <cstring>

#include "loader/ascii_text.h"

namespace {

// Whether `name` is exactly the `length` characters of `text`, ignoring ASCII case; `text`
// need not end there, so a word can be looked up where it stands in its line.
bool NameEqualsWord(const char* name, const char* text, size_t length) {
    // Both strings are walked in step and the first difference ends the test. With a length of 0
    // the loop does not run at all, so the final test alone decides and only an empty `name`
    // matches an empty word.
    for (size_t i = 0; i < length; ++i) {
        // The end of `name` is tested before the letters are compared. Looking up "SendRaw"
        // against the row "Send" stops at i = 4, where `name` has run out. The separate test also
        // matters if `text` holds a null character within its `length`: the two nulls would
        // compare equal and the loop would read on past the end of `name`.
        if (name[i] == '\0' || AsciiLower(name[i]) != AsciiLower(text[i]))
            return false;
    }
    // Reading `name[length]` stays in bounds because the loop has shown that none of the `length`
    // characters before it is the terminator. This test refuses a word that is only the beginning
    // of a name: "Win" against "WinMove" passes the loop, but `name[3]` is 'M', so the result is
    // false.
    return name[length] == '\0';
}

// The variable masks have one bit per parameter.
constexpr int MaxVariableParameter = 16;

// The set of 1-based parameter numbers as a mask: bit n-1 for parameter n.
template <typename... Numbers>
constexpr uint16_t Parameters(Numbers... numbers) {
    // The fold ORs one shifted bit per number, and the leading 0u gives the empty call
    // `Parameters()` a value, 0. Parameters(2, 3, 4, 5, 6), as used by SplitPath, gives 2 + 4 + 8
    // + 16 + 32 = 62. Numbers must run from 1 to 16: 0 would shift by a negative count, which a
    // constant expression rejects, while 17 would set a bit that the cast to 16 bits drops.
    return static_cast<uint16_t>((0u | ... | (1u << (numbers - 1))));
}

// Columns: name; minimum and maximum parameters; legacy maximum (with the OutputWrittenEarly
// bit); numeric parameters; output variables; input variables.
constexpr CommandDef Commands[CommandCount] = {
    /*   0 */ {"", 0, 0, 0, {}, Parameters(), Parameters()},
    /*   1 */ {"=", 1, 2, 2 | OutputWrittenEarly, {}, Parameters(1), Parameters()},
    /*   2 */ {":=", 1, 2, 2, {2}, Parameters(1), Parameters()},
    /*   3 */ {"", 1, 1, 1, {1}, Parameters(), Parameters()},
    /*   4 */ {"+=", 2, 3, 3, {2}, Parameters(1), Parameters()},
    /*   5 */ {"-=", 1, 3, 3, {2}, Parameters(1), Parameters()},
    /*   6 */ {"*=", 2, 2, 2, {2}, Parameters(1), Parameters()},
    /*   7 */ {"/=", 2, 2, 2, {2}, Parameters(1), Parameters()},
    /*   8 */ {"Repeat", 0, 1, 1, {1}, Parameters(), Parameters()},
    /*   9 */ {"Else", 0, 0, 0, {}, Parameters(), Parameters()},
    /*  10 */ {"in", 2, 2, 2, {}, Parameters(), Parameters(1)},
    /*  11 */ {"not in", 2, 2, 2, {}, Parameters(), Parameters(1)},
    /*  12 */ {"contains", 2, 2, 2, {}, Parameters(), Parameters(1)},
    /*  13 */ {"not contains", 2, 2, 2, {}, Parameters(), Parameters(1)},
    /*  14 */ {"is", 2, 2, 2, {}, Parameters(), Parameters(1)},
    /*  15 */ {"is not", 2, 2, 2, {}, Parameters(), Parameters(1)},
    /*  16 */ {"between", 1, 3, 3, {}, Parameters(), Parameters(1)},
    /*  17 */ {"not between", 1, 3, 3, {}, Parameters(), Parameters(1)},
    /*  18 */ {"", 1, 1, 1, {1}, Parameters(), Parameters()},
    /*  19 */ {"=", 1, 2, 2, {}, Parameters(), Parameters(1)},
    /*  20 */ {"<>", 1, 2, 2, {}, Parameters(), Parameters(1)},
    /*  21 */ {">", 1, 2, 2, {}, Parameters(), Parameters(1)},
    /*  22 */ {">=", 1, 2, 2, {}, Parameters(), Parameters(1)},
    /*  23 */ {"<", 1, 2, 2, {}, Parameters(), Parameters(1)},
    /*  24 */ {"<=", 1, 2, 2, {}, Parameters(), Parameters(1)},
    /*  25 */ {"IfWinExist", 0, 4, 4, {}, Parameters(), Parameters()},
    /*  26 */ {"IfWinNotExist", 0, 4, 4, {}, Parameters(), Parameters()},
    /*  27 */ {"IfWinActive", 0, 4, 4, {}, Parameters(), Parameters()},
    /*  28 */ {"IfWinNotActive", 0, 4, 4, {}, Parameters(), Parameters()},
    /*  29 */ {"IfInString", 2, 2, 2, {}, Parameters(), Parameters(1)},
    /*  30 */ {"IfNotInString", 2, 2, 2, {}, Parameters(), Parameters(1)},
    /*  31 */ {"IfExist", 1, 1, 1, {}, Parameters(), Parameters()},
    /*  32 */ {"IfNotExist", 1, 1, 1, {}, Parameters(), Parameters()},
    /*  33 */ {"IfMsgBox", 1, 1, 1, {}, Parameters(), Parameters()},
    /*  34 */ {"MsgBox", 0, 4, 3, {4}, Parameters(), Parameters()},
    /*  35 */ {"InputBox", 1, 11, 11 | OutputWrittenEarly, {5, 6, 7, 8, 10}, Parameters(1), Parameters()},
    /*  36 */ {"SplashTextOn", 0, 4, 4, {1, 2}, Parameters(), Parameters()},
    /*  37 */ {"SplashTextOff", 0, 0, 0, {}, Parameters(), Parameters()},
    /*  38 */ {"Progress", 0, 6, 6, {}, Parameters(), Parameters()},
    /*  39 */ {"SplashImage", 0, 7, 7, {}, Parameters(), Parameters()},
    /*  40 */ {"ToolTip", 0, 4, 4, {2, 3, 4}, Parameters(), Parameters()},
    /*  41 */ {"TrayTip", 0, 4, 4, {3, 4}, Parameters(), Parameters()},
    /*  42 */ {"Input", 0, 4, 4 | OutputWrittenEarly, {}, Parameters(1), Parameters()},
    /*  43 */ {"Transform", 2, 4, 4 | OutputWrittenEarly, {}, Parameters(1), Parameters()},
    /*  44 */ {"StringLeft", 3, 3, 3, {3}, Parameters(1), Parameters(2)},
    /*  45 */ {"StringRight", 3, 3, 3, {3}, Parameters(1), Parameters(2)},
    /*  46 */ {"StringMid", 3, 5, 5, {3, 4}, Parameters(1), Parameters(2)},
    /*  47 */ {"StringTrimLeft", 3, 3, 3, {3}, Parameters(1), Parameters(2)},
    /*  48 */ {"StringTrimRight", 3, 3, 3, {3}, Parameters(1), Parameters(2)},
    /*  49 */ {"StringLower", 2, 3, 3, {}, Parameters(1), Parameters(2)},
    /*  50 */ {"StringUpper", 2, 3, 3, {}, Parameters(1), Parameters(2)},
    /*  51 */ {"StringLen", 2, 2, 2, {}, Parameters(1), Parameters(2)},
    /*  52 */ {"StringGetPos", 3, 5, 3, {5}, Parameters(1), Parameters(2)},
    /*  53 */ {"StringReplace", 3, 5, 4, {}, Parameters(1), Parameters(2)},
    /*  54 */ {"StringSplit", 2, 5, 5, {}, Parameters(), Parameters(2)},
    /*  55 */ {"SplitPath", 1, 6, 6 | OutputWrittenEarly, {}, Parameters(2, 3, 4, 5, 6), Parameters(1)},
    /*  56 */ {"Sort", 1, 2, 2, {}, Parameters(), Parameters(1)},
    /*  57 */ {"EnvGet", 2, 2, 2 | OutputWrittenEarly, {}, Parameters(1), Parameters()},
    /*  58 */ {"EnvSet", 1, 2, 2, {}, Parameters(), Parameters()},
    /*  59 */ {"EnvUpdate", 0, 0, 0, {}, Parameters(), Parameters()},
    /*  60 */ {"RunAs", 0, 3, 3, {}, Parameters(), Parameters()},
    /*  61 */ {"Run", 1, 4, 4 | OutputWrittenEarly, {}, Parameters(4), Parameters()},
    /*  62 */ {"RunWait", 1, 4, 4 | OutputWrittenEarly, {}, Parameters(4), Parameters()},
    /*  63 */ {"URLDownloadToFile", 2, 2, 2, {}, Parameters(), Parameters()},
    /*  64 */ {"GetKeyState", 2, 3, 3 | OutputWrittenEarly, {}, Parameters(1), Parameters()},
    /*  65 */ {"Send", 1, 1, 1, {}, Parameters(), Parameters()},
    /*  66 */ {"SendRaw", 1, 1, 1, {}, Parameters(), Parameters()},
    /*  67 */ {"SendInput", 1, 1, 1, {}, Parameters(), Parameters()},
    /*  68 */ {"SendPlay", 1, 1, 1, {}, Parameters(), Parameters()},
    /*  69 */ {"SendEvent", 1, 1, 1, {}, Parameters(), Parameters()},
    /*  70 */ {"ControlSend", 0, 6, 6, {}, Parameters(), Parameters()},
    /*  71 */ {"ControlSendRaw", 0, 6, 6, {}, Parameters(), Parameters()},
    /*  72 */ {"ControlClick", 0, 8, 8, {5}, Parameters(), Parameters()},
    /*  73 */ {"ControlMove", 0, 9, 9, {2, 3, 4, 5}, Parameters(), Parameters()},
    /*  74 */ {"ControlGetPos", 0, 9, 9 | OutputWrittenEarly, {}, Parameters(1, 2, 3, 4), Parameters()},
    /*  75 */ {"ControlFocus", 0, 5, 5, {}, Parameters(), Parameters()},
    /*  76 */ {"ControlGetFocus", 1, 5, 5 | OutputWrittenEarly, {}, Parameters(1), Parameters()},
    /*  77 */ {"ControlSetText", 0, 6, 6, {}, Parameters(), Parameters()},
    /*  78 */ {"ControlGetText", 1, 6, 6 | OutputWrittenEarly, {}, Parameters(1), Parameters()},
    /*  79 */ {"Control", 1, 7, 7, {}, Parameters(), Parameters()},
    /*  80 */ {"ControlGet", 2, 8, 8 | OutputWrittenEarly, {}, Parameters(1), Parameters()},
    /*  81 */ {"SendMode", 1, 1, 1, {}, Parameters(), Parameters()},
    /*  82 */ {"CoordMode", 1, 2, 2, {}, Parameters(), Parameters()},
    /*  83 */ {"SetDefaultMouseSpeed", 1, 1, 1, {1}, Parameters(), Parameters()},
    /*  84 */ {"Click", 0, 1, 1, {}, Parameters(), Parameters()},
    /*  85 */ {"MouseMove", 2, 4, 4, {1, 2, 3}, Parameters(), Parameters()},
    /*  86 */ {"MouseClick", 0, 7, 7, {2, 3, 4, 5}, Parameters(), Parameters()},
    /*  87 */ {"MouseClickDrag", 1, 7, 7, {2, 3, 4, 5, 6}, Parameters(), Parameters()},
    /*  88 */ {"MouseGetPos", 0, 5, 5 | OutputWrittenEarly, {5}, Parameters(1, 2, 3, 4), Parameters()},
    /*  89 */ {"StatusBarGetText", 1, 6, 6 | OutputWrittenEarly, {2}, Parameters(1), Parameters()},
    /*  90 */ {"StatusBarWait", 0, 8, 8, {2, 3, 6}, Parameters(), Parameters()},
    /*  91 */ {"ClipWait", 0, 2, 2, {1, 2}, Parameters(), Parameters()},
    /*  92 */ {"KeyWait", 1, 2, 2, {}, Parameters(), Parameters()},
    /*  93 */ {"Sleep", 1, 1, 1, {1}, Parameters(), Parameters()},
    /*  94 */ {"Random", 0, 3, 3, {2, 3}, Parameters(1), Parameters()},
    /*  95 */ {"Goto", 1, 1, 1, {}, Parameters(), Parameters()},
    /*  96 */ {"Gosub", 1, 1, 1, {}, Parameters(), Parameters()},
    /*  97 */ {"OnExit", 0, 2, 2, {}, Parameters(), Parameters()},
    /*  98 */ {"Hotkey", 1, 3, 3, {}, Parameters(), Parameters()},
    /*  99 */ {"SetTimer", 0, 3, 3, {3}, Parameters(), Parameters()},
    /* 100 */ {"Critical", 0, 1, 1, {}, Parameters(), Parameters()},
    /* 101 */ {"Thread", 1, 3, 3, {2, 3}, Parameters(), Parameters()},
    /* 102 */ {"Return", 0, 1, 1, {1}, Parameters(), Parameters()},
    /* 103 */ {"Exit", 0, 1, 1, {1}, Parameters(), Parameters()},
    /* 104 */ {"Loop", 0, 4, 4, {}, Parameters(), Parameters()},
    /* 105 */ {"For", 1, 3, 3, {3}, Parameters(1, 2), Parameters()},
    /* 106 */ {"While", 1, 1, 1, {1}, Parameters(), Parameters()},
    /* 107 */ {"Until", 1, 1, 1, {1}, Parameters(), Parameters()},
    /* 108 */ {"Break", 0, 1, 1, {}, Parameters(), Parameters()},
    /* 109 */ {"Continue", 0, 1, 1, {}, Parameters(), Parameters()},
    /* 110 */ {"Try", 0, 0, 0, {}, Parameters(), Parameters()},
    /* 111 */ {"Catch", 0, 1, 0, {}, Parameters(1), Parameters()},
    /* 112 */ {"Throw", 1, 1, 1, {1}, Parameters(), Parameters()},
    /* 113 */ {"{", 0, 0, 0, {}, Parameters(), Parameters()},
    /* 114 */ {"}", 0, 0, 0, {}, Parameters(), Parameters()},
    /* 115 */ {"WinActivate", 0, 4, 2, {}, Parameters(), Parameters()},
    /* 116 */ {"WinActivateBottom", 0, 4, 4, {}, Parameters(), Parameters()},
    /* 117 */ {"WinWait", 0, 5, 5, {3}, Parameters(), Parameters()},
    /* 118 */ {"WinWaitClose", 0, 5, 5, {3}, Parameters(), Parameters()},
    /* 119 */ {"WinWaitActive", 0, 5, 5, {3}, Parameters(), Parameters()},
    /* 120 */ {"WinWaitNotActive", 0, 5, 5, {3}, Parameters(), Parameters()},
    /* 121 */ {"WinMinimize", 0, 4, 2, {}, Parameters(), Parameters()},
    /* 122 */ {"WinMaximize", 0, 4, 2, {}, Parameters(), Parameters()},
    /* 123 */ {"WinRestore", 0, 4, 2, {}, Parameters(), Parameters()},
    /* 124 */ {"WinHide", 0, 4, 2, {}, Parameters(), Parameters()},
    /* 125 */ {"WinShow", 0, 4, 2, {}, Parameters(), Parameters()},
    /* 126 */ {"WinMinimizeAll", 0, 0, 0, {}, Parameters(), Parameters()},
    /* 127 */ {"WinMinimizeAllUndo", 0, 0, 0, {}, Parameters(), Parameters()},
    /* 128 */ {"WinClose", 0, 5, 2, {3}, Parameters(), Parameters()},
    /* 129 */ {"WinKill", 0, 5, 2, {3}, Parameters(), Parameters()},
    /* 130 */ {"WinMove", 0, 8, 8, {1, 2, 3, 4, 5, 6}, Parameters(), Parameters()},
    /* 131 */ {"WinMenuSelectItem", 0, 11, 11, {}, Parameters(), Parameters()},
    /* 132 */ {"Process", 1, 3, 3, {}, Parameters(), Parameters()},
    /* 133 */ {"WinSet", 1, 6, 6, {}, Parameters(), Parameters()},
    /* 134 */ {"WinSetTitle", 0, 5, 3, {}, Parameters(), Parameters()},
    /* 135 */ {"WinGetTitle", 1, 5, 3 | OutputWrittenEarly, {}, Parameters(1), Parameters()},
    /* 136 */ {"WinGetClass", 1, 5, 5 | OutputWrittenEarly, {}, Parameters(1), Parameters()},
    /* 137 */ {"WinGet", 1, 6, 6 | OutputWrittenEarly, {}, Parameters(1), Parameters()},
    /* 138 */ {"WinGetPos", 0, 8, 8 | OutputWrittenEarly, {}, Parameters(1, 2, 3, 4), Parameters()},
    /* 139 */ {"WinGetText", 1, 5, 5 | OutputWrittenEarly, {}, Parameters(1), Parameters()},
    /* 140 */ {"SysGet", 2, 4, 4 | OutputWrittenEarly, {}, Parameters(1), Parameters()},
    /* 141 */ {"PostMessage", 1, 8, 8, {1, 2, 3}, Parameters(), Parameters()},
    /* 142 */ {"SendMessage", 1, 9, 9, {1, 2, 3, 9}, Parameters(), Parameters()},
    /* 143 */ {"PixelGetColor", 3, 4, 4 | OutputWrittenEarly, {2, 3}, Parameters(1), Parameters()},
    /* 144 */ {"PixelSearch", 0, 9, 9 | OutputWrittenEarly, {3, 4, 5, 6, 7, 8}, Parameters(1, 2), Parameters()},
    /* 145 */ {"ImageSearch", 0, 7, 7 | OutputWrittenEarly, {3, 4, 5, 6}, Parameters(1, 2), Parameters()},
    /* 146 */ {"GroupAdd", 1, 6, 6, {}, Parameters(), Parameters()},
    /* 147 */ {"GroupActivate", 1, 2, 2, {}, Parameters(), Parameters()},
    /* 148 */ {"GroupDeactivate", 1, 2, 2, {}, Parameters(), Parameters()},
    /* 149 */ {"GroupClose", 1, 2, 2, {}, Parameters(), Parameters()},
    /* 150 */ {"DriveSpaceFree", 2, 2, 2 | OutputWrittenEarly, {}, Parameters(1), Parameters()},
    /* 151 */ {"Drive", 1, 3, 3, {}, Parameters(), Parameters()},
    /* 152 */ {"DriveGet", 0, 3, 3 | OutputWrittenEarly, {}, Parameters(1), Parameters()},
    /* 153 */ {"SoundGet", 1, 4, 4 | OutputWrittenEarly, {4}, Parameters(1), Parameters()},
    /* 154 */ {"SoundSet", 1, 4, 4, {1, 4}, Parameters(), Parameters()},
    /* 155 */ {"SoundGetWaveVolume", 1, 2, 2 | OutputWrittenEarly, {2}, Parameters(1), Parameters()},
    /* 156 */ {"SoundSetWaveVolume", 1, 2, 2, {1, 2}, Parameters(), Parameters()},
    /* 157 */ {"SoundBeep", 0, 2, 2, {1, 2}, Parameters(), Parameters()},
    /* 158 */ {"SoundPlay", 1, 2, 2, {}, Parameters(), Parameters()},
    /* 159 */ {"FileAppend", 0, 3, 3, {}, Parameters(), Parameters()},
    /* 160 */ {"FileRead", 2, 2, 2 | OutputWrittenEarly, {}, Parameters(1), Parameters()},
    /* 161 */ {"FileReadLine", 3, 3, 3 | OutputWrittenEarly, {3}, Parameters(1), Parameters()},
    /* 162 */ {"FileDelete", 1, 1, 1, {}, Parameters(), Parameters()},
    /* 163 */ {"FileRecycle", 1, 1, 1, {}, Parameters(), Parameters()},
    /* 164 */ {"FileRecycleEmpty", 0, 1, 1, {}, Parameters(), Parameters()},
    /* 165 */ {"FileInstall", 2, 3, 3, {3}, Parameters(), Parameters()},
    /* 166 */ {"FileCopy", 2, 3, 3, {3}, Parameters(), Parameters()},
    /* 167 */ {"FileMove", 2, 3, 3, {3}, Parameters(), Parameters()},
    /* 168 */ {"FileCopyDir", 2, 3, 3, {3}, Parameters(), Parameters()},
    /* 169 */ {"FileMoveDir", 2, 3, 3, {}, Parameters(), Parameters()},
    /* 170 */ {"FileCreateDir", 1, 1, 1, {}, Parameters(), Parameters()},
    /* 171 */ {"FileRemoveDir", 1, 2, 1, {2}, Parameters(), Parameters()},
    /* 172 */ {"FileGetAttrib", 1, 2, 2 | OutputWrittenEarly, {}, Parameters(1), Parameters()},
    /* 173 */ {"FileSetAttrib", 1, 4, 4, {3, 4}, Parameters(), Parameters()},
    /* 174 */ {"FileGetTime", 1, 3, 3 | OutputWrittenEarly, {}, Parameters(1), Parameters()},
    /* 175 */ {"FileSetTime", 0, 5, 5, {1, 4, 5}, Parameters(), Parameters()},
    /* 176 */ {"FileGetSize", 1, 3, 3 | OutputWrittenEarly, {}, Parameters(1), Parameters()},
    /* 177 */ {"FileGetVersion", 1, 2, 2 | OutputWrittenEarly, {}, Parameters(1), Parameters()},
    /* 178 */ {"SetWorkingDir", 1, 1, 1, {}, Parameters(), Parameters()},
    /* 179 */ {"FileSelectFile", 1, 5, 3 | OutputWrittenEarly, {}, Parameters(1), Parameters()},
    /* 180 */ {"FileSelectFolder", 1, 4, 4 | OutputWrittenEarly, {3}, Parameters(1), Parameters()},
    /* 181 */ {"FileGetShortcut", 1, 8, 8 | OutputWrittenEarly, {}, Parameters(2, 3, 4, 5, 6, 7, 8), Parameters()},
    /* 182 */ {"FileCreateShortcut", 2, 9, 9, {8, 9}, Parameters(), Parameters()},
    /* 183 */ {"IniRead", 2, 5, 4 | OutputWrittenEarly, {}, Parameters(1), Parameters()},
    /* 184 */ {"IniWrite", 3, 4, 4, {}, Parameters(), Parameters()},
    /* 185 */ {"IniDelete", 2, 3, 3, {}, Parameters(), Parameters()},
    /* 186 */ {"RegRead", 1, 5, 5 | OutputWrittenEarly, {}, Parameters(1), Parameters()},
    /* 187 */ {"RegWrite", 0, 5, 5, {}, Parameters(), Parameters()},
    /* 188 */ {"RegDelete", 0, 3, 3, {}, Parameters(), Parameters()},
    /* 189 */ {"OutputDebug", 1, 1, 1, {}, Parameters(), Parameters()},
    /* 190 */ {"SetKeyDelay", 0, 3, 3, {1, 2}, Parameters(), Parameters()},
    /* 191 */ {"SetMouseDelay", 1, 2, 2, {1}, Parameters(), Parameters()},
    /* 192 */ {"SetWinDelay", 1, 1, 1, {1}, Parameters(), Parameters()},
    /* 193 */ {"SetControlDelay", 1, 1, 1, {1}, Parameters(), Parameters()},
    /* 194 */ {"SetBatchLines", 1, 1, 1, {}, Parameters(), Parameters()},
    /* 195 */ {"SetTitleMatchMode", 1, 1, 1, {}, Parameters(), Parameters()},
    /* 196 */ {"SetFormat", 2, 2, 2, {}, Parameters(), Parameters()},
    /* 197 */ {"FormatTime", 1, 3, 3 | OutputWrittenEarly, {}, Parameters(1), Parameters()},
    /* 198 */ {"Suspend", 0, 1, 1, {}, Parameters(), Parameters()},
    /* 199 */ {"Pause", 0, 2, 2, {}, Parameters(), Parameters()},
    /* 200 */ {"AutoTrim", 1, 1, 1, {}, Parameters(), Parameters()},
    /* 201 */ {"StringCaseSense", 1, 1, 1, {}, Parameters(), Parameters()},
    /* 202 */ {"DetectHiddenWindows", 1, 1, 1, {}, Parameters(), Parameters()},
    /* 203 */ {"DetectHiddenText", 1, 1, 1, {}, Parameters(), Parameters()},
    /* 204 */ {"BlockInput", 1, 1, 1, {}, Parameters(), Parameters()},
    /* 205 */ {"SetNumlockState", 0, 1, 1, {}, Parameters(), Parameters()},
    /* 206 */ {"SetScrollLockState", 0, 1, 1, {}, Parameters(), Parameters()},
    /* 207 */ {"SetCapslockState", 0, 1, 1, {}, Parameters(), Parameters()},
    /* 208 */ {"SetStoreCapslockMode", 1, 1, 1, {}, Parameters(), Parameters()},
    /* 209 */ {"KeyHistory", 0, 2, 2, {}, Parameters(), Parameters()},
    /* 210 */ {"ListLines", 0, 1, 1, {}, Parameters(), Parameters()},
    /* 211 */ {"ListVars", 0, 0, 0, {}, Parameters(), Parameters()},
    /* 212 */ {"ListHotkeys", 0, 0, 0, {}, Parameters(), Parameters()},
    /* 213 */ {"Edit", 0, 0, 0, {}, Parameters(), Parameters()},
    /* 214 */ {"Reload", 0, 0, 0, {}, Parameters(), Parameters()},
    /* 215 */ {"Menu", 2, 6, 6, {}, Parameters(), Parameters()},
    /* 216 */ {"Gui", 1, 4, 4, {}, Parameters(), Parameters()},
    /* 217 */ {"GuiControl", 0, 3, 3 | OutputWrittenEarly, {}, Parameters(), Parameters()},
    /* 218 */ {"GuiControlGet", 1, 4, 4, {}, Parameters(1), Parameters()},
    /* 219 */ {"ExitApp", 0, 1, 1, {1}, Parameters(), Parameters()},
    /* 220 */ {"Shutdown", 1, 1, 1, {1}, Parameters(), Parameters()},
    /* 221 */ {"FileEncoding", 0, 1, 1, {}, Parameters(), Parameters()},
};

static_assert(sizeof Commands / sizeof Commands[0] == CommandCount);
// Rows are found by using the action's value as the index, so a row's position is its identity and
// the numbers in the row comments must agree with the enumeration. A command added or removed in
// one place has to be added or removed at the same position in the other, or each later action
// would pick up its neighbour's row. This check ties the last row, FileEncoding, to the last
// action.
static_assert(ActionFileEncoding == CommandCount - 1);

// --- Legacy dialect ---

constexpr RewriteParameter FromParameter(int number) {
    // `number` is 1-based and refers to the line as the script wrote it, not to the rewritten
    // line. The place of the entry in the rewrite's list decides where the argument ends up: for
    // RightClick, FromParameter(1) stands second, so the first argument becomes MouseClick's
    // second. Both text members stay null because this source does not use them.
    return {RewriteSource::Parameter, static_cast<uint8_t>(number), nullptr, nullptr};
}
// The parameter number is 0, which names no parameter since they count from 1. An empty text still
// occupies a position: `LeftClick, 10, 20` becomes MouseClick with "", 10 and 20, and without that
// first entry the coordinates would each move one place to the left, into the button's position.
constexpr RewriteParameter FixedText(const char* text) { return {RewriteSource::Text, 0, text, nullptr}; }

// KeepParameters stands where the other rewrites give a count, and the list stays empty, so the
// arguments keep their number and order. That suits only commands whose parameters mean the same
// in both dialects: `EnvAdd, x, 5` becomes ActionAdd with x and 5. Where the order differs or
// something must be inserted, the row spells out its entries instead.
constexpr RewrittenLine SameParameters(ActionType action) { return {action, KeepParameters, {}}; }
// Fills a line slot that a rewrite does not need, with ActionNone as the mark of an unused slot.
// WinGetActiveStats is the only command here that fills both slots, as it needs one line for the
// title and another for the position and size.
constexpr RewrittenLine NoLine() { return {ActionNone, 0, {}}; }

// Joins what is needed before the rewrite with what is needed after it: `row` describes the line
// as written, `rewrite` the line or lines that replace it. Keeping both in one entry means a
// single index serves both, so they cannot get out of step. Some entries work as a pair: Repeat
// asks for an opening brace after its line, and EndRepeat becomes the block end that closes it.
struct LegacyCommand {
    // Uses the same layout as the current commands, so arguments can be split and counted by the
    // same rules. Both variable masks are 0 in these rows. ArgumentIsVariable reads only Commands,
    // so which arguments are variables is known only from the action that the line becomes.
    CommandDef row;
    // The parameter numbers in here count the arguments split according to `row`, so a change to
    // that row's counts must be matched here. A rewrite that names parameter 5, as
    // WinGetActiveStats does, relies on the row's minimum of 5 to make sure that the argument is
    // there.
    LegacyRewrite rewrite;
};

// Only the name, the two counts and the numeric parameters of these rows are used: the
// arguments are split and checked by them, then the line becomes the rewrite's lines.
constexpr LegacyCommand LegacyCommands[LegacyCommandCount] = {
    /*  0 */ {{"", 0, 0, 0, {}, 0, 0}, {{NoLine(), NoLine()}, AfterRewrite::Nothing}},
    /*  1 */ {{"SetEnv", 1, 2, 2, {}, 0, 0}, {{SameParameters(ActionAssignLegacy), NoLine()}, AfterRewrite::Nothing}},
    /*  2 */ {{"EnvAdd", 2, 3, 3, {2}, 0, 0}, {{SameParameters(ActionAdd), NoLine()}, AfterRewrite::Nothing}},
    /*  3 */ {{"EnvSub", 1, 3, 3, {2}, 0, 0}, {{SameParameters(ActionSubtract), NoLine()}, AfterRewrite::Nothing}},
    /*  4 */ {{"EnvMult", 2, 2, 2, {2}, 0, 0}, {{SameParameters(ActionMultiply), NoLine()}, AfterRewrite::Nothing}},
    /*  5 */ {{"EnvDiv", 2, 2, 2, {2}, 0, 0}, {{SameParameters(ActionDivide), NoLine()}, AfterRewrite::Nothing}},
    /*  6 */ {{"IfEqual", 1, 2, 2, {}, 0, 0}, {{SameParameters(ActionIfEqual), NoLine()}, AfterRewrite::Nothing}},
    /*  7 */ {{"IfNotEqual", 1, 2, 2, {}, 0, 0}, {{SameParameters(ActionIfNotEqual), NoLine()}, AfterRewrite::Nothing}},
    /*  8 */ {{"IfGreater", 1, 2, 2, {}, 0, 0}, {{SameParameters(ActionIfGreater), NoLine()}, AfterRewrite::Nothing}},
    /*  9 */ {{"IfGreaterOrEqual", 1, 2, 2, {}, 0, 0},
              {{SameParameters(ActionIfGreaterOrEqual), NoLine()}, AfterRewrite::Nothing}},
    /* 10 */ {{"IfLess", 1, 2, 2, {}, 0, 0}, {{SameParameters(ActionIfLess), NoLine()}, AfterRewrite::Nothing}},
    /* 11 */ {{"IfLessOrEqual", 1, 2, 2, {}, 0, 0},
              {{SameParameters(ActionIfLessOrEqual), NoLine()}, AfterRewrite::Nothing}},
    // An empty button parameter means MouseClick's default button, the left one.
    /* 12 */ {{"LeftClick", 2, 2, 2, {1, 2}, 0, 0},
              {{{ActionMouseClick, 3, {FixedText(""), FromParameter(1), FromParameter(2)}}, NoLine()},
               AfterRewrite::Nothing}},
    /* 13 */ {{"RightClick", 2, 2, 2, {1, 2}, 0, 0},
              {{{ActionMouseClick, 3, {FixedText("Right"), FromParameter(1), FromParameter(2)}}, NoLine()},
               AfterRewrite::Nothing}},
    /* 14 */ {{"LeftClickDrag", 4, 4, 4, {1, 2, 3, 4}, 0, 0},
              {{{ActionMouseClickDrag, 5,
                 {FixedText("Left"), FromParameter(1), FromParameter(2), FromParameter(3), FromParameter(4)}},
                NoLine()},
               AfterRewrite::Nothing}},
    /* 15 */ {{"RightClickDrag", 4, 4, 4, {1, 2, 3, 4}, 0, 0},
              {{{ActionMouseClickDrag, 5,
                 {FixedText("Right"), FromParameter(1), FromParameter(2), FromParameter(3), FromParameter(4)}},
                NoLine()},
               AfterRewrite::Nothing}},
    /* 16 */ {{"HideVexiloWin", 1, 1, 1, {}, 0, 0},
              {{{ActionMenu, 2, {FixedText("Tray"), {RewriteSource::OnOffChoice, 1, "NoIcon", "Icon"}}}, NoLine()},
               AfterRewrite::Nothing}},
    /* 17 */ {{"Repeat", 0, 1, 1, {1}, 0, 0}, {{SameParameters(ActionRepeat), NoLine()}, AfterRewrite::OpenBrace}},
    /* 18 */ {{"EndRepeat", 0, 0, 0, {}, 0, 0}, {{SameParameters(ActionBlockEnd), NoLine()}, AfterRewrite::Nothing}},
    /* 19 */ {{"WinGetActiveTitle", 1, 1, 1, {}, 0, 0},
              {{{ActionWinGetTitle, 2, {FromParameter(1), FixedText("A")}}, NoLine()}, AfterRewrite::Nothing}},
    // Its parameters are title, width, height, x, y; WinGetPos wants x, y, width, height.
    /* 20 */ {{"WinGetActiveStats", 5, 5, 5, {}, 0, 0},
              {{{ActionWinGetTitle, 2, {FromParameter(1), FixedText("A")}},
                {ActionWinGetPos, 5,
                 {FromParameter(4), FromParameter(5), FromParameter(2), FromParameter(3), FixedText("A")}}},
               AfterRewrite::Nothing}},
};

static_assert(sizeof LegacyCommands / sizeof LegacyCommands[0] == LegacyCommandCount);

}  // namespace

// Takes a 1-based number, unlike ArgumentIsVariable, which takes a 0-based index. Zero and
// negative numbers are simply not numeric parameters, since the first entry of the list, whether 0
// or a real number, ends the search for them.
bool CommandDef::IsNumericParameter(int parameter_number) const {
    for (uint8_t number : numeric_parameters) {
        // Leaving at the first larger entry is right only while each row lists its numbers in
        // ascending order. For FileSetTime, with 1, 4, 5, a query for 3 passes 1 and stops at 4.
        // Were the list written 4, 1, 5, a query for 1 would stop at 4 and wrongly give false. The
        // 0 that ends a list needs no writing, as entries left out of the braces are
        // zero-initialised.
        if (number == 0 || number > parameter_number)
            return false;  // the list is ascending and ended by 0
        if (number == parameter_number)
            return true;
    }
    // Reached only when the list has no closing 0 because each slot is in use, and each number in
    // it is smaller than the one asked for.
    return false;
}

// The reference is to a constant table with static lifetime, so callers may keep it for as long as
// the program runs and have nothing to free.
const CommandDef& CommandRow(ActionType action) {
    assert(action < CommandCount);
    // The assertion disappears when NDEBUG is defined, so the bound is tested again here. An
    // action beyond the table then gets the row of ActionNone instead of memory past the end of
    // the array, and callers receive a usable reference in either case.
    return action < CommandCount ? Commands[action] : Commands[ActionNone];
}

// Searches the rows in order and gives the first match, so the cost grows with the table and the
// order of rows matters where a name occurs twice, as "=" does in rows 1 and 19. `name` must not
// be null here unless `length` is 0; the overload without a length does that check.
ActionId FindCommand(const char* name, size_t length) {
    // Rows below FirstNamedAction cannot be found by name. Rows 0, 3 and 18 have an empty name,
    // which NameEqualsWord accepts for a word of length 0, so the start has to lie beyond them for
    // an empty word to give ActionNone.
    for (int action = FirstNamedAction; action < CommandCount; ++action) {
        // The whole word has to match, because several names begin with another one: Send stands
        // before SendRaw and SendInput, and Control before ControlGet. If a common beginning were
        // enough, the earlier row would take the longer command's lines.
        if (NameEqualsWord(Commands[action].name, name, length))
            return static_cast<ActionId>(action);
    }
    // An unknown word is an ordinary result and nothing is reported, so the caller has to compare
    // with ActionNone before treating the word as a command.
    return ActionNone;
}

// Null counts as "no such command" and must be caught before `strlen`, which has no defined
// behaviour for it. Otherwise the whole string up to its terminator is the word, so trailing
// spaces or parameters would prevent a match.
ActionId FindCommand(const char* name) { return name ? FindCommand(name, strlen(name)) : ActionNone; }

// Tells from the action's row whether the argument at a 0-based index is a variable to write, a
// variable to read, or an ordinary value. For StringLeft, index 0 is an output variable, index 1
// an input variable, and index 2, the count, is normal.
ArgType ArgumentIsVariable(ActionType action, int parameter_index) {
    // These tests must come before the table access and the shift below: a negative shift count is
    // undefined, and an index of 16 or more has no bit in the masks. Out-of-range values get the
    // answer ArgNormal without an assertion, unlike in CommandRow.
    if (action >= CommandCount || parameter_index < 0 || parameter_index >= MaxVariableParameter)
        return ArgNormal;
    const CommandDef& row = Commands[action];
    // Index n selects bit n, which is the bit that Parameters sets for parameter n + 1, so the
    // 0-based index needs no adjustment. Index 0 gives 1, and the highest index let through, 15,
    // gives 0x8000, which still fits in 16 bits.
    uint16_t bit = static_cast<uint16_t>(1u << parameter_index);
    // The output mask is tested first, so a parameter set in both masks would count as an output
    // variable. No row does that at present: SplitPath, for example, reads parameter 1 and writes
    // parameters 2 to 6.
    if (row.output_variables & bit)
        return ArgOutputVar;
    if (row.input_variables & bit)
        return ArgInputVar;
    return ArgNormal;
}

// The description of the line as the script wrote it, for splitting and checking its arguments.
// LegacyRewriteOf takes the same index and gives what the line turns into, so both calls for one
// line must use the same value.
const CommandDef& LegacyCommandRow(int legacy_action) {
    assert(legacy_action >= 0 && legacy_action < LegacyCommandCount);
    // Both ends are tested because the index is a plain int and may be negative. The result is
    // kept in a variable so that the choice of entry still works in builds where the assertion
    // above is compiled out.
    bool valid = legacy_action >= 0 && legacy_action < LegacyCommandCount;
    return LegacyCommands[valid ? legacy_action : LegacyNone].row;
}

const LegacyRewrite& LegacyRewriteOf(int legacy_action) {
    assert(legacy_action >= 0 && legacy_action < LegacyCommandCount);
    bool valid = legacy_action >= 0 && legacy_action < LegacyCommandCount;
    // A bad index yields the entry for LegacyNone, just as in LegacyCommandRow, so the row and the
    // rewrite obtained for one index belong together even then.
    return LegacyCommands[valid ? legacy_action : LegacyNone].rewrite;
}

// The counterpart of FindCommand for the old names, with the same exact match that ignores ASCII
// case. "Repeat" is in both tables, so the order in which a caller consults the two lookups can
// matter: only the entry here also asks for an opening brace.
LegacyActionId FindLegacyCommand(const char* name, size_t length) {
    // Starting at LegacySetEnv leaves out the entry with the empty name, which a word of length 0
    // would otherwise match.
    for (int legacy_action = LegacySetEnv; legacy_action < LegacyCommandCount; ++legacy_action) {
        if (NameEqualsWord(LegacyCommands[legacy_action].row.name, name, length))
            return static_cast<LegacyActionId>(legacy_action);
    }
    return LegacyNone;
}

// Null gives LegacyNone without reaching `strlen`, so a caller can treat a missing name and an
// unknown one alike.
LegacyActionId FindLegacyCommand(const char* name) { return name ? FindLegacyCommand(name, strlen(name)) : LegacyNone; }
