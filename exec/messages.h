// Every message text the system shows of its own, in one place so the wording is reviewed
// together and tests can name it. Each subsystem keeps its texts in a namespace of its own.
#pragma once

#include "qls_version.h"

// --- Loading: the line parser, the argument parser, function and class definitions ---

namespace parser_messages {

// --- Lines ---
constexpr const char* UnrecognizedAction = "This line does not contain a recognized action.";
constexpr const char* InvalidHotkey = "Invalid hotkey.";
constexpr const char* FunctionsInFunctions = "Functions cannot contain functions.";
constexpr const char* MissingOpenBrace = "Missing \"{\"";
constexpr const char* MissingCloseBrace = "Missing \"}\"";
constexpr const char* ExpectedClassMember = "Expected assignment or class/method definition.";
constexpr const char* HotstringWithoutAbbreviation = "This hotstring is missing its abbreviation.";
constexpr const char* HotstringTooLong = "Hotstring max abbreviation length is 40.";
constexpr const char* HotkeyInFunction = "Hotkeys/hotstrings are not allowed inside functions.";
constexpr const char* IfWinBeforeHotkey = "IfWin should be #IfWin.";
// printf format: the hotkey text.
constexpr const char* HotkeyNotInLayout =
    "Note: The hotkey %s will not be active because it does not exist in the current keyboard layout.";
constexpr const char* BetweenWithoutAnd = "BETWEEN requires the word AND.";
constexpr const char* OutOfMemory = "Out of memory.";

// --- Declarations ---
constexpr const char* GlobalNotAllowed = "Global variables must not be declared in this function.";
constexpr const char* LocalNotAllowed = "Local variables must not be declared in this function.";
constexpr const char* TooManyDeclarations = "Too many declarations.";
constexpr const char* DuplicateDeclaration = "Duplicate declaration.";
constexpr const char* BuiltInDeclared = "Built-in variables must not be declared.";
constexpr const char* ParameterDeclared = "Parameters must not be declared.";

// --- Arguments ---
// printf formats: the command name, the minimum and "s" (or nothing); the command name and
// the parameter number.
constexpr const char* TooFewParameters = "\"%s\" requires at least %d parameter%s.";
constexpr const char* BlankParameter = "\"%s\" requires that parameter #%u be non-blank.";
constexpr const char* Parameter1Required = "Parameter #1 required";
constexpr const char* Parameter2Required = "Parameter #2 required";
constexpr const char* Parameter1Invalid = "Parameter #1 invalid.";
constexpr const char* Parameter2Invalid = "Parameter #2 invalid.";
constexpr const char* Parameter3Invalid = "Parameter #3 invalid.";
constexpr const char* Parameter4Invalid = "Parameter #4 invalid.";
constexpr const char* ForWithoutIn = "This \"For\" is missing its \"in\".";
constexpr const char* ForTooManyVariables = "Syntax error or too many variables in \"For\" statement.";
constexpr const char* TooManyReferences = "Too many var/func refs.";
constexpr const char* MissingCloseQuote = "Missing close-quote";
constexpr const char* KeyNeedsQuotes = "Quote marks are required around this key.";
constexpr const char* IllegalCharacter = "The leftmost character above is illegal in an expression.";
constexpr const char* UnsupportedPeriod = "Unsupported use of \".\"";
constexpr const char* MissingEndingPercent =
    "This parameter contains a variable name missing its ending percent sign.";
constexpr const char* InvalidEscapedPercent = "Invalid `%.";
constexpr const char* EmptyReference = "Empty variable reference (%%).";
constexpr const char* VariableNameTooLong = "Variable name too long.";
constexpr const char* BlankGroupName = "Blank group name.";
constexpr const char* GroupNameTooLong = "Group name too long.";
constexpr const char* IllegalGroupName = "Illegal group name.";

// --- Functions ---
constexpr const char* DuplicateFunction = "Duplicate function definition.";
constexpr const char* FunctionNameTooLong = "Function name too long.";
constexpr const char* InvalidMethodName = "Invalid method name.";
constexpr const char* BlankFunctionParameter = "Blank parameter";
constexpr const char* MissingCloseParen = "Missing \")\"";
constexpr const char* TooManyParams = "Too many params.";
constexpr const char* DuplicateParameter = "Duplicate parameter.";
constexpr const char* IllegalParameterName = "Illegal parameter name.";
constexpr const char* UnsupportedDefault = "Unsupported parameter default.";
constexpr const char* DefaultRequired = "Parameter default required.";
constexpr const char* MissingComma = "Missing comma";

// --- Classes ---
constexpr const char* ClassNestedTooDeep = "This class definition is nested too deep.";
constexpr const char* ClassSyntaxError = "Syntax error in class definition.";
constexpr const char* MissingClassName = "Missing class name.";
constexpr const char* UnknownClass = "Unknown class.";
constexpr const char* InvalidClassName = "Invalid class name.";
constexpr const char* ClassNameTooLong = "Full class name is too long.";
constexpr const char* DuplicateClass = "Duplicate class definition.";
constexpr const char* InvalidClassVariable = "Invalid class variable declaration.";
constexpr const char* DeclarationTooLong = "Declaration too long.";

}  // namespace parser_messages

