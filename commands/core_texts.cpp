// The textual substitution that stands in for subs when it fails. The
// computations of the commands live in the other *_texts.cpp files of this
// folder (calculus_texts.cpp, transform_texts.cpp, simplify_texts.cpp, ...).
#include "commands/core_texts.h"

#include <cctype>

#include "base/error.h"

namespace tovalix::core {

namespace {

bool is_word_char(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

}  // namespace

std::string substitute_text(const std::string& e, const std::string& var, const std::string& value) {
    // An empty name would match everywhere without advancing: nothing to replace.
    if (var.empty()) return e;
    std::string out;
    out.reserve(e.size());
    std::size_t i = 0;
    while (i < e.size()) {
        if (e.compare(i, var.size(), var) == 0 && (i == 0 || !is_word_char(e[i - 1])) &&
            (i + var.size() >= e.size() || !is_word_char(e[i + var.size()]))) {
            out += '(';
            out += value;
            out += ')';
            i += var.size();
        } else {
            out += e[i];
            ++i;
        }
    }
    return out;
}

}  // namespace tovalix::core
