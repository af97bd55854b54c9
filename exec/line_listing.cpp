// Writing a parsed line back as text for the line log and the error dialogs.
#include "exec/line_listing.h"

#include <cstdio>

#include "exec/messages.h"
#include "loader/command_table.h"
#include "loader/script_model.h"
#include "vars/variable.h"

namespace {

// An argument as the user wrote it. A variable argument resolved at load keeps no text: the
// variable's own name stands for it.
std::string ArgText(const Line* line, int index) {
    if (index >= line->arg_count)
        return {};
    const LineArg& arg = line->args[index];
    if (arg.type != ArgNormal && arg.length == 0 && arg.references)
        return static_cast<const Variable*>(arg.references)->name;
    return std::string(arg.text, arg.length);
}

}  // namespace

std::string FormatLogLine(const Line* line, WithCarriageReturn with_carriage_return, LogLineTiming timing) {
    char number[64];
    snprintf(number, sizeof number, "%03u: ", line->line_number);
    std::string text = number;
    if (timing.timed && timing.still_waiting) {
        snprintf(number, sizeof number, MessageText(Message::StillWaiting), timing.elapsed_milliseconds / 1000.0);
        text += number;
    }

    ActionType action = line->action_type;
    const char* name = CommandName(action);
    bool legacy_form = (action >= 1 && action <= 7) || (action >= 10 && action <= 15) || (action >= 18 && action <= 24);
    if (legacy_form) {
        if (action >= 10)
            text += "if ";
        text += ArgText(line, 0);
        text += ' ';
        text += name;
        text += ' ';
        text += ArgText(line, 1);
    } else if (action == ActionBetween || action == ActionNotBetween) {
        text.append("if ").append(ArgText(line, 0)).append(" ").append(name).append(" ");
        text.append(ArgText(line, 1)).append(" and ").append(ArgText(line, 2));
    } else if (action == ActionFor) {
        text.append("For ").append(ArgText(line, 0)).append(",").append(ArgText(line, 1));
        text.append(" in ").append(ArgText(line, 2));
    } else {
        text += name;
        for (int i = 0; i < line->arg_count; ++i)
            text.append(",").append(ArgText(line, i));
    }
    if (timing.timed && !timing.still_waiting && timing.elapsed_milliseconds) {
        snprintf(number, sizeof number, MessageText(Message::ElapsedSeconds), timing.elapsed_milliseconds / 1000.0);
        text += number;
    }
    text += with_carriage_return == WithCarriageReturn::Yes ? "\r\n" : "\n";
    return text;
}
