// Matrix literals as text: the rows of entry texts of [a, b; c, d], [[a, b], [c, d]] or a lone entry.
#include "matrix/matrix_literal.h"

#include "base/error.h"

namespace tovalix {

namespace {

bool bracketed(const std::string& s) { return s.size() > 1 && s.front() == '[' && s.back() == ']'; }

// The pieces of one row text cut at top-level commas, trimmed, empty ones dropped.
void append_row(std::vector<std::vector<std::string>>& rows, std::string_view row) {
    std::vector<std::string> entries;
    for (const std::string& piece : split_top_level(row, ',')) {
        std::string entry = trim_whitespace(piece);
        if (!entry.empty()) entries.push_back(std::move(entry));
    }
    if (!entries.empty()) rows.push_back(std::move(entries));
}

}  // namespace

std::vector<std::string> split_top_level(std::string_view text, char sep) {
    std::vector<std::string> pieces;
    std::size_t depth = 0, start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '(' || c == '[') {
            ++depth;
        } else if (c == ')' || c == ']') {
            if (depth > 0) --depth;
        } else if (c == sep && depth == 0) {
            pieces.emplace_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    pieces.emplace_back(text.substr(start));
    return pieces;
}

std::vector<std::vector<std::string>> parse_matrix_text(std::string_view text) {
    const std::string s = trim_whitespace(text);
    std::vector<std::vector<std::string>> rows;
    if (!bracketed(s)) {
        append_row(rows, s);
        // A lone entry: a top-level comma would make it a row, which is no 1 x 1 matrix.
        if (rows.size() == 1 && rows.front().size() > 1)
            throw Error(ErrorCode::kParseError, "a matrix needs its brackets: [" + s + "]");
    } else {
        const std::string inner = trim_whitespace(std::string_view(s).substr(1, s.size() - 2));
        if (!inner.empty() && inner.front() == '[') {
            for (const std::string& piece : split_top_level(inner, ',')) {
                std::string r = trim_whitespace(piece);
                if (bracketed(r)) r = r.substr(1, r.size() - 2);
                append_row(rows, r);
            }
        } else {
            for (const std::string& piece : split_top_level(inner, ';')) append_row(rows, piece);
        }
    }
    if (rows.empty()) throw Error(ErrorCode::kParseError, "empty matrix");
    for (std::size_t i = 1; i < rows.size(); ++i) {
        if (rows[i].size() != rows[0].size())
            throw Error(ErrorCode::kParseError, "rows of unequal length (" + std::to_string(rows[0].size()) +
                                                    " entries in row 1, " + std::to_string(rows[i].size()) +
                                                    " in row " + std::to_string(i + 1) + ")");
    }
    return rows;
}

}  // namespace tovalix
