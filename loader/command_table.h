// The command table: every action a line can carry, with its name as scripts write it, its
// parameter counts, which parameters take numeric expressions and which name variables; and
// the smaller table of legacy-dialect commands with what each is rewritten into.
#pragma once

#include <cstddef>
#include <cstdint>

#include "loader/script_model.h"

// Action ids index the command table; a Line's action_type holds one. Ids 1 to 24 come from
// the shape of a line (assignments, expression statements, the IF forms), never from a name.
enum ActionId : ActionType {
    ActionNone = 0,
    ActionAssignLegacy = 1,
    ActionAssignExpression = 2,
    ActionExpression = 3,
    ActionAdd = 4,
    ActionSubtract = 5,
    ActionMultiply = 6,
    ActionDivide = 7,
    ActionRepeat = 8,
    ActionElse = 9,
    ActionIn = 10,
    ActionNotIn = 11,
    ActionContains = 12,
    ActionNotContains = 13,
    ActionIs = 14,
    ActionIsNot = 15,
    ActionBetween = 16,
    ActionNotBetween = 17,
    ActionIfExpression = 18,
    ActionIfEqual = 19,
    ActionIfNotEqual = 20,
    ActionIfGreater = 21,
    ActionIfGreaterOrEqual = 22,
    ActionIfLess = 23,
    ActionIfLessOrEqual = 24,
    ActionIfWinExist = 25,
    ActionIfWinNotExist = 26,
    ActionIfWinActive = 27,
    ActionIfWinNotActive = 28,
    ActionIfInString = 29,
    ActionIfNotInString = 30,
    ActionIfExist = 31,
    ActionIfNotExist = 32,
    ActionIfMsgBox = 33,
    ActionMsgBox = 34,
    ActionInputBox = 35,
    ActionSplashTextOn = 36,
    ActionSplashTextOff = 37,
    ActionProgress = 38,
    ActionSplashImage = 39,
    ActionToolTip = 40,
    ActionTrayTip = 41,
    ActionInput = 42,
    ActionTransform = 43,
    ActionStringLeft = 44,
    ActionStringRight = 45,
    ActionStringMid = 46,
    ActionStringTrimLeft = 47,
    ActionStringTrimRight = 48,
    ActionStringLower = 49,
    ActionStringUpper = 50,
    ActionStringLen = 51,
    ActionStringGetPos = 52,
    ActionStringReplace = 53,
    ActionStringSplit = 54,
    ActionSplitPath = 55,
    ActionSort = 56,
    ActionEnvGet = 57,
    ActionEnvSet = 58,
    ActionEnvUpdate = 59,
    ActionRunAs = 60,
    ActionRun = 61,
    ActionRunWait = 62,
    ActionURLDownloadToFile = 63,
    ActionGetKeyState = 64,
    ActionSend = 65,
    ActionSendRaw = 66,
    ActionSendInput = 67,
    ActionSendPlay = 68,
    ActionSendEvent = 69,
    ActionControlSend = 70,
    ActionControlSendRaw = 71,
    ActionControlClick = 72,
    ActionControlMove = 73,
    ActionControlGetPos = 74,
    ActionControlFocus = 75,
    ActionControlGetFocus = 76,
    ActionControlSetText = 77,
    ActionControlGetText = 78,
    ActionControl = 79,
    ActionControlGet = 80,
    ActionSendMode = 81,
    ActionCoordMode = 82,
    ActionSetDefaultMouseSpeed = 83,
    ActionClick = 84,
    ActionMouseMove = 85,
    ActionMouseClick = 86,
    ActionMouseClickDrag = 87,
    ActionMouseGetPos = 88,
    ActionStatusBarGetText = 89,
    ActionStatusBarWait = 90,
    ActionClipWait = 91,
    ActionKeyWait = 92,
    ActionSleep = 93,
    ActionRandom = 94,
    ActionGoto = 95,
    ActionGosub = 96,
    ActionOnExit = 97,
    ActionHotkey = 98,
    ActionSetTimer = 99,
    ActionCritical = 100,
    ActionThread = 101,
    ActionReturn = 102,
    ActionExit = 103,
    ActionLoop = 104,
    ActionFor = 105,
    ActionWhile = 106,
    ActionUntil = 107,
    ActionBreak = 108,
    ActionContinue = 109,
    ActionTry = 110,
    ActionCatch = 111,
    ActionThrow = 112,
    ActionBlockBegin = 113,
    ActionBlockEnd = 114,
    ActionWinActivate = 115,
    ActionWinActivateBottom = 116,
    ActionWinWait = 117,
    ActionWinWaitClose = 118,
    ActionWinWaitActive = 119,
    ActionWinWaitNotActive = 120,
    ActionWinMinimize = 121,
    ActionWinMaximize = 122,
    ActionWinRestore = 123,
    ActionWinHide = 124,
    ActionWinShow = 125,
    ActionWinMinimizeAll = 126,
    ActionWinMinimizeAllUndo = 127,
    ActionWinClose = 128,
    ActionWinKill = 129,
    ActionWinMove = 130,
    ActionWinMenuSelectItem = 131,
    ActionProcess = 132,
    ActionWinSet = 133,
    ActionWinSetTitle = 134,
    ActionWinGetTitle = 135,
    ActionWinGetClass = 136,
    ActionWinGet = 137,
    ActionWinGetPos = 138,
    ActionWinGetText = 139,
    ActionSysGet = 140,
    ActionPostMessage = 141,
    ActionSendMessage = 142,
    ActionPixelGetColor = 143,
    ActionPixelSearch = 144,
    ActionImageSearch = 145,
    ActionGroupAdd = 146,
    ActionGroupActivate = 147,
    ActionGroupDeactivate = 148,
    ActionGroupClose = 149,
    ActionDriveSpaceFree = 150,
    ActionDrive = 151,
    ActionDriveGet = 152,
    ActionSoundGet = 153,
    ActionSoundSet = 154,
    ActionSoundGetWaveVolume = 155,
    ActionSoundSetWaveVolume = 156,
    ActionSoundBeep = 157,
    ActionSoundPlay = 158,
    ActionFileAppend = 159,
    ActionFileRead = 160,
    ActionFileReadLine = 161,
    ActionFileDelete = 162,
    ActionFileRecycle = 163,
    ActionFileRecycleEmpty = 164,
    ActionFileInstall = 165,
    ActionFileCopy = 166,
    ActionFileMove = 167,
    ActionFileCopyDir = 168,
    ActionFileMoveDir = 169,
    ActionFileCreateDir = 170,
    ActionFileRemoveDir = 171,
    ActionFileGetAttrib = 172,
    ActionFileSetAttrib = 173,
    ActionFileGetTime = 174,
    ActionFileSetTime = 175,
    ActionFileGetSize = 176,
    ActionFileGetVersion = 177,
    ActionSetWorkingDir = 178,
    ActionFileSelectFile = 179,
    ActionFileSelectFolder = 180,
    ActionFileGetShortcut = 181,
    ActionFileCreateShortcut = 182,
    ActionIniRead = 183,
    ActionIniWrite = 184,
    ActionIniDelete = 185,
    ActionRegRead = 186,
    ActionRegWrite = 187,
    ActionRegDelete = 188,
    ActionOutputDebug = 189,
    ActionSetKeyDelay = 190,
    ActionSetMouseDelay = 191,
    ActionSetWinDelay = 192,
    ActionSetControlDelay = 193,
    ActionSetBatchLines = 194,
    ActionSetTitleMatchMode = 195,
    ActionSetFormat = 196,
    ActionFormatTime = 197,
    ActionSuspend = 198,
    ActionPause = 199,
    ActionAutoTrim = 200,
    ActionStringCaseSense = 201,
    ActionDetectHiddenWindows = 202,
    ActionDetectHiddenText = 203,
    ActionBlockInput = 204,
    ActionSetNumlockState = 205,
    ActionSetScrollLockState = 206,
    ActionSetCapslockState = 207,
    ActionSetStoreCapslockMode = 208,
    ActionKeyHistory = 209,
    ActionListLines = 210,
    ActionListVars = 211,
    ActionListHotkeys = 212,
    ActionEdit = 213,
    ActionReload = 214,
    ActionMenu = 215,
    ActionGui = 216,
    ActionGuiControl = 217,
    ActionGuiControlGet = 218,
    ActionExitApp = 219,
    ActionShutdown = 220,
    ActionFileEncoding = 221,
};

