// The native stack's headroom for script recursion: every user-function call and Gosub nests
// the interpreter once more on the one stack, so each asks first whether a level still fits.
#pragma once

// True when less native stack is left than one more nested call of the interpreter may need
// (generously counted, with room for the error dialog itself).
bool NativeStackIsLow();
