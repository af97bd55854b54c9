// The whole-file conversion FileRead uses, shared with its tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Converts a whole file's bytes into the ANSI code page: a UTF-8 or UTF-16 byte-order mark
// decides the encoding, else `code_page` does (0: the ANSI code page, whose bytes are taken as
// they are). A character without an ANSI equivalent becomes '?'. False when the conversion
// failed.
[[nodiscard]] bool TryConvertToAnsi(const char* bytes, size_t size, uint32_t code_page, std::string* text);
