// Loops: the engine hands every Loop, Repeat, While and For line here. The loop's kind is
// decided, the thread's loop state saved and A_Index set to 1, the kind's routine runs the
// body under one shared protocol (jumps, Break, Continue, Until), and the saved state comes
// back, so nested loops each see their own A_Index and A_Loop values.
#pragma once

#include <cstdint>
#include <string>

#include "exec/result_code.h"
#include "platform/platform.h"
#include "vars/variable.h"

struct EvalToken;
struct IObject;
struct Line;
struct Variable;

// What a loop statement leaves for the engine: its result (LoopBreak has become Ok unless it
// travels with a jump target), whether the engine must run the loop line again (a Goto aimed
// at it), or where control must continue.
struct LoopOutcome {
    ResultCode result = Ok;
    bool restart_at_loop_line = false;
    Line* jump_target = nullptr;
};

// Runs the loop statement `line` (its arguments expanded, except While's and For's expression).
LoopOutcome RunLoopStatement(Line& line, EvalToken* result_token);

// --- The loop state that A_Index, A_LoopField, A_LoopFile... and A_LoopReg... read ---

struct LoopFileItem;
struct LoopRegistryItem;

// What a loop saves of the thread's loop state before it starts and puts back after.
struct SavedLoopState {
    int64_t index;
    LoopFileItem* file;
    LoopRegistryItem* registry_item;
    const char* read_line;
    const char* field;
};
SavedLoopState TakeLoopState();
void RestoreLoopState(const SavedLoopState& saved);

struct LoopFileItem {
    platform::FileFindData found;
    // The folder prefix of the pattern followed by the found name when both fit in 260
    // characters, else the found name alone.
    std::string path;
};

struct LoopRegistryItem {
    platform::RegistryRoot root = platform::RegistryRoot::None;
    std::string computer;  // empty for this computer
    std::string key_path;  // the subkey being enumerated
    std::string name;
    int type = 0;  // the value's registry type, or RegistryItemIsKey for a subkey
    uint64_t last_write_time = 0;  // subkeys only
};
constexpr int RegistryItemIsKey = -2;

// --- Seam for the object model ---

// For over an object: the object model installs these. Without them a For over an object is
// the run-time error "Enumerating objects is not available.".
struct EnumerationRoutines {
    // Calls object._NewEnum(); the enumerator with one reference, or null (with `result` Ok
    // when there simply is none, or the failure of the call).
    IObject* (*new_enum)(IObject* object, ResultCode& result) = nullptr;
    // Calls enumerator.Next(key, value) with the output variables (either may be null) and
    // returns the truth of its result; `result` reports a failing call.
    bool (*next)(IObject* enumerator, Variable* key, Variable* value, ResultCode& result) = nullptr;
};
void SetEnumerationRoutines(const EnumerationRoutines& routines);

// Whether `getter` is A_Index's, whose value the evaluator takes as a number.
bool IsLoopIndexGetter(BuiltInVariableGetter getter);
