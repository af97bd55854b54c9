// The hooks' per-event decision: hotkey lookup through the modifier tables and the combination
// lists, prefix keys and their release, suppression, Win/Alt masking, logical and physical
// key state, and the key history ring. Hook thread only, except where noted.
#include "input/keyboard_hook.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "exec/messages.h"
#include "exec/pseudo_threads.h"
#include "input/event_markers.h"
#include "input/hotkeys.h"
#include "input/input_collector.h"
#include "input/key_names.h"
#include "input/keyboard_layout.h"
#include "loader/script_model.h"

HookServices g_hook_services;
int g_installed_hooks = 0;
SidedModifiers g_modifiers_logical = 0;
SidedModifiers g_modifiers_logical_non_ignored = 0;
SidedModifiers g_modifiers_physical = 0;
uint8_t g_physical_key_state[256];
Vk g_menu_mask_vk = VkControl;
uint32_t g_last_physical_input_tick = 0;
std::atomic<bool> g_send_play_running{false};
std::atomic<uintptr_t> g_sending_right_alt_marker{0};

// Posted to the main window.
constexpr unsigned HookHotkeyMessageId = 0x400;  // WM_USER

namespace {

constexpr int MaxVkCombinations = 50;
constexpr int MaxScCombinations = 16;
constexpr int ScCount = 512;

struct Combination {
    uint16_t prefix;  // vk or sc of the prefix key
    uint16_t id;
};

struct HookKeyRecord {
    SidedModifiers modifier_bit = 0;
    uint16_t hotkey_to_fire_on_release = NoHotkey;
    uint8_t used_as_prefix = 0;  // 0 no, 1 yes, 2 forced
    bool used_as_suffix = false;
    bool used_as_key_up = false;
    uint8_t pass_through = 0;  // 0x01 prefix keeps its function, 0x08 pass the next release
    bool is_down = false;
    bool press_fired = false;
    bool press_suppressed = false;
    uint8_t was_just_used = 0;  // 1 as a modifier, 2 fired a hotkey
    bool sc_takes_precedence = false;
    bool it_put_alt_down = false;    // the Alt-Tab emulation pressed Alt for this prefix
    bool it_put_shift_down = false;
    uint8_t vk_combination_count = 0;
    uint8_t sc_combination_count = 0;
    Combination vk_combinations[MaxVkCombinations];
    Combination sc_combinations[MaxScCombinations];
};

constexpr uint8_t PassPrefix = 0x01;
constexpr uint8_t PassNextRelease = 0x08;

// The tables: about 0.5 MB in exchange for one array read per event.
struct HookTables {
    HookKeyRecord vk_records[256];
    HookKeyRecord sc_records[ScCount];
    uint16_t vk_table[256][256];      // [modifier state][vk]
    uint16_t sc_table[256][ScCount];  // [modifier state][sc]
    uint16_t key_up_pairing[MaxHotkeys];
};
HookTables* g_tables = nullptr;

HookKeyRecord* g_current_prefix = nullptr;
bool g_mask_next_release[4];  // LWin, RWin, LAlt, RAlt
bool g_alt_tab_menu_visible = false;

// --- The system's own Shift around the keypad ---
// With NumLock on and Shift held, the system releases Shift before a keypad navigation key
// and presses it again after it, so that the key navigates instead of typing a digit. Those
// Shift events look physical; taking them as the user's would leave Shift believed up while
// the user still holds it.

constexpr uint32_t SystemShiftWindowMs = 22;
constexpr int NumpadKeyCount = 11;
bool g_numpad_key_down[NumpadKeyCount];  // followed only while NumLock is on
bool g_next_shift_press_is_systems = false;
bool g_shift_down_before_previous = false;  // LShift's physical state before the previous event

struct PreviousEvent {
    Vk vk = 0;
    Sc sc = 0;
    bool key_up = false;
    bool physical = false;
    uint32_t tick = 0;
};
PreviousEvent g_previous_event;

// The keypad key an event comes from, in either of its meanings; -1 for any other key.
int NumpadIndex(Vk vk, Sc sc) {
    if (vk >= VkNumpad0 && vk <= VkNumpad9)
        return vk - VkNumpad0;
    if (vk == VkDecimal)
        return 10;
    if (sc & ExtendedScanCode)
        return -1;  // the separate navigation block
    switch (vk) {
    case VkInsert: return 0;
    case VkEnd: return 1;
    case VkDown: return 2;
    case VkNext: return 3;
    case VkLeft: return 4;
    case VkClear: return 5;
    case VkRight: return 6;
    case VkHome: return 7;
    case VkUp: return 8;
    case VkPrior: return 9;
    case VkDelete: return 10;
    default: return -1;
    }
}

bool IsNumpadNavigation(Vk vk, Sc sc) { return NumpadIndex(vk, sc) >= 0 && vk < VkNumpad0; }

bool AnyNumpadKeyDown() {
    for (bool down : g_numpad_key_down)
        if (down)
            return true;
    return false;
}

void SetPhysicalShift(bool down) {
    g_modifiers_physical = down ? (g_modifiers_physical | ModLShift) : (g_modifiers_physical & ~ModLShift);
    SetKeyStateArrayFromModifiers(g_modifiers_physical, g_physical_key_state);
}

// Whether a keyboard event is the user's own: never an injected one, nor one of the
// system's Shift events around a keypad key. Also undoes what such a Shift event did to the
// physical state once the keypad key shows it was the system's.
bool IsPhysicalKeyEvent(const HookEvent& event) {
    bool num_lock = g_hook_services.num_lock_on && g_hook_services.num_lock_on();
    int numpad = NumpadIndex(event.vk, event.sc);
    if (num_lock && numpad >= 0)
        g_numpad_key_down[numpad] = !event.key_up;
    bool physical = !event.injected;
    const PreviousEvent& previous = g_previous_event;
    bool soon_after = event.tick - previous.tick <= SystemShiftWindowMs;
    if (physical && num_lock) {
        if (IsNumpadNavigation(event.vk, event.sc) && previous.vk == VkLShift && previous.physical && soon_after) {
            SetPhysicalShift(g_shift_down_before_previous);
            g_next_shift_press_is_systems = true;
        } else if (event.vk == VkLShift && !event.key_up) {
            if (g_next_shift_press_is_systems && !AnyNumpadKeyDown()) {
                g_next_shift_press_is_systems = false;
                physical = false;
            } else if (previous.key_up && IsNumpadNavigation(previous.vk, previous.sc) && soon_after) {
                physical = false;
            }
        }
    }
    if (event.vk == VkLShift)
        g_shift_down_before_previous = (g_modifiers_physical & ModLShift) != 0;
    return physical;
}

// --- Key history ---

KeyHistoryEntry g_history[MaxKeyHistory];
int g_history_size = 40;
int g_history_next = 0;
uint32_t g_history_previous_tick = 0;
void* g_history_previous_window = nullptr;

constexpr unsigned WindowTitleMessageId = 0x418;  // WM_USER+24: wParam the buffer, lParam the window

KeyHistoryEntry* RecordHistory(Vk vk, Sc sc, bool key_up, uint32_t tick, char type) {
    if (g_history_size <= 0)
        return nullptr;
    KeyHistoryEntry& entry = g_history[g_history_next];
    if (++g_history_next >= g_history_size)
        g_history_next = 0;
    entry.vk = vk;
    entry.sc = sc;
    entry.key_up = key_up;
    entry.type = type;
    entry.elapsed = g_history_previous_tick ? static_cast<float>(tick - g_history_previous_tick) / 1000.0f : 0.0f;
    g_history_previous_tick = tick;
    entry.title[0] = '\0';
    void* window = g_hook_services.foreground_window ? g_hook_services.foreground_window() : nullptr;
    if (!window)
        memcpy(entry.title, "N/A", 4);
    else if (window != g_history_previous_window && g_hook_services.post_to_main)
        g_hook_services.post_to_main(WindowTitleMessageId, reinterpret_cast<uintptr_t>(entry.title),
                                     reinterpret_cast<intptr_t>(window));
    g_history_previous_window = window;
    return &entry;
}

void SetHistoryType(KeyHistoryEntry* entry, char type) {
    if (entry)
        entry->type = type;
}

// --- Helpers ---

int MaskIndex(Vk vk) {
    switch (vk) {
    case VkLWin: return 0;
    case VkRWin: return 1;
    case VkLMenu: return 2;
    case VkRMenu: return 3;
    default: return -1;
    }
}

bool IsModifierVk(Vk vk) { return ModifierFromKey(vk, 0) != 0; }

bool IsToggleKey(Vk vk) { return vk == VkCapital || vk == VkNumlock || vk == VkScroll; }

bool ToggleForced(Vk vk) { return g_hook_services.toggle_forced && g_hook_services.toggle_forced(vk); }

// A lock key the script does not hold in a forced state: its presses still toggle it, so as a
// prefix it keeps its function.
bool IsNeutralToggleKey(Vk vk) { return IsToggleKey(vk) && !ToggleForced(vk); }

void SendKey(Vk vk, bool key_up, uintptr_t marker = MarkerCountModifiers) {
    if (g_hook_services.send_key)
        g_hook_services.send_key(vk, 0, key_up, marker);
}

void SendMaskKey() {
    SendKey(g_menu_mask_vk, false);
    SendKey(g_menu_mask_vk, true);
}

bool LogicallyDown(SidedModifiers bits) { return (g_modifiers_logical & bits) != 0; }

// Whether a variant of `hotkey` may fire now, and which; the hook's side of the choice.
HotkeyContext* HookDecision(Hotkey& hotkey, bool* pass_through) {
    *pass_through = false;
    if (hotkey.hook_action)
        return hotkey.parent_enabled ? hotkey.first_variant : nullptr;
    HotkeyContext* chosen = nullptr;
    uint8_t mixed = SomeVariantPasses | SomeVariantSuppresses;
    if ((hotkey.pass_through_flags & mixed) != mixed) {
        for (HotkeyContext* variant = hotkey.first_variant; variant; variant = variant->next)
            if (variant->criterion_type == CriterionNone && VariantMayFire(*variant)) {
                chosen = variant;
                break;
            }
        if (chosen) {
            *pass_through = (hotkey.pass_through_flags & SomeVariantPasses) != 0;
            return chosen;
        }
    }
    chosen = ChooseFiringContext(hotkey, nullptr);
    if (chosen)
        *pass_through = chosen->pass_through;
    return chosen;
}

bool CanFireNow(uint16_t id) {
    id &= HotkeyIdMask;
    if (IsHookAction(id))
        return true;
    if (id >= g_script.hotkey_count)
        return false;
    bool pass = false;
    return HookDecision(*g_hotkeys[id], &pass) != nullptr;
}

// Whether some hotkey that uses the key as its prefix (or, for a modifier key, among its sided
// modifiers) could fire now. When none could, the prefix keeps its own function for this press
// rather than being swallowed for combinations that cannot happen.
bool PrefixCanFire(const HookKeyRecord& record, Vk vk, Sc sc) {
    for (int i = 0; i < g_script.hotkey_count; ++i) {
        Hotkey& hotkey = *g_hotkeys[i];
        bool uses = (hotkey.prefix_vk && hotkey.prefix_vk == vk) || (hotkey.prefix_sc && hotkey.prefix_sc == sc) ||
                    (record.modifier_bit && (hotkey.sided_modifiers & record.modifier_bit));
        if (!uses)
            continue;
        if (hotkey.hook_action) {
            if (hotkey.parent_enabled && !g_hotkeys_suspended)
                return true;
            continue;
        }
        bool pass = false;
        if (HookDecision(hotkey, &pass))
            return true;
    }
    return false;
}

// A wildcard hotkey on the same key that the modifiers now down satisfy, for a hotkey none of
// whose variants may fire.
Hotkey* FindWildcardStandIn(const Hotkey& hotkey, SidedModifiers down) {
    for (int i = 0; i < g_script.hotkey_count; ++i) {
        Hotkey& other = *g_hotkeys[i];
        if (&other == &hotkey || !other.allow_extra_modifiers || other.vk != hotkey.vk || other.sc != hotkey.sc ||
            other.key_up != hotkey.key_up || other.prefix_vk || other.prefix_sc || other.hook_action)
            continue;
        if ((other.sided_modifiers & down) != other.sided_modifiers)
            continue;
        if ((SidedToNeutral(down) & other.neutral_modifiers) != other.neutral_modifiers)
            continue;
        return &other;
    }
    return nullptr;
}

// --- Modifier and key state ---

void TrackKeyEvent(Vk vk, bool key_up, bool suppressed, uintptr_t marker, bool physical) {
    SidedModifiers bit = ModifierFromKey(vk, 0);
    if (bit) {
        if (!suppressed)
            g_modifiers_logical = key_up ? (g_modifiers_logical & ~bit) : (g_modifiers_logical | bit);
        if (marker != MarkerIgnore)
            g_modifiers_logical_non_ignored =
                key_up ? (g_modifiers_logical_non_ignored & ~bit) : (g_modifiers_logical_non_ignored | bit);
        if (physical) {
            g_modifiers_physical = key_up ? (g_modifiers_physical & ~bit) : (g_modifiers_physical | bit);
            SetKeyStateArrayFromModifiers(g_modifiers_physical, g_physical_key_state);
        }
    }
    if (physical)
        g_physical_key_state[vk] = key_up ? 0 : 0x80;
}

// --- Firing ---

struct EventContext {
    HookEvent event;
    HookKeyRecord* record;
    KeyHistoryEntry* history;
    bool is_keyboard;
    bool is_modifier;
    bool physical;            // the user's own event (IsPhysicalKeyEvent for the keyboard)
    bool press_fired_before;  // the release's press had fired a hotkey
    bool stored_at_press;     // the candidate was stored as the release hotkey
};

void SetMasksBeforeFiring(bool is_keyboard) {
    auto not_prefix = [](Vk vk) { return !g_tables->vk_records[vk].used_as_prefix; };
    if (is_keyboard) {
        if (!LogicallyDown(ModLCtrl | ModRCtrl | ModLAlt | ModRAlt | ModLShift | ModRShift)) {
            if (LogicallyDown(ModLWin) && not_prefix(VkLWin))
                g_mask_next_release[0] = true;
            if (LogicallyDown(ModRWin) && not_prefix(VkRWin))
                g_mask_next_release[1] = true;
        }
    } else if (!LogicallyDown(ModLAlt | ModRAlt)) {
        if (LogicallyDown(ModLWin) && not_prefix(VkLWin))
            g_mask_next_release[0] = true;
        else if (LogicallyDown(ModRWin) && not_prefix(VkRWin))
            g_mask_next_release[1] = true;
    }
    int alt_mask = -1;
    if (LogicallyDown(ModLAlt) && not_prefix(VkLMenu))
        alt_mask = 2;
    else if (LogicallyDown(ModRAlt) && not_prefix(VkRMenu) &&
             !(g_hook_services.layout_has_alt_gr && g_hook_services.layout_has_alt_gr()))
        alt_mask = 3;
    if (alt_mask < 0)
        return;
    // Without the keyboard hook no release of Alt will come by to be masked: mask it now.
    if (g_installed_hooks & 1)
        g_mask_next_release[alt_mask] = true;
    else
        SendMaskKey();
}

HookVerdict PassEvent(EventContext& context);
HookVerdict SuppressEvent(EventContext& context);

// --- The Alt-Tab actions ---

void ReleaseIfDown(SidedModifiers bit, Vk vk) {
    if (LogicallyDown(bit))
        SendKey(vk, true);
}

void TapTab() {
    SendKey(VkTab, false);
    SendKey(VkTab, true);
}

bool IsNumpadKey(Vk vk, Sc sc) {
    return (vk >= VkNumpad0 && vk <= VkNumpad9) || vk == VkDecimal ||
           ((sc & ExtendedScanCode) == 0 && ((vk >= VkPrior && vk <= VkDown) || vk == VkInsert || vk == VkDelete ||
                                             vk == VkClear));
}

// Performs an Alt-Tab action identifier for the event's key; the event is suppressed unless
// the action passes the key through (a menu action with no menu to act on).
HookVerdict PerformAltTab(EventContext& context, uint16_t action) {
    const HookEvent& event = context.event;
    HookKeyRecord& record = *context.record;
    if (event.key_up)
        return SuppressEvent(context);
    SidedModifiers own_bit = ModifierFromKey(event.vk, event.sc);
    bool combination = g_current_prefix && g_current_prefix != &record;
    bool alt_tab = action == HookActionAltTab || action == HookActionShiftAltTab;

    if (alt_tab && combination) {
        HookKeyRecord& prefix = *g_current_prefix;
        if (!LogicallyDown(ModLAlt | ModRAlt))
            SendKey(VkLMenu, false);
        prefix.it_put_alt_down = true;
        if (own_bit & (ModLCtrl | ModRCtrl))
            SendKey(event.vk, true);
        if (action == HookActionShiftAltTab) {
            if (!LogicallyDown(ModLShift | ModRShift)) {
                SendKey(VkLShift, false);
                prefix.it_put_shift_down = true;
            }
        } else {
            if (own_bit & (ModLShift | ModRShift))
                SendKey(event.vk, true);
            ReleaseIfDown(ModLShift, VkLShift);
            ReleaseIfDown(ModRShift, VkRShift);
        }
        ReleaseIfDown(ModLCtrl, VkLControl);
        ReleaseIfDown(ModRCtrl, VkRControl);
        TapTab();
        if (action == HookActionShiftAltTab && IsNumpadKey(event.vk, event.sc) && prefix.it_put_shift_down) {
            // The system would read a held Shift as turning the keypad key into a navigation key.
            SendKey(VkLShift, true);
            prefix.it_put_shift_down = false;
        }
        g_alt_tab_menu_visible = true;
    } else if (!g_alt_tab_menu_visible &&
               (action == HookActionAltTabMenu || action == HookActionAltTabAndMenu)) {
        Vk released_shift = 0;
        if (LogicallyDown(ModLShift))
            released_shift = VkLShift;
        else if (LogicallyDown(ModRShift))
            released_shift = VkRShift;
        if (released_shift)
            SendKey(released_shift, true);
        ReleaseIfDown(ModLCtrl, VkLControl);
        ReleaseIfDown(ModRCtrl, VkRControl);
        bool alt_key = (own_bit & (ModLAlt | ModRAlt)) != 0;
        if (!alt_key && !LogicallyDown(ModLAlt | ModRAlt))
            SendKey(VkLMenu, false);
        TapTab();
        if (released_shift && !(own_bit & (ModLShift | ModRShift)))
            SendKey(released_shift, false);
        g_alt_tab_menu_visible = true;
    } else if (g_alt_tab_menu_visible &&
               (action == HookActionAltTabMenu || action == HookActionAltTabMenuDismiss)) {
        ReleaseIfDown(ModLAlt, VkLMenu);
        ReleaseIfDown(ModRAlt, VkRMenu);
        if (own_bit && !(own_bit & (ModLWin | ModRWin)))
            SendKey(event.vk, true);
        g_alt_tab_menu_visible = false;
    } else if (g_alt_tab_menu_visible) {
        if (own_bit & (ModLShift | ModRShift | ModLCtrl | ModRCtrl))
            SendKey(event.vk, true);
        if (!LogicallyDown(ModLAlt | ModRAlt))
            SendKey(VkLMenu, false);
        bool add_shift = action == HookActionShiftAltTab && !LogicallyDown(ModLShift | ModRShift);
        if (add_shift)
            SendKey(VkLShift, false);
        TapTab();
        if (add_shift)
            SendKey(VkLShift, true);
    } else {
        return PassEvent(context);  // no menu for the action to act on
    }
    SetHistoryType(context.history, 'h');
    record.press_fired = true;
    record.press_suppressed = true;
    if (g_current_prefix && g_current_prefix != &record)
        g_current_prefix->was_just_used = 2;
    return SuppressEvent(context);
}

// Fires `id` for the event; decides how the event ends.
HookVerdict Fire(EventContext& context, uint16_t id) {
    HookKeyRecord& record = *context.record;
    const HookEvent& event = context.event;
    bool pass_through = false;
    if (event.key_up && (record.pass_through & PassNextRelease)) {
        record.pass_through &= static_cast<uint8_t>(~PassNextRelease);
        pass_through = true;
    }
    uint16_t hotkey_id = id & HotkeyIdMask;
    HotkeyContext* variant = nullptr;
    Hotkey* hotkey = nullptr;
    if (!IsHookAction(hotkey_id)) {
        if (hotkey_id >= g_script.hotkey_count)
            return PassEvent(context);
        hotkey = g_hotkeys[hotkey_id];
        bool variant_passes = false;
        variant = HookDecision(*hotkey, &variant_passes);
        if (!variant && !hotkey->prefix_vk && !hotkey->prefix_sc && !hotkey->hook_action) {
            if (Hotkey* stand_in = FindWildcardStandIn(*hotkey, g_modifiers_logical_non_ignored)) {
                hotkey = stand_in;
                variant = HookDecision(*hotkey, &variant_passes);
            }
        }
        if (!variant) {
            SetHistoryType(context.history, '#');
            if (!event.key_up)
                record.pass_through |= PassNextRelease;
            return PassEvent(context);
        }
        pass_through = pass_through || variant_passes;
    }

    if (hotkey) {
        SetMasksBeforeFiring(context.is_keyboard);
        SetHistoryType(context.history, 'h');
        uintptr_t wparam = hotkey->id;
        if (variant->criterion_type == CriterionIfExpression)
            wparam |= static_cast<uintptr_t>(variant->variant_number) << 16;
        intptr_t lparam = IsWheelVk(event.vk) ? event.wheel_notches : event.sc;
        if (g_hook_services.post_to_main)
            g_hook_services.post_to_main(HookHotkeyMessageId, wparam, lparam);
    }
    if (!hotkey)
        return PerformAltTab(context, hotkey_id);

    if (event.key_up) {
        bool forced = context.is_keyboard && IsToggleKey(event.vk) && ToggleForced(event.vk);
        if (context.is_keyboard && IsToggleKey(event.vk) && !forced && record.used_as_prefix) {
            // Its press passed and toggled it: a whole keystroke more toggles it back.
            SendKey(event.vk, true, MarkerAsPhysical);
            SendKey(event.vk, false);
            SendKey(event.vk, true);
            return SuppressEvent(context);
        }
        if (context.is_modifier)
            return record.press_suppressed ? SuppressEvent(context) : PassEvent(context);
        if (forced)
            return SuppressEvent(context);
        if (pass_through || (record.pass_through & PassPrefix)) {
            if (record.press_suppressed && !context.stored_at_press)
                SendKey(event.vk, false);  // the application sees a whole keystroke
            return PassEvent(context);
        }
        return SuppressEvent(context);
    }
    record.press_fired = true;
    if (g_current_prefix && g_current_prefix != &record && g_current_prefix->modifier_bit)
        g_current_prefix->was_just_used = 2;
    if (pass_through) {
        record.pass_through |= PassNextRelease;
        return PassEvent(context);
    }
    record.press_suppressed = true;
    if (context.is_keyboard && (event.vk == VkLMenu || event.vk == VkRMenu)) {
        if (LogicallyDown(ModLWin | ModRWin) && !LogicallyDown(ModLCtrl | ModRCtrl | ModLShift | ModRShift))
            SendMaskKey();
        SendKey(event.vk, true);
    }
    return SuppressEvent(context);
}

// --- The two paths every event ends on ---

HookVerdict PassEvent(EventContext& context) {
    const HookEvent& event = context.event;
    bool generated = IsGeneratedEvent(event.extra_info);
    if (context.is_keyboard) {
        if (!generated && IsToggleKey(event.vk) && g_hook_services.toggle_forced &&
            g_hook_services.toggle_forced(event.vk))
            return SuppressEvent(context);
        if (!generated || InputInProgress())
            if (CollectKeyEvent(event.vk, event.sc, event.key_up, g_modifiers_logical, generated) ==
                HookVerdict::Suppress)
                return SuppressEvent(context);
        int mask = MaskIndex(event.vk);
        if (event.key_up && mask >= 0 && g_mask_next_release[mask]) {
            g_mask_next_release[mask] = false;
            bool win = mask < 2;
            if (!LogicallyDown(ModLCtrl | ModRCtrl) && (!win || !LogicallyDown(ModLAlt | ModRAlt | ModLShift | ModRShift)))
                SendMaskKey();
        }
        // Ctrl+Alt+Del and Win+L take the desktop away before the keys' releases could arrive:
        // every key counts as up again.
        bool secure_attention = !event.key_up && (event.vk == VkDelete || event.vk == VkDecimal) &&
                                (g_modifiers_physical & (ModLCtrl | ModRCtrl)) &&
                                (g_modifiers_physical & (ModLAlt | ModRAlt)) &&
                                !(g_modifiers_physical & (ModLShift | ModRShift));
        bool lock_workstation = !event.key_up && event.vk == 'L' && g_modifiers_logical &&
                                !(g_modifiers_logical & ~(ModLWin | ModRWin));
        if (secure_attention || lock_workstation) {
            ClearHookState(HookSource::Keyboard);
            return HookVerdict::Pass;
        }
        // The system's own Alt-Tab menu: opened by Tab with Alt down, closed by Alt's release.
        if (event.vk == VkTab && !event.key_up && LogicallyDown(ModLAlt | ModRAlt) && !LogicallyDown(ModLCtrl | ModRCtrl))
            g_alt_tab_menu_visible = true;
        else if (g_alt_tab_menu_visible && event.key_up && (event.vk == VkLMenu || event.vk == VkRMenu) &&
                 !(context.history && (context.history->type == 'h' || context.history->type == 's')))
            g_alt_tab_menu_visible = false;
        TrackKeyEvent(event.vk, event.key_up, false, event.extra_info, context.physical);
    } else if ((event.vk == VkLButton || event.vk == VkRButton) && g_load_settings.hotstring_mouse_reset) {
        ResetHotstringBuffer();
    }
    return HookVerdict::Pass;
}

HookVerdict SuppressEvent(EventContext& context) {
    const HookEvent& event = context.event;
    if (context.is_keyboard)
        TrackKeyEvent(event.vk, event.key_up, true, event.extra_info, context.physical);
    // The system toggles NumLock before the hook can suppress its press: toggle it back, and
    // leave the key down as the user holds it.
    if (context.is_keyboard && event.vk == VkNumlock && !event.key_up && !IsGeneratedEvent(event.extra_info)) {
        SendKey(VkNumlock, true);
        SendKey(VkNumlock, false);
        SendKey(VkNumlock, true);
        SendKey(VkNumlock, false);
    }
    if (context.history && context.history->type == ' ')
        context.history->type = 's';
    return HookVerdict::Suppress;
}

uint16_t TableLookup(const EventContext& context, SidedModifiers left_out = 0) {
    const HookKeyRecord& record = *context.record;
    SidedModifiers state =
        static_cast<SidedModifiers>(g_modifiers_logical_non_ignored & ~record.modifier_bit & ~left_out);
    const HookEvent& event = context.event;
    if (context.is_keyboard && event.sc < ScCount && g_tables->sc_records[event.sc].sc_takes_precedence)
        return g_tables->sc_table[state][event.sc];
    return g_tables->vk_table[state][event.vk];
}

uint16_t PairingOf(uint16_t id) {
    uint16_t hotkey = id & HotkeyIdMask;
    return hotkey < MaxHotkeys ? g_tables->key_up_pairing[hotkey] : NoHotkey;
}

bool IsPrefixDown(uint16_t prefix, bool by_scan_code) {
    const HookKeyRecord& record = by_scan_code ? g_tables->sc_records[prefix] : g_tables->vk_records[prefix];
    if (record.is_down)
        return true;
    // A neutral prefix counts as down while either of its sides is.
    if (!by_scan_code) {
        switch (prefix) {
        case VkShift: return g_tables->vk_records[VkLShift].is_down || g_tables->vk_records[VkRShift].is_down;
        case VkControl: return g_tables->vk_records[VkLControl].is_down || g_tables->vk_records[VkRControl].is_down;
        case VkMenu: return g_tables->vk_records[VkLMenu].is_down || g_tables->vk_records[VkRMenu].is_down;
        default: break;
        }
    }
    return false;
}

// The combination lists of the key, for the prefixes now down.
uint16_t FindCombination(EventContext& context, HookKeyRecord** prefix_record) {
    HookKeyRecord& record = *context.record;
    const HookEvent& event = context.event;
    uint16_t candidate = NoHotkey;
    auto scan = [&](const Combination* pairs, int count, bool by_scan_code) {
        for (int i = 0; i < count; ++i) {
            if (!IsPrefixDown(pairs[i].prefix, by_scan_code))
                continue;
            bool key_up = (pairs[i].id & KeyUpHotkeyFlag) != 0;
            HookKeyRecord* prefix =
                by_scan_code ? &g_tables->sc_records[pairs[i].prefix] : &g_tables->vk_records[pairs[i].prefix];
            if (event.key_up) {
                if (key_up && candidate == NoHotkey) {
                    candidate = pairs[i].id;
                    *prefix_record = prefix;
                }
            } else if (key_up) {
                record.hotkey_to_fire_on_release = pairs[i].id;
                if (candidate != NoHotkey)
                    return true;
            } else {
                candidate = pairs[i].id;
                *prefix_record = prefix;
            }
        }
        return false;
    };
    if (scan(record.vk_combinations, record.vk_combination_count, false))
        return candidate;
    if (context.is_keyboard && event.sc < ScCount) {
        HookKeyRecord& sc_record = g_tables->sc_records[event.sc];
        if (&sc_record != &record && scan(sc_record.vk_combinations, sc_record.vk_combination_count, false))
            return candidate;
        if (scan(sc_record.sc_combinations, sc_record.sc_combination_count, true))
            return candidate;
    }
    Vk neutral = 0;
    switch (event.vk) {
    case VkLShift: case VkRShift: neutral = VkShift; break;
    case VkLControl: case VkRControl: neutral = VkControl; break;
    case VkLMenu: case VkRMenu: neutral = VkMenu; break;
    default: break;
    }
    if (neutral) {
        HookKeyRecord& neutral_record = g_tables->vk_records[neutral];
        scan(neutral_record.vk_combinations, neutral_record.vk_combination_count, false);
    }
    return candidate;
}

HookVerdict ProcessEvent(HookEvent event) {
    bool is_keyboard = event.source == HookSource::Keyboard;
    bool generated = IsGeneratedEvent(event.extra_info);
    char type = generated ? 'i' : event.injected ? 'a' : ' ';
    KeyHistoryEntry* history =
        RecordHistory(event.vk, IsWheelVk(event.vk) ? static_cast<Sc>(event.wheel_notches) : event.sc, event.key_up,
                      event.tick, type);
    if (!event.injected)
        g_last_physical_input_tick = event.tick;
    if (event.vk == VkPacket) {
        SetHistoryType(history, 'U');
        return HookVerdict::Pass;
    }
    if (IsWheelVk(event.vk))
        event.sc = 0;
    if (!is_keyboard && !event.injected)
        g_physical_key_state[event.vk] = event.key_up ? 0 : 0x80;
    bool physical = is_keyboard ? IsPhysicalKeyEvent(event) : !event.injected;
    g_previous_event = PreviousEvent{event.vk, event.sc, event.key_up, physical, event.tick};

    EventContext context{event, nullptr, history, is_keyboard, is_keyboard && IsModifierVk(event.vk), physical,
                         false, false};

    if (is_keyboard && !event.key_up && (event.vk == VkLWin || event.vk == VkRWin) &&
        g_send_play_running.load(std::memory_order_relaxed))
        return SuppressEvent(context);

    // Esc in the switcher the hook's Alt-Tab opened: the system would only cancel the switch
    // and leave Alt held down, so Esc goes to the switcher and Alt comes up with it.
    if (is_keyboard && event.vk == VkEscape && !event.key_up && !generated && g_alt_tab_menu_visible &&
        g_hook_services.alt_tab_switcher_shown && g_hook_services.alt_tab_switcher_shown()) {
        SendKey(VkEscape, false);
        SendKey(LogicallyDown(ModRAlt) ? VkRMenu : VkLMenu, true);
        return SuppressEvent(context);
    }
    if (!g_tables) {
        static HookKeyRecord spare;
        context.record = &spare;
        return PassEvent(context);
    }
    HookKeyRecord* record = is_keyboard && event.sc < ScCount && g_tables->sc_records[event.sc].sc_takes_precedence
                                ? &g_tables->sc_records[event.sc]
                                : &g_tables->vk_records[event.vk];
    context.record = record;

    if (generated) {
        if (event.key_up && event.extra_info == MarkerAsPhysical && g_current_prefix == record)
            g_current_prefix = nullptr;
        return PassEvent(context);
    }

    if (!event.key_up) {
        record->press_suppressed = false;
        record->hotkey_to_fire_on_release = NoHotkey;
        if (g_current_prefix && g_current_prefix != record && !g_current_prefix->was_just_used) {
            bool prefix_is_modifier = g_current_prefix->modifier_bit != 0;
            if (is_keyboard ? !context.is_modifier : prefix_is_modifier)
                g_current_prefix->was_just_used = 1;
        }
    }

    if (!record->used_as_prefix && !record->used_as_suffix)
        return PassEvent(context);
    // The script's own menus need their clicks, hotkey or not.
    if (!is_keyboard && (event.vk == VkLButton || event.vk == VkRButton) && g_popup_menu_showing)
        return PassEvent(context);

    // A mouse-only script has no keyboard hook to follow the modifiers: ask the system.
    bool refreshed = !is_keyboard && !(g_installed_hooks & 1) && g_hook_services.async_key_down;
    if (refreshed)
        g_modifiers_logical = g_modifiers_logical_non_ignored = GetModifierState(ModifierRefresh::Poll);

    // a. Bookkeeping.
    uint16_t candidate = NoHotkey;
    bool had_press = record->is_down;
    if (event.key_up) {
        candidate = record->hotkey_to_fire_on_release;
        record->hotkey_to_fire_on_release = NoHotkey;
        context.press_fired_before = record->press_fired;
        record->press_fired = false;
        context.stored_at_press = candidate != NoHotkey;
    }
    record->is_down = !event.key_up;

    // b. A prefix key goes down.
    if (!event.key_up && record->used_as_prefix &&
        !(g_current_prefix && g_current_prefix != record && record->used_as_suffix)) {
        bool disabled = record->used_as_prefix != 2 && !PrefixCanFire(*record, event.vk, event.sc);
        if (!disabled) {
            if (g_current_prefix != record)
                record->was_just_used = 0;
            g_current_prefix = record;
        }
        uint16_t id = NoHotkey;
        if (record->used_as_suffix) {
            (void)GetModifierState(ModifierRefresh::Poll);
            SidedModifiers others =
                static_cast<SidedModifiers>(g_modifiers_logical_non_ignored & ~record->modifier_bit);
            if (others || disabled)
                id = TableLookup(context);
        }
        if (id != NoHotkey) {
            if (id & KeyUpHotkeyFlag) {
                record->hotkey_to_fire_on_release = id;
            } else {
                record->hotkey_to_fire_on_release = PairingOf(id);
                return Fire(context, id);
            }
        } else if (disabled) {
            record->pass_through |= PassNextRelease;
            SetHistoryType(history, '#');
        }
        bool passes =
            context.is_modifier || (record->pass_through & PassPrefix) || IsNeutralToggleKey(event.vk) || disabled;
        return passes ? PassEvent(context) : SuppressEvent(context);
    }

    // c. A suffix key without release hotkeys comes up.
    if (event.key_up && record->used_as_suffix && !record->used_as_key_up &&
        !(record == g_current_prefix && !context.press_fired_before) && !record->used_as_prefix) {
        bool pass_release = (record->pass_through & PassNextRelease) != 0;
        record->pass_through &= static_cast<uint8_t>(~PassNextRelease);
        if (context.press_fired_before && !pass_release)
            return SuppressEvent(context);
        return PassEvent(context);
    }

    // d. A prefix key comes up.
    if (event.key_up && record->used_as_prefix) {
        if (g_current_prefix == record)
            g_current_prefix = nullptr;
        if (record->it_put_alt_down) {
            record->it_put_alt_down = false;
            SendKey(VkLMenu, true);
            g_alt_tab_menu_visible = false;
        }
        if (record->it_put_shift_down) {
            record->it_put_shift_down = false;
            SendKey(VkLShift, true);
        }
        if (candidate == NoHotkey && (record->pass_through & PassNextRelease)) {
            record->pass_through &= static_cast<uint8_t>(~PassNextRelease);
            return PassEvent(context);
        }
        if (record->was_just_used && candidate == NoHotkey) {
            uint8_t used = record->was_just_used;
            record->was_just_used = 0;
            if (IsNeutralToggleKey(event.vk) && used == 2) {
                SendKey(event.vk, true, MarkerAsPhysical);
                SendKey(event.vk, false);
                SendKey(event.vk, true);
                return SuppressEvent(context);
            }
            if (context.is_modifier || IsNeutralToggleKey(event.vk))
                return PassEvent(context);
            return (record->pass_through & PassPrefix) ? PassEvent(context) : SuppressEvent(context);
        }
        if (!record->used_as_suffix) {
            bool passes = context.is_modifier || (record->pass_through & PassPrefix) || IsNeutralToggleKey(event.vk);
            return passes ? PassEvent(context) : SuppressEvent(context);
        }
        if (!had_press && !record->used_as_key_up)
            return PassEvent(context);
    }

    // e. Combinations, and a release hotkey stored at the press.
    if (candidate != NoHotkey)
        return Fire(context, candidate);
    if (!refreshed)
        (void)GetModifierState(ModifierRefresh::Poll);  // a missed release leaves a modifier stuck
    if (g_current_prefix && g_current_prefix != record && (!event.key_up || record->used_as_key_up)) {
        HookKeyRecord* prefix = nullptr;
        uint16_t id = FindCombination(context, &prefix);
        if (id != NoHotkey) {
            if (prefix)
                g_current_prefix = prefix;
            if (!CanFireNow(id)) {
                SetHistoryType(history, '#');
                return PassEvent(context);
            }
            g_current_prefix->was_just_used = 2;
            return Fire(context, id);
        }
    }

    // f. The modifier tables. While the switcher is up Alt is held for it, not for the key: an
    // Alt-Tab action on the key alone (AltTabMenuDismiss on Esc and the like) counts too.
    uint16_t id = TableLookup(context);
    if (id == NoHotkey && g_alt_tab_menu_visible && event.vk != VkTab) {
        id = TableLookup(context, ModLAlt | ModRAlt);
        if (!IsHookAction(id & HotkeyIdMask))
            id = NoHotkey;
    }
    if (id != NoHotkey) {
        if (!event.key_up) {
            if (id & KeyUpHotkeyFlag) {
                record->hotkey_to_fire_on_release = id;
            } else {
                record->hotkey_to_fire_on_release = PairingOf(id);
                return Fire(context, id);
            }
        } else if (id & KeyUpHotkeyFlag) {
            return Fire(context, id);
        } else {
            uint16_t paired = PairingOf(id);
            if (paired != NoHotkey)
                return Fire(context, paired);
            if (!record->used_as_key_up)
                return Fire(context, id);
        }
    }

    // g. No hotkey.
    if (!event.key_up) {
        uint16_t stored = record->hotkey_to_fire_on_release;
        if (stored == NoHotkey)
            return PassEvent(context);
        uint16_t stored_id = stored & HotkeyIdMask;
        if (IsHookAction(stored_id) || stored_id >= g_script.hotkey_count)
            return PassEvent(context);
        bool passes = false;
        if (!HookDecision(*g_hotkeys[stored_id], &passes) || passes)
            return PassEvent(context);
        record->press_suppressed = true;
        return SuppressEvent(context);
    }
    if (record->used_as_prefix && !context.is_modifier && !(record->pass_through & PassPrefix) &&
        !IsNeutralToggleKey(event.vk))
        return SuppressEvent(context);
    return PassEvent(context);
}

// --- Building the tables ---

struct TableEntry {
    Vk vk;
    Sc sc;
    uint16_t id;
    NeutralModifiers neutral;
    SidedModifiers sided;
    bool wildcard;
    bool key_up;
};

int CompareEntries(const void* left, const void* right) {
    const TableEntry& a = *static_cast<const TableEntry*>(left);
    const TableEntry& b = *static_cast<const TableEntry*>(right);
    if (a.vk && b.vk) {
        if (a.vk != b.vk)
            return a.vk < b.vk ? -1 : 1;
    } else if (a.sc && b.sc) {
        if (a.sc != b.sc)
            return a.sc < b.sc ? -1 : 1;
    } else if (!a.vk != !b.vk) {
        return !a.vk ? -1 : 1;
    }
    if (a.wildcard != b.wildcard)
        return a.wildcard ? -1 : 1;
    if (!a.sided != !b.sided)
        return !a.sided ? -1 : 1;
    if (a.key_up != b.key_up)
        return a.key_up ? 1 : -1;
    return a.id < b.id ? -1 : a.id > b.id ? 1 : 0;
}

void MarkRecords(Vk vk, void (*mark)(HookKeyRecord&)) {
    mark(g_tables->vk_records[vk]);
    switch (vk) {
    case VkShift:
        mark(g_tables->vk_records[VkLShift]), mark(g_tables->vk_records[VkRShift]);
        mark(g_tables->sc_records[0x2A]), mark(g_tables->sc_records[0x136]);
        break;
    case VkControl:
        mark(g_tables->vk_records[VkLControl]), mark(g_tables->vk_records[VkRControl]);
        mark(g_tables->sc_records[0x1D]), mark(g_tables->sc_records[0x11D]);
        break;
    case VkMenu:
        mark(g_tables->vk_records[VkLMenu]), mark(g_tables->vk_records[VkRMenu]);
        mark(g_tables->sc_records[0x38]), mark(g_tables->sc_records[0x138]);
        break;
    default: break;
    }
}

void PlaceInSlot(uint16_t& slot, uint16_t id) {
    if (slot == NoHotkey) {
        slot = id;
        return;
    }
    bool new_up = id & KeyUpHotkeyFlag;
    bool old_up = slot & KeyUpHotkeyFlag;
    uint16_t old_hotkey = slot & HotkeyIdMask;
    if (new_up && !old_up) {
        if (old_hotkey < MaxHotkeys)
            g_tables->key_up_pairing[old_hotkey] = id;  // the press's hotkey keeps the slot
        return;
    }
    uint16_t new_hotkey = id & HotkeyIdMask;
    if (new_hotkey < MaxHotkeys && !IsHookAction(new_hotkey))
        g_tables->key_up_pairing[new_hotkey] =
            old_up ? slot : (old_hotkey < MaxHotkeys ? g_tables->key_up_pairing[old_hotkey] : NoHotkey);
    slot = id;
}

void InitialiseRecords() {
    static const struct {
        Vk vk;
        SidedModifiers bit;
    } VkBits[] = {{VkControl, 0x03}, {VkLControl, 0x01}, {VkRControl, 0x02}, {VkMenu, 0x0C}, {VkLMenu, 0x04},
                  {VkRMenu, 0x08},   {VkShift, 0x30},    {VkLShift, 0x10},   {VkRShift, 0x20}, {VkLWin, 0x40},
                  {VkRWin, 0x80}};
    static const struct {
        Sc sc;
        SidedModifiers bit;
    } ScBits[] = {{0x1D, 0x01}, {0x11D, 0x02}, {0x38, 0x04}, {0x138, 0x08},
                  {0x2A, 0x10}, {0x136, 0x20}, {0x15B, 0x40}, {0x15C, 0x80}};
    for (const auto& row : VkBits)
        g_tables->vk_records[row.vk].modifier_bit = row.bit;
    for (const auto& row : ScBits)
        g_tables->sc_records[row.sc].modifier_bit = row.bit;
}

bool IsActiveForHook(const Hotkey& hotkey) {
    if (hotkey.type != HotkeyKeyboardHook && hotkey.type != HotkeyMouseHook && hotkey.type != HotkeyBothHooks)
        return false;
    if (hotkey.hook_action)
        return hotkey.parent_enabled && !g_hotkeys_suspended;
    for (const HotkeyContext* variant = hotkey.first_variant; variant; variant = variant->next)
        if (VariantMayFire(*variant))
            return true;
    return false;
}

}  // namespace

