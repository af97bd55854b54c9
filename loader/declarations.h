// Variable declarations inside a function: Global, Local and Static lines, the default scope
// they decide on a function's first line, the function's exception list, and the lines their
// initialisers become.
#pragma once

enum class DeclarationOutcome {
    NotADeclaration,  // an ordinary statement (for example an assignment to Global_x)
    Declared,
    Failed,           // an error was reported
};

// Tries `text` as a declaration of the function being defined (g_current_function).
[[nodiscard]] DeclarationOutcome ParseDeclaration(char* text);
