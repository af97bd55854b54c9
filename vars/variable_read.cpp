// Reading variables: the value as text (computed, clipboard, environment fallback), the
// number cache on reading, and classifying a variable as a number.
#include <cstring>
#include <string>

#include "loader/directives.h"
#include "platform/platform.h"
#include "vars/variable.h"
#include "vars/variable_internal.h"

namespace {

// A caller measures first and copies second. The environment is looked up once for the
// pair, so that a failed lookup is not repeated and a value that changes in between cannot
// overrun the buffer measured for it.
const Variable* g_environment_reader = nullptr;
bool g_environment_found = false;
std::string g_environment_value;

size_t CopyOut(char* buffer, const char* text, size_t length) {
    if (buffer) {
        memcpy(buffer, text, length);
        buffer[length] = '\0';
    }
    return length;
}

}  // namespace

bool TakeClipboardReadFailure() {
    return g_clipboard_routines.take_read_failure && g_clipboard_routines.take_read_failure();
}

size_t Variable::GetText(char* buffer, UnsetWarning warning) {
    Variable& variable = *Target();
    switch (variable.kind) {
    case KindBuiltIn:
        if (variable.getter)
            return variable.getter(buffer, variable.name);
        return CopyOut(buffer, "", 0);
    case KindClipboard:
    case KindClipboardAll:
        if (g_clipboard_routines.get)
            return g_clipboard_routines.get(buffer, static_cast<VariableKind>(variable.kind));
        return CopyOut(buffer, "", 0);
    default: break;
    }

    if ((variable.attributes & AttributeTextOutOfDate) && variable.ProduceText() != Ok)
        return CopyOut(buffer, "", 0);
    if (variable.length || g_load_settings.no_env || (variable.attributes & AttributeObject)) {
        // Without the environment fallback an empty variable is still a read of an unset one.
        if (buffer && warning == UnsetWarning::Give && !variable.length)
            variable.WarnIfUnset();
        if (buffer) {
            // Binary data may hold zero bytes: copy by the length, never by the terminator.
            memcpy(buffer, variable.contents, variable.length);
            buffer[variable.length] = '\0';
        }
        return variable.length;
    }

    if (g_environment_reader != &variable) {
        g_environment_found = platform::TryGetEnvironmentVariable(variable.name, &g_environment_value);
        g_environment_reader = &variable;
    }
    bool found = g_environment_found;
    if (buffer)
        g_environment_reader = nullptr;  // the copy ends the pair
    if (found) {
        if (buffer)
            WarnEnvironmentValueUsed(variable);
        return CopyOut(buffer, g_environment_value.data(), g_environment_value.size());
    }
    if (buffer && warning == UnsetWarning::Give && (variable.attributes & AttributeNeverAssigned))
        WarnUnsetVariable(variable);
    return CopyOut(buffer, "", 0);
}

void Variable::WarnIfUnset() {
    Variable& variable = *Target();
    if (variable.kind == KindOrdinary && variable.length == 0 &&
        (variable.attributes & (AttributeNeverAssigned | AttributeObject | AttributeTextOutOfDate)) == AttributeNeverAssigned)
        WarnUnsetVariable(variable);
}

const char* Variable::Contents() {
    Variable& variable = *Target();
    if (variable.attributes & AttributeTextOutOfDate)
        (void)variable.ProduceText();
    return variable.contents;
}

void Variable::DisableCache() {
    Variable& variable = *Target();
    if (variable.attributes & AttributeTextOutOfDate)
        (void)variable.ProduceText();
    variable.attributes |= AttributeCacheDisabled;
    variable.attributes &= static_cast<uint8_t>(~(AttributeIntegerValid | AttributeDoubleValid | AttributeNotNumber));
}

NumberType Variable::Classify() {
    Variable& variable = *Target();
    if (variable.kind != KindOrdinary) {
        std::string text(variable.GetText(nullptr) + 1, '\0');
        variable.GetText(text.data());
        return IsNumber(text.c_str(), AllowNegative | AllowFraction);
    }
    if (variable.attributes & AttributeIntegerValid)
        return IntegerNumber;
    if (variable.attributes & AttributeDoubleValid)
        return FloatNumber;
    if (variable.attributes & AttributeNotNumber)
        return NotNumber;
    NumberType type = IsNumber(variable.contents, AllowNegative | AllowFraction);
    if (type == NotNumber && !(variable.attributes & AttributeCacheDisabled))
        variable.attributes |= AttributeNotNumber;
    return type;
}

void Variable::CacheNumber(int64_t integer) {
    Variable& variable = *Target();
    if (variable.kind != KindOrdinary || (variable.attributes & (AttributeCacheDisabled | AttributeObject)))
        return;
    variable.value.integer = integer;
    variable.attributes |= AttributeIntegerValid;
}

void Variable::CacheNumber(double number) {
    Variable& variable = *Target();
    if (variable.kind != KindOrdinary || (variable.attributes & (AttributeCacheDisabled | AttributeObject)))
        return;
    variable.value.number = number;
    variable.attributes |= AttributeDoubleValid;
}