void RebuildHookTables() {
    if (!g_tables) {
        g_tables = static_cast<HookTables*>(calloc(1, sizeof(HookTables)));
        if (!g_tables)
            return;
        for (HookKeyRecord& record : g_tables->vk_records)
            record = HookKeyRecord{};
        for (HookKeyRecord& record : g_tables->sc_records)
            record = HookKeyRecord{};
        InitialiseRecords();
    }
    auto reset = [](HookKeyRecord& record) {
        record.used_as_prefix = 0;
        record.used_as_suffix = false;
        record.used_as_key_up = false;
        record.vk_combination_count = 0;
        record.sc_combination_count = 0;
        record.sc_takes_precedence = false;
        record.pass_through &= PassNextRelease;
    };
    for (HookKeyRecord& record : g_tables->vk_records)
        reset(record);
    for (HookKeyRecord& record : g_tables->sc_records)
        reset(record);
    for (const ScNameRow& row : ScNameTable())
        g_tables->sc_records[row.sc].sc_takes_precedence = true;
    for (auto& row : g_tables->vk_table)
        for (uint16_t& slot : row)
            slot = NoHotkey;
    for (auto& row : g_tables->sc_table)
        for (uint16_t& slot : row)
            slot = NoHotkey;
    for (uint16_t& slot : g_tables->key_up_pairing)
        slot = NoHotkey;

    static TableEntry entries[MaxHotkeys];
    int entry_count = 0;
    SidedModifiers sided_in_use = 0;
    for (int i = 0; i < g_script.hotkey_count; ++i)
        if (IsActiveForHook(*g_hotkeys[i]))
            sided_in_use |= g_hotkeys[i]->sided_modifiers;

    for (int i = 0; i < g_script.hotkey_count; ++i) {
        const Hotkey& hotkey = *g_hotkeys[i];
        if (!IsActiveForHook(hotkey) || (!hotkey.vk && !hotkey.sc) || hotkey.sc >= ScCount)
            continue;
        uint16_t id = hotkey.hook_action ? hotkey.hook_action
                                         : static_cast<uint16_t>(hotkey.id | (hotkey.key_up ? KeyUpHotkeyFlag : 0));
        HookKeyRecord& main = hotkey.vk ? g_tables->vk_records[hotkey.vk] : g_tables->sc_records[hotkey.sc];
        if (!hotkey.vk)
            main.sc_takes_precedence = true;
        if (hotkey.vk) {
            MarkRecords(hotkey.vk, [](HookKeyRecord& record) { record.used_as_suffix = true; });
            if (hotkey.key_up)
                MarkRecords(hotkey.vk, [](HookKeyRecord& record) { record.used_as_key_up = true; });
        } else {
            main.used_as_suffix = true;
            main.used_as_key_up = main.used_as_key_up || hotkey.key_up;
        }

        bool has_pass_variant = (hotkey.pass_through_flags & SomeVariantPasses) != 0;
        SidedModifiers own_bit = ModifierFromKey(hotkey.vk, hotkey.sc);
        if (own_bit && !hotkey.consolidated_modifiers && !hotkey.prefix_vk && !hotkey.prefix_sc && !has_pass_variant) {
            // A hotkey on a bare modifier fires on its release only when nothing used it.
            bool neutral = hotkey.vk == VkShift || hotkey.vk == VkControl || hotkey.vk == VkMenu;
            if (neutral) {
                MarkRecords(hotkey.vk, [](HookKeyRecord& record) { record.used_as_prefix = 2; });
            } else if (sided_in_use & own_bit) {
                main.used_as_prefix = 1;
            }
        }

        if (hotkey.prefix_vk) {
            HookKeyRecord& prefix = g_tables->vk_records[hotkey.prefix_vk];
            bool neutral = hotkey.prefix_vk == VkShift || hotkey.prefix_vk == VkControl || hotkey.prefix_vk == VkMenu;
            if (neutral)
                MarkRecords(hotkey.prefix_vk, [](HookKeyRecord& record) { record.used_as_prefix = 2; });
            else if (!prefix.used_as_prefix)
                prefix.used_as_prefix = 1;
            if ((hotkey.pass_through_flags & PrefixNotSuppressed) && !IsModifierVk(hotkey.prefix_vk))
                prefix.pass_through |= PassPrefix;
            if (main.vk_combination_count < MaxVkCombinations)
                main.vk_combinations[main.vk_combination_count++] = Combination{hotkey.prefix_vk, id};
            continue;
        }
        if (hotkey.prefix_sc) {
            if (hotkey.prefix_sc >= ScCount)
                continue;
            HookKeyRecord& prefix = g_tables->sc_records[hotkey.prefix_sc];
            prefix.sc_takes_precedence = true;
            if (!prefix.used_as_prefix)
                prefix.used_as_prefix = 1;
            if (hotkey.pass_through_flags & PrefixNotSuppressed)
                prefix.pass_through |= PassPrefix;
            if (main.sc_combination_count < MaxScCombinations)
                main.sc_combinations[main.sc_combination_count++] = Combination{hotkey.prefix_sc, id};
            continue;
        }
        if (!hotkey.neutral_modifiers && !hotkey.sided_modifiers && has_pass_variant)
            main.pass_through |= PassPrefix;
        entries[entry_count++] = TableEntry{hotkey.vk, hotkey.sc, id, hotkey.neutral_modifiers, hotkey.sided_modifiers,
                                            hotkey.allow_extra_modifiers, hotkey.key_up};
    }
    qsort(entries, static_cast<size_t>(entry_count), sizeof entries[0], CompareEntries);

    for (int e = 0; e < entry_count; ++e) {
        const TableEntry& entry = entries[e];
        NeutralModifiers required = static_cast<NeutralModifiers>(entry.neutral | SidedToNeutral(entry.sided));
        for (int state = 0; state < 256; ++state) {
            SidedModifiers s = static_cast<SidedModifiers>(state);
            NeutralModifiers neutral_state = SidedToNeutral(s);
            bool applies = entry.wildcard ? (required & neutral_state) == required : required == neutral_state;
            if (!applies || (entry.sided & s) != entry.sided)
                continue;
            if (!entry.vk) {
                PlaceInSlot(g_tables->sc_table[state][entry.sc], entry.id);
                continue;
            }
            PlaceInSlot(g_tables->vk_table[state][entry.vk], entry.id);
            switch (entry.vk) {
            case VkShift:
                PlaceInSlot(g_tables->vk_table[state][VkLShift], entry.id);
                PlaceInSlot(g_tables->vk_table[state][VkRShift], entry.id);
                PlaceInSlot(g_tables->sc_table[state][0x2A], entry.id);
                PlaceInSlot(g_tables->sc_table[state][0x136], entry.id);
                break;
            case VkControl:
                PlaceInSlot(g_tables->vk_table[state][VkLControl], entry.id);
                PlaceInSlot(g_tables->vk_table[state][VkRControl], entry.id);
                PlaceInSlot(g_tables->sc_table[state][0x1D], entry.id);
                PlaceInSlot(g_tables->sc_table[state][0x11D], entry.id);
                break;
            case VkMenu:
                PlaceInSlot(g_tables->vk_table[state][VkLMenu], entry.id);
                PlaceInSlot(g_tables->vk_table[state][VkRMenu], entry.id);
                PlaceInSlot(g_tables->sc_table[state][0x38], entry.id);
                PlaceInSlot(g_tables->sc_table[state][0x138], entry.id);
                break;
            default: break;
            }
        }
    }
    g_current_prefix = nullptr;
}

