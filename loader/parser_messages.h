// Every load-error text of the line parser, the argument parser and the function and class
// definitions, in one place so the wording is reviewed together and tests can name it.
#pragma once

namespace parser_messages {

// --- Lines ---
constexpr const char* UnrecognizedAction = "This line does not contain a recognized action.";
// These constants have internal linkage, so the same message may sit at a different address in
// each source file; compare texts with strcmp, not by pointer.
constexpr const char* InvalidHotkey = "Invalid hotkey.";
constexpr const char* FunctionsInFunctions = "Functions cannot contain functions.";
// LinkBlocksAndCompile reports unmatched braces with the engine_messages constants of the same
// names, so rewording this pair does not reword that pass.
constexpr const char* MissingOpenBrace = "Missing \"{\"";
constexpr const char* MissingCloseBrace = "Missing \"}\"";
constexpr const char* ExpectedClassMember = "Expected assignment or class/method definition.";
constexpr const char* HotstringWithoutAbbreviation = "This hotstring is missing its abbreviation.";
// The limit is written into the text and cannot follow the check: if 50 characters were allowed,
// this would still say 40.
constexpr const char* HotstringTooLong = "Hotstring max abbreviation length is 40.";
constexpr const char* HotkeyInFunction = "Hotkeys/hotstrings are not allowed inside functions.";
constexpr const char* IfWinBeforeHotkey = "IfWin should be #IfWin.";
// printf format: the hotkey text.
constexpr const char* HotkeyNotInLayout =
    "Note: The hotkey %s will not be active because it does not exist in the current keyboard layout.";
constexpr const char* BetweenWithoutAnd = "BETWEEN requires the word AND.";
// A literal has static storage, so handing this pointer on needs no allocation even when memory
// has run out.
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
// The parameter number must be passed as unsigned int, after the name: "Sleep" and 1 give "Sleep"
// requires that parameter #1 be non-blank.
constexpr const char* BlankParameter = "\"%s\" requires that parameter #%u be non-blank.";
constexpr const char* Parameter1Required = "Parameter #1 required";
constexpr const char* Parameter2Required = "Parameter #2 required";
// CheckHotkey and LinkBreakOrContinue use the engine_messages constant of this name instead, so an
// edit here leaves their reports unchanged.
constexpr const char* Parameter1Invalid = "Parameter #1 invalid.";
constexpr const char* Parameter2Invalid = "Parameter #2 invalid.";
constexpr const char* Parameter3Invalid = "Parameter #3 invalid.";
constexpr const char* Parameter4Invalid = "Parameter #4 invalid.";
constexpr const char* ForWithoutIn = "This \"For\" is missing its \"in\".";
// One text serves two causes, so the report alone does not tell a syntax error from an excess of
// variables.
constexpr const char* ForTooManyVariables = "Syntax error or too many variables in \"For\" statement.";
constexpr const char* TooManyReferences = "Too many var/func refs.";
constexpr const char* MissingCloseQuote = "Missing close-quote";
constexpr const char* KeyNeedsQuotes = "Quote marks are required around this key.";
// The wording points at text displayed above it, so it makes sense only if the report shows the
// expression starting at the offending character.
constexpr const char* IllegalCharacter = "The leftmost character above is illegal in an expression.";
constexpr const char* UnsupportedPeriod = "Unsupported use of \".\"";
constexpr const char* MissingEndingPercent =
    "This parameter contains a variable name missing its ending percent sign.";
// Pass this as plain text, never as a printf format: the percent sign and period would begin an
// incomplete conversion.
constexpr const char* InvalidEscapedPercent = "Invalid `%.";
// Printed as it stands, this shows both percent signs; used as a printf format it would show only
// one.
constexpr const char* EmptyReference = "Empty variable reference (%%).";
// No limit is quoted here or in the other "too long" texts for groups, functions, classes and
// declarations, so those limits can change without rewording.
constexpr const char* VariableNameTooLong = "Variable name too long.";
constexpr const char* BlankGroupName = "Blank group name.";
constexpr const char* GroupNameTooLong = "Group name too long.";
constexpr const char* IllegalGroupName = "Illegal group name.";

// --- Functions ---
constexpr const char* DuplicateFunction = "Duplicate function definition.";
constexpr const char* FunctionNameTooLong = "Function name too long.";
constexpr const char* InvalidMethodName = "Invalid method name.";
// This text, MissingCloseParen and MissingComma end without a period, unlike their neighbours; an
// exact comparison has to respect that.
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
// There is no conversion for the class name, so a caller wanting to show it must pass it
// separately, as the preparse Failure does through `extra`.
constexpr const char* UnknownClass = "Unknown class.";
constexpr const char* InvalidClassName = "Invalid class name.";
constexpr const char* ClassNameTooLong = "Full class name is too long.";
constexpr const char* DuplicateClass = "Duplicate class definition.";
constexpr const char* InvalidClassVariable = "Invalid class variable declaration.";
constexpr const char* DeclarationTooLong = "Declaration too long.";

}  // namespace parser_messages
