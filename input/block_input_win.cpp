// BlockInput: the system's input blocking (On/Off), the mode in which Send and the mouse
// commands block input while they run, and blocking physical mouse movement in the hook.
#include <windows.h>

#include "exec/argument_expansion.h"
#include "exec/command_dispatch.h"
#include "exec/error_reporting.h"
#include "exec/messages.h"
#include "input/block_input.h"
#include "input/hotkeys.h"
#include "loader/ascii_text.h"
#include "loader/command_table.h"

BlockInputMode g_block_input_mode = BlockInputMode::Default;

namespace {

bool g_input_blocked = false;

using BlockInputFunction = BOOL(WINAPI*)(BOOL);

// Looked up at first use: the function is missing on some systems, and where it exists it
// may still refuse (it needs the process to own the input desktop).
bool SystemBlockInput(bool block) {
    static BlockInputFunction function = [] {
        HMODULE user32 = GetModuleHandleA("user32");
        return user32 ? reinterpret_cast<BlockInputFunction>(reinterpret_cast<void*>(GetProcAddress(user32, "BlockInput")))
                      : nullptr;
    }();
    return function && function(block ? TRUE : FALSE);
}

void SetMouseMoveBlocked(bool blocked) {
    if (g_hook_wants.block_mouse_move == blocked)
        return;
    g_hook_wants.block_mouse_move = blocked;
    ApplyHotkeyRegistrations();
}

}  // namespace

bool BlockInputFor(BlockingCommand command) {
    BlockInputMode own = command == BlockingCommand::Send ? BlockInputMode::Send : BlockInputMode::Mouse;
    if (g_input_blocked || (g_block_input_mode != own && g_block_input_mode != BlockInputMode::SendAndMouse))
        return false;
    g_input_blocked = SystemBlockInput(true);
    return g_input_blocked;
}

void EndInputBlock() {
    (void)SystemBlockInput(false);
    g_input_blocked = false;
}

bool InputIsBlocked() { return g_input_blocked; }

void PassThroughInputBlock(bool lift) {
    if (g_input_blocked)
        (void)SystemBlockInput(!lift);
}

// BlockInput, Mode
ResultCode RunBlockInput(Line& line) {
    const char* mode = g_arg_text[0];
    if (AsciiEqualIgnoringCase(mode, "On") || AsciiEqualIgnoringCase(mode, "Off")) {
        // A refusal (Wine does not offer it; Windows refuses without the input desktop) is not
        // reported: the script goes on without the block, as it would on such a system.
        bool on = AsciiEqualIgnoringCase(mode, "On");
        g_input_blocked = SystemBlockInput(on) && on;
    } else if (AsciiEqualIgnoringCase(mode, "Send")) {
        g_block_input_mode = BlockInputMode::Send;
    } else if (AsciiEqualIgnoringCase(mode, "Mouse")) {
        g_block_input_mode = BlockInputMode::Mouse;
    } else if (AsciiEqualIgnoringCase(mode, "SendAndMouse")) {
        g_block_input_mode = BlockInputMode::SendAndMouse;
    } else if (AsciiEqualIgnoringCase(mode, "Default")) {
        g_block_input_mode = BlockInputMode::Default;
    } else if (AsciiEqualIgnoringCase(mode, "MouseMove")) {
        SetMouseMoveBlocked(true);
    } else if (AsciiEqualIgnoringCase(mode, "MouseMoveOff")) {
        SetMouseMoveBlocked(false);
    } else {
        return ReportError(&line, Message::Parameter1Invalid, Severity::RunTimeError);
    }
    return Ok;
}

void RegisterBlockInputRoutine() { SetCommandRoutine(ActionBlockInput, RunBlockInput); }