HookVerdict ProcessKeyboardEvent(HookEvent event) {
    if (event.extra_info == MarkerAsPhysical)
        event.injected = false;
    if (!(event.sc & 0xFF))
        event.sc = static_cast<Sc>(VkToScanCode(event.vk) | (event.sc & ExtendedScanCode));
    switch (event.vk) {
    case VkShift: event.vk = event.sc == 0x136 ? VkRShift : VkLShift; break;
    case VkControl: event.vk = event.sc == 0x11D ? VkRControl : VkLControl; break;
    case VkMenu: event.vk = event.sc == 0x138 ? VkRMenu : VkLMenu; break;
    default: break;
    }
    uintptr_t right_alt_marker = g_sending_right_alt_marker.load(std::memory_order_relaxed);
    if (right_alt_marker && event.vk == VkLControl && !IsGeneratedEvent(event.extra_info)) {
        event.injected = true;
        event.extra_info = right_alt_marker;
        (void)LayoutUsesAltGr(ForegroundKeyboardLayout(), AltGrState::HasAltGr);
    }
    event.source = HookSource::Keyboard;
    return ProcessEvent(event);
}

HookVerdict ProcessMouseEvent(HookEvent event) {
    event.source = HookSource::Mouse;
    return ProcessEvent(event);
}

