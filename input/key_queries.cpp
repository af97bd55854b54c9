// GetKeyName, GetKeyVK and GetKeySC, and the key functions' rows of the built-in function table;
// the joystick answers and the wait loop that both platforms' GetKeyState and KeyWait share.
#include "input/key_queries.h"

#include <cstring>
#include <string>

#include "exec/argument_expansion.h"
#include "exec/error_level.h"
#include "exec/eval_value.h"
#include "host/message_pump.h"
#include "input/joystick_keys.h"
#include "input/key_names.h"
#include "lib/string_values.h"
#include "loader/ascii_text.h"
#include "platform/platform.h"
#include "vars/variable.h"

void GetKeyFunction(EvalToken& result, EvalToken* parameters[], int) {
    char which = result.function_name ? AsciiUpper(result.function_name[6]) : 'N';
    char buffer[NumberBufferSize];
    KeyCodes codes = KeyTextToCodes(TokenToText(*parameters[0], buffer));
    if (which == 'V') {
        result = IntegerToken(codes.vk);
    } else if (which == 'S') {
        result = IntegerToken(codes.sc);
    } else {
        char name[KeyNameBufferSize];
        KeyToName(codes.sc, codes.vk, name, sizeof name, "");
        ReturnCopiedText(result, name, strlen(name));
    }
}

void ReturnJoystickState(EvalToken& result, const JoystickKey& key) {
    std::string reading = ReadJoystickKey(key);
    if (key.IsButton() && !reading.empty())
        result = IntegerToken(reading == "1" ? 1 : 0);
    else
        ReturnCopiedText(result, reading.c_str(), reading.size());
}

ResultCode AssignJoystickState(Line&, const JoystickKey& key) {
    Variable* output = g_arg_variable[0];
    if (!output)
        return Ok;
    std::string reading = ReadJoystickKey(key);
    if (key.IsButton() && !reading.empty())
        return output->Assign(reading == "1" ? "D" : "U");
    return output->Assign(reading.c_str());
}

KeyWaitOptions ParseKeyWaitOptions(const char* options) {
    KeyWaitOptions parsed;
    for (const char* p = options ? options : ""; *p; ++p) {
        switch (AsciiUpper(*p)) {
        case 'D': parsed.wait_for_down = true; break;
        case 'L': parsed.logical = true; break;
        case 'T': parsed.timeout_seconds = TextToFloat(p + 1); break;
        default: break;
        }
    }
    return parsed;
}

namespace {

constexpr int KeyWaitIntervalMilliseconds = 10;

bool JoystickButtonDown(const void* target, bool) {
    return ReadJoystickKey(*static_cast<const JoystickKey*>(target)) == "1";
}

}  // namespace

ResultCode WaitForKeyState(const KeyWaitOptions& options, bool (*is_down)(const void* target, bool logical),
                           const void* target) {
    uint32_t start = platform::TickCount();
    for (;;) {
        if (is_down(target, options.logical) == options.wait_for_down)
            return SetErrorLevel(Outcome::Success);
        if (options.timeout_seconds >= 0 &&
            platform::TickCount() - start >= static_cast<uint32_t>(options.timeout_seconds * 1000))
            return SetErrorLevel(Outcome::Failure);
        PumpMessages(KeyWaitIntervalMilliseconds, PumpMode::ReturnAfterMessages);
    }
}

ResultCode KeyWaitForJoystick(const char* key_text, const KeyWaitOptions& options) {
    JoystickKey key = JoystickKeyFromText(key_text);
    if (!key.IsButton())
        return SetErrorLevel(Outcome::Failure);
    // A joystick that cannot be read has its buttons up.
    return WaitForKeyState(options, JoystickButtonDown, &key);
}

namespace {

constexpr BuiltInFunctionRow KeyFunctionRows[] = {
    {"GetKeyState", 1, 2, GetKeyStateFunction},
    {"GetKeyName", 1, 1, GetKeyFunction},
    {"GetKeyVK", 1, 1, GetKeyFunction},
    {"GetKeySC", 1, 1, GetKeyFunction},
};

}  // namespace

const BuiltInFunctionTable KeyFunctionTable = KeyFunctionRows;
