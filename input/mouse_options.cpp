// Button words and Click options.
#include "input/mouse_options.h"

#include <string>

#include "exec/eval_value.h"
#include "loader/ascii_text.h"

namespace {

// Ignores ASCII case and demands that both texts end together, so "Wheel" does not match
// "WheelUp".
bool Is(std::string_view word, const char* name) {
    size_t i = 0;
    for (; i < word.size() && name[i]; ++i)
        if (AsciiLower(word[i]) != AsciiLower(name[i]))
            return false;
    return i == word.size() && !name[i];
}

bool IsNumberWord(std::string_view word) {
    // Reads word[0] unchecked, so the word must not be empty. One digit after an optional sign is
    // enough: "-5" and "2x" count as numbers, a lone "-" does not.
    size_t i = word[0] == '-' || word[0] == '+' ? 1 : 0;
    return i < word.size() && word[i] >= '0' && word[i] <= '9';
}

}  // namespace

MouseButton MouseButtonFromWord(std::string_view word, WheelWords wheel) {
    // An empty word means the left button, while an unknown one gives None and leaves the fallback
    // to the caller.
    if (word.empty() || Is(word, "Left") || Is(word, "L"))
        return MouseButton::Left;
    if (Is(word, "Right") || Is(word, "R"))
        return MouseButton::Right;
    if (Is(word, "Middle") || Is(word, "M"))
        return MouseButton::Middle;
    if (Is(word, "X1"))
        return MouseButton::X1;
    if (Is(word, "X2"))
        return MouseButton::X2;
    if (wheel == WheelWords::Allowed) {
        if (Is(word, "WheelUp") || Is(word, "WU"))
            return MouseButton::WheelUp;
        if (Is(word, "WheelDown") || Is(word, "WD"))
            return MouseButton::WheelDown;
        if (Is(word, "WheelLeft") || Is(word, "WL"))
            return MouseButton::WheelLeft;
        if (Is(word, "WheelRight") || Is(word, "WR"))
            return MouseButton::WheelRight;
    }
    return MouseButton::None;
}

ClickOptions ParseClickOptions(std::string_view options) {
    ClickOptions result;
    int64_t numbers[3];
    int number_count = 0;
    size_t position = 0;
    while (position < options.size()) {
        char c = options[position];
        if (c == ' ' || c == '\t' || c == ',') {
            ++position;
            continue;
        }
        size_t end = position;
        while (end < options.size() && options[end] != ' ' && options[end] != '\t' && options[end] != ',')
            ++end;
        std::string_view word = options.substr(position, end - position);
        position = end;
        if (IsNumberWord(word)) {
            // Numbers after the third are skipped. The meaning of the others depends on how many
            // there are, so they are interpreted only after the loop.
            if (number_count < 3)
                numbers[number_count++] = TextToInteger(std::string(word).c_str());
            continue;
        }
        // Button words are tried before the option letters, so "R" alone is the right button while
        // "Rel" sets relative. Left and Right become logical buttons here, which follow the
        // system's button swap. Words that fit nothing are ignored.
        MouseButton button = MouseButtonFromWord(word, WheelWords::Allowed);
        if (button == MouseButton::Left)
            result.button = MouseButton::LogicalLeft;
        else if (button == MouseButton::Right)
            result.button = MouseButton::LogicalRight;
        else if (button != MouseButton::None)
            result.button = button;
        else if (AsciiLower(word[0]) == 'd')
            result.event = KeyEventType::Down;
        else if (AsciiLower(word[0]) == 'u')
            result.event = KeyEventType::Up;
        else if (AsciiLower(word[0]) == 'r')
            result.relative = true;
    }
    // The lower limit is INT32_MIN + 1, as in CoordinateFromText, so no typed number yields
    // INT32_MIN itself.
    auto clamp = [](int64_t value) {
        return static_cast<int32_t>(value < INT32_MIN + 1 ? INT32_MIN + 1 : value > INT32_MAX ? INT32_MAX : value);
    };
    // "2" is a count, "100 200" a position, and "100 200 2" both; words may stand between the
    // numbers without changing this.
    if (number_count == 1) {
        result.count = numbers[0];
    } else if (number_count >= 2) {
        result.x = clamp(numbers[0]);
        result.y = clamp(numbers[1]);
        if (number_count == 3)
            result.count = numbers[2];
    }
    return result;
}

int32_t CoordinateFromText(const char* text) {
    while (*text == ' ' || *text == '\t')
        ++text;
    // Blank text is told apart from "0" here, before conversion, so an omitted coordinate never
    // turns into position 0.
    if (!*text)
        return CoordinateUnspecified;
    int64_t value = TextToInteger(text);
    if (value <= INT32_MIN)
        return INT32_MIN + 1;
    return value > INT32_MAX ? INT32_MAX : static_cast<int32_t>(value);
}
