// Hotkeys: the Hotkey and HotkeyContext records, creating them from definitions and the Hotkey
// command, deciding how each is carried out (registration, the hooks, joystick polling),
// choosing the variant that fires, and the ListHotkeys text. Main thread only, except that the
// hook thread reads the records (the tables it reads are rebuilt only while it is paused).
#pragma once

#include <cstdint>
#include <string>

#include "exec/messages.h"
#include "input/hotkey_names.h"
#include "loader/directives.h"

struct Label;

constexpr int MaxHotkeys = 1000;
// Identifiers passed between the hook and the main thread: 14 bits of hotkey ID.
constexpr uint16_t HotkeyIdMask = 0x3FFF;
constexpr uint16_t NoHotkey = 0x3FFF;
constexpr uint16_t KeyUpHotkeyFlag = 0x4000;
// The Alt-Tab actions occupy the top identifiers and are performed inside the hook.
constexpr uint16_t HookActionAltTab = 16382;
constexpr uint16_t HookActionShiftAltTab = 16381;
constexpr uint16_t HookActionAltTabMenu = 16380;
constexpr uint16_t HookActionAltTabAndMenu = 16379;
constexpr uint16_t HookActionAltTabMenuDismiss = 16378;
constexpr bool IsHookAction(uint16_t id) { return id >= HookActionAltTabMenuDismiss && id <= HookActionAltTab; }

// Pass-through flags of a hotkey.
constexpr uint8_t PrefixNotSuppressed = 0x01;  // "~A & B"
constexpr uint8_t SomeVariantPasses = 0x02;
constexpr uint8_t SomeVariantSuppresses = 0x04;

struct HotkeyContext {
    Label* label = nullptr;  // null for the variants of an Alt-Tab action
    uint32_t run_again_time = 0;
    const char* criterion_title = "";
    const char* criterion_text = "";
    int expression_index = -1;
    HotkeyContext* next = nullptr;
    int32_t priority = 0;
    uint16_t variant_number = 0;
    HotkeyCriterionType criterion_type = CriterionNone;
    uint8_t running_threads = 0;
    uint8_t max_threads = 1;
    bool pass_through = false;
    bool buffer = false;
    bool run_again = false;
    bool enabled = true;
};

struct Hotkey {
    uint16_t id = 0;
    uint16_t hook_action = 0;
    const char* name = "";
    Sc sc = 0;
    Sc prefix_sc = 0;
    NeutralModifiers neutral_modifiers = 0;
    SidedModifiers sided_modifiers = 0;
    SidedModifiers consolidated_modifiers = 0;
    Vk vk = 0;
    Vk prefix_vk = 0;
    HotkeyType type = HotkeyRegistered;
    uint8_t pass_through_flags = 0;
    bool hook_mandatory = false;
    bool allow_extra_modifiers = false;
    bool key_up = false;
    bool vk_by_number = false;
    bool registered = false;
    bool parent_enabled = true;
    bool constructed = false;
    HotkeyContext* first_variant = nullptr;
    HotkeyContext* last_variant = nullptr;
};

extern Hotkey* g_hotkeys[MaxHotkeys];
// The count lives in g_script.hotkey_count (the resident rule reads it).
int HotkeyCount();

// What went wrong, numbered as the Hotkey command's ErrorLevel.
enum class HotkeyError : int {
    None = 0,
    LabelMissing = 1,
    InvalidKey = 2,
    BadPrefix = 3,
    AltTabModifiers = 4,
    NonexistentHotkey = 5,
    NonexistentVariant = 6,
    RegistrationFailed = 51,
    TooManyHotkeys = 98,
    OutOfMemory = 99,
};

// A failure's message, already formatted with the key text where it has one.
struct HotkeyFailure {
    HotkeyError error = HotkeyError::None;
    FormattedMessage message{};
};

// The directive settings a new variant takes (the loader passes those in force at its
// definition; the Hotkey command those in force at the end of loading).
struct VariantSettings {
    CurrentHotkeyCriterion criterion;
    int max_threads = 1;
    bool buffer = false;
    bool use_hook = false;
};

