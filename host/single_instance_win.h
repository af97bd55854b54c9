// The single-instance rule: what a new copy of a script does about an older copy that runs.
#pragma once

enum class StartDecision {
    Continue,   // go on starting
    EndQuietly, // an older copy is kept: the entry point returns 0
    GiveUp,     // the user gave up waiting for the older copy to close: return 2
};

// Looks for an older copy (a "Quillstone" window titled with this script's main-window title)
// and applies the #SingleInstance mode, the /restart and the /force switches to it.
StartDecision ApplySingleInstanceRule();
