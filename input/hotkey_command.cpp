// The Hotkey command: creating, relabelling, switching hotkeys at run time, and its IfWin and
// If forms that set the criterion later hotkeys take.
#include "input/hotkey_command.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "exec/argument_expansion.h"
#include "exec/error_level.h"
#include "exec/error_reporting.h"
#include "exec/messages.h"
#include "input/hotkeys.h"
#include "loader/ascii_text.h"
#include "loader/command_table.h"
#include "loader/hotkey_definitions.h"
#include "loader/parser_text.h"
#include "loader/script_model.h"

namespace {

// Carries out one command that either sets the criterion for later hotkeys or creates, relabels or
// switches a hotkey. The criterion forms write g_hotkey_criterion and return at once. Otherwise
// the second argument is read as an alt-tab action, a switch word or a label, in that order. The
// hotkey is looked up by its keys and its variant by the current criterion, so a preceding
// criterion form decides which variant is touched. Option letters are applied next, and
// registrations are renewed if a label, an action or an on/off state was set.
enum class Switch { None, On, Off, Toggle };

// Matches anywhere in text. The terminating zero of text differs from any letter of word, which
// stops the inner loop before it can read past the end.
bool ContainsIgnoringCase(const char* text, const char* word) {
    size_t length = strlen(word);
    for (; *text; ++text) {
        size_t i = 0;
        while (i < length && AsciiLower(text[i]) == AsciiLower(word[i]))
            ++i;
        if (i == length)
            return true;
    }
    return false;
}

// A failure: ErrorLevel with UseErrorLevel, otherwise the message ending the thread.
ResultCode Failure(Line& line, bool use_error_level, HotkeyError error, const FormattedMessage& message) {
    if (use_error_level)
        return SetErrorLevelInteger(static_cast<int>(error));
    return ReportError(&line, message, Severity::RunTimeError);
}

// The name must begin with IfWin, which the caller has checked. IfWinNotActive leaves NotActive,
// which becomes Active with negated set. Results go to ErrorLevel in each case, because the third
// argument is window text here, not options.
ResultCode SetCriterion(Line& line, const char* name, const char* title, const char* text) {
    const char* rest = name + 5;  // after "IfWin"
    bool negated = false;
    if (parser_text::StartsWithIgnoringCase(rest, "Not")) {
        negated = true;
        rest += 3;
    }
    HotkeyCriterionType type;
    if (AsciiEqualIgnoringCase(rest, "Active"))
        type = negated ? CriterionIfWinNotActive : CriterionIfWinActive;
    else if (AsciiEqualIgnoringCase(rest, "Exist"))
        type = negated ? CriterionIfWinNotExist : CriterionIfWinExist;
    else
        return SetErrorLevel(Outcome::Failure);
    (void)line;
    if (!*title && !*text) {
        g_hotkey_criterion = CurrentHotkeyCriterion{};
        return SetErrorLevel(Outcome::Success);
    }
    HotkeyCriterion* criterion = AddHotkeyCriterion(title, text);
    if (!criterion)
        return SetErrorLevel(Outcome::Failure);
    g_hotkey_criterion.type = type;
    // The strings stored are those of the returned criterion, not the argument buffers passed in.
    g_hotkey_criterion.title = criterion->title;
    g_hotkey_criterion.text = criterion->text;
    g_hotkey_criterion.if_expression_index = -1;
    return SetErrorLevel(Outcome::Success);
}

// Accepts just an expression already in g_if_expressions, matched exactly, including case and
// spaces; no new expression is added. A failure leaves the current criterion as it was.
ResultCode SetIfExpression(const char* expression, const char* options) {
    if (*options)
        return SetErrorLevel(Outcome::Failure);
    if (!*expression) {
        g_hotkey_criterion = CurrentHotkeyCriterion{};
        return SetErrorLevel(Outcome::Success);
    }
    for (int index = 0; index < g_if_expression_count; ++index)
        if (g_if_expressions[index].text && !strcmp(g_if_expressions[index].text, expression)) {
            g_hotkey_criterion.type = CriterionIfExpression;
            g_hotkey_criterion.title = g_if_expressions[index].text;
            g_hotkey_criterion.text = "";
            g_hotkey_criterion.if_expression_index = index;
            return SetErrorLevel(Outcome::Success);
        }
    return SetErrorLevel(Outcome::Failure);
}

// An alt-tab hotkey is switched as a whole through parent_enabled, other hotkeys through the one
// variant. A change other than Toggle or On disables, so callers must not pass None.
void SetVariantEnabled(Hotkey& hotkey, HotkeyContext* variant, Switch change) {
    if (hotkey.hook_action) {
        hotkey.parent_enabled = change == Switch::Toggle ? !hotkey.parent_enabled : change == Switch::On;
        return;
    }
    if (!variant)
        return;
    bool enable = change == Switch::Toggle ? !variant->enabled : change == Switch::On;
    // A variant being disabled also loses its pending repeat, so PerformHotkey will not post it
    // again.
    variant->enabled = enable;
    if (!enable)
        variant->run_again = false;
}

VariantSettings CurrentVariantSettings() {
    VariantSettings settings;
    settings.criterion = g_hotkey_criterion;
    // New variants start from the load settings; the option letters can then change the buffering
    // and the thread limit.
    settings.max_threads = g_load_settings.max_threads_per_hotkey;
    settings.buffer = g_load_settings.max_threads_buffer;
    settings.use_hook = g_load_settings.use_hook;
    return settings;
}

}  // namespace

