// User-defined functions and methods at load: a function header becomes a Func with its
// parameters, defaults, ByRef and variadic flags (and a method's hidden this); the function
// is then the one being defined until the brace that closes its body.
#pragma once

#include <cstddef>

#include "exec/result_code.h"
#include "loader/function.h"

struct ClassDefinition;
struct Line;

// Parses `header`, a name followed by a parenthesised parameter list (the trailing "{" already
// removed). Inside a class body it defines a method of the innermost class. A script function
// named like a built-in one takes the built-in's Func over, so every call, even one read
// earlier, reaches the script's. Makes the function the one being defined (g_current_function)
// with an empty exception list and the open-brace count at 0. Fail after reporting.
[[nodiscard]] ResultCode BeginFunctionDefinition(const char* header);

// Creates a user function named by the first `length` bytes of `name`, inserted into the
// function list at `insert_position` (-1: where the name belongs). For a method
// (`class_definition` not null) the part of the name after the last period also becomes a
// member of the class. Null after reporting.
Func* CreateFunction(const char* name, size_t length, int insert_position, ClassDefinition* class_definition);

// The brace that closes the body of the function being defined has been added
// (`closing_brace`, not yet linked): no function is being defined any more.
void EndFunctionDefinition(Line* closing_brace);

// Gives `function` the hidden first parameter "this" of a method (a declared local that counts
// toward the minimum). Used for methods read from a header and for the generated "__Init".
// Fail after reporting.
[[nodiscard]] ResultCode AddThisParameter(Func* function);

// Makes `function` the function being defined, with an empty exception list, no body yet and
// the open-brace count at 0.
void StartDefining(Func* function);