// --- Variables ---

namespace variable_messages {

// printf format: "variable" or "function", the name, and ThreadExitSuffix at run time.
constexpr const char* IllegalCharacter = "The following %s name contains an illegal character:\n\"%-1.300s\"%s";
constexpr const char* ThreadExitSuffix = "\n\nThe current thread will exit.";
constexpr const char* NameTooLong = "Variable name too long.";
constexpr const char* NameTooLongAtRunTime = "Variable name too long.  The current thread will exit.";
constexpr const char* IllegalParameterName = "Illegal parameter name.";
constexpr const char* OutOfMemory = "Out of memory.";
constexpr const char* OutOfMemoryAtRunTime = "Out of memory.  The current thread will exit.";
constexpr const char* MemoryLimitReached =
    "Memory limit reached (see #MaxMem in the help file).  The current thread will exit.";
constexpr const char* DynamicNameTooLong =
    "This dynamically built variable name is too long.  If this variable was not intended to be dynamic, "
    "remove the % symbols from it.";
constexpr const char* DynamicNameBlank =
    "This dynamic variable is blank. If this variable was not intended to be dynamic, remove the % symbols from it.";
constexpr const char* NotAllowedAsOutput = "Not allowed as an output variable.";

// #Warn texts, and the printf formats of their extra texts.
constexpr const char* UninitializedVariable = "Using value of uninitialized variable.";
constexpr const char* UninitializedDetail = "%s  (a %s variable%s)";
constexpr const char* SameNameAsGlobalSuffix = " with same name as a global";
constexpr const char* LocalSameAsGlobal = "Local variable with same name as global.";
constexpr const char* LocalSameAsGlobalDetail = "%s  (in function %s)";
constexpr const char* EnvironmentValueUsed = "Using value of environment variable.";

}  // namespace variable_messages

// --- Expressions: the compiler, the evaluator and argument expansion ---

namespace expression_messages {

// Load time: compiling an expression.
constexpr const char* ExpressionTooLong = "Expression too long";
constexpr const char* MissingCloseQuote = "Missing close-quote";
constexpr const char* UnsupportedDot = "Unsupported use of \".\"";
constexpr const char* OnlyAlphanumeric = "Only alphanumeric characters and underscore are allowed here.";
constexpr const char* UnexpectedOpenBrace = "Unexpected \"{\"";
constexpr const char* MissingCloseParen = "Missing \")\"";
constexpr const char* MissingCloseBracket = "Missing \"]\"";
constexpr const char* MissingCloseBrace = "Missing \"}\"";
constexpr const char* UnexpectedCloseParen = "Unexpected \")\"";
constexpr const char* UnexpectedCloseBracket = "Unexpected \"]\"";
constexpr const char* UnexpectedCloseBrace = "Unexpected \"}\"";
constexpr const char* ColonWithoutQuestionMark = "A \":\" is missing its \"?\"";
constexpr const char* MissingCloseParenBeforeColon = "Missing \")\" before \":\"";
constexpr const char* MissingCloseBracketBeforeColon = "Missing \"]\" before \":\"";
constexpr const char* TooManyParameters = "Too many parameters passed to function.";
constexpr const char* TooFewParameters = "Too few parameters passed to function.";
constexpr const char* BlankParameter = "Blank parameter";
constexpr const char* MissingKeyInObjectLiteral = "Missing \"key:\" in object literal.";
constexpr const char* UnsupportedMethodCall = "Unsupported method call syntax.";
constexpr const char* OutOfMemory = "Out of memory.";
constexpr const char* NonexistentFunction = "Call to nonexistent function.";

// Run time: evaluating and expanding.
constexpr const char* OutOfMemoryAtRunTime = "Out of memory.  The current thread will exit.";
constexpr const char* MemoryLimitReached =
    "Memory limit reached (see #MaxMem in the help file).  The current thread will exit.";
// A built-in function whose area of the library has not installed its routine yet. Such a
// call is refused loudly rather than answered with an empty value the script cannot tell
// from a real result.
constexpr const char* FunctionNotAvailable = "This function is not available.";

}  // namespace expression_messages

