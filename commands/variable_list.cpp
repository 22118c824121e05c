// Splitting variable lists and component lists at their separators.
#include "commands/variable_list.h"

namespace tovalix::core {

namespace {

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

std::vector<std::string> split_variable_list(const char* text, std::size_t length) {
    if (text == nullptr) return {};
    return split_at(text, length, " ,;");
}

std::vector<std::string> split_variable_list(const std::string& text) {
    return split_variable_list(text.data(), text.size());
}

namespace {

// True when the bracket at `open` closes at the last character of the text,
// so the pair encloses the whole list ("[f, g]" but not "[a]*[b]").
bool encloses_whole_text(const std::string& text, std::size_t open, std::size_t last) {
    int depth = 0;
    for (std::size_t i = open; i <= last; ++i) {
        const char c = text[i];
        if (c == '[' || c == '(') ++depth;
        if (c == ']' || c == ')') {
            --depth;
            if (depth == 0) return i == last;
        }
    }
    return false;
}

}  // namespace

std::vector<std::string> split_component_list(const std::string& text) {
    // A list written as a host vector, "[f, g]" (the text the host's
    // concatenation builds), loses its enclosing brackets; separators inside
    // parentheses or brackets belong to their component (f(x, y) stays whole).
    std::size_t begin = text.find_first_not_of(" \t");
    std::size_t end = text.find_last_not_of(" \t");
    if (begin == std::string::npos) return {};
    if (text[begin] == '[' && text[end] == ']' && encloses_whole_text(text, begin, end)) {
        ++begin;
        --end;
    }
    std::vector<std::string> pieces;
    std::string current;
    int depth = 0;
    for (std::size_t i = begin; i <= end && i < text.size(); ++i) {
        const char c = text[i];
        if (c == '(' || c == '[') ++depth;
        if ((c == ')' || c == ']') && depth > 0) --depth;
        if (depth == 0 && (c == ',' || c == ';')) {
            if (!current.empty()) pieces.push_back(std::move(current));
            current.clear();
            continue;
        }
        current += c;
    }
    if (!current.empty()) pieces.push_back(std::move(current));
    return pieces;
}

}  // namespace tovalix::core
