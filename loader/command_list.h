// The command table written once: one row per command, in id order. command_table.h makes
// the ActionId enum of the first column and command_table.cpp the table rows of the others,
// so an id and its row cannot drift apart.
//
// Columns: the id's name (ActionId gets "Action" in front); the name as scripts write it
// (empty for ids that only a line's shape produces); the minimum and maximum parameter
// counts; the maximum in the legacy dialect, with the OutputWrittenEarly bit; the 1-based
// numbers of the parameters that take a numeric expression; the parameters that receive a
// result and those whose variable the command reads itself; the command's traits.
//
// Traits (CommandTrait) say what the parser and the engine must know of a row:
//   Shape            the id comes from the shape of a line (assignments, expression
//                    statements, the operator IF forms), never from a command name
//   Condition        an IF line: the next line or block is its body
//   SameLineAction   another command may follow its last parameter on the same line
//   Assignment       an assignment operator line, whose second argument is a value
//   OperandVariables the command reads the variables of its operands itself
//   ConstantOperands integer constants among its operands are read once, at load time
#pragma once

// clang-format off
#define QLS_COMMAND_ROWS(X) \
    X(None, "", 0, 0, 0, Numeric(), Parameters(), Parameters(), Shape) \
    X(AssignLegacy, "=", 1, 2, 2 | OutputWrittenEarly, Numeric(), Parameters(1), Parameters(), Shape | Assignment | ConstantOperands) \
    X(AssignExpression, ":=", 1, 2, 2, Numeric(2), Parameters(1), Parameters(), Shape | Assignment | ConstantOperands) \
    X(Expression, "", 1, 1, 1, Numeric(1), Parameters(), Parameters(), Shape) \
    X(Add, "+=", 2, 3, 3, Numeric(2), Parameters(1), Parameters(), Shape | Assignment | ConstantOperands) \
    X(Subtract, "-=", 1, 3, 3, Numeric(2), Parameters(1), Parameters(), Shape | Assignment | ConstantOperands) \
    X(Multiply, "*=", 2, 2, 2, Numeric(2), Parameters(1), Parameters(), Shape | Assignment | ConstantOperands) \
    X(Divide, "/=", 2, 2, 2, Numeric(2), Parameters(1), Parameters(), Shape | Assignment | ConstantOperands) \
    X(Repeat, "Repeat", 0, 1, 1, Numeric(1), Parameters(), Parameters(), Shape) \
    X(Else, "Else", 0, 0, 0, Numeric(), Parameters(), Parameters(), Shape) \
    X(In, "in", 2, 2, 2, Numeric(), Parameters(), Parameters(1), Shape | Condition) \
    X(NotIn, "not in", 2, 2, 2, Numeric(), Parameters(), Parameters(1), Shape | Condition) \
    X(Contains, "contains", 2, 2, 2, Numeric(), Parameters(), Parameters(1), Shape | Condition) \
    X(NotContains, "not contains", 2, 2, 2, Numeric(), Parameters(), Parameters(1), Shape | Condition) \
    X(Is, "is", 2, 2, 2, Numeric(), Parameters(), Parameters(1), Shape | Condition) \
    X(IsNot, "is not", 2, 2, 2, Numeric(), Parameters(), Parameters(1), Shape | Condition) \
    X(Between, "between", 1, 3, 3, Numeric(), Parameters(), Parameters(1), Shape | Condition | OperandVariables | ConstantOperands) \
    X(NotBetween, "not between", 1, 3, 3, Numeric(), Parameters(), Parameters(1), Shape | Condition | OperandVariables | ConstantOperands) \
    X(IfExpression, "", 1, 1, 1, Numeric(1), Parameters(), Parameters(), Shape | Condition | OperandVariables) \
    X(IfEqual, "=", 1, 2, 2, Numeric(), Parameters(), Parameters(1), Shape | Condition | OperandVariables | ConstantOperands) \
    X(IfNotEqual, "<>", 1, 2, 2, Numeric(), Parameters(), Parameters(1), Shape | Condition | OperandVariables | ConstantOperands) \
    X(IfGreater, ">", 1, 2, 2, Numeric(), Parameters(), Parameters(1), Shape | Condition | OperandVariables | ConstantOperands) \
    X(IfGreaterOrEqual, ">=", 1, 2, 2, Numeric(), Parameters(), Parameters(1), Shape | Condition | OperandVariables | ConstantOperands) \
    X(IfLess, "<", 1, 2, 2, Numeric(), Parameters(), Parameters(1), Shape | Condition | OperandVariables | ConstantOperands) \
    X(IfLessOrEqual, "<=", 1, 2, 2, Numeric(), Parameters(), Parameters(1), Shape | Condition | OperandVariables | ConstantOperands) \
    X(IfWinExist, "IfWinExist", 0, 4, 4, Numeric(), Parameters(), Parameters(), Condition | SameLineAction) \
    X(IfWinNotExist, "IfWinNotExist", 0, 4, 4, Numeric(), Parameters(), Parameters(), Condition | SameLineAction) \
    X(IfWinActive, "IfWinActive", 0, 4, 4, Numeric(), Parameters(), Parameters(), Condition | SameLineAction) \
    X(IfWinNotActive, "IfWinNotActive", 0, 4, 4, Numeric(), Parameters(), Parameters(), Condition | SameLineAction) \
    X(IfInString, "IfInString", 2, 2, 2, Numeric(), Parameters(), Parameters(1), Condition | SameLineAction) \
    X(IfNotInString, "IfNotInString", 2, 2, 2, Numeric(), Parameters(), Parameters(1), Condition | SameLineAction) \
    X(IfExist, "IfExist", 1, 1, 1, Numeric(), Parameters(), Parameters(), Condition | SameLineAction) \
    X(IfNotExist, "IfNotExist", 1, 1, 1, Numeric(), Parameters(), Parameters(), Condition | SameLineAction) \
    X(IfMsgBox, "IfMsgBox", 1, 1, 1, Numeric(), Parameters(), Parameters(), Condition | SameLineAction) \
    X(MsgBox, "MsgBox", 0, 4, 3, Numeric(4), Parameters(), Parameters(), NoTraits) \
    X(InputBox, "InputBox", 1, 11, 11 | OutputWrittenEarly, Numeric(5, 6, 7, 8, 10), Parameters(1), Parameters(), NoTraits) \
    X(SplashTextOn, "SplashTextOn", 0, 4, 4, Numeric(1, 2), Parameters(), Parameters(), NoTraits) \
    X(SplashTextOff, "SplashTextOff", 0, 0, 0, Numeric(), Parameters(), Parameters(), NoTraits) \
    X(Progress, "Progress", 0, 6, 6, Numeric(), Parameters(), Parameters(), NoTraits) \
    X(SplashImage, "SplashImage", 0, 7, 7, Numeric(), Parameters(), Parameters(), NoTraits) \
    X(ToolTip, "ToolTip", 0, 4, 4, Numeric(2, 3, 4), Parameters(), Parameters(), NoTraits) \
    X(TrayTip, "TrayTip", 0, 4, 4, Numeric(3, 4), Parameters(), Parameters(), NoTraits) \
    X(Input, "Input", 0, 4, 4 | OutputWrittenEarly, Numeric(), Parameters(1), Parameters(), NoTraits) \
    X(Transform, "Transform", 2, 4, 4 | OutputWrittenEarly, Numeric(), Parameters(1), Parameters(), NoTraits) \
    X(StringLeft, "StringLeft", 3, 3, 3, Numeric(3), Parameters(1), Parameters(2), NoTraits) \
    X(StringRight, "StringRight", 3, 3, 3, Numeric(3), Parameters(1), Parameters(2), NoTraits) \
    X(StringMid, "StringMid", 3, 5, 5, Numeric(3, 4), Parameters(1), Parameters(2), NoTraits) \
    X(StringTrimLeft, "StringTrimLeft", 3, 3, 3, Numeric(3), Parameters(1), Parameters(2), NoTraits) \
    X(StringTrimRight, "StringTrimRight", 3, 3, 3, Numeric(3), Parameters(1), Parameters(2), NoTraits) \
    X(StringLower, "StringLower", 2, 3, 3, Numeric(), Parameters(1), Parameters(2), NoTraits) \
    X(StringUpper, "StringUpper", 2, 3, 3, Numeric(), Parameters(1), Parameters(2), NoTraits) \
    X(StringLen, "StringLen", 2, 2, 2, Numeric(), Parameters(1), Parameters(2), NoTraits) \
    X(StringGetPos, "StringGetPos", 3, 5, 3, Numeric(5), Parameters(1), Parameters(2), NoTraits) \
    X(StringReplace, "StringReplace", 3, 5, 4, Numeric(), Parameters(1), Parameters(2), NoTraits) \
    X(StringSplit, "StringSplit", 2, 5, 5, Numeric(), Parameters(), Parameters(2), NoTraits) \
    X(SplitPath, "SplitPath", 1, 6, 6 | OutputWrittenEarly, Numeric(), Parameters(2, 3, 4, 5, 6), Parameters(1), NoTraits) \
    X(Sort, "Sort", 1, 2, 2, Numeric(), Parameters(), Parameters(1), NoTraits) \
    X(EnvGet, "EnvGet", 2, 2, 2 | OutputWrittenEarly, Numeric(), Parameters(1), Parameters(), NoTraits) \
    X(EnvSet, "EnvSet", 1, 2, 2, Numeric(), Parameters(), Parameters(), NoTraits) \
    X(EnvUpdate, "EnvUpdate", 0, 0, 0, Numeric(), Parameters(), Parameters(), NoTraits) \
    X(RunAs, "RunAs", 0, 3, 3, Numeric(), Parameters(), Parameters(), NoTraits) \
    X(Run, "Run", 1, 4, 4 | OutputWrittenEarly, Numeric(), Parameters(4), Parameters(), NoTraits) \
    X(RunWait, "RunWait", 1, 4, 4 | OutputWrittenEarly, Numeric(), Parameters(4), Parameters(), NoTraits) \
    X(URLDownloadToFile, "URLDownloadToFile", 2, 2, 2, Numeric(), Parameters(), Parameters(), NoTraits) \
    X(GetKeyState, "GetKeyState", 2, 3, 3 | OutputWrittenEarly, Numeric(), Parameters(1), Parameters(), NoTraits) \
    X(Send, "Send", 1, 1, 1, Numeric(), Parameters(), Parameters(), NoTraits) \
    X(SendRaw, "SendRaw", 1, 1, 1, Numeric(), Parameters(), Parameters(), NoTraits) \
    X(SendInput, "SendInput", 1, 1, 1, Numeric(), Parameters(), Parameters(), NoTraits) \
    X(SendPlay, "SendPlay", 1, 1, 1, Numeric(), Parameters(), Parameters(), NoTraits) \
    X(SendEvent, "SendEvent", 1, 1, 1, Numeric(), Parameters(), Parameters(), NoTraits) \
    X(ControlSend, "ControlSend", 0, 6, 6, Numeric(), Parameters(), Parameters(), NoTraits) \
    X(ControlSendRaw, "ControlSendRaw", 0, 6, 6, Numeric(), Parameters(), Parameters(), NoTraits) \
    X(ControlClick, "ControlClick", 0, 8, 8, Numeric(5), Parameters(), Parameters(), NoTraits) \
    X(ControlMove, "ControlMove", 0, 9, 9, Numeric(2, 3, 4, 5), Parameters(), Parameters(), NoTraits) \
    X(ControlGetPos, "ControlGetPos", 0, 9, 9 | OutputWrittenEarly, Numeric(), Parameters(1, 2, 3, 4), Parameters(), NoTraits) \
    X(ControlFocus, "ControlFocus", 0, 5, 5, Numeric(), Parameters(), Parameters(), NoTraits) \
    X(ControlGetFocus, "ControlGetFocus", 1, 5, 5 | OutputWrittenEarly, Numeric(), Parameters(1), Parameters(), NoTraits) \
    X(ControlSetText, "ControlSetText", 0, 6, 6, Numeric(), Parameters(), Parameters(), NoTraits) \
    X(ControlGetText, "ControlGetText", 1, 6, 6 | OutputWrittenEarly, Numeric(), Parameters(1), Parameters(), NoTraits) \
    X(Control, "Control", 1, 7, 7, Numeric(), Parameters(), Parameters(), NoTraits) \
    X(ControlGet, "ControlGet", 2, 8, 8 | OutputWrittenEarly, Numeric(), Parameters(1), Parameters(), NoTraits) \
    X(SendMode, "SendMode", 1, 1, 1, Numeric(), Parameters(), Parameters(), NoTraits) \
    X(CoordMode, "CoordMode", 1, 2, 2, Numeric(), Parameters(), Parameters(), NoTraits) \
    X(SetDefaultMouseSpeed, "SetDefaultMouseSpeed", 1, 1, 1, Numeric(1), Parameters(), Parameters(), NoTraits) \
    X(Click, "Click", 0, 1, 1, Numeric(), Parameters(), Parameters(), NoTraits) \
    X(MouseMove, "MouseMove", 2, 4, 4, Numeric(1, 2, 3), Parameters(), Parameters(), NoTraits) \
    X(MouseClick, "MouseClick", 0, 7, 7, Numeric(2, 3, 4, 5), Parameters(), Parameters(), NoTraits) \
    X(MouseClickDrag, "MouseClickDrag", 1, 7, 7, Numeric(2, 3, 4, 5, 6), Parameters(), Parameters(), NoTraits) \
    X(MouseGetPos, "MouseGetPos", 0, 5, 5 | OutputWrittenEarly, Numeric(5), Parameters(1, 2, 3, 4), Parameters(), NoTraits) \
    X(StatusBarGetText, "StatusBarGetText", 1, 6, 6 | OutputWrittenEarly, Numeric(2), Parameters(1), Parameters(), NoTraits) \
    X(StatusBarWait, "StatusBarWait", 0, 8, 8, Numeric(2, 3, 6), Parameters(), Parameters(), NoTraits) \
    X(ClipWait, "ClipWait", 0, 2, 2, Numeric(1, 2), Parameters(), Parameters(), NoTraits) \
    X(KeyWait, "KeyWait", 1, 2, 2, Numeric(), Parameters(), Parameters(), NoTraits) \
    X(Sleep, "Sleep", 1, 1, 1, Numeric(1), Parameters(), Parameters(), NoTraits) \
    X(Random, "Random", 0, 3, 3, Numeric(2, 3), Parameters(1), Parameters(), NoTraits) \
    X(Goto, "Goto", 1, 1, 1, Numeric(), Parameters(), Parameters(), NoTraits) \
    X(Gosub, "Gosub", 1, 1, 1, Numeric(), Parameters(), Parameters(), NoTraits) \
    X(OnExit, "OnExit", 0, 2, 2, Numeric(), Parameters(), Parameters(), NoTraits) \
    X(Hotkey, "Hotkey", 1, 3, 3, Numeric(), Parameters(), Parameters(), NoTraits) \
    X(SetTimer, "SetTimer", 0, 3, 3, Numeric(3), Parameters(), Parameters(), NoTraits) \
    X(Critical, "Critical", 0, 1, 1, Numeric(), Parameters(), Parameters(), NoTraits) \
    X(Thread, "Thread", 1, 3, 3, Numeric(2, 3), Parameters(), Parameters(), NoTraits) \
    X(Return, "Return", 0, 1, 1, Numeric(1), Parameters(), Parameters(), NoTraits) \
    X(Exit, "Exit", 0, 1, 1, Numeric(1), Parameters(), Parameters(), NoTraits) \
    X(Loop, "Loop", 0, 4, 4, Numeric(), Parameters(), Parameters(), NoTraits) \
    X(For, "For", 1, 3, 3, Numeric(3), Parameters(1, 2), Parameters(), NoTraits) \
    X(While, "While", 1, 1, 1, Numeric(1), Parameters(), Parameters(), NoTraits) \
    X(Until, "Until", 1, 1, 1, Numeric(1), Parameters(), Parameters(), NoTraits) \
    X(Break, "Break", 0, 1, 1, Numeric(), Parameters(), Parameters(), NoTraits) \
    X(Continue, "Continue", 0, 1, 1, Numeric(), Parameters(), Parameters(), NoTraits) \
    X(Try, "Try", 0, 0, 0, Numeric(), Parameters(), Parameters(), NoTraits) \
    X(Catch, "Catch", 0, 1, 0, Numeric(), Parameters(1), Parameters(), NoTraits) \
    X(Throw, "Throw", 1, 1, 1, Numeric(1), Parameters(), Parameters(), NoTraits) \
    X(BlockBegin, "{", 0, 0, 0, Numeric(), Parameters(), Parameters(), NoTraits) \
    X(BlockEnd, "}", 0, 0, 0, Numeric(), Parameters(), Parameters(), NoTraits) \
    X(WinActivate, "WinActivate", 0, 4, 2, Numeric(), Parameters(), Parameters(), NoTraits) \
    X(WinActivateBottom, "WinActivateBottom", 0, 4, 4, Numeric(), Parameters(), Parameters(), NoTraits) \
    X(WinWait, "WinWait", 0, 5, 5, Numeric(3), Parameters(), Parameters(), NoTraits) \
    X(WinWaitClose, "WinWaitClose", 0, 5, 5, Numeric(3), Parameters(), Parameters(), NoTraits) \
    X(WinWaitActive, "WinWaitActive", 0, 5, 5, Numeric(3), Parameters(), Parameters(), NoTraits) \
    X(WinWaitNotActive, "WinWaitNotActive", 0, 5, 5, Numeric(3), Parameters(), Parameters(), NoTraits) \
    X(WinMinimize, "WinMinimize", 0, 4, 2, Numeric(), Parameters(), Parameters(), NoTraits) \
    X(WinMaximize, "WinMaximize", 0, 4, 2, Numeric(), Parameters(), Parameters(), NoTraits) \
    X(WinRestore, "WinRestore", 0, 4, 2, Numeric(), Parameters(), Parameters(), NoTraits) \
    X(WinHide, "WinHide", 0, 4, 2, Numeric(), Parameters(), Parameters(), NoTraits) \
    X(WinShow, "WinShow", 0, 4, 2, Numeric(), Parameters(), Parameters(), NoTraits) \
    X(WinMinimizeAll, "WinMinimizeAll", 0, 0, 0, Numeric(), Parameters(), Parameters(), NoTraits) \
    X(WinMinimizeAllUndo, "WinMinimizeAllUndo", 0, 0, 0, Numeric(), Parameters(), Parameters(), NoTraits) \
    X(WinClose, "WinClose", 0, 5, 2, Numeric(3), Parameters(), Parameters(), NoTraits) \
    X(WinKill, "WinKill", 0, 5, 2, Numeric(3), Parameters(), Parameters(), NoTraits) \
    X(WinMove, "WinMove", 0, 8, 8, Numeric(1, 2, 3, 4, 5, 6), Parameters(), Parameters(), NoTraits) \
    X(WinMenuSelectItem, "WinMenuSelectItem", 0, 11, 11, Numeric(), Parameters(), Parameters(), NoTraits) \
    X(Process, "Process", 1, 3, 3, Numeric(), Parameters(), Parameters(), NoTraits) \
    X(WinSet, "WinSet", 1, 6, 6, Numeric(), Parameters(), Parameters(), NoTraits) \
    X(WinSetTitle, "WinSetTitle", 0, 5, 3, Numeric(), Parameters(), Parameters(), NoTraits) \
    X(WinGetTitle, "WinGetTitle", 1, 5, 3 | OutputWrittenEarly, Numeric(), Parameters(1), Parameters(), NoTraits) \
    X(WinGetClass, "WinGetClass", 1, 5, 5 | OutputWrittenEarly, Numeric(), Parameters(1), Parameters(), NoTraits) \
    X(WinGet, "WinGet", 1, 6, 6 | OutputWrittenEarly, Numeric(), Parameters(1), Parameters(), NoTraits) \
    X(WinGetPos, "WinGetPos", 0, 8, 8 | OutputWrittenEarly, Numeric(), Parameters(1, 2, 3, 4), Parameters(), NoTraits) \
    X(WinGetText, "WinGetText", 1, 5, 5 | OutputWrittenEarly, Numeric(), Parameters(1), Parameters(), NoTraits) \
    X(SysGet, "SysGet", 2, 4, 4 | OutputWrittenEarly, Numeric(), Parameters(1), Parameters(), NoTraits) \
    X(PostMessage, "PostMessage", 1, 8, 8, Numeric(1, 2, 3), Parameters(), Parameters(), NoTraits) \
    X(SendMessage, "SendMessage", 1, 9, 9, Numeric(1, 2, 3, 9), Parameters(), Parameters(), NoTraits) \
    X(PixelGetColor, "PixelGetColor", 3, 4, 4 | OutputWrittenEarly, Numeric(2, 3), Parameters(1), Parameters(), NoTraits) \
    X(PixelSearch, "PixelSearch", 0, 9, 9 | OutputWrittenEarly, Numeric(3, 4, 5, 6, 7, 8), Parameters(1, 2), Parameters(), NoTraits) \
    X(ImageSearch, "ImageSearch", 0, 7, 7 | OutputWrittenEarly, Numeric(3, 4, 5, 6), Parameters(1, 2), Parameters(), NoTraits) \
    X(GroupAdd, "GroupAdd", 1, 6, 6, Numeric(), Parameters(), Parameters(), NoTraits) \
    X(GroupActivate, "GroupActivate", 1, 2, 2, Numeric(), Parameters(), Parameters(), NoTraits) \
    X(GroupDeactivate, "GroupDeactivate", 1, 2, 2, Numeric(), Parameters(), Parameters(), NoTraits) \
    X(GroupClose, "GroupClose", 1, 2, 2, Numeric(), Parameters(), Parameters(), NoTraits) \
    X(DriveSpaceFree, "DriveSpaceFree", 2, 2, 2 | OutputWrittenEarly, Numeric(), Parameters(1), Parameters(), NoTraits) \
    X(Drive, "Drive", 1, 3, 3, Numeric(), Parameters(), Parameters(), NoTraits) \
    X(DriveGet, "DriveGet", 0, 3, 3 | OutputWrittenEarly, Numeric(), Parameters(1), Parameters(), NoTraits) \
    X(SoundGet, "SoundGet", 1, 4, 4 | OutputWrittenEarly, Numeric(4), Parameters(1), Parameters(), NoTraits) \
    X(SoundSet, "SoundSet", 1, 4, 4, Numeric(1, 4), Parameters(), Parameters(), NoTraits) \
    X(SoundGetWaveVolume, "SoundGetWaveVolume", 1, 2, 2 | OutputWrittenEarly, Numeric(2), Parameters(1), Parameters(), NoTraits) \
    X(SoundSetWaveVolume, "SoundSetWaveVolume", 1, 2, 2, Numeric(1, 2), Parameters(), Parameters(), NoTraits) \
    X(SoundBeep, "SoundBeep", 0, 2, 2, Numeric(1, 2), Parameters(), Parameters(), NoTraits) \
    X(SoundPlay, "SoundPlay", 1, 2, 2, Numeric(), Parameters(), Parameters(), NoTraits) \
    X(FileAppend, "FileAppend", 0, 3, 3, Numeric(), Parameters(), Parameters(), NoTraits) \
    X(FileRead, "FileRead", 2, 2, 2 | OutputWrittenEarly, Numeric(), Parameters(1), Parameters(), NoTraits) \
    X(FileReadLine, "FileReadLine", 3, 3, 3 | OutputWrittenEarly, Numeric(3), Parameters(1), Parameters(), NoTraits) \
    X(FileDelete, "FileDelete", 1, 1, 1, Numeric(), Parameters(), Parameters(), NoTraits) \
    X(FileRecycle, "FileRecycle", 1, 1, 1, Numeric(), Parameters(), Parameters(), NoTraits) \
    X(FileRecycleEmpty, "FileRecycleEmpty", 0, 1, 1, Numeric(), Parameters(), Parameters(), NoTraits) \
    X(FileInstall, "FileInstall", 2, 3, 3, Numeric(3), Parameters(), Parameters(), NoTraits) \
    X(FileCopy, "FileCopy", 2, 3, 3, Numeric(3), Parameters(), Parameters(), NoTraits) \
    X(FileMove, "FileMove", 2, 3, 3, Numeric(3), Parameters(), Parameters(), NoTraits) \
    X(FileCopyDir, "FileCopyDir", 2, 3, 3, Numeric(3), Parameters(), Parameters(), NoTraits) \
    X(FileMoveDir, "FileMoveDir", 2, 3, 3, Numeric(), Parameters(), Parameters(), NoTraits) \
    X(FileCreateDir, "FileCreateDir", 1, 1, 1, Numeric(), Parameters(), Parameters(), NoTraits) \
    X(FileRemoveDir, "FileRemoveDir", 1, 2, 1, Numeric(2), Parameters(), Parameters(), NoTraits) \
    X(FileGetAttrib, "FileGetAttrib", 1, 2, 2 | OutputWrittenEarly, Numeric(), Parameters(1), Parameters(), NoTraits) \
    X(FileSetAttrib, "FileSetAttrib", 1, 4, 4, Numeric(3, 4), Parameters(), Parameters(), NoTraits) \
    X(FileGetTime, "FileGetTime", 1, 3, 3 | OutputWrittenEarly, Numeric(), Parameters(1), Parameters(), NoTraits) \
    X(FileSetTime, "FileSetTime", 0, 5, 5, Numeric(1, 4, 5), Parameters(), Parameters(), NoTraits) \
    X(FileGetSize, "FileGetSize", 1, 3, 3 | OutputWrittenEarly, Numeric(), Parameters(1), Parameters(), NoTraits) \
    X(FileGetVersion, "FileGetVersion", 1, 2, 2 | OutputWrittenEarly, Numeric(), Parameters(1), Parameters(), NoTraits) \
    X(SetWorkingDir, "SetWorkingDir", 1, 1, 1, Numeric(), Parameters(), Parameters(), NoTraits) \
    X(FileSelectFile, "FileSelectFile", 1, 5, 3 | OutputWrittenEarly, Numeric(), Parameters(1), Parameters(), NoTraits) \
    X(FileSelectFolder, "FileSelectFolder", 1, 4, 4 | OutputWrittenEarly, Numeric(3), Parameters(1), Parameters(), NoTraits) \
    X(FileGetShortcut, "FileGetShortcut", 1, 8, 8 | OutputWrittenEarly, Numeric(), Parameters(2, 3, 4, 5, 6, 7, 8), Parameters(), NoTraits) \
    X(FileCreateShortcut, "FileCreateShortcut", 2, 9, 9, Numeric(8, 9), Parameters(), Parameters(), NoTraits) \
    X(IniRead, "IniRead", 2, 5, 4 | OutputWrittenEarly, Numeric(), Parameters(1), Parameters(), NoTraits) \
    X(IniWrite, "IniWrite", 3, 4, 4, Numeric(), Parameters(), Parameters(), NoTraits) \
    X(IniDelete, "IniDelete", 2, 3, 3, Numeric(), Parameters(), Parameters(), NoTraits) \
    X(RegRead, "RegRead", 1, 5, 5 | OutputWrittenEarly, Numeric(), Parameters(1), Parameters(), NoTraits) \
    X(RegWrite, "RegWrite", 0, 5, 5, Numeric(), Parameters(), Parameters(), NoTraits) \
    X(RegDelete, "RegDelete", 0, 3, 3, Numeric(), Parameters(), Parameters(), NoTraits) \
    X(OutputDebug, "OutputDebug", 1, 1, 1, Numeric(), Parameters(), Parameters(), NoTraits) \
    X(SetKeyDelay, "SetKeyDelay", 0, 3, 3, Numeric(1, 2), Parameters(), Parameters(), NoTraits) \
    X(SetMouseDelay, "SetMouseDelay", 1, 2, 2, Numeric(1), Parameters(), Parameters(), NoTraits) \
    X(SetWinDelay, "SetWinDelay", 1, 1, 1, Numeric(1), Parameters(), Parameters(), NoTraits) \
    X(SetControlDelay, "SetControlDelay", 1, 1, 1, Numeric(1), Parameters(), Parameters(), NoTraits) \
    X(SetBatchLines, "SetBatchLines", 1, 1, 1, Numeric(), Parameters(), Parameters(), NoTraits) \
    X(SetTitleMatchMode, "SetTitleMatchMode", 1, 1, 1, Numeric(), Parameters(), Parameters(), NoTraits) \
    X(SetFormat, "SetFormat", 2, 2, 2, Numeric(), Parameters(), Parameters(), NoTraits) \
    X(FormatTime, "FormatTime", 1, 3, 3 | OutputWrittenEarly, Numeric(), Parameters(1), Parameters(), NoTraits) \
    X(Suspend, "Suspend", 0, 1, 1, Numeric(), Parameters(), Parameters(), NoTraits) \
    X(Pause, "Pause", 0, 2, 2, Numeric(), Parameters(), Parameters(), NoTraits) \
    X(AutoTrim, "AutoTrim", 1, 1, 1, Numeric(), Parameters(), Parameters(), NoTraits) \
    X(StringCaseSense, "StringCaseSense", 1, 1, 1, Numeric(), Parameters(), Parameters(), NoTraits) \
    X(DetectHiddenWindows, "DetectHiddenWindows", 1, 1, 1, Numeric(), Parameters(), Parameters(), NoTraits) \
    X(DetectHiddenText, "DetectHiddenText", 1, 1, 1, Numeric(), Parameters(), Parameters(), NoTraits) \
    X(BlockInput, "BlockInput", 1, 1, 1, Numeric(), Parameters(), Parameters(), NoTraits) \
    X(SetNumlockState, "SetNumlockState", 0, 1, 1, Numeric(), Parameters(), Parameters(), NoTraits) \
    X(SetScrollLockState, "SetScrollLockState", 0, 1, 1, Numeric(), Parameters(), Parameters(), NoTraits) \
    X(SetCapslockState, "SetCapslockState", 0, 1, 1, Numeric(), Parameters(), Parameters(), NoTraits) \
    X(SetStoreCapslockMode, "SetStoreCapslockMode", 1, 1, 1, Numeric(), Parameters(), Parameters(), NoTraits) \
    X(KeyHistory, "KeyHistory", 0, 2, 2, Numeric(), Parameters(), Parameters(), NoTraits) \
    X(ListLines, "ListLines", 0, 1, 1, Numeric(), Parameters(), Parameters(), NoTraits) \
    X(ListVars, "ListVars", 0, 0, 0, Numeric(), Parameters(), Parameters(), NoTraits) \
    X(ListHotkeys, "ListHotkeys", 0, 0, 0, Numeric(), Parameters(), Parameters(), NoTraits) \
    X(Edit, "Edit", 0, 0, 0, Numeric(), Parameters(), Parameters(), NoTraits) \
    X(Reload, "Reload", 0, 0, 0, Numeric(), Parameters(), Parameters(), NoTraits) \
    X(Menu, "Menu", 2, 6, 6, Numeric(), Parameters(), Parameters(), NoTraits) \
    X(Gui, "Gui", 1, 4, 4, Numeric(), Parameters(), Parameters(), NoTraits) \
    X(GuiControl, "GuiControl", 0, 3, 3 | OutputWrittenEarly, Numeric(), Parameters(), Parameters(), NoTraits) \
    X(GuiControlGet, "GuiControlGet", 1, 4, 4, Numeric(), Parameters(1), Parameters(), NoTraits) \
    X(ExitApp, "ExitApp", 0, 1, 1, Numeric(1), Parameters(), Parameters(), NoTraits) \
    X(Shutdown, "Shutdown", 1, 1, 1, Numeric(1), Parameters(), Parameters(), NoTraits) \
    X(FileEncoding, "FileEncoding", 0, 1, 1, Numeric(), Parameters(), Parameters(), NoTraits)
