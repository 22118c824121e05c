// Splitting variable lists and component lists at their separators.
#include "host/variable_list.h"

namespace tovalix::host {

namespace {

// Each character found in separators ends a piece, and empty pieces are dropped: "x, y;;z" with "
// ,;" gives {"x", "y", "z"}.
std::vector<std::string> split_at(const char* text, std::size_t length, const char* separators) {
    std::vector<std::string> pieces;
    std::string current;
    for (std::size_t i = 0; i < length; ++i) {
        const char c = text[i];
        bool is_separator = false;
        for (const char* s = separators; *s != '\0'; ++s)
            if (c == *s) is_separator = true;
        if (!is_separator) {
            current += c;
            continue;
        }
        if (!current.empty()) pieces.push_back(std::move(current));
        current.clear();
    }
    if (!current.empty()) pieces.push_back(std::move(current));
    return pieces;
}

}  // namespace

// A null text gives an empty list; otherwise exactly length characters are read, without stopping
// at a NUL.
std::vector<std::string> split_variable_list(const char* text, std::size_t length) {
    if (text == nullptr) return {};
    return split_at(text, length, " ,;");
}

std::vector<std::string> split_variable_list(const std::string& text) {
    return split_variable_list(text.data(), text.size());
}

// Only commas and semicolons split components, so spaces stay inside them: "x + 1, y" gives {"x +
// 1", " y"}.
std::vector<std::string> split_component_list(const std::string& text) {
    return split_at(text.data(), text.size(), ",;");
}

}  // namespace tovalix::host