// --- Running lines: block linking at load, the execution engine and the loops ---

namespace engine_messages {

// --- Load time: linking blocks, branches and targets ---
constexpr const char* ImproperLineBelow = "Improper line below this.";
constexpr const char* NestingTooDeep = "Nesting too deep.";
constexpr const char* MissingCloseBrace = "Missing \"}\"";
constexpr const char* MissingOpenBrace = "Missing \"{\"";
constexpr const char* ExpectedBodyOrAction = "Expected \"{\" or single-line action.";
constexpr const char* ElseWithoutIf = "ELSE with no matching IF";
constexpr const char* UntilWithoutLoop = "UNTIL with no matching LOOP";
constexpr const char* CatchWithoutTry = "CATCH with no matching TRY";
// A link that the passes themselves should have made is missing or made twice.
constexpr const char* InternalLinkError = "Q";
constexpr const char* TargetLabelMissing = "Target label does not exist.";
constexpr const char* JumpIntoBlock = "A Goto/Gosub must not jump into a block that doesn't enclose it.";
constexpr const char* GotoOutOfFunction = "A Goto cannot jump from inside a function to outside.";
constexpr const char* IfExpressionMismatch = "Parameter #2 must match an existing #If expression.";
constexpr const char* Parameter1Invalid = "Parameter #1 invalid.";
constexpr const char* Parameter2Invalid = "Parameter #2 invalid.";
constexpr const char* BreakOutsideLoop = "Break/Continue must be enclosed by a Loop.";

// --- Run time ---
constexpr const char* TargetLabelMissingAtRunTime = "Target label does not exist.  The current thread will exit.";
constexpr const char* ReturnBeforeBrace =
    "A \"return\" must be encountered prior to this \"}\".  The current thread will exit.";
constexpr const char* Parameter2InvalidAtRunTime = "Parameter #2 invalid.  The current thread will exit.";
constexpr const char* Parameter3InvalidAtRunTime = "Parameter #3 invalid.  The current thread will exit.";
constexpr const char* OutOfMemoryAtRunTime = "Out of memory.  The current thread will exit.";
// A function call or Gosub that would leave too little native stack: runaway recursion ends
// the thread instead of the process.
constexpr const char* RecursionTooDeep = "Recursion too deep.  The current thread will exit.";
// A command whose subsystem has not installed its implementation: refused loudly, with the
// command's name as the extra text, rather than skipped as if it had worked.
constexpr const char* CommandNotAvailable = "This command is not available.  The current thread will exit.";
// A command that needs Windows, run by the native console host.
constexpr const char* CommandNeedsWindows = "This command requires Windows.  The current thread will exit.";
// A registry loop run by the native console host.
constexpr const char* RegistryLoopNeedsWindows = "Registry loops require Windows.  The current thread will exit.";
// For over an object before the object model has installed the enumeration routines.
constexpr const char* EnumerationNotAvailable =
    "Enumerating objects is not available.  The current thread will exit.";

}  // namespace engine_messages

// --- The run-time host: thread, timer and lifecycle commands, the main window and its menus ---

namespace host_messages {

// --- Commands ---
constexpr const char* TargetLabelMissing = "Target label does not exist.  The current thread will exit.";
constexpr const char* Parameter1Invalid = "Parameter #1 invalid.  The current thread will exit.";
constexpr const char* Parameter2Invalid = "Parameter #2 invalid.  The current thread will exit.";
constexpr const char* OutOfMemory = "Out of memory.";
constexpr const char* UnhandledException = "Unhandled exception!";

// --- Main window and menus ---
constexpr const char* RegisterClassFailed = "RegClass";
constexpr const char* CreateWindowFailed = "CreateWindow";
constexpr const char* ReloadFailed = "The script could not be reloaded.";
constexpr const char* HelpLaunchFailedTitle = "Could not launch help file:";
constexpr const char* SpyLaunchFailedTitle = "Could not launch Window Spy:";
// printf format: the web address.
constexpr const char* WebSiteFailed = "Could not open %s in the default browser.";
constexpr const char* MainWindowNotAllowed =
    "Script info will not be shown because the \"Menu, Tray, MainWindow\"\r\ncommand option was not enabled in the "
    "original script.";

}  // namespace host_messages

