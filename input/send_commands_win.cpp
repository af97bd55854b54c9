// The commands Send, SendRaw, SendInput, SendPlay and SendEvent.
#include "exec/argument_expansion.h"
#include "exec/command_dispatch.h"
#include "loader/command_table.h"
#include "exec/thread_settings.h"
#include "input/key_sender.h"
#include "input/send_registration.h"

namespace {

ResultCode RunSend(Line&) {
    SendKeySequence(g_arg_text[0], RawKeys::No, g_thread->send_mode);
    return Ok;
}

ResultCode RunSendRaw(Line&) {
    SendKeySequence(g_arg_text[0], RawKeys::Yes, g_thread->send_mode);
    return Ok;
}

ResultCode RunSendInput(Line&) {
    SendMode mode = g_thread->send_mode == SendMode::InputThenPlay ? SendMode::InputThenPlay : SendMode::Input;
    SendKeySequence(g_arg_text[0], RawKeys::No, mode);
    return Ok;
}

ResultCode RunSendPlay(Line&) {
    SendKeySequence(g_arg_text[0], RawKeys::No, SendMode::Play);
    return Ok;
}

ResultCode RunSendEvent(Line&) {
    SendKeySequence(g_arg_text[0], RawKeys::No, SendMode::Event);
    return Ok;
}

}  // namespace

void RegisterSendRoutines() {
    SetCommandRoutine(ActionSend, RunSend);
    SetCommandRoutine(ActionSendRaw, RunSendRaw);
    SetCommandRoutine(ActionSendInput, RunSendInput);
    SetCommandRoutine(ActionSendPlay, RunSendPlay);
    SetCommandRoutine(ActionSendEvent, RunSendEvent);
    RegisterSendSettingRoutines();
    RegisterLockKeyRoutines();
    RegisterMouseRoutines();
    RegisterInputCommandRoutines();
}
