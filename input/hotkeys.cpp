// Hotkey records: creating hotkeys and their variants, finding them by name, deciding their
// implementation and the hooks they need, choosing the variant that fires, and ListHotkeys.
#include "input/hotkeys.h"

#include <cstdio>
#include <cstring>

#include "exec/messages.h"
#include "exec/pseudo_threads.h"
#include "input/key_names.h"
#include "loader/ascii_text.h"
#include "loader/command_table.h"
#include "loader/script_model.h"

Hotkey* g_hotkeys[MaxHotkeys];
HotkeyPlatform g_hotkey_platform;
HookWants g_hook_wants;
bool g_joystick_has_hotkeys[16];

namespace {

int g_wanted_hooks = 0;
bool g_joystick_polling_started = false;

Hotkey* Refuse(HotkeyFailure* failure, HotkeyError error, FormattedMessage message) {
    if (failure) {
        failure->error = error;
        failure->message = std::move(message);
    }
    return nullptr;
}

// The prefix a one-modifier Alt-Tab hotkey uses in place of its modifier.
Vk SidedModifierVk(SidedModifiers bit) {
    switch (bit) {
    case ModLCtrl: return VkLControl;
    case ModRCtrl: return VkRControl;
    case ModLAlt: return VkLMenu;
    case ModRAlt: return VkRMenu;
    case ModLShift: return VkLShift;
    case ModRShift: return VkRShift;
    case ModLWin: return VkLWin;
    case ModRWin: return VkRWin;
    default: return 0;
    }
}

bool IsSingleBit(unsigned value) { return value && !(value & (value - 1)); }

// Keys the system's registration cannot tell apart or cannot register at all.
bool KeyNeedsHook(const Hotkey& hotkey) {
    switch (hotkey.vk) {
    case 0:
    case VkCapital:
    case VkApps:
    case VkNumlock:
    case VkScroll:
    case VkLShift:
    case VkRShift:
    case VkLControl:
    case VkRControl:
    case VkLMenu:
    case VkRMenu: return true;
    case VkShift:
    case VkControl:
    case VkMenu:
    case VkLWin:
    case VkRWin:
        if (!hotkey.neutral_modifiers && !hotkey.sided_modifiers)
            return true;
        break;
    default: break;
    }
    if (hotkey.sided_modifiers || hotkey.hook_action || hotkey.key_up || hotkey.prefix_vk || hotkey.prefix_sc ||
        hotkey.allow_extra_modifiers)
        return true;
    // Enter and NumpadEnter, Delete and NumpadDel share a vk: only the hook sees the difference.
    return !hotkey.vk_by_number && VkToScanCode(hotkey.vk, ScanCodeRank::Secondary) != 0;
}

bool IsActive(const Hotkey& hotkey) {
    if (hotkey.hook_action)
        return hotkey.parent_enabled && !g_hotkeys_suspended;  // Alt-Tab actions are never exempt
    for (const HotkeyContext* variant = hotkey.first_variant; variant; variant = variant->next)
        if (VariantMayFire(*variant))
            return true;
    return false;
}

bool HasEnabledVariantWithoutCriterion(const Hotkey& hotkey) {
    for (const HotkeyContext* variant = hotkey.first_variant; variant; variant = variant->next)
        if (variant->criterion_type == CriterionNone && VariantMayFire(*variant))
            return true;
    return false;
}

NeutralModifiers RegistrationModifiers(const Hotkey& hotkey) {
    NeutralModifiers modifiers = hotkey.neutral_modifiers;
    // A hotkey on a modifier key itself (e.g. ^Control) is registered with that modifier
    // down, since that is how the system sees the key arrive.
    switch (hotkey.vk) {
    case VkShift: modifiers |= ModShift; break;
    case VkControl: modifiers |= ModControl; break;
    case VkMenu: modifiers |= ModAlt; break;
    case VkLWin:
    case VkRWin: modifiers |= ModWin; break;
    default: break;
    }
    return modifiers;
}

void Unregister(Hotkey& hotkey) {
    if (!hotkey.registered)
        return;
    if (g_hotkey_platform.unregister_hotkey)
        g_hotkey_platform.unregister_hotkey(hotkey.id);
    hotkey.registered = false;
}

}  // namespace

