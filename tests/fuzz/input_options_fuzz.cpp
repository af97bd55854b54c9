// libFuzzer target: the Input command's option, end-key and match-list parsers, and a session
// fed with keys and characters. The input is four texts separated by newlines: the options,
// the end keys, the match list, then what is typed (each byte a key press and its character).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "input/input_options.h"

namespace {

std::string_view NextField(std::string_view& rest) {
    size_t end = rest.find('\n');
    std::string_view field = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    return field;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    std::string_view options = NextField(rest);
    std::string_view end_keys = NextField(rest);
    std::string_view match_list = NextField(rest);
    static auto session = std::make_unique<InputSession>();
    session->options = ParseInputOptions(options);
    session->end_keys = ParseEndKeys(end_keys, nullptr);
    session->match_list = ParseMatchList(match_list);
    session->length = 0;
    session->text[0] = '\0';
    session->status = InputStatus::InProgress;
    for (size_t i = 0; i < rest.size(); ++i) {
        char c = rest[i];
        Vk vk = static_cast<Vk>(c);
        InputKeyDown(*session, vk, static_cast<Sc>(static_cast<unsigned char>(c) * 2), static_cast<SidedModifiers>(i));
        InputCharacters(*session, &c, 1);
        if (session->status != InputStatus::InProgress)
            session->status = InputStatus::InProgress;  // keep collecting: the buffer's limits get tested
    }
    return 0;
}
