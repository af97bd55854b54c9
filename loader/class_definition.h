// Class definitions at load: the stack of classes whose bodies are being read, the loader's
// record of each class (its dotted path, base class and members), class-variable
// declarations compiled into initialiser lines, and the routines through which the object
// model creates the class objects themselves.
#pragma once

#include <cstddef>

#include "exec/result_code.h"

struct Func;
struct Line;
struct Object;
struct Variable;

constexpr int MaxClassDepth = 5;
// A full class path must stay below this many characters.
constexpr size_t MaxClassPathLength = 256;
// The generated initialiser text of one class-variable line may have at most this many.
constexpr size_t MaxClassInitialiserLength = 16384;

// One name that a class object holds as a field: "__Class", a class variable, a method or a
// nested class. Kept so that duplicates are refused at load whether or not objects exist yet.
struct ClassMember {
    const char* name;
    ClassMember* next;
};

// The loader's record of a class. Allocated from LoadArena and never freed.
struct ClassDefinition {
    const char* name;            // as written in the header
    const char* path;            // the enclosing classes' names and this one, joined by periods
    ClassDefinition* outer;      // the enclosing class, null at the top level
    ClassDefinition* base;       // the class after "extends", or null
    Variable* variable;          // a top-level class: the global variable that holds it
    ClassMember* members;
    ClassDefinition* first_nested;
    ClassDefinition* next_sibling;  // the next class of the same enclosing class (or top level)
    Func* init_method;           // "__Init", once written by the script or needed by a class variable
    Line* init_closing_brace;    // where instance-variable initialisers are inserted
    Object* object;              // the class object; null while no object model is installed
};

enum class ClassVariableKind { Instance, Static };

// The innermost class whose body is being read, or null outside every class.
ClassDefinition* CurrentClass();

// Parses a class header after the word Class ("Name" or "Name extends Base.Path", the
// trailing "{" removed), creates the class and pushes it. Fail after reporting.
[[nodiscard]] ResultCode BeginClassDefinition(const char* text);
// A "}" in the class body: the innermost class is popped (the caller adds the brace line).
void EndClassDefinition();

// A class-body line listing variables, each optionally with ":=" or "=" and an initialiser.
// Static initialisers become one expression statement run before the auto-execute section;
// instance initialisers become one statement at the end of the class's "__Init" method.
// Fail after reporting.
[[nodiscard]] ResultCode DeclareClassVariables(char* text, ClassVariableKind kind);

// Whether the class object already has a field named by the first `length` bytes of `name`.
bool HasClassMember(const ClassDefinition* definition, const char* name, size_t length);
// Records the method `function` under `name` (the part of its name after the last period).
// Fail after reporting.
[[nodiscard]] ResultCode AddClassMethod(ClassDefinition* definition, const char* name, Func* function);

// Forgets every class and empties the stack, before a script is loaded.
void ResetClassDefinitions();

// The class objects belong to the object model, which installs these routines. Until then
// classes are parsed, checked and recorded, and ClassDefinition::object stays null.
struct ClassObjectRoutines {
    // Creates the class object of `definition`: an empty Object whose "__Class" field is the
    // path and whose base is the base class's object; stores it in the enclosing class
    // object's field of the class's name or, at the top level, in definition.variable. Null
    // after reporting.
    Object* (*create)(const ClassDefinition& definition) = nullptr;
    // Stores `method` in the class object's field `name`. Fail after reporting.
    ResultCode (*add_method)(Object* class_object, const char* name, Func* method) = nullptr;
    // Creates the class object's field `name` with an empty value. Fail after reporting.
    ResultCode (*add_variable)(Object* class_object, const char* name) = nullptr;
    // Drops the class stack's reference when the class body closes.
    void (*release)(Object* class_object) = nullptr;
};
void SetClassObjectRoutines(const ClassObjectRoutines& routines);
