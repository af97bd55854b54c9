// Starting the object model: installs its routines in the evaluator, the variables, the
// loops, the loader's class definitions and error reporting.
#pragma once

// Called once, before a script is loaded, by every program that runs scripts.
void RegisterObjectModel();

// At exit: empties every variable (global, static or local) that holds an object, so that
// the objects' __Delete methods run before the process ends.
void ReleaseObjectsOfVariables();