SidedModifiers GetModifierState(ModifierRefresh refresh) {
    if ((g_installed_hooks & 1) && refresh == ModifierRefresh::Cached)
        return g_modifiers_logical;
    if (!g_hook_services.async_key_down)
        return g_modifiers_logical;
    static const struct {
        Vk vk;
        SidedModifiers bit;
    } Keys[] = {{VkLControl, ModLCtrl}, {VkRControl, ModRCtrl}, {VkLMenu, ModLAlt},   {VkRMenu, ModRAlt},
                {VkLShift, ModLShift},  {VkRShift, ModRShift},  {VkLWin, ModLWin},     {VkRWin, ModRWin}};
    SidedModifiers polled = 0;
    for (const auto& key : Keys)
        if (g_hook_services.async_key_down(key.vk))
            polled |= key.bit;
    if (g_installed_hooks & 1) {
        SidedModifiers stuck = static_cast<SidedModifiers>(g_modifiers_logical & ~polled);
        if (stuck) {
            g_modifiers_logical &= static_cast<SidedModifiers>(~stuck);
            g_modifiers_logical_non_ignored &= static_cast<SidedModifiers>(~stuck);
            g_modifiers_physical &= static_cast<SidedModifiers>(~stuck);
            SetKeyStateArrayFromModifiers(g_modifiers_physical, g_physical_key_state);
        }
    }
    return polled;
}

