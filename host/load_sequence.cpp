// The load sequence: read the embedded script, append the closing Exit lines, splice in the
// static initialisers and link everything, leaving the script ready for its auto-execute section.
#include "host/load_sequence.h"

#include "loader/command_table.h"
#include "loader/directives.h"
#include "loader/line_classifier.h"
#include "loader/preparse.h"
#include "loader/script_model.h"
#include "loader/script_reader.h"
#include "platform/platform.h"
#include "vars/variable.h"

namespace {

bool TryAppendExitLine() { return g_script.AppendLine(ActionExit, nullptr, 0) == Ok; }

// Static and class-variable initialisers were collected in a list of their own; they must
// run before anything else, so that list goes in front of the main one.
void PutStaticInitialisersFirst() {
    if (!g_script.first_static_line)
        return;
    g_script.last_static_line->next_line = g_script.first_line;
    if (g_script.first_line)
        g_script.first_line->previous_line = g_script.last_static_line;
    else
        g_script.last_line = g_script.last_static_line;
    g_script.first_line = g_script.first_static_line;
    g_script.first_static_line = g_script.last_static_line = nullptr;
}

}  // namespace

bool LoadScript() {
    g_script.ready_to_execute = false;
    g_script.auto_execute_running = false;
    g_script.loading = true;
    if (!*g_script.file_spec)
        return false;
    // The reader's characters and flags start from their defaults, which depend on the dialect.
    ResetLoadSettings();
    ResetLineParser();

    // Every label needs a target line; this one is pointed at the last line once loading is done.
    g_script.placeholder_label = g_script.CreateLabel("", DuplicateLabels::Allow);
    if (!g_script.placeholder_label)
        return false;

    if (!ReadEmbeddedScript(g_script.file_spec) || !TryAppendExitLine())
        return false;

    PutStaticInitialisersFirst();
    WarnLocalsSameAsGlobals();

    // #Include may have changed the current directory while the script was merged.
    if (g_initial_working_directory && *g_initial_working_directory)
        (void)platform::TrySetCurrentDirectory(g_initial_working_directory);

    ++g_script.current_line_number;
    if (!TryAppendExitLine() || !TryAppendExitLine())
        return false;
    g_script.placeholder_label->target_line = g_script.last_line;
    if (!PreparseScript())
        return false;

    if (!CreateErrorLevelVariable())
        return false;

    g_script.loading = false;
    return true;
}
