// Letter-case correction of the executable's path, so A_ScriptFullPath reads as stored.
#include "host/path_case_win.h"

#include <windows.h>

#include "loader/ascii_text.h"

std::string CorrectPathCase(const std::string& path) {
    if (path.size() < 3 || path.size() > MAX_PATH)
        return path;

    std::string corrected = path;
    size_t prefix_end;
    if (corrected[0] == '\\' && corrected[1] == '\\') {
        // \\server\share\ stays as written: shares cannot be looked up component by component.
        size_t server_end = corrected.find('\\', 2);
        size_t share_end = server_end == std::string::npos ? server_end : corrected.find('\\', server_end + 1);
        if (share_end == std::string::npos)
            return path;
        prefix_end = share_end + 1;
    } else {
        size_t colon = corrected.find(':');
        if (colon == std::string::npos)
            return path;
        if (colon == 1)
            corrected[0] = AsciiUpper(corrected[0]);
        prefix_end = colon + 2;  // the ":" and the backslash after it
        if (prefix_end > corrected.size())
            return path;
    }

    size_t component_start = prefix_end;
    while (component_start < corrected.size()) {
        size_t component_end = corrected.find('\\', component_start);
        if (component_end == std::string::npos)
            component_end = corrected.size();
        std::string up_to_component = corrected.substr(0, component_end);
        WIN32_FIND_DATAA found;
        HANDLE search = FindFirstFileA(up_to_component.c_str(), &found);
        if (search == INVALID_HANDLE_VALUE)
            return path;
        FindClose(search);
        // The reported name may differ in length too: a short 8.3 component comes back long.
        size_t found_length = strlen(found.cFileName);
        corrected.replace(component_start, component_end - component_start, found.cFileName);
        component_start += found_length + 1;
    }
    return corrected;
}
