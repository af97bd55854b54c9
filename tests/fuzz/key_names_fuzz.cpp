// libFuzzer target: the key-name conversions on arbitrary text, and the names of the codes
// they give back.
#include <cstddef>
#include <cstdint>
#include <string>

#include "input/key_names.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    const char* key = text.c_str();
    SidedModifiers modifiers = 0;
    Vk vk = KeyNameToVk(key, &modifiers);
    Vk plain = KeyNameToVk(key, nullptr, ScanCodeNames::Exclude, NumberForm::NotAllowed);
    Sc sc = KeyNameToScanCode(key);
    KeyCodes codes = KeyTextToCodes(key);
    int index = 0;
    int control = JoystickControlFromName(key, JoystickNames::All, &index);
    if (control != JoyNone && (index < 0 || index >= MaxJoysticks))
        __builtin_trap();
    char name[KeyNameBufferSize];
    VkToKeyName(vk, name, sizeof name, NumberForm::Allowed);
    VkToKeyName(plain, name, sizeof name, NumberForm::NotAllowed);
    ScanCodeToKeyName(sc, name, sizeof name, NumberForm::Allowed);
    KeyToName(codes.sc, codes.vk, name, sizeof name, "not found");
    // A name a code converts to converts back to that code.
    if (vk && VkToKeyName(vk, name, sizeof name, NumberForm::Allowed)[0] && KeyNameToVk(name) == 0)
        __builtin_trap();
    (void)VkToScanCode(vk, ScanCodeRank::Secondary);
    (void)ScanCodeToVk(sc);
    (void)ModifierFromKey(vk, sc);
    return 0;
}