void ClearHookState(HookSource source, ClearedModifiers modifiers) {
    if (source == HookSource::Mouse) {
        for (Vk vk : {VkLButton, VkRButton, VkMButton, VkXButton1, VkXButton2, VkWheelLeft, VkWheelRight, VkWheelDown,
                      VkWheelUp})
            g_physical_key_state[vk] = 0;
        return;
    }
    g_modifiers_physical = 0;
    g_modifiers_logical = g_modifiers_logical_non_ignored = 0;
    if (modifiers == ClearedModifiers::AsPolled && g_hook_services.async_key_down)
        g_modifiers_logical = g_modifiers_logical_non_ignored = GetModifierState(ModifierRefresh::Poll);
    for (int vk = 0; vk < 256; ++vk)
        if (!IsMouseVk(static_cast<Vk>(vk)))
            g_physical_key_state[vk] = 0;
    memset(g_mask_next_release, 0, sizeof g_mask_next_release);
    g_alt_tab_menu_visible = false;
    memset(g_numpad_key_down, 0, sizeof g_numpad_key_down);
    g_next_shift_press_is_systems = false;
    g_shift_down_before_previous = false;
    g_previous_event = PreviousEvent{};
    ResetHotstringBuffer();
    g_current_prefix = nullptr;
    if (g_tables) {
        for (HookKeyRecord& record : g_tables->vk_records)
            record.is_down = record.press_fired = record.press_suppressed = false, record.hotkey_to_fire_on_release = NoHotkey;
        for (HookKeyRecord& record : g_tables->sc_records)
            record.is_down = record.press_fired = record.press_suppressed = false, record.hotkey_to_fire_on_release = NoHotkey;
    }
}

