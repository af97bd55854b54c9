// Transform, Sort and FormatTime: the text commands with small languages of their own.
#pragma once

#include <string>

#include "exec/result_code.h"

struct Line;
struct Variable;

[[nodiscard]] ResultCode RunTransform(Line& line);
[[nodiscard]] ResultCode RunSort(Line& line);
[[nodiscard]] ResultCode RunFormatTime(Line& line);

// Transform's Unicode sub-command, which needs the system clipboard: with the clipboard as
// `output`, UTF-8 `value` goes onto it as Unicode text; otherwise `output` receives the
// clipboard's Unicode text as UTF-8, or is made empty.
[[nodiscard]] ResultCode TransformUnicode(Variable& output, const char* value);

// Transform's HTML sub-command: the text with HTML's special characters and the bytes from
// 0x80 up written as entities.
std::string EscapeHtml(const char* text);
