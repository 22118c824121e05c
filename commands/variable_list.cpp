// The variable-list reader and the splitting of expression lists.
#include "commands/variable_list.h"

#include "base/error.h"

namespace tovalix::core {

namespace {

bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool is_name_start(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool is_name_char(char c) {
    return is_name_start(c) || (c >= '0' && c <= '9');
}

bool is_open(char c) {
    return c == '[' || c == '(' || c == '{';
}

bool is_close(char c) {
    return c == ']' || c == ')' || c == '}';
}

// True when the bracket at `open` closes at `last`, so the pair encloses the
// whole list ("[f, g]" but not "[a]*[b]").
bool encloses_whole_text(const std::string& text, std::size_t open, std::size_t last) {
    int depth = 0;
    for (std::size_t i = open; i <= last; ++i) {
        if (is_open(text[i])) ++depth;
        if (is_close(text[i])) {
            --depth;
            if (depth == 0) return i == last;
        }
    }
    return false;
}

// [begin, end] of the text without surrounding blanks and without one pair of
// brackets or braces around the whole of it; begin > end for an empty list.
std::pair<std::size_t, std::size_t> list_body(const std::string& text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && is_blank(text[begin])) ++begin;
    while (end > begin && is_blank(text[end - 1])) --end;
    if (end - begin >= 2) {
        const char open = text[begin];
        const char close = text[end - 1];
        if (((open == '[' && close == ']') || (open == '{' && close == '}')) &&
            encloses_whole_text(text, begin, end - 1)) {
            ++begin;
            --end;
        }
    }
    return {begin, end};
}

}  // namespace

bool is_variable_name(const std::string& text) {
    if (text.empty() || !is_name_start(text[0])) return false;
    for (char c : text)
        if (!is_name_char(c)) return false;
    return true;
}

std::vector<std::string> read_variable_list(const std::string& text) {
    const auto [begin, end] = list_body(text);
    std::vector<std::string> names;
    std::string current;
    const auto finish = [&] {
        if (current.empty()) return;
        if (!is_variable_name(current))
            throw Error(ErrorCode::kInvalidArgument, "'" + current + "' is not a variable name");
        names.push_back(std::move(current));
        current.clear();
    };
    for (std::size_t i = begin; i < end; ++i) {
        const char c = text[i];
        if (is_blank(c) || c == ',' || c == ';') {
            finish();
        } else {
            current += c;
        }
    }
    finish();
    return names;
}

std::string read_variable(const std::string& text) {
    std::vector<std::string> names = read_variable_list(text);
    if (names.empty()) throw Error(ErrorCode::kInvalidArgument, "no variable given");
    if (names.size() > 1) throw Error(ErrorCode::kInvalidArgument, "'" + text + "' is more than one variable");
    return std::move(names.front());
}

std::vector<std::string> split_component_list(const std::string& text) {
    // A list written as a host vector, "[f, g]" (the text the host's
    // concatenation builds), or a cell, "{f, g}", loses its enclosing pair;
    // separators inside parentheses, brackets or braces belong to their
    // component (f(x, y) stays whole).
    const auto [begin, end] = list_body(text);
    std::vector<std::string> pieces;
    std::string current;
    int depth = 0;
    for (std::size_t i = begin; i < end; ++i) {
        const char c = text[i];
        if (is_open(c)) ++depth;
        if (is_close(c) && depth > 0) --depth;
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