int HotkeyCount() { return g_script.hotkey_count; }
int WantedHooks() { return g_wanted_hooks; }

bool IsExemptFromSuspend(const Label* label) {
    if (!label || !label->target_line)
        return false;
    const Line* line = label->target_line;
    if (line->action_type != ActionSuspend)
        return false;
    if (line->arg_count == 0 || !line->args[0].text || !*line->args[0].text)
        return true;
    if (line->args[0].references || line->args[0].is_expression)
        return true;  // decided only at run time: counted as exempt
    return !AsciiEqualIgnoringCase(line->args[0].text, "On");
}

bool VariantMayFire(const HotkeyContext& variant) {
    return variant.enabled && (!g_hotkeys_suspended || IsExemptFromSuspend(variant.label));
}

HotkeyContext* CreateHotkeyContext(Hotkey& hotkey, Label* label, bool pass_through, const VariantSettings& settings) {
    auto* variant = new (std::nothrow) HotkeyContext;
    if (!variant)
        return nullptr;
    variant->label = label;
    variant->max_threads = static_cast<uint8_t>(settings.max_threads < 1 ? 1 : settings.max_threads > 255 ? 255
                                                                                                          : settings.max_threads);
    variant->buffer = settings.buffer;
    variant->criterion_type = settings.criterion.type;
    variant->criterion_title = settings.criterion.title ? settings.criterion.title : "";
    variant->criterion_text = settings.criterion.text ? settings.criterion.text : "";
    variant->expression_index = settings.criterion.if_expression_index;
    variant->pass_through = pass_through;
    variant->variant_number = static_cast<uint16_t>(hotkey.last_variant ? hotkey.last_variant->variant_number + 1 : 1);
    if (pass_through) {
        hotkey.pass_through_flags |= SomeVariantPasses;
        hotkey.hook_mandatory = true;
    } else {
        hotkey.pass_through_flags |= SomeVariantSuppresses;
    }
    if (hotkey.last_variant)
        hotkey.last_variant->next = variant;
    else
        hotkey.first_variant = variant;
    hotkey.last_variant = variant;
    return variant;
}