// Hotkey, KeyName [, Label, Options]
ResultCode RunHotkeyCommand(Line& line) {
    const char* name = g_arg_text[0];
    const char* label_text = g_arg_text[1];
    const char* options = g_arg_text[2];
    // Read before anything can fail, since the option letters are parsed only near the end.
    bool use_error_level = ContainsIgnoringCase(options, "UseErrorLevel");

    if (parser_text::StartsWithIgnoringCase(name, "IfWin"))
        return SetCriterion(line, name, label_text, options);
    if (AsciiEqualIgnoringCase(name, "If"))
        return SetIfExpression(label_text, options);

    uint16_t hook_action = static_cast<uint16_t>(AltTabActionCode(label_text));
    Switch change = Switch::None;
    Label* label = nullptr;
    if (!hook_action && *label_text) {
        if (AsciiEqualIgnoringCase(label_text, "On"))
            change = Switch::On;
        else if (AsciiEqualIgnoringCase(label_text, "Off"))
            change = Switch::Off;
        else if (AsciiEqualIgnoringCase(label_text, "Toggle"))
            change = Switch::Toggle;
        else if (!(label = reinterpret_cast<Label*>(line.attribute)) && !(label = g_script.LookupLabel(label_text)))
            return Failure(line, use_error_level, HotkeyError::LabelMissing, FormatMessageText(Message::TargetLabelMissing));
    }

    bool pass_through = false, hook_mandatory = false;
    Hotkey* hotkey = LookupHotkeyByKeys(name, &pass_through, &hook_mandatory);
    HotkeyContext* variant = hotkey ? LookupContextForCriterion(*hotkey, g_hotkey_criterion) : nullptr;
    bool changed = false;

    if (label || hook_action) {
        if (hotkey) {
            if (hook_action) {
                // An alt-tab action needs the hook, so a registered hotkey must move to it.
                if (hotkey->type == HotkeyRegistered)
                    hotkey->hook_mandatory = true;
                hotkey->hook_action = hook_action;
            } else if (hotkey->hook_action) {
                // Giving a label ends the alt-tab role. parent_enabled is put back on because an
                // earlier Off may have cleared it, and from here on switching acts on the
                // variants.
                hotkey->hook_action = 0;
                hotkey->parent_enabled = true;
            }
            if (label) {
                if (variant) {
                    variant->label = label;
                } else {
                    // The hotkey exists but not under the current criterion, so it gains another
                    // variant.
                    variant = CreateHotkeyContext(*hotkey, label, pass_through, CurrentVariantSettings());
                    if (!variant)
                        return Failure(line, use_error_level, HotkeyError::OutOfMemory, FormatMessageText(Message::OutOfMemory));
                }
            }
            if (hook_mandatory)
                hotkey->hook_mandatory = true;
        } else {
            char* copy = g_script.arena.AllocString(name);
            if (!copy)
                return Failure(line, use_error_level, HotkeyError::OutOfMemory, FormatMessageText(Message::OutOfMemory));
            HotkeyFailure failure;
            hotkey = CreateHotkey(label, hook_action, copy, CurrentVariantSettings(), &failure);
            if (!hotkey)
                return Failure(line, use_error_level, failure.error, failure.message);
            variant = hotkey->first_variant;
        }
        changed = true;
    } else if (!hotkey) {
        // With neither a label nor an action there is nothing to create from; past this point
        // hotkey is non-null.
        return Failure(line, use_error_level, HotkeyError::NonexistentHotkey, FormatMessageText(Message::NonexistentHotkey));
    }

    if (change != Switch::None) {
        if (!variant && !hotkey->hook_action)
            return Failure(line, use_error_level, HotkeyError::NonexistentVariant, FormatMessageText(Message::NonexistentVariant));
        SetVariantEnabled(*hotkey, variant, change);
        changed = true;
    }

    // Characters without a case, such as digits and spaces, are skipped, so options can be run
    // together: T3P10B0 asks for three threads, priority 10 and no buffering.
    for (const char* p = options; *p; ++p) {
        switch (AsciiUpper(*p)) {
        case 'B':
            if (variant)
                variant->buffer = p[1] != '0';
            break;
        case 'O':
            if (AsciiUpper(p[1]) == 'N') {
                SetVariantEnabled(*hotkey, variant, Switch::On);
                changed = true;
                ++p;
            } else if (AsciiUpper(p[1]) == 'F' && AsciiUpper(p[2]) == 'F') {
                SetVariantEnabled(*hotkey, variant, Switch::Off);
                changed = true;
                p += 2;
            }
            break;
        case 'P':
            if (variant)
                variant->priority = static_cast<int32_t>(strtol(p + 1, nullptr, 10));
            break;
        case 'T':
            if (variant) {
                // A missing or unreadable number counts as 0 and is raised to 1. The cap from the
                // settings comes next, then 255, the most the uint8_t cast can keep.
                long threads = strtol(p + 1, nullptr, 10);
                if (threads < 1)
                    threads = 1;
                if (threads > g_load_settings.max_threads)
                    threads = g_load_settings.max_threads;
                variant->max_threads = static_cast<uint8_t>(threads > 255 ? 255 : threads);
            }
            break;
        case 'U':
            // The word has 13 letters: 12 are skipped here and one by the loop, so none of them is
            // taken as an option.
            if (parser_text::StartsWithIgnoringCase(p, "UseErrorLevel"))
                p += 12;
            break;
        default: break;
        }
    }

    if (changed)
        ApplyHotkeyRegistrations();
    if (!use_error_level)
        return Ok;
    // A failed registration is reported only if some variant may fire; a hotkey with none has no
    // need to be registered.
    bool enabled_variant = false;
    for (HotkeyContext* v = hotkey->first_variant; v; v = v->next)
        enabled_variant = enabled_variant || VariantMayFire(*v);
    if (hotkey->type == HotkeyRegistered && !hotkey->registered && enabled_variant)
        return SetErrorLevelInteger(static_cast<int>(HotkeyError::RegistrationFailed));
    return SetErrorLevel(Outcome::Success);
}
