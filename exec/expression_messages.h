// Every message text of the expression layer (compiler, evaluator, argument expansion), in one
// place so the wording is reviewed together and tests can name them.
#pragma once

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