constexpr int CommandCount = 222;  // ids 0 to 221
constexpr int FirstNamedAction = ActionIfWinExist;  // the first id a command name can produce

// Bit 0x80 of a row's legacy_maximum_and_flag: the command may write one of its output
// variables before it has finished reading its other arguments, so an input-variable argument
// naming one of the line's output variables must be copied before the command runs.
constexpr uint8_t OutputWrittenEarly = 0x80;

constexpr int MaxNumericParameters = 7;  // entries of numeric_parameters, the ending 0 included

// One row of the command table (and of the legacy table, which uses only the name, the two
// counts and the numeric parameters).
struct CommandDef {
    const char* name;          // empty for ids 0, 3 and 18, which have no word of their own
    int8_t minimum_parameters;  // this many must be present, and non-blank
    int8_t maximum_parameters;  // the last one takes the rest of the line, delimiters included
    uint8_t legacy_maximum_and_flag;  // low 7 bits: the maximum in the legacy dialect; 0x80: OutputWrittenEarly
    // 1-based numbers of the parameters that accept a numeric expression, ascending, ended by 0.
    uint8_t numeric_parameters[MaxNumericParameters];
    // Bit n-1 set when parameter n receives a result (output) or is read directly (input).
    uint16_t output_variables;
    uint16_t input_variables;