// Creates a hotkey with its first variant; null with `failure` filled in.
Hotkey* CreateHotkey(Label* label, uint16_t hook_action, const char* name, const VariantSettings& settings,
                     HotkeyFailure* failure);
// Appends a variant with the settings' criterion; null when out of memory.
HotkeyContext* CreateHotkeyContext(Hotkey& hotkey, Label* label, bool pass_through, const VariantSettings& settings);
// The hotkey `name` would be, if it exists; `pass_through` and `hook_mandatory` get what the
// text's "~" and "$" say.
Hotkey* LookupHotkeyByKeys(const char* name, bool* pass_through, bool* hook_mandatory);
HotkeyContext* LookupContextForCriterion(Hotkey& hotkey, const CurrentHotkeyCriterion& criterion);

// Creates the hotkeys and hotstrings the loader recorded, reporting "Duplicate hotkey." and
// the other definition errors as load errors. Fail when loading must stop.
[[nodiscard]] ResultCode CreateLoadedHotkeys();

// Decides every hotkey's implementation, registers and unregisters, and installs or removes
// the hooks. Runs after loading, after the Hotkey command changes something, on Suspend.
void ApplyHotkeyRegistrations();

// Whether a variant's label starts with a Suspend that exempts it from suspension.
bool IsExemptFromSuspend(const Label* label);
// Whether the variant may fire now: enabled, and (while suspended) exempt.
bool VariantMayFire(const HotkeyContext& variant);

// The variant to fire now, or null. `found_window` gets the window an IfWinActive/IfWinExist
// criterion matched (null otherwise).
HotkeyContext* ChooseFiringContext(Hotkey& hotkey, void** found_window);
// Whether a criterion holds now, with the window it found.
bool CriterionHolds(HotkeyCriterionType type, const char* title, const char* text, int expression_index,
                    void** found_window);

std::string ListHotkeysText();

// Forgets every hotkey (tests only: the records are otherwise kept until exit).
void ClearHotkeysForTesting();
// Forgets every hotkey and hotstring once their definitions have been checked: the native
// host, where none of them could ever fire, so that they do not keep a script resident.
void DiscardHotkeysThatCannotFire();

// --- What the platform provides ---

struct HotkeyPlatform {
    // RegisterHotKey on the main window; false when the system refuses.
    bool (*register_hotkey)(int id, NeutralModifiers modifiers, Vk vk) = nullptr;
    void (*unregister_hotkey)(int id) = nullptr;
    // Installs or removes the hooks: bit 1 keyboard, bit 2 mouse.
    void (*install_hooks)(int wanted) = nullptr;
    // The tables the hook reads are rebuilt from the records.
    void (*rebuild_hook_tables)() = nullptr;
    // The window criteria of #IfWin: a window matching `title`/`text`, active or existing.
    void* (*find_window)(const char* title, const char* text, bool active_only) = nullptr;
    // #If: evaluates the expression (on the main thread); true when it holds.
    bool (*evaluate_if_expression)(int expression_index, void** found_window) = nullptr;
    // Joystick polling timer (identifier 9, 10 ms).
    void (*start_joystick_polling)() = nullptr;
    // Posts WM_HOTKEY with the hotkey's ID to the main window: a buffered press runs again.
    void (*post_hotkey)(int id) = nullptr;
};
extern HotkeyPlatform g_hotkey_platform;

// What the hooks are asked for besides the hotkeys.
struct HookWants {
    bool input_in_progress = false;      // an Input command is collecting
    bool forced_lock_keys = false;       // SetCapsLockState AlwaysOn and the like
    bool block_mouse_move = false;       // BlockInput MouseMove
};
extern HookWants g_hook_wants;
// The hooks ApplyHotkeyRegistrations last asked for.
int WantedHooks();
// Marks which joysticks have hotkeys; polled by the message loop.
extern bool g_joystick_has_hotkeys[16];
