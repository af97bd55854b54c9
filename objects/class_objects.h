// Class objects: the Objects that the loader's class definitions become (a "__Class" field,
// methods as Func fields, class variables, nested classes in fields of their enclosing
// class), and finding a class object by its dotted path.
#pragma once

#include <cstddef>

struct Object;

// Installs the routines through which the loader creates class objects.
void RegisterClassObjectRoutines();

// The class object named by a dotted path (its first `length` bytes) such as Outer.Inner: a
// global variable holding an object, then each further component a field of the previous
// object. Null when a step fails.
Object* FindClassObject(const char* path, size_t length);
