// What the file commands share: how they report an outcome, the system error codes they set
// themselves, the path limit, and the message breaks of long per-file loops.
#pragma once

#include <cstdint>
#include <string>

#include "exec/error_level.h"
#include "exec/result_code.h"

// Paths are held within the system's traditional limit.
constexpr size_t MaxPath = 260;

constexpr uint32_t ErrorFileNotFound = 2;
constexpr uint32_t ErrorInvalidParameter = 87;
constexpr uint32_t ErrorBufferOverflow = 111;
constexpr uint32_t ErrorAlreadyExists = 183;

// ErrorLevel 0 with A_LastError `error` (0 unless the command says otherwise).
inline ResultCode Succeeded(uint32_t error = 0) { return SetErrorLevelAndLastError(Outcome::Success, error); }
// ErrorLevel 1 with A_LastError `error`; raised instead inside Try.
inline ResultCode Failed(uint32_t error) { return SetErrorLevelAndLastError(Outcome::Failure, error); }

bool HasWildcards(const char* path);

// Inside a loop over many files: once more than the thread's message-check interval has passed
// since `last_check`, a waiting message makes the message loop run once, so the program stays
// responsive.
void AllowMessageBreak(uint32_t& last_check);

// FileCreateDir's steps: the folder and every missing parent. An existing folder succeeds with
// *error ErrorAlreadyExists; an existing file fails with it.
[[nodiscard]] bool TryCreateFolderWithParents(const std::string& path, uint32_t* error);