// --- Files, text streams and file objects ---

namespace file_messages {

constexpr const char* Parameter1InvalidAtRunTime = "Parameter #1 invalid.  The current thread will exit.";
constexpr const char* OutOfMemoryAtRunTime = "Out of memory.  The current thread will exit.";
constexpr const char* CommandNeedsWindows = "This command requires Windows.  The current thread will exit.";
// Raised by FileOpen inside Try (What "FileOpen").
constexpr const char* OpenParameterInvalid = "Parameter #2 invalid.";
constexpr const char* OpenFailed = "Failed to open file.";
// Raised by a file object's member that fails inside Try (What "FileObject").
constexpr const char* MemberFailed = "1";

}  // namespace file_messages

// --- Running programs and processes ---

namespace run_messages {

constexpr const char* Parameter1Invalid = "Parameter #1 invalid.  The current thread will exit.";
constexpr const char* VerbWithRunAs = "System verbs unsupported with RunAs.  The current thread will exit.";
constexpr const char* StringTooLong = "String too long.  The current thread will exit.";
constexpr const char* RunAsLibraryMissing = "RunAs: Missing advapi32.dll.  The current thread will exit.";
constexpr const char* RunAsFunctionMissing = "CreateProcessWithLogonW.  The current thread will exit.";
constexpr const char* RunAsLaunchFailed = "Launch Error (possibly related to RunAs).  The current thread will exit.";
// printf format: the file (at most 400 characters) and "..." when it was cut, the verb line
// ("\nVerb: <...>") or nothing, the parameters (at most 400) and "..." when cut.
constexpr const char* LaunchFailed =
    "Failed attempt to launch program or document:\nAction: <%-0.400s%s>%s\nParams: <%-0.400s%s>\n\nThe current "
    "thread will exit.";

}  // namespace run_messages

// --- Standard dialogs, progress, splash and tooltip windows ---

namespace dialog_messages {

constexpr const char* PressOkToContinue = "Press OK to continue.";
constexpr const char* DefaultTitle = "Quillstone v" QLS_VERSION_TEXT;
constexpr const char* TooManyMsgBoxes = "The maximum number of MsgBoxes has been reached.";
constexpr const char* TooManyInputBoxes = "The maximum number of InputBoxes has been reached.  The current thread will exit.";
constexpr const char* InputBoxNotDisplayed = "The InputBox window could not be displayed.";
constexpr const char* TooManyFileDialogs = "The maximum number of File Dialogs has been reached.  The current thread will exit.";
constexpr const char* TooManyFolderDialogs =
    "The maximum number of Folder Dialogs has been reached.  The current thread will exit.";
constexpr const char* MaxWindowNumber10 = "Max window number is 10.  The current thread will exit.";
constexpr const char* MaxWindowNumber20 = "Max window number is 20.  The current thread will exit.";

}  // namespace dialog_messages

// --- DllCall, memory and callbacks ---

namespace dll_messages {

// A function wrote into the shared empty buffer every empty variable points at.
constexpr const char* EmptyBufferWritten =
    "This DllCall requires a prior VarSetCapacity. The program is now unstable and will exit.";

}  // namespace dll_messages

// --- Menus ---