// clang-format on

// The legacy dialect's commands, in id order (LegacyActionId gets "Legacy" in front). Only
// the name, the two counts and the numeric parameters of a row check a legacy line's
// arguments; then the line becomes the rewrite's lines (RewriteTo: an action, the count of
// parameters, and where each comes from; Same: the action with the legacy line's own
// parameters), and possibly an opening brace after them. Traits as above.
// clang-format off
#define QLS_LEGACY_COMMAND_ROWS(X) \
    X(None, "", 0, 0, 0, Numeric(), Lines(NoLine(), NoLine()), AfterRewrite::Nothing, NoTraits) \
    X(SetEnv, "SetEnv", 1, 2, 2, Numeric(), Lines(Same(ActionAssignLegacy), NoLine()), AfterRewrite::Nothing, NoTraits) \
    X(EnvAdd, "EnvAdd", 2, 3, 3, Numeric(2), Lines(Same(ActionAdd), NoLine()), AfterRewrite::Nothing, NoTraits) \
    X(EnvSub, "EnvSub", 1, 3, 3, Numeric(2), Lines(Same(ActionSubtract), NoLine()), AfterRewrite::Nothing, NoTraits) \
    X(EnvMult, "EnvMult", 2, 2, 2, Numeric(2), Lines(Same(ActionMultiply), NoLine()), AfterRewrite::Nothing, NoTraits) \
    X(EnvDiv, "EnvDiv", 2, 2, 2, Numeric(2), Lines(Same(ActionDivide), NoLine()), AfterRewrite::Nothing, NoTraits) \
    X(IfEqual, "IfEqual", 1, 2, 2, Numeric(), Lines(Same(ActionIfEqual), NoLine()), AfterRewrite::Nothing, SameLineAction) \
    X(IfNotEqual, "IfNotEqual", 1, 2, 2, Numeric(), Lines(Same(ActionIfNotEqual), NoLine()), AfterRewrite::Nothing, SameLineAction) \
    X(IfGreater, "IfGreater", 1, 2, 2, Numeric(), Lines(Same(ActionIfGreater), NoLine()), AfterRewrite::Nothing, SameLineAction) \
    X(IfGreaterOrEqual, "IfGreaterOrEqual", 1, 2, 2, Numeric(), Lines(Same(ActionIfGreaterOrEqual), NoLine()), AfterRewrite::Nothing, SameLineAction) \
    X(IfLess, "IfLess", 1, 2, 2, Numeric(), Lines(Same(ActionIfLess), NoLine()), AfterRewrite::Nothing, SameLineAction) \
    X(IfLessOrEqual, "IfLessOrEqual", 1, 2, 2, Numeric(), Lines(Same(ActionIfLessOrEqual), NoLine()), AfterRewrite::Nothing, SameLineAction) \
    /* An empty button parameter means MouseClick's default button, the left one. */ \
    X(LeftClick, "LeftClick", 2, 2, 2, Numeric(1, 2), \
      Lines(RewriteTo(ActionMouseClick, 3, FixedText(""), FromParameter(1), FromParameter(2)), NoLine()), \
      AfterRewrite::Nothing, NoTraits) \
    X(RightClick, "RightClick", 2, 2, 2, Numeric(1, 2), \
      Lines(RewriteTo(ActionMouseClick, 3, FixedText("Right"), FromParameter(1), FromParameter(2)), NoLine()), \
      AfterRewrite::Nothing, NoTraits) \
    X(LeftClickDrag, "LeftClickDrag", 4, 4, 4, Numeric(1, 2, 3, 4), \
      Lines(RewriteTo(ActionMouseClickDrag, 5, FixedText("Left"), FromParameter(1), FromParameter(2), \
                      FromParameter(3), FromParameter(4)), NoLine()), \
      AfterRewrite::Nothing, NoTraits) \
    X(RightClickDrag, "RightClickDrag", 4, 4, 4, Numeric(1, 2, 3, 4), \
      Lines(RewriteTo(ActionMouseClickDrag, 5, FixedText("Right"), FromParameter(1), FromParameter(2), \
                      FromParameter(3), FromParameter(4)), NoLine()), \
      AfterRewrite::Nothing, NoTraits) \
    X(HideVexiloWin, "HideVexiloWin", 1, 1, 1, Numeric(), \
      Lines(RewriteTo(ActionMenu, 2, FixedText("Tray"), OnOffChoice(1, "NoIcon", "Icon")), NoLine()), \
      AfterRewrite::Nothing, NoTraits) \
    X(Repeat, "Repeat", 0, 1, 1, Numeric(1), Lines(Same(ActionRepeat), NoLine()), AfterRewrite::OpenBrace, NoTraits) \
    X(EndRepeat, "EndRepeat", 0, 0, 0, Numeric(), Lines(Same(ActionBlockEnd), NoLine()), AfterRewrite::Nothing, NoTraits) \
    X(WinGetActiveTitle, "WinGetActiveTitle", 1, 1, 1, Numeric(), \
      Lines(RewriteTo(ActionWinGetTitle, 2, FromParameter(1), FixedText("A")), NoLine()), AfterRewrite::Nothing, NoTraits) \
    /* Its parameters are title, width, height, x, y; WinGetPos wants x, y, width, height. */ \
    X(WinGetActiveStats, "WinGetActiveStats", 5, 5, 5, Numeric(), \
      Lines(RewriteTo(ActionWinGetTitle, 2, FromParameter(1), FixedText("A")), \
            RewriteTo(ActionWinGetPos, 5, FromParameter(4), FromParameter(5), FromParameter(2), FromParameter(3), \
                      FixedText("A"))), \
      AfterRewrite::Nothing, NoTraits)
// clang-format on
