// Registering the keyboard and mouse subsystem's routines and the services it lends the loader.
#pragma once

void RegisterInputRoutines();
