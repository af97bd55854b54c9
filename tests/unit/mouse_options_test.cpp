// The mouse commands' words: button names, Click's options and numeric coordinates.
#include <gtest/gtest.h>

#include "input/mouse_options.h"

namespace {

TEST(MouseOptions, ButtonWords) {
    const struct {
        const char* word;
        WheelWords wheel;
        MouseButton button;
    } cases[] = {
        {"", WheelWords::Allowed, MouseButton::Left},        {"left", WheelWords::Allowed, MouseButton::Left},
        {"L", WheelWords::Allowed, MouseButton::Left},       {"RIGHT", WheelWords::Allowed, MouseButton::Right},
        {"r", WheelWords::Allowed, MouseButton::Right},      {"Middle", WheelWords::Allowed, MouseButton::Middle},
        {"m", WheelWords::Allowed, MouseButton::Middle},     {"x1", WheelWords::Allowed, MouseButton::X1},
        {"X2", WheelWords::Allowed, MouseButton::X2},        {"WheelUp", WheelWords::Allowed, MouseButton::WheelUp},
        {"wu", WheelWords::Allowed, MouseButton::WheelUp},   {"WD", WheelWords::Allowed, MouseButton::WheelDown},
        {"WheelLeft", WheelWords::Allowed, MouseButton::WheelLeft},
        {"wr", WheelWords::Allowed, MouseButton::WheelRight},
        {"WheelUp", WheelWords::NotAllowed, MouseButton::None}, {"Lefty", WheelWords::Allowed, MouseButton::None},
        {"X3", WheelWords::Allowed, MouseButton::None},
    };
    for (const auto& row : cases)
        EXPECT_EQ(MouseButtonFromWord(row.word, row.wheel), row.button) << row.word;
}

TEST(MouseOptions, ClickOptions) {
    constexpr int32_t U = CoordinateUnspecified;
    const struct {
        const char* options;
        MouseButton button;
        int32_t x, y;
        int64_t count;
        KeyEventType event;
        bool relative;
    } cases[] = {
        {"", MouseButton::LogicalLeft, U, U, 1, KeyEventType::DownAndUp, false},
        {"100 200", MouseButton::LogicalLeft, 100, 200, 1, KeyEventType::DownAndUp, false},
        {"2", MouseButton::LogicalLeft, U, U, 2, KeyEventType::DownAndUp, false},
        {"100, 200, 0", MouseButton::LogicalLeft, 100, 200, 0, KeyEventType::DownAndUp, false},
        {"Right 5 -6", MouseButton::LogicalRight, 5, -6, 1, KeyEventType::DownAndUp, false},
        {"R", MouseButton::LogicalRight, U, U, 1, KeyEventType::DownAndUp, false},
        {"10 10 Rel", MouseButton::LogicalLeft, 10, 10, 1, KeyEventType::DownAndUp, true},
        {"Down", MouseButton::LogicalLeft, U, U, 1, KeyEventType::Down, false},
        {"M U", MouseButton::Middle, U, U, 1, KeyEventType::Up, false},
        {"WheelDown 3", MouseButton::WheelDown, U, U, 3, KeyEventType::DownAndUp, false},
        {"X2 0x10 0x20", MouseButton::X2, 16, 32, 1, KeyEventType::DownAndUp, false},
        {"1 2 3 4", MouseButton::LogicalLeft, 1, 2, 3, KeyEventType::DownAndUp, false},
    };
    for (const auto& row : cases) {
        ClickOptions options = ParseClickOptions(row.options);
        EXPECT_EQ(options.button, row.button) << row.options;
        EXPECT_EQ(options.x, row.x) << row.options;
        EXPECT_EQ(options.y, row.y) << row.options;
        EXPECT_EQ(options.count, row.count) << row.options;
        EXPECT_EQ(options.event, row.event) << row.options;
        EXPECT_EQ(options.relative, row.relative) << row.options;
    }
}

TEST(MouseOptions, Coordinates) {
    EXPECT_EQ(CoordinateFromText(""), CoordinateUnspecified);
    EXPECT_EQ(CoordinateFromText("  "), CoordinateUnspecified);
    EXPECT_EQ(CoordinateFromText("12"), 12);
    EXPECT_EQ(CoordinateFromText("-7"), -7);
    EXPECT_EQ(CoordinateFromText("0x1F"), 31);
    // The unspecified value itself cannot be given.
    EXPECT_NE(CoordinateFromText("-2147483648"), CoordinateUnspecified);
}

}  // namespace
