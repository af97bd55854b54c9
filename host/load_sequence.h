// Loading the carried script: from the resource text to a linked list of lines ready to run.
#pragma once

// Reads, parses and links the script. False after a load error has been reported.
[[nodiscard]] bool LoadScript();