Hotkey* CreateHotkey(Label* label, uint16_t hook_action, const char* name, const VariantSettings& settings,
                     HotkeyFailure* failure) {
    if (g_script.hotkey_count >= MaxHotkeys)
        return Refuse(failure, HotkeyError::TooManyHotkeys, FormatMessageText(Message::MaxHotkeys));
    HotkeyKeys keys;
    char bad_key[MaxHotkeyNameLength + 1];
    switch (ParseHotkeyName(name, CurrentKeyboardLayout(), &keys, bad_key, sizeof bad_key)) {
    case HotkeyNameError::None: break;
    case HotkeyNameError::InvalidKey:
        return Refuse(failure, HotkeyError::InvalidKey, FormatMessageText(Message::InvalidKeyName, bad_key));
    case HotkeyNameError::WheelPrefix:
        return Refuse(failure, HotkeyError::BadPrefix, FormatMessageText(Message::NotAllowedAsPrefix, bad_key));
    }

    auto* hotkey = new (std::nothrow) Hotkey;
    if (!hotkey)
        return Refuse(failure, HotkeyError::OutOfMemory, FormatMessageText(Message::OutOfMemory));
    hotkey->hook_action = hook_action;
    hotkey->vk = keys.vk;
    hotkey->sc = keys.sc;
    hotkey->prefix_vk = keys.prefix_vk;
    hotkey->prefix_sc = keys.prefix_sc;
    hotkey->neutral_modifiers = keys.neutral_modifiers;
    hotkey->sided_modifiers = keys.sided_modifiers;
    hotkey->type = keys.type;
    hotkey->key_up = keys.key_up;
    hotkey->allow_extra_modifiers = keys.allow_extra_modifiers;
    hotkey->hook_mandatory = keys.hook_mandatory;
    hotkey->vk_by_number = keys.vk_by_number;
    if (keys.prefix_pass_through)
        hotkey->pass_through_flags |= PrefixNotSuppressed;
    if (hotkey->type == HotkeyJoystick && hotkey->vk < 16)
        g_joystick_has_hotkeys[hotkey->vk] = true;

    // A hotkey on a modifier key does not also require that modifier.
    if (hotkey->type != HotkeyJoystick) {
        bool is_neutral = false;
        if (SidedModifiers bit = ModifierFromKey(hotkey->vk, hotkey->sc, &is_neutral)) {
            if (is_neutral)
                hotkey->neutral_modifiers &= static_cast<NeutralModifiers>(~SidedToNeutral(bit));
            else
                hotkey->sided_modifiers &= static_cast<SidedModifiers>(~bit);
        }
    }

    if ((hook_action == HookActionAltTab || hook_action == HookActionShiftAltTab) && !hotkey->prefix_vk &&
        !hotkey->prefix_sc) {
        FormattedMessage error{};
        if (hotkey->neutral_modifiers)
            error = FormatMessageText(Message::AltTabNeedsSide, name);
        else if (!IsSingleBit(hotkey->sided_modifiers))
            error = FormatMessageText(Message::AltTabNeedsOneModifier, name);
        if (!error.text.empty()) {
            delete hotkey;
            return Refuse(failure, HotkeyError::AltTabModifiers, error);
        }
        hotkey->prefix_vk = SidedModifierVk(hotkey->sided_modifiers);
        hotkey->sided_modifiers = 0;
    }

    if (hotkey->type == HotkeyRegistered && (KeyNeedsHook(*hotkey) || settings.use_hook))
        hotkey->hook_mandatory = true;

    if (hotkey->prefix_vk)
        hotkey->consolidated_modifiers = ModifierFromKey(hotkey->prefix_vk, 0);
    else if (hotkey->prefix_sc)
        hotkey->consolidated_modifiers = ModifierFromKey(0, hotkey->prefix_sc);
    else
        hotkey->consolidated_modifiers =
            static_cast<SidedModifiers>(hotkey->sided_modifiers | NeutralToSided(hotkey->neutral_modifiers));

    hotkey->name = name;
    hotkey->id = static_cast<uint16_t>(g_script.hotkey_count);
    if (!CreateHotkeyContext(*hotkey, hook_action ? nullptr : label, keys.pass_through, settings)) {
        delete hotkey;
        return Refuse(failure, HotkeyError::OutOfMemory, FormatMessageText(Message::OutOfMemory));
    }
    hotkey->constructed = true;
    g_hotkeys[g_script.hotkey_count++] = hotkey;
    return hotkey;
}

Hotkey* LookupHotkeyByKeys(const char* name, bool* pass_through, bool* hook_mandatory) {
    HotkeyKeys keys;
    (void)ParseHotkeyName(name, CurrentKeyboardLayout(), &keys);
    if (pass_through)
        *pass_through = keys.pass_through;
    if (hook_mandatory)
        *hook_mandatory = keys.hook_mandatory;
    for (int i = 0; i < g_script.hotkey_count; ++i)
        if (SameHotkeyName(g_hotkeys[i]->name, name))
            return g_hotkeys[i];
    return nullptr;
}

HotkeyContext* LookupContextForCriterion(Hotkey& hotkey, const CurrentHotkeyCriterion& criterion) {
    for (HotkeyContext* variant = hotkey.first_variant; variant; variant = variant->next) {
        if (variant->criterion_type != criterion.type)
            continue;
        if (criterion.type == CriterionNone)
            return variant;
        if (criterion.type == CriterionIfExpression) {
            if (variant->expression_index == criterion.if_expression_index)
                return variant;
            continue;
        }
        if (!strcmp(variant->criterion_title, criterion.title ? criterion.title : "") &&
            !strcmp(variant->criterion_text, criterion.text ? criterion.text : ""))
            return variant;
    }
    return nullptr;
}

// --- Implementation choice ---