namespace menu_messages {

constexpr const char* Parameter2Invalid = "Parameter #2 invalid.  The current thread will exit.";
constexpr const char* TrayOnly = "Supported only for the tray menu  The current thread will exit.";
constexpr const char* MenuNameTooLong = "Menu name too long.  The current thread will exit.";
constexpr const char* MenuMissing = "Menu does not exist.  The current thread will exit.";
constexpr const char* OutOfMemory = "Out of memory.  The current thread will exit.";
constexpr const char* TrayNotDeletable = "Tray menu must not be deleted.  The current thread will exit.";
constexpr const char* ItemsInUse = "Can't delete items (in use?).  The current thread will exit.";
constexpr const char* ItemNameBlank = "Parameter #3 must not be blank in this case.  The current thread will exit.";
constexpr const char* SubmenuMissing = "Submenu does not exist.  The current thread will exit.";
constexpr const char* SubmenuHoldsParent = "Submenu must not contain its parent menu.  The current thread will exit.";
constexpr const char* TargetLabelMissing = "Target label does not exist.  The current thread will exit.";
constexpr const char* TooManyItems = "Too many menu items.  The current thread will exit.";
constexpr const char* ItemNameTooLong = "Menu item name too long.  The current thread will exit.";
constexpr const char* ItemNameInUse = "Menu item name already in use (or too long).  The current thread will exit.";
constexpr const char* ItemMissing = "Nonexistent menu item.  The current thread will exit.";
constexpr const char* IconNotLoaded = "Can't load icon.  The current thread will exit.";
// The tray menu could not be made at start-up; the program ends.
constexpr const char* NoTrayMemory = "No tray mem";

}  // namespace menu_messages

// --- Window automation: window search, window and control commands, screen searches ---

namespace window_messages {

constexpr const char* Parameter1Invalid = "Parameter #1 invalid.  The current thread will exit.";
constexpr const char* Parameter2Invalid = "Parameter #2 invalid.  The current thread will exit.";
constexpr const char* Parameter4Invalid = "Parameter #4 invalid.  The current thread will exit.";
constexpr const char* BlankGroupName = "Blank group name.";
constexpr const char* GroupNameTooLong = "Group name too long.";
constexpr const char* IllegalGroupName = "Illegal group name.";

}  // namespace window_messages

// --- Keyboard and mouse: hotkeys, hooks and hotstrings ---

namespace input_messages {

// printf formats: the key text.
constexpr const char* InvalidKeyName = "\"%s\" is not a valid key name.";
constexpr const char* NotAllowedAsPrefix = "\"%s\" is not allowed as a prefix key.";
// printf formats: the hotkey's name.
constexpr const char* AltTabNeedsSide = "The AltTab hotkey \"%s\" must specify which key (L or R).";
constexpr const char* AltTabNeedsOneModifier = "The AltTab hotkey \"%s\" must have exactly one modifier/prefix.";
constexpr const char* MaxHotkeys = "Max hotkeys.";
constexpr const char* DuplicateHotkey = "Duplicate hotkey.";
constexpr const char* OutOfMemory = "Out of memory.";
// Run time: the Hotkey command adds this to the texts above.
constexpr const char* ThreadWillExit = "  The current thread will exit.";
constexpr const char* NonexistentHotkey = "Nonexistent hotkey.";
constexpr const char* NonexistentVariant = "Nonexistent hotkey variant (IfWin).";
constexpr const char* TargetLabelMissing = "Target label does not exist.";
// printf format: the count and the milliseconds.
constexpr const char* RunawayHotkeys =
    "%u hotkeys have been received in the last %ums.\n\nDo you want to continue?\n(see #MaxHotkeysPerInterval in the help "
    "file)";
constexpr const char* HookNotActivated =
    "Warning: The keyboard and/or mouse hook could not be activated; some parts of the script will not function.";

}  // namespace input_messages

// --- Script windows, their controls and the control commands ---

namespace gui_messages {

constexpr const char* InvalidGuiName = "Invalid Gui name.  The current thread will exit.";
constexpr const char* Parameter1Invalid = "Parameter #1 invalid.  The current thread will exit.";
constexpr const char* Parameter2Invalid = "Parameter #2 invalid.  The current thread will exit.";
constexpr const char* Parameter3Invalid = "Parameter #3 invalid.  The current thread will exit.";
constexpr const char* CouldNotCreateWindow = "Could not create window.  The current thread will exit.";
constexpr const char* MenuDoesNotExist = "Menu does not exist.  The current thread will exit.";
constexpr const char* InvalidOption = "Invalid option.  The current thread will exit.";
constexpr const char* InvalidOwner = "Invalid or nonexistent owner or parent window.  The current thread will exit.";
constexpr const char* OutOfMemory = "Out of memory.";
constexpr const char* RegisterClassFailed = "RegClass";
constexpr const char* TooManyControls = "Too many controls.  The current thread will exit.";
constexpr const char* TooManyTabControls = "Too many tab controls.  The current thread will exit.";
constexpr const char* TooManyStatusBars = "Too many status bars.  The current thread will exit.";
constexpr const char* CantCreateControl = "Can't create control.  The current thread will exit.";
constexpr const char* TargetLabelMissing = "Target label does not exist.  The current thread will exit.";
constexpr const char* NoSubroutineForType =
    "This control type should not have an associated subroutine.  The current thread will exit.";
constexpr const char* VariableNotGlobal = "A control's variable must be global or static.  The current thread will exit.";
constexpr const char* VariableShared =
    "The same variable cannot be used for more than one control.  The current thread will exit.";
constexpr const char* TooManyFonts = "Too many fonts.  The current thread will exit.";
constexpr const char* CantCreateFont = "Can't create font.  The current thread will exit.";
constexpr const char* TabNameMissing = "Tab name doesn't exist yet.  The current thread will exit.";

}  // namespace gui_messages

