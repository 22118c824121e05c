// Matrix Market coordinate files: exact writer with an atomic file write, and a checked reader.
#include "matrix/matrix_market.h"

#include <fstream>
#include <sstream>
#include <vector>

#include "base/atomic_file.h"
#include "base/deadline.h"
#include "base/error.h"

namespace tovalix {

// Builds the whole file text in memory. The banner always says real general, so no entry is
// mirrored when the text is read back, and each stored entry gets its own line.
std::string format_matrix_market(const SparseMatrix& m, const std::string& comment) {
    std::string out = "%%MatrixMarket matrix coordinate real general\n";
    // Every line of the comment is a comment line: a line break in it must not start a data line.
    if (!comment.empty()) {
        // The comment is cut at every line feed, and a trailing one still yields a last, empty "%
        // " line. For example, "a\nb\n" gives "% a", "% b" and "% ": start runs 0, 2, 4, and the
        // third find returns npos.
        std::size_t start = 0;
        for (;;) {
            const std::size_t nl = comment.find('\n', start);
            std::string line = comment.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
            // A CRLF comment thus becomes plain LF lines, with no stray carriage return inside a
            // comment line.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            out += "% ";
            out += line;
            out += '\n';
            if (nl == std::string::npos) break;
            start = nl + 1;
        }
    }
    // The announced entry count is nnz, so the row loop below is expected to write exactly that
    // many entry lines, since the reader stops after that count.
    out += std::to_string(m.rows()) + ' ' + std::to_string(m.cols()) + ' ';
    out += std::to_string(m.nnz()) + '\n';
    for (std::size_t i = 0; i < m.rows(); ++i)
        for (const auto& [j, v] : m.row(i)) {
            // Indices are shifted to 1-based; a stored entry at row 0, column 2 is written "1 3
            // value".
            out += std::to_string(i + 1);
            out += ' ';
            out += std::to_string(j + 1);
            out += ' ';
            out += v.to_string();
            out += '\n';
        }
    return out;
}

namespace {

[[noreturn]] void write_failure(const std::string& path, const std::string& reason) {
    throw Error(ErrorCode::kInvalidArgument, "cannot write Matrix Market file: " + path + " (" + reason + ")");
}

}  // namespace

// An empty path is refused before any text is formatted.
void write_matrix_market(const SparseMatrix& m, const std::string& path, const std::string& comment) {
    if (path.empty()) write_failure(path, "empty path");
    const std::string text = format_matrix_market(m, comment);
    // replace_file reports failure as a reason text, empty on success; that text goes inside the
    // parentheses of the error message.
    const std::string failure = replace_file(path, text, 0644);
    if (!failure.empty()) write_failure(path, failure);
}

namespace {

[[noreturn]] void syntax(const std::string& message) { throw Error(ErrorCode::kParseError, message); }

[[noreturn]] void line_error(std::size_t line, const std::string& message) {
    syntax("Matrix Market line " + std::to_string(line) + ": " + message);
}

// Reads one line without its line feed (and a carriage return before it);
// false at the end of the input. Lines beyond the cap are refused before
// they are stored whole.
bool next_line(std::istream& in, std::string& line, std::size_t& number) {
    // Reads byte by byte through the stream buffer rather than with getline, so an overlong line
    // is refused before more than kMatrixMarketMaxLine bytes are held.
    line.clear();
    std::streambuf* buf = in.rdbuf();
    if (!buf) return false;
    int ch = buf->sbumpc();
    if (ch == std::char_traits<char>::eof()) return false;
    // number counts every line read, comments included, so errors name the line as it stands in
    // the file.
    ++number;
    while (ch != std::char_traits<char>::eof() && ch != '\n') {
        // The check comes before each push. A line of exactly the cap followed by '\n' passes, but
        // the same line followed by "\r\n" is refused, because the '\r' would be the byte past the
        // cap.
        if (line.size() >= kMatrixMarketMaxLine)
            line_error(number, "line longer than " + std::to_string(kMatrixMarketMaxLine) + " bytes");
        line.push_back(static_cast<char>(ch));
        ch = buf->sbumpc();
    }
    // A last line without a line feed is still returned.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// Splits at white space.
std::vector<std::string_view> tokens(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    // The views point into line, so they must be used before the next call to next_line overwrites
    // it.
    while (i < line.size()) {
        while (i < line.size() && is_space(line[i])) ++i;
        const std::size_t start = i;
        while (i < line.size() && !is_space(line[i])) ++i;
        if (i > start) out.push_back(line.substr(start, i - start));
    }
    return out;
}

// An unsigned decimal integer; values past 2^64 saturate (they exceed every limit).
bool parse_unsigned(std::string_view t, uint64_t& out) {
    if (t.empty()) return false;
    uint64_t v = 0;
    for (char c : t) {
        if (c < '0' || c > '9') return false;
        const uint64_t d = static_cast<uint64_t>(c - '0');
        // v > (MAX - d) / 10 is the test for v * 10 + d > MAX. Once v saturates it stays at
        // UINT64_MAX, so "18446744073709551616" reads as UINT64_MAX. Leading zeros are accepted:
        // "007" is 7.
        v = v > (UINT64_MAX - d) / 10 ? UINT64_MAX : v * 10 + d;
    }
    out = v;
    return true;
}

std::string lower(std::string_view s) {
    std::string r(s);
    for (char& c : r)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return r;
}

bool is_comment_or_blank(const std::string& line) {
    // Only a '%' in the first column makes a comment; an indented '%' line is treated as data and
    // fails to parse.
    if (!line.empty() && line[0] == '%') return true;
    for (char c : line)
        if (!is_space(c)) return false;
    return true;
}

}  // namespace

SparseMatrix read_matrix_market_stream(std::istream& in) {
    std::string line;
    std::size_t number = 0;
    // The prefix test is case-sensitive, while the later token checks compare lowercased words.
    // Tokens past the fifth are ignored.
    if (!next_line(in, line, number) || line.rfind("%%MatrixMarket", 0) != 0)
        syntax("not a Matrix Market file (missing banner)");
    const std::vector<std::string_view> banner = tokens(line);
    if (banner.size() < 5 || lower(banner[0]) != "%%matrixmarket" || lower(banner[1]) != "matrix")
        syntax("unsupported Matrix Market banner: expected '%%MatrixMarket matrix coordinate <field> <symmetry>'");
    const std::string format = lower(banner[2]), field = lower(banner[3]), symmetry = lower(banner[4]);
    if (format != "coordinate") syntax("unsupported Matrix Market format '" + std::string(banner[2]) + "' (only coordinate)");
    if (field != "real" && field != "integer")
        syntax("unsupported Matrix Market field '" + std::string(banner[3]) + "' (only real and integer with exact values)");
    if (symmetry != "general" && symmetry != "symmetric" && symmetry != "skew-symmetric")
        syntax("unsupported Matrix Market symmetry '" + std::string(banner[4]) + "'");
    const bool symmetric = symmetry == "symmetric", skew = symmetry == "skew-symmetric";

    // Comments and blank lines before the size line are skipped. If the input ends first,
    // size_tokens stays empty and the dimensions error follows.
    bool have_size = false;
    while (next_line(in, line, number)) {
        if (is_comment_or_blank(line)) continue;
        have_size = true;
        break;
    }
    std::vector<std::string_view> size_tokens;
    if (have_size) size_tokens = tokens(line);
    uint64_t rows = 0, cols = 0, count = 0;
    if (size_tokens.size() < 3 || !parse_unsigned(size_tokens[0], rows) || !parse_unsigned(size_tokens[1], cols) ||
        !parse_unsigned(size_tokens[2], count))
        syntax("invalid Matrix Market dimensions");
    // All three counts are checked before the SparseMatrix is constructed, with the entry count
    // allowed up to 16 times the dimension bound.
    const std::size_t bound = sparse_dimension_bound();
    require_sparse_size(rows, bound, "Matrix Market row count");
    require_sparse_size(cols, bound, "Matrix Market column count");
    require_sparse_size(count, 16 * bound, "Matrix Market entry count");
    if ((symmetric || skew) && rows != cols) line_error(number, "a symmetric matrix must be square");

    SparseMatrix m(rows, cols);
    uint64_t seen = 0;
    // Only data lines count toward the total. Lines after the last announced entry are never read.
    while (seen < count) {
        if (!next_line(in, line, number))
            syntax("Matrix Market file ends after " + std::to_string(seen) + " of " + std::to_string(count) +
                   " entries");
        if (is_comment_or_blank(line)) continue;
        // The deadline is polled once per entry line.
        check_wall_clock_limit();
        const std::vector<std::string_view> t = tokens(line);
        uint64_t i = 0, j = 0;
        if (t.size() != 3 || !parse_unsigned(t[0], i) || !parse_unsigned(t[1], j))
            line_error(number, "expected 'row column value'");
        // Indices are 1-based, so 0 is out of range, as is anything past rows or cols.
        if (i == 0 || i > rows || j == 0 || j > cols)
            line_error(number, "entry (" + std::string(t[0]) + ", " + std::string(t[1]) + ") outside the " +
                                   std::to_string(rows) + " x " + std::to_string(cols) + " matrix");
        Rational v;
        try {
            // A value parse error is rethrown with the line number in front of its message.
            v = parse_rational_literal(t[2]);
        } catch (const Error& e) {
            line_error(number, e.what());
        }
        // Symmetric and skew files list only the lower triangle. In a skew file, "2 1 3" sets
        // (1,0) to 3 and (0,1) to -3.
        if ((symmetric || skew) && j > i) line_error(number, "entry above the diagonal in a symmetric file");
        if (skew && i == j && !v.is_zero()) line_error(number, "non-zero diagonal entry in a skew-symmetric file");
        // The mirror is set first because v is moved into the main position on the next line.
        if ((symmetric || skew) && i != j) m.set(j - 1, i - 1, skew ? -v : v);
        m.set(i - 1, j - 1, std::move(v));
        ++seen;
    }
    return m;
}

SparseMatrix read_matrix_market_text(std::string_view text) {
    std::istringstream in{std::string(text)};
    return read_matrix_market_stream(in);
}

SparseMatrix read_matrix_market(const std::string& path) {
    // Binary mode passes carriage returns through to next_line, which drops them itself.
    std::ifstream in(path, std::ios::binary);
    if (!in) throw Error(ErrorCode::kInvalidArgument, "cannot open Matrix Market file: " + path);
    return read_matrix_market_stream(in);
}

}  // namespace tovalix