    int LegacyMaximum() const { return legacy_maximum_and_flag & 0x7F; }
    bool IsOutputWrittenEarly() const { return (legacy_maximum_and_flag & OutputWrittenEarly) != 0; }
    // `parameter_number` counts from 1, like the numbers in numeric_parameters.
    bool IsNumericParameter(int parameter_number) const;
};

// The row of `action`; row 0 (no action) for an id beyond the table.
const CommandDef& CommandRow(ActionType action);
// The row's name: what error texts and the line listing show for the action.
inline const char* CommandName(ActionType action) { return CommandRow(action).name; }

// The id of the command named `name` (ASCII letters compared ignoring case), searching ids
// FirstNamedAction to 221 in order; ActionNone when no command has that name.
ActionId FindCommand(const char* name);
ActionId FindCommand(const char* name, size_t length);

// Whether parameter `parameter_index` (counted from 0) of `action` names a variable: ArgInputVar
// when the command reads the variable itself, ArgOutputVar when it stores a result in it, else
// ArgNormal. Loop's "Parse" form makes its second parameter an input variable as well; that
// depends on the line's text, so the argument parser applies it.
ArgType ArgumentIsVariable(ActionType action, int parameter_index);

// --- Legacy dialect ---

enum LegacyActionId : uint8_t {
    LegacyNone = 0,
    LegacySetEnv = 1,
    LegacyEnvAdd = 2,
    LegacyEnvSub = 3,
    LegacyEnvMult = 4,
    LegacyEnvDiv = 5,
    LegacyIfEqual = 6,
    LegacyIfNotEqual = 7,
    LegacyIfGreater = 8,
    LegacyIfGreaterOrEqual = 9,
    LegacyIfLess = 10,
    LegacyIfLessOrEqual = 11,
    LegacyLeftClick = 12,
    LegacyRightClick = 13,
    LegacyLeftClickDrag = 14,
    LegacyRightClickDrag = 15,
    LegacyHideVexiloWin = 16,
    LegacyRepeat = 17,
    LegacyEndRepeat = 18,
    LegacyWinGetActiveTitle = 19,
    LegacyWinGetActiveStats = 20,
};

constexpr int LegacyCommandCount = 21;  // ids 0 to 20; 0 is no command

// Where one parameter of a rewritten line comes from.
enum class RewriteSource : uint8_t {
    Parameter,    // the legacy line's parameter number `parameter_number`
    Text,         // the fixed `text`
    OnOffChoice,  // `text` when parameter `parameter_number` is "On" (ignoring case), else `other_text`
};

struct RewriteParameter {
    RewriteSource source;
    uint8_t parameter_number;  // 1-based
    const char* text;
    const char* other_text;
};

constexpr int MaxRewriteParameters = 5;
// parameter_count of a rewritten line that keeps the legacy line's own parameters unchanged.
constexpr uint8_t KeepParameters = 0xFF;

struct RewrittenLine {
    ActionType action;         // ActionNone: no such line
    uint8_t parameter_count;   // entries of `parameters` used, or KeepParameters
    RewriteParameter parameters[MaxRewriteParameters];
};

enum class AfterRewrite : uint8_t {
    Nothing,
    OpenBrace,  // an opening brace line follows the rewritten lines
};

// What a legacy command becomes once its arguments are split and checked against its own row:
// one or two lines of current actions, and possibly an opening brace line after them.
struct LegacyRewrite {
    RewrittenLine lines[2];
    AfterRewrite after;
};

// The legacy row and rewrite of `legacy_action`; row 0 (empty) beyond the table.
const CommandDef& LegacyCommandRow(int legacy_action);
const LegacyRewrite& LegacyRewriteOf(int legacy_action);

// The legacy id named `name` (ignoring ASCII case), searching ids 1 to 20; LegacyNone if none.
LegacyActionId FindLegacyCommand(const char* name);
LegacyActionId FindLegacyCommand(const char* name, size_t length);
