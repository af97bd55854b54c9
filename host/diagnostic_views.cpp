// The builders of the diagnostic views' texts.
#include "host/diagnostic_views.h"

namespace {

constexpr int BuilderCount = static_cast<int>(DiagnosticView::KeyHistory) + 1;
ViewTextBuilder g_builders[BuilderCount] = {};

// The text box of the views holds no more than this.
constexpr size_t MaxViewText = 65535;

}  // namespace

void SetViewTextBuilder(DiagnosticView view, ViewTextBuilder builder) {
    int index = static_cast<int>(view);
    if (index > 0 && index < BuilderCount)
        g_builders[index] = builder;
}

std::string BuildViewText(DiagnosticView view) {
    int index = static_cast<int>(view);
    if (index <= 0 || index >= BuilderCount || !g_builders[index])
        return std::string();
    std::string text = g_builders[index]();
    if (text.size() > MaxViewText)
        text.resize(MaxViewText);
    return text;
}