// --- The diagnostic views' own texts ---

namespace view_messages {

constexpr const char* RefreshHint = "\r\nPress [F5] to refresh.";
constexpr const char* LinesHeader =
    "Script lines most recently executed (oldest first).  Press [F5] to refresh.  The seconds elapsed between a "
    "line and the one after it is in parentheses to the right (if not 0).  The bottommost line's elapsed time is "
    "the number of seconds since it executed.\r\n\r\n";
// printf formats: the seconds.
constexpr const char* StillWaiting = "STILL WAITING (%0.2f): ";
constexpr const char* Elapsed = " (%0.2f)";
constexpr const char* LocalVariablesFor = "Local Variables for ";
constexpr const char* GlobalVariables = "Global Variables (alphabetical)";
constexpr const char* DashedLine = "\r\n--------------------------------------------------\r\n";
// printf formats: the window's title, "yes" or "no" twice, the enabled and all timers.
constexpr const char* KeyHistoryHead = "Window: %s\r\nKeybd hook: %s\r\nMouse hook: %s\r\nEnabled Timers: %u of %u (";
// printf format: the interrupted threads, the note below or nothing, the paused and running
// threads, the sleeping layers, the modifiers.
constexpr const char* KeyHistoryThreads =
    ")\r\nInterrupted threads: %d%s\r\nPaused threads: %d of %d (%d layers)\r\nModifiers (GetKeyState() now) = %s\r\n";
constexpr const char* Preempted = " (preempted: they will resume when the current thread finishes)";
constexpr const char* KeyHistoryDisabled = "\r\nKey History has been disabled via #KeyHistory 0.";

}  // namespace view_messages
// --- The clipboard ---

namespace clipboard_messages {

constexpr const char* CantOpenForReading = "Can't open clipboard for reading.";
constexpr const char* CantOpenForWriting = "Can't open clipboard for writing.";
constexpr const char* EmptyClipboardFailed = "EmptyClipboard";
constexpr const char* SetClipboardDataFailed = "SetClipboardData";
constexpr const char* GlobalAllocFailed = "GlobalAlloc";
constexpr const char* GlobalLockFailed = "GlobalLock";
constexpr const char* OutOfMemory = "Out of memory.";

}  // namespace clipboard_messages

// --- Environment, drives, sound and system metrics ---

namespace system_messages {

constexpr const char* Parameter2Invalid = "Parameter #2 invalid.  The current thread will exit.";
constexpr const char* InvalidControlOrComponent = "Invalid Control Type or Component Type";
constexpr const char* CantOpenMixer = "Can't Open Specified Mixer";
constexpr const char* ComponentTypeUnsupported = "Mixer Doesn't Support This Component Type";
constexpr const char* TooFewComponents = "Mixer Doesn't Have That Many of That Component Type";
constexpr const char* ControlTypeUnsupported = "Component Doesn't Support This Control Type";
constexpr const char* CantGetSetting = "Can't Get Current Setting";
constexpr const char* CantChangeSetting = "Can't Change Setting";

}  // namespace system_messages

// --- COM ---

namespace com_messages {

constexpr const char* NoValidComObject = "No valid COM object!";
// printf formats: the code, then the system's text for it; the exception's source,
// description and help file (converted to the system code page) and help context.
constexpr const char* CodeAndText = "0x%08X - ";
constexpr const char* ExceptionDetails = "\nSource:\t\t%s\nDescription:\t%s\nHelpFile:\t\t%s\nHelpContext:\t%d";

}  // namespace com_messages
