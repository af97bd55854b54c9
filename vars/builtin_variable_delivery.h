// The getter protocol's two halves: measuring (no buffer) and copying (a buffer big enough
// for what was measured).
#pragma once

#include <cstddef>
#include <cstring>
#include <string>

inline size_t DeliverText(char* buffer, const char* text, size_t length) {
    if (buffer) {
        memcpy(buffer, text, length);
        buffer[length] = '\0';
    }
    return length;
}
inline size_t DeliverText(char* buffer, const std::string& text) { return DeliverText(buffer, text.data(), text.size()); }
inline size_t DeliverText(char* buffer, const char* text) { return DeliverText(buffer, text, strlen(text)); }

// For values that may change between the measuring and the copying (clocks): the measure is
// at least `bound`, so the copy never outgrows it.
inline size_t DeliverChanging(char* buffer, const std::string& text, size_t bound) {
    if (!buffer)
        return text.size() > bound ? text.size() : bound;
    return DeliverText(buffer, text);
}
