// The message table written once: every text the system shows of its own, one row each, so the
// wording is reviewed in one place and tests can name it. messages.h makes the Message enum of
// the first column and the texts of the second.
//
// Columns: the enumerator's name; the text. A text that is a printf format says its arguments
// in the comment above it. No text appears twice; a text that several subsystems show is one
// row that all of them name. No text ends with the sentence that the current thread will exit:
// the reporter adds it to the reports that end a thread (error_reporting.h).
#pragma once

#include "qls_version.h"

// clang-format off
#define QLS_MESSAGE_ROWS(X) \
    /* --- The reporter: what follows each kind of report, and the layouts --- */ \
    X(ThreadWillExit, "The current thread will exit.") \
    X(ProgramWillExit, "The program will exit.") \
    X(OldVersionKept, "The script was not reloaded; the old version will remain in effect.") \
    X(ContinueRunning, "Continue running the script?") \
    /* The layouts of the dialogs and of the standard-output form, as printf formats: the */ \
    /* head of a line error ("Error" or "Warning", the include-file part, its separator, the */ \
    /* message); the include-file part (the file); the extra text and "..." when it was cut; */ \
    /* the head of a load error (the line number); a load error's line text and "..."; the */ \
    /* extra text, the warning (file, line, message) and the error (file, line, message) on */ \
    /* standard output. */ \
    X(ErrorWord, "Error") \
    X(WarningWord, "Warning") \
    X(LineErrorHead, "%s%s:%s %-1.500s\n\n") \
    X(IncludeFilePart, " in #include file \"%s\"") \
    X(DialogSpecifics, "Specifically: %-1.100s%s\n\n") \
    X(ListingHead, "\tLine#\n") \
    X(LoadErrorHead, "Error at line %u") \
    X(LoadErrorLineText, "Line Text: %-1.100s%s\nError: ") \
    X(StandardOutputSpecifics, "     Specifically: %s\n") \
    X(StandardOutputWarning, "%s (%d) : ==> Warning: %s\n") \
    X(StandardOutputError, "%s (%d) : ==> %s\n") \
    /* A load error reported without a text. */ \
    X(UnknownError, "Unk") \
    /* printf format: the message. */ \
    X(CriticalError, "Critical Error: %s\n\nThe program will exit.") \
    /* --- Loading: the script reader, directives, the line and argument parsers, definitions --- */ \
    /* --- Lines --- */ \
    X(UnrecognizedAction, "This line does not contain a recognized action.") \
    X(InvalidHotkey, "Invalid hotkey.") \
    X(FunctionsInFunctions, "Functions cannot contain functions.") \
    X(MissingOpenBrace, "Missing \"{\"") \
    X(MissingCloseBrace, "Missing \"}\"") \
    X(ExpectedClassMember, "Expected assignment or class/method definition.") \
    X(HotstringWithoutAbbreviation, "This hotstring is missing its abbreviation.") \
    X(HotstringTooLong, "Hotstring max abbreviation length is 40.") \
    X(HotkeyInFunction, "Hotkeys/hotstrings are not allowed inside functions.") \
    X(IfWinBeforeHotkey, "IfWin should be #IfWin.") \
    /* printf format: the hotkey text. */ \
    X(HotkeyNotInLayout, "Note: The hotkey %s will not be active because it does not exist in the current keyboard layout.") \
    X(BetweenWithoutAnd, "BETWEEN requires the word AND.") \
    X(ContinuationSectionTooLong, "Continuation section too long.") \
    X(ScriptNotExtracted, "Could not extract script from EXE.") \
    X(MustEscapeCommasAndPercents, "Literal commas and percent signs must be escaped (e.g. `%)") \
    /* --- Labels --- */ \
    X(DuplicateLabel, "Duplicate label.") \
    X(LabelOnFunction, "A label must not point to a function.") \
    X(LabelOnBranch, "A label must not point to an ELSE or UNTIL or CATCH.") \
    X(OutOfMemory, "Out of memory.") \
    /* --- Declarations --- */ \
    X(GlobalNotAllowed, "Global variables must not be declared in this function.") \
    X(LocalNotAllowed, "Local variables must not be declared in this function.") \
    X(TooManyDeclarations, "Too many declarations.") \
    X(DuplicateDeclaration, "Duplicate declaration.") \
    X(BuiltInDeclared, "Built-in variables must not be declared.") \
    X(ParameterDeclared, "Parameters must not be declared.") \
    /* --- Arguments --- */ \
    /* printf formats: the command name, the minimum and "s" (or nothing); the command name and */ \
    /* the parameter number. */ \
    X(TooFewCommandParameters, "\"%s\" requires at least %d parameter%s.") \
    X(RequiredParameterBlank, "\"%s\" requires that parameter #%u be non-blank.") \
    X(Parameter1Required, "Parameter #1 required") \
    X(Parameter2Required, "Parameter #2 required") \
    X(Parameter1Invalid, "Parameter #1 invalid.") \
    X(Parameter2Invalid, "Parameter #2 invalid.") \
    X(Parameter3Invalid, "Parameter #3 invalid.") \
    X(Parameter4Invalid, "Parameter #4 invalid.") \
    X(ForWithoutIn, "This \"For\" is missing its \"in\".") \
    X(ForTooManyVariables, "Syntax error or too many variables in \"For\" statement.") \
    X(TooManyReferences, "Too many var/func refs.") \
    X(MissingCloseQuote, "Missing close-quote") \
    X(KeyNeedsQuotes, "Quote marks are required around this key.") \
    X(IllegalCharacter, "The leftmost character above is illegal in an expression.") \
    X(UnsupportedPeriod, "Unsupported use of \".\"") \
    X(MissingEndingPercent, "This parameter contains a variable name missing its ending percent sign.") \
    X(InvalidEscapedPercent, "Invalid `%.") \
    X(EmptyReference, "Empty variable reference (%%).") \
    X(VariableNameTooLong, "Variable name too long.") \
    X(BlankGroupName, "Blank group name.") \
    X(GroupNameTooLong, "Group name too long.") \
    X(IllegalGroupName, "Illegal group name.") \
    /* --- Functions --- */ \
    X(DuplicateFunction, "Duplicate function definition.") \
    X(FunctionNameTooLong, "Function name too long.") \
    X(InvalidMethodName, "Invalid method name.") \
    X(BlankParameter, "Blank parameter") \
    X(MissingCloseParen, "Missing \")\"") \
    X(TooManyParams, "Too many params.") \
    X(DuplicateParameter, "Duplicate parameter.") \
    X(IllegalParameterName, "Illegal parameter name.") \
    X(UnsupportedDefault, "Unsupported parameter default.") \
    X(DefaultRequired, "Parameter default required.") \
    X(MissingComma, "Missing comma") \
    /* --- Classes --- */ \
    X(ClassNestedTooDeep, "This class definition is nested too deep.") \
    X(ClassSyntaxError, "Syntax error in class definition.") \
    X(MissingClassName, "Missing class name.") \
    X(UnknownClass, "Unknown class.") \
    X(InvalidClassName, "Invalid class name.") \
    X(ClassNameTooLong, "Full class name is too long.") \
    X(DuplicateClass, "Duplicate class definition.") \
    X(InvalidClassVariable, "Invalid class variable declaration.") \
    X(DeclarationTooLong, "Declaration too long.") \
    /* --- Variables --- */ \
    /* printf format: "variable" or "function", and the name. */ \
    X(IllegalCharacterInName, "The following %s name contains an illegal character:\n\"%-1.300s\"") \
    X(MemoryLimitReached, "Memory limit reached (see #MaxMem in the help file).") \
    X(DynamicNameTooLong, "This dynamically built variable name is too long.  If this variable was not intended to be dynamic, remove the % symbols from it.") \
    X(DynamicNameBlank, "This dynamic variable is blank. If this variable was not intended to be dynamic, remove the % symbols from it.") \
    X(NotAllowedAsOutput, "Not allowed as an output variable.") \
    /* #Warn texts, and the printf formats of their extra texts. */ \
    X(UninitializedVariable, "Using value of uninitialized variable.") \
    X(UninitializedDetail, "%s  (a %s variable%s)") \
    X(SameNameAsGlobalSuffix, " with same name as a global") \
    X(LocalSameAsGlobal, "Local variable with same name as global.") \
    X(LocalSameAsGlobalDetail, "%s  (in function %s)") \
    X(EnvironmentValueUsed, "Using value of environment variable.") \
    /* --- Expressions: the compiler, the evaluator and argument expansion --- */ \
    /* Load time: compiling an expression. */ \
    X(ExpressionTooLong, "Expression too long") \
    X(OnlyAlphanumeric, "Only alphanumeric characters and underscore are allowed here.") \
    X(UnexpectedOpenBrace, "Unexpected \"{\"") \
    X(MissingCloseBracket, "Missing \"]\"") \
    X(UnexpectedCloseParen, "Unexpected \")\"") \
    X(UnexpectedCloseBracket, "Unexpected \"]\"") \
    X(UnexpectedCloseBrace, "Unexpected \"}\"") \
    X(ColonWithoutQuestionMark, "A \":\" is missing its \"?\"") \
    X(MissingCloseParenBeforeColon, "Missing \")\" before \":\"") \
    X(MissingCloseBracketBeforeColon, "Missing \"]\" before \":\"") \
    X(TooManyParameters, "Too many parameters passed to function.") \
    X(TooFewParameters, "Too few parameters passed to function.") \
    X(MissingKeyInObjectLiteral, "Missing \"key:\" in object literal.") \
    X(UnsupportedMethodCall, "Unsupported method call syntax.") \
    X(NonexistentFunction, "Call to nonexistent function.") \
    /* A built-in function whose area of the library has not installed its routine yet. Such a */ \
    /* call is refused loudly rather than answered with an empty value the script cannot tell */ \
    /* from a real result. */ \
    X(FunctionNotAvailable, "This function is not available.") \
    /* --- Running lines: block linking at load, the execution engine and the loops --- */ \
    /* --- Load time: linking blocks, branches and targets --- */ \
    X(ImproperLineBelow, "Improper line below this.") \
    X(NestingTooDeep, "Nesting too deep.") \
    X(ExpectedBodyOrAction, "Expected \"{\" or single-line action.") \
    X(ElseWithoutIf, "ELSE with no matching IF") \
    X(UntilWithoutLoop, "UNTIL with no matching LOOP") \
    X(CatchWithoutTry, "CATCH with no matching TRY") \
    X(TargetLabelMissing, "Target label does not exist.") \
    X(JumpIntoBlock, "A Goto/Gosub must not jump into a block that doesn't enclose it.") \
    X(GotoOutOfFunction, "A Goto cannot jump from inside a function to outside.") \
    X(IfExpressionMismatch, "Parameter #2 must match an existing #If expression.") \
    X(BreakOutsideLoop, "Break/Continue must be enclosed by a Loop.") \
    /* --- Run time --- */ \
    X(ReturnBeforeBrace, "A \"return\" must be encountered prior to this \"}\".") \
    /* A function call or Gosub that would leave too little native stack: runaway recursion ends */ \
    /* the thread instead of the process. */ \
    X(RecursionTooDeep, "Recursion too deep.") \
    /* A command whose subsystem has not installed its implementation: refused loudly, with the */ \
    /* command's name as the extra text, rather than skipped as if it had worked. */ \
    X(CommandNotAvailable, "This command is not available.") \
    /* A command that needs Windows, run by the native console host. */ \
    X(CommandNeedsWindows, "This command requires Windows.") \
    /* A registry loop run by the native console host. */ \
    X(RegistryLoopNeedsWindows, "Registry loops require Windows.") \
    /* For over an object before the object model has installed the enumeration routines. */ \
    X(EnumerationNotAvailable, "Enumerating objects is not available.") \
    /* --- The run-time host: thread, timer and lifecycle commands, the main window and its menus --- */ \
    /* --- Commands --- */ \
    X(UnhandledException, "Unhandled exception!") \
    /* --- Main window and menus --- */ \
    X(RegisterClassFailed, "RegClass") \
    X(CreateWindowFailed, "CreateWindow") \
    X(ReloadFailed, "The script could not be reloaded.") \
    X(HelpLaunchFailedTitle, "Could not launch help file:") \
    X(SpyLaunchFailedTitle, "Could not launch Window Spy:") \
    /* printf format: the web address. */ \
    X(WebSiteFailed, "Could not open %s in the default browser.") \
    X(MainWindowNotAllowed, "Script info will not be shown because the \"Menu, Tray, MainWindow\"\r\ncommand option was not enabled in the original script.") \
    /* The title of the message about the web site. */ \
    X(ProductName, "Quillstone") \
    /* --- Starting beside an older instance --- */ \
    X(PreviousInstanceNotClosed, "Could not close the previous instance of this script.  Keep waiting?") \
    X(ReplaceOlderInstance, "An older instance of this script is already running.  Replace it with this instance?\nNote: To avoid this message, see #SingleInstance in the help file.") \
    /* --- The native console host --- */ \
    X(NativeUsage, "usage: qlsnative [/ErrorStdOut] [/R] [/F] SCRIPT [PARAMETERS...]\n") \
    /* printf format: the script file. */ \
    X(NativeCannotRead, "qlsnative: cannot read '%s'\n") \
    /* --- Files, text streams and file objects --- */ \
    X(FileOpenFailed, "Failed to open file.") \
    /* Raised by a file object's member that fails inside Try (What "FileObject"). */ \
    X(FileMemberFailed, "1") \
    /* --- Running programs and processes --- */ \
    X(VerbWithRunAs, "System verbs unsupported with RunAs.") \
    X(StringTooLong, "String too long.") \
    X(RunAsLibraryMissing, "RunAs: Missing advapi32.dll.") \
    X(RunAsFunctionMissing, "CreateProcessWithLogonW.") \
    X(RunAsLaunchFailed, "Launch Error (possibly related to RunAs).") \
    /* printf format: the file (at most 400 characters) and "..." when it was cut, the verb line */ \
    /* ("\nVerb: <...>") or nothing, the parameters (at most 400) and "..." when cut. */ \
    X(LaunchFailed, "Failed attempt to launch program or document:\nAction: <%-0.400s%s>%s\nParams: <%-0.400s%s>") \
    /* printf format: the verb. */ \
    X(LaunchFailedVerb, "\nVerb: <%s>") \
    /* --- Standard dialogs, progress, splash and tooltip windows --- */ \
    X(PressOkToContinue, "Press OK to continue.") \
    X(DefaultTitle, "Quillstone v" QLS_VERSION_TEXT) \
    X(TooManyMsgBoxes, "The maximum number of MsgBoxes has been reached.") \
    X(TooManyInputBoxes, "The maximum number of InputBoxes has been reached.") \
    X(InputBoxNotDisplayed, "The InputBox window could not be displayed.") \
    X(TooManyFileDialogs, "The maximum number of File Dialogs has been reached.") \
    X(TooManyFolderDialogs, "The maximum number of Folder Dialogs has been reached.") \
    X(MaxWindowNumber10, "Max window number is 10.") \
    X(MaxWindowNumber20, "Max window number is 20.") \
    /* The file and folder dialogs' default titles, followed by the script's name, and the */ \
    /* names of the default file filter's two entries. */ \
    X(SelectFileTitle, "Select File - ") \
    X(SelectFolderTitle, "Select Folder - ") \
    X(AllFilesFilter, "All Files (*.*)") \
    X(TextFilesFilter, "Text Documents (*.txt)") \
    /* --- DllCall, memory and callbacks --- */ \
    /* A function wrote into the shared empty buffer every empty variable points at. */ \
    X(EmptyBufferWritten, "This DllCall requires a prior VarSetCapacity. The program is now unstable and will exit.") \
    /* --- Menus --- */ \
    X(TrayOnly, "Supported only for the tray menu") \
    X(MenuNameTooLong, "Menu name too long.") \
    X(MenuMissing, "Menu does not exist.") \
    X(TrayNotDeletable, "Tray menu must not be deleted.") \
    X(ItemsInUse, "Can't delete items (in use?).") \
    X(ItemNameBlank, "Parameter #3 must not be blank in this case.") \
    X(SubmenuMissing, "Submenu does not exist.") \
    X(SubmenuHoldsParent, "Submenu must not contain its parent menu.") \
    X(TooManyItems, "Too many menu items.") \
    X(ItemNameTooLong, "Menu item name too long.") \
    X(ItemNameInUse, "Menu item name already in use (or too long).") \
    X(ItemMissing, "Nonexistent menu item.") \
    X(IconNotLoaded, "Can't load icon.") \
    /* The tray menu could not be made at start-up; the program ends. */ \
    X(NoTrayMemory, "No tray mem") \
    /* The standard items of the tray menu. */ \
    X(TrayOpenItem, "&Open") \
    X(TraySuspendItem, "&Suspend Hotkeys") \
    X(TrayPauseItem, "&Pause Script") \
    X(TrayExitItem, "E&xit") \
    /* --- Keyboard and mouse: hotkeys, hooks and hotstrings --- */ \
    /* printf formats: the key text. */ \
    X(InvalidKeyName, "\"%s\" is not a valid key name.") \
    X(NotAllowedAsPrefix, "\"%s\" is not allowed as a prefix key.") \
    /* printf formats: the hotkey's name. */ \
    X(AltTabNeedsSide, "The AltTab hotkey \"%s\" must specify which key (L or R).") \
    X(AltTabNeedsOneModifier, "The AltTab hotkey \"%s\" must have exactly one modifier/prefix.") \
    X(MaxHotkeys, "Max hotkeys.") \
    X(DuplicateHotkey, "Duplicate hotkey.") \
    X(NonexistentHotkey, "Nonexistent hotkey.") \
    X(NonexistentVariant, "Nonexistent hotkey variant (IfWin).") \
    /* printf format: the count and the milliseconds. */ \
    X(RunawayHotkeys, "%u hotkeys have been received in the last %ums.\n\nDo you want to continue?\n(see #MaxHotkeysPerInterval in the help file)") \
    X(HookNotActivated, "Warning: The keyboard and/or mouse hook could not be activated; some parts of the script will not function.") \
    /* --- Script windows, their controls and the control commands --- */ \
    X(InvalidGuiName, "Invalid Gui name.") \
    X(CouldNotCreateWindow, "Could not create window.") \
    X(InvalidOption, "Invalid option.") \
    X(InvalidOwner, "Invalid or nonexistent owner or parent window.") \
    X(TooManyControls, "Too many controls.") \
    X(TooManyTabControls, "Too many tab controls.") \
    X(TooManyStatusBars, "Too many status bars.") \
    X(CantCreateControl, "Can't create control.") \
    X(NoSubroutineForType, "This control type should not have an associated subroutine.") \
    X(VariableNotGlobal, "A control's variable must be global or static.") \
    X(VariableShared, "The same variable cannot be used for more than one control.") \
    X(TooManyFonts, "Too many fonts.") \
    X(CantCreateFont, "Can't create font.") \
    X(TabNameMissing, "Tab name doesn't exist yet.") \
    /* --- The diagnostic views' own texts --- */ \
    X(RefreshHint, "\r\nPress [F5] to refresh.") \
    X(LinesHeader, "Script lines most recently executed (oldest first).  Press [F5] to refresh.  The seconds elapsed between a line and the one after it is in parentheses to the right (if not 0).  The bottommost line's elapsed time is the number of seconds since it executed.\r\n\r\n") \
    /* printf formats: the seconds. */ \
    X(StillWaiting, "STILL WAITING (%0.2f): ") \
    X(ElapsedSeconds, " (%0.2f)") \
    X(LocalVariablesFor, "Local Variables for ") \
    X(GlobalVariables, "Global Variables (alphabetical)") \
    X(DashedLine, "\r\n--------------------------------------------------\r\n") \
    /* printf formats: the window's title, "yes" or "no" twice, the enabled and all timers. */ \
    X(KeyHistoryHead, "Window: %s\r\nKeybd hook: %s\r\nMouse hook: %s\r\nEnabled Timers: %u of %u (") \
    /* printf format: the interrupted threads, the note below or nothing, the paused and running */ \
    /* threads, the sleeping layers, the modifiers. */ \
    X(KeyHistoryThreads, ")\r\nInterrupted threads: %d%s\r\nPaused threads: %d of %d (%d layers)\r\nModifiers (GetKeyState() now) = %s\r\n") \
    X(Preempted, " (preempted: they will resume when the current thread finishes)") \
    X(KeyHistoryDisabled, "\r\nKey History has been disabled via #KeyHistory 0.") \
    /* printf format: the hook's logical and physical modifiers, "yes" or "no". */ \
    X(KeyHistoryHookState, "Modifiers (Hook's Logical) = %s\r\nModifiers (Hook's Physical) = %s\r\nPrefix key is down: %s\r\n") \
    X(KeyHistoryWithoutHook, "\r\nNOTE: Only the script's own keyboard events are shown\r\n(not the user's), because the keyboard hook isn't installed.\r\n") \
    /* A key of the history that has no name. */ \
    X(KeyNameNotFound, "not found") \
    X(ListHotkeysHead, "Type\tOff?\tRunning\tName\r\n-------------------------------------------------------------------\r\n") \
    X(KeyHistoryLegend, "\r\nNOTE: To disable the key history shown below, add the line \"#KeyHistory 0\" anywhere in the script.  The same method can be used to change the size of the history buffer.  For example: #KeyHistory 100  (Default is 40, Max is 500)\r\n\r\nThe oldest are listed first.  VK=Virtual Key, SC=Scan Code, Elapsed=Seconds since the previous event.  Types: h=Hook Hotkey, s=Suppressed (blocked), i=Ignored because it was generated by an QLS script, a=Artificial, #=Disabled via #IfWinActive/Exist, U=Unicode character (SendInput).\r\n\r\nVK  SC\tType\tUp/Dn\tElapsed\tKey\t\tWindow\r\n") \
    /* --- Regular expressions: the ErrorLevel texts of a pattern that does not compile --- */ \
    /* printf format: the error's number and offset, and its text. */ \
    X(PatternCompileError, "Compile error %d at offset %d: %s") \
    X(CalloutNumberTooLarge, "number after (?C is > 255") \
    X(CalloutNotClosed, "closing ) for (?C expected") \
    /* --- The clipboard --- */ \
    X(CantOpenClipboardForReading, "Can't open clipboard for reading.") \
    X(CantOpenClipboardForWriting, "Can't open clipboard for writing.") \
    X(EmptyClipboardFailed, "EmptyClipboard") \
    X(SetClipboardDataFailed, "SetClipboardData") \
    X(GlobalAllocFailed, "GlobalAlloc") \
    X(GlobalLockFailed, "GlobalLock") \
    /* --- Environment, drives, sound and system metrics --- */ \
    X(InvalidControlOrComponent, "Invalid Control Type or Component Type") \
    X(CantOpenMixer, "Can't Open Specified Mixer") \
    X(ComponentTypeUnsupported, "Mixer Doesn't Support This Component Type") \
    X(TooFewComponents, "Mixer Doesn't Have That Many of That Component Type") \
    X(ControlTypeUnsupported, "Component Doesn't Support This Control Type") \
    X(CantGetSetting, "Can't Get Current Setting") \
    X(CantChangeSetting, "Can't Change Setting") \
    /* --- COM --- */ \
    X(NoValidComObject, "No valid COM object!") \
    /* printf formats: the code, then the system's text for it; the exception's source, */ \
    /* description and help file (converted to the system code page) and help context. */ \
    X(CodeAndText, "0x%08X - ") \
    X(ExceptionDetails, "\nSource:\t\t%s\nDescription:\t%s\nHelpFile:\t\t%s\nHelpContext:\t%d")
// clang-format on