void ApplyHotkeyRegistrations() {
    int count = g_script.hotkey_count;
    bool active[MaxHotkeys];
    static bool used_as_prefix[256];
    memset(used_as_prefix, 0, sizeof used_as_prefix);
    for (int i = 0; i < count; ++i) {
        Hotkey& hotkey = *g_hotkeys[i];
        active[i] = IsActive(hotkey);
        if (!active[i] || hotkey.type == HotkeyJoystick)
            continue;
        if (hotkey.type == HotkeyRegistered && hotkey.hook_mandatory)
            hotkey.type = HotkeyKeyboardHook;
        else if (hotkey.type == HotkeyKeyboardHook && !hotkey.hook_mandatory)
            hotkey.type = HotkeyRegistered;
        if (hotkey.prefix_vk)
            used_as_prefix[hotkey.prefix_vk] = true;
    }
    // A release hotkey, or a wildcard, on a key takes the key's other registered hotkeys into
    // the hook: the registration would swallow the press the hook must see.
    for (int i = 0; i < count; ++i) {
        Hotkey& hotkey = *g_hotkeys[i];
        if (!active[i] || !hotkey.vk || hotkey.type == HotkeyJoystick)
            continue;
        bool wildcard = hotkey.allow_extra_modifiers && !hotkey.sided_modifiers && !hotkey.prefix_vk && !hotkey.prefix_sc;
        if (!hotkey.key_up && !wildcard)
            continue;
        for (int j = 0; j < count; ++j) {
            Hotkey& other = *g_hotkeys[j];
            if (j == i || other.type != HotkeyRegistered || other.vk != hotkey.vk)
                continue;
            if (hotkey.key_up && other.consolidated_modifiers == hotkey.consolidated_modifiers)
                other.type = HotkeyKeyboardHook;
            else if (wildcard && (other.neutral_modifiers & hotkey.neutral_modifiers) == hotkey.neutral_modifiers)
                other.type = HotkeyKeyboardHook;
        }
    }
    for (int i = 0; i < count; ++i) {
        Hotkey& hotkey = *g_hotkeys[i];
        if (active[i])
            continue;
        Unregister(hotkey);
        for (HotkeyContext* variant = hotkey.first_variant; variant; variant = variant->next)
            variant->run_again = false;
    }

    bool keyboard = false, mouse = false, joysticks = false;
    for (int i = 0; i < count; ++i) {
        Hotkey& hotkey = *g_hotkeys[i];
        if (!active[i])
            continue;
        if (hotkey.type == HotkeyJoystick) {
            joysticks = true;
            continue;
        }
        if (hotkey.type == HotkeyRegistered) {
            // Only a hotkey that can fire regardless of the active window may be registered:
            // the registration would take the key from every window.
            hotkey.type = HotkeyKeyboardHook;
            if (!used_as_prefix[hotkey.vk] && HasEnabledVariantWithoutCriterion(hotkey))
                hotkey.type = HotkeyRegistered;
        }
        if (hotkey.type == HotkeyMouseHook) {
            SidedModifiers mods = hotkey.consolidated_modifiers;
            bool win_without_alt = (mods & (ModLWin | ModRWin)) && !(mods & (ModLAlt | ModRAlt));
            bool keyboard_key = (hotkey.vk && !IsMouseVk(hotkey.vk)) || (hotkey.prefix_vk && !IsMouseVk(hotkey.prefix_vk));
            if (hotkey.prefix_sc || hotkey.sc || hotkey.hook_action || win_without_alt || keyboard_key)
                hotkey.type = HotkeyBothHooks;
        }
        if (hotkey.type != HotkeyRegistered)
            Unregister(hotkey);
        else if (!hotkey.registered) {
            bool ok = g_hotkey_platform.register_hotkey &&
                      g_hotkey_platform.register_hotkey(hotkey.id, RegistrationModifiers(hotkey), hotkey.vk);
            if (ok)
                hotkey.registered = true;
            else
                hotkey.type = HotkeyKeyboardHook;
        }
        keyboard = keyboard || hotkey.type == HotkeyKeyboardHook || hotkey.type == HotkeyBothHooks;
        mouse = mouse || hotkey.type == HotkeyMouseHook || hotkey.type == HotkeyBothHooks;
    }

    bool hotstrings = g_script.hotstring_count > 0;
    keyboard = keyboard || g_hook_wants.input_in_progress || hotstrings || g_load_settings.install_keyboard_hook ||
               g_hook_wants.forced_lock_keys;
    mouse = mouse || g_load_settings.install_mouse_hook || g_hook_wants.block_mouse_move ||
            (hotstrings && g_load_settings.hotstring_mouse_reset);
    g_wanted_hooks = (keyboard ? 1 : 0) | (mouse ? 2 : 0);
    if (g_hotkey_platform.rebuild_hook_tables)
        g_hotkey_platform.rebuild_hook_tables();
    if (g_hotkey_platform.install_hooks)
        g_hotkey_platform.install_hooks(g_wanted_hooks);
    if (joysticks && !g_joystick_polling_started && g_hotkey_platform.start_joystick_polling) {
        g_hotkey_platform.start_joystick_polling();
        g_joystick_polling_started = true;
    }
}

