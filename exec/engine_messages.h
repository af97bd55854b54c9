// Every message text of the block linking at load, the execution engine and the loops, in
// one place so the wording is reviewed together and tests can name them.
#pragma once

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
