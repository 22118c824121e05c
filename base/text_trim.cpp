// Trimming argument texts.
#include "base/text_trim.h"

namespace tovalix {

namespace {

std::string trim_set(std::string_view text, std::string_view set) {
    const std::size_t begin = text.find_first_not_of(set);
    if (begin == std::string_view::npos) return std::string();
    const std::size_t end = text.find_last_not_of(set);
    return std::string(text.substr(begin, end - begin + 1));
}

}  // namespace

std::string trim_blanks(std::string_view text) { return trim_set(text, " \t"); }

std::string trim_whitespace(std::string_view text) { return trim_set(text, " \t\n\r"); }

int first_refused_control(std::string_view text) {
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0x7f) return c;
    }
    return -1;
}

}  // namespace tovalix