// --- Choosing the variant ---

bool CriterionHolds(HotkeyCriterionType type, const char* title, const char* text, int expression_index,
                    void** found_window) {
    if (found_window)
        *found_window = nullptr;
    switch (type) {
    case CriterionNone: return true;
    case CriterionIfWinActive:
    case CriterionIfWinExist: {
        if (!g_hotkey_platform.find_window)
            return false;
        void* window = g_hotkey_platform.find_window(title, text, type == CriterionIfWinActive);
        if (found_window)
            *found_window = window;
        return window != nullptr;
    }
    case CriterionIfWinNotActive:
    case CriterionIfWinNotExist:
        return !g_hotkey_platform.find_window ||
               !g_hotkey_platform.find_window(title, text, type == CriterionIfWinNotActive);
    case CriterionIfExpression:
        return g_hotkey_platform.evaluate_if_expression &&
               g_hotkey_platform.evaluate_if_expression(expression_index, found_window);
    }
    return false;
}

HotkeyContext* ChooseFiringContext(Hotkey& hotkey, void** found_window) {
    if (found_window)
        *found_window = nullptr;
    if (!hotkey.parent_enabled)
        return nullptr;
    HotkeyContext* global = nullptr;
    for (HotkeyContext* variant = hotkey.first_variant; variant; variant = variant->next) {
        if (!VariantMayFire(*variant))
            continue;
        if (variant->criterion_type == CriterionNone) {
            global = variant;
            continue;
        }
        if (CriterionHolds(variant->criterion_type, variant->criterion_title, variant->criterion_text,
                           variant->expression_index, found_window))
            return variant;
    }
    if (found_window)
        *found_window = nullptr;
    return global;
}

// --- ListHotkeys ---

std::string ListHotkeysText() {
    static const char* const TypeWords[] = {"reg", "k-hook", "m-hook", "2-hooks", "joypoll"};
    std::string text = MessageText(Message::ListHotkeysHead);
    for (int i = 0; i < g_script.hotkey_count; ++i) {
        const Hotkey& hotkey = *g_hotkeys[i];
        int enabled = 0, total = 0, running = 0;
        for (const HotkeyContext* variant = hotkey.first_variant; variant; variant = variant->next) {
            ++total;
            enabled += variant->enabled ? 1 : 0;
            running += variant->running_threads;
        }
        const char* off = "";
        if (hotkey.hook_action ? !hotkey.parent_enabled : enabled == 0)
            off = "OFF";
        else if (!hotkey.hook_action && enabled < total)
            off = "PART";
        if (i)
            text += "\r\n";
        text += TypeWords[hotkey.type <= HotkeyJoystick ? hotkey.type : 0];
        text += hotkey.type == HotkeyRegistered && !hotkey.registered ? "(no)" : "";
        text += '\t';
        text += off;
        text += '\t';
        if (running)
            text += std::to_string(running);
        text += '\t';
        text += hotkey.name;
    }
    return text;
}

void ClearHotkeysForTesting() {
    for (int i = 0; i < g_script.hotkey_count; ++i) {
        for (HotkeyContext* variant = g_hotkeys[i]->first_variant; variant;) {
            HotkeyContext* next = variant->next;
            delete variant;
            variant = next;
        }
        delete g_hotkeys[i];
        g_hotkeys[i] = nullptr;
    }
    g_script.hotkey_count = 0;
    memset(g_joystick_has_hotkeys, 0, sizeof g_joystick_has_hotkeys);
    g_wanted_hooks = 0;
}
