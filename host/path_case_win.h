// Correcting the letter case of a path to what the file system stores.
#pragma once

#include <string>

// Each component after the drive (or after \\server\share\) is replaced by the name the file
// system reports for it. The path is returned as it was when any lookup fails or when it is
// shorter than 3 or longer than 260 characters.
std::string CorrectPathCase(const std::string& path);