// --- Key history ---

void SetKeyHistorySize(int size) {
    g_history_size = size < 0 ? 0 : size > MaxKeyHistory ? MaxKeyHistory : size;
    g_history_next = 0;
    memset(g_history, 0, sizeof g_history);
}

void RecordGeneratedKey(Vk vk, Sc sc, bool key_up, uint32_t tick) { RecordHistory(vk, sc, key_up, tick, 'i'); }

std::string KeyHistoryText() {
    char line[300];
    char logical[SidedModifiersTextSize], physical[SidedModifiersTextSize];
    snprintf(line, sizeof line, MessageText(Message::KeyHistoryHookState),
             SidedModifiersToText(g_modifiers_logical, logical), SidedModifiersToText(g_modifiers_physical, physical),
             g_current_prefix ? "yes" : "no");
    std::string text = line;
    if (!(g_installed_hooks & 1))
        text += MessageText(Message::KeyHistoryWithoutHook);
    text += MessageText(Message::KeyHistoryLegend);
    text.append(109, '-');
    const char* previous_title = "";
    for (int n = 0; n < g_history_size; ++n) {
        const KeyHistoryEntry& entry = g_history[(g_history_next + n) % g_history_size];
        if (!entry.vk && !entry.sc)
            continue;
        // A title the line before already showed is left out.
        const char* title = strcmp(entry.title, previous_title) ? entry.title : "";
        if (*entry.title)
            previous_title = entry.title;
        if (entry.vk == VkPacket) {
            char c = static_cast<unsigned char>(entry.sc) > 127 ? ' ' : static_cast<char>(entry.sc);
            snprintf(line, sizeof line, "\r\nE7 %04X\t%c\t%c\t%0.2f\t%c              \t%s", entry.sc, entry.type,
                     entry.key_up ? 'u' : 'd', static_cast<double>(entry.elapsed), c, title);
        } else {
            char name[KeyNameBufferSize];
            snprintf(line, sizeof line, "\r\n%02X  %03X\t%c\t%c\t%0.2f\t%-15s\t%s", entry.vk, entry.sc, entry.type,
                     entry.key_up ? 'u' : 'd', static_cast<double>(entry.elapsed),
                     KeyToName(entry.sc, entry.vk, name, sizeof name, MessageText(Message::KeyNameNotFound)), title);
        }
        text += line;
    }
    return text;
}

std::string PriorKeyName() {
    if (g_history_size <= 0)
        return "";
    int seen = 0;
    for (int n = 1; n <= g_history_size; ++n) {
        const KeyHistoryEntry& entry = g_history[(g_history_next - n + g_history_size * 2) % g_history_size];
        if (entry.type == 'i')
            continue;
        if (++seen == 2) {
            if (entry.key_up || (!entry.vk && !entry.sc))
                return "";
            char name[KeyNameBufferSize];
            return KeyToName(entry.sc, entry.vk, name, sizeof name, MessageText(Message::KeyNameNotFound));
        }
    }
    return "";
}
