// Display of host-shell values.
#include "qve/shell/display.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace tovalix::qve {
namespace {

// Text longer than the 512-byte buffer is cut short by snprintf.
std::string printf_text(const char* format, double x) {
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, format, x);
    return buffer;
}

// Display text of a plug-in value through its type's to-string callback.
std::string cstruct_text(const Value& v) {
    // The block comes from qvHostCStructToString and so is released with free().
    char* text = qvHostCStructToString(v.get());
    // Without display text, the value shows as its class name in angle brackets, for example "<1x1
    // Point>".
    if (text == nullptr) return "<1x1 " + class_name(v) + ">";
    std::string out(text);
    std::free(text);
    return out;
}

std::string size_text(const Value& v) { return std::to_string(rows(v)) + "x" + std::to_string(cols(v)); }

// Rows of a double matrix, each element right-aligned to a common width.
std::vector<std::string> matrix_lines(const Value& v, NumberFormat format) {
    std::size_t m = rows(v), n = cols(v);
    std::vector<double> d = numbers(v);
    std::vector<std::string> cells(d.size());
    std::size_t width = 0;
    for (std::size_t i = 0; i < d.size(); ++i) {
        cells[i] = format_number(d[i], format);
        width = std::max(width, cells[i].size());
    }
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < m; ++i) {
        std::string line;
        for (std::size_t j = 0; j < n; ++j) {
            const std::string& c = cells[i + j * m];
            line += std::string(3 + width - c.size(), ' ');
            line += c;
        }
        lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> char_lines(const Value& v) {
    std::size_t m = rows(v), n = cols(v);
    std::string c = chars(v);
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < m; ++i) {
        std::string line;
        for (std::size_t j = 0; j < n; ++j) line += c[i + j * m];
        lines.push_back(line);
    }
    return lines;
}

// Quotes inside the text are doubled, so it's becomes 'it''s'.
std::string quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) {
        if (c == '\'') out += '\'';
        out += c;
    }
    return out + "'";
}

}  // namespace

std::string format_number(double x, NumberFormat format) {
    if (std::isnan(x)) return "NaN";
    if (std::isinf(x)) return x > 0 ? "Inf" : "-Inf";
    // Whole numbers below 1e18 are printed with no decimals. Others use %.15g in Long format; in
    // the short format they use 4 decimals inside [1e-4, 1e5) and exponent form outside it. For
    // example, 2.5 gives "2.5000" and 1e-5 gives "1.0000e-05".
    if (x == std::floor(x) && std::fabs(x) < 1e18) {
        if (x == 0) return "0";  // no "-0"
        return printf_text("%.0f", x);
    }
    if (format == NumberFormat::Long) return printf_text("%.15g", x);
    double a = std::fabs(x);
    if (a >= 1e-4 && a < 1e5) return printf_text("%.4f", x);
    return printf_text("%.4e", x);
}

// Gives a one-line form used for cell elements, recursing into nested cells. Char rows are joined
// as ['ab'; 'cd'], and a numeric matrix as [1 2; 3 4]. A numeric matrix with 0 rows comes out as
// "[]".
std::string inline_text(const Value& v, NumberFormat format) {
    if (is_cstruct(v)) return cstruct_text(v);
    std::size_t m = rows(v), n = cols(v);
    if (is_char(v)) {
        std::vector<std::string> lines = char_lines(v);
        if (lines.size() == 1) return quoted(lines[0]);
        if (lines.empty()) return "''";
        std::string out = "[";
        for (std::size_t i = 0; i < lines.size(); ++i) out += (i ? "; " : "") + quoted(lines[i]);
        return out + "]";
    }
    if (is_cell(v)) {
        std::string out = "{";
        for (std::size_t i = 0; i < m; ++i) {
            if (i) out += "; ";
            for (std::size_t j = 0; j < n; ++j) {
                if (j) out += ", ";
                out += inline_text(cell_element(v, i + j * m), format);
            }
        }
        return out + "}";
    }
    std::vector<double> d = numbers(v);
    if (m == 1 && n == 1) return format_number(d[0], format);
    std::string out = "[";
    for (std::size_t i = 0; i < m; ++i) {
        if (i) out += "; ";
        for (std::size_t j = 0; j < n; ++j) {
            if (j) out += " ";
            out += format_number(d[i + j * m], format);
        }
    }
    return out + "]";
}

// Writes the value after "name =". A value that fits on one line stays on that line. A multi-row
// char or numeric matrix goes on the following lines instead, and an empty numeric value shows its
// size, as in "[](0x3)".
std::string display_value(const std::string& name, const Value& v, NumberFormat format) {
    std::string head = name + " =";
    if (is_cstruct(v)) return head + " " + cstruct_text(v) + "\n";
    if (is_cell(v)) {
        if (numel(v) == 0) return head + " {}(" + size_text(v) + ")\n";
        return head + " " + inline_text(v, format) + "\n";
    }
    if (is_char(v)) {
        if (numel(v) == 0) return head + " ''\n";
        std::vector<std::string> lines = char_lines(v);
        if (lines.size() == 1) return head + " " + lines[0] + "\n";
        std::string out = head + "\n";
        for (const auto& l : lines) out += l + "\n";
        return out;
    }
    if (numel(v) == 0) return head + " [](" + size_text(v) + ")\n";
    if (numel(v) == 1) return head + " " + format_number(numbers(v)[0], format) + "\n";
    std::string out = head + "\n";
    for (const auto& l : matrix_lines(v, format)) out += l + "\n";
    return out;
}

std::string disp_text(const Value& v, NumberFormat format) {
    // Unlike display_value, an empty non-C-struct value prints nothing at all, not even a newline.
    if (numel(v) == 0 && !is_cstruct(v)) return "";
    if (is_cstruct(v)) return cstruct_text(v) + "\n";
    if (is_cell(v)) return inline_text(v, format) + "\n";
    std::vector<std::string> lines;
    if (is_char(v)) {
        lines = char_lines(v);
    } else if (numel(v) == 1) {
        lines.push_back(format_number(numbers(v)[0], format));
    } else {
        lines = matrix_lines(v, format);
    }
    std::string out;
    for (const auto& l : lines) out += l + "\n";
    return out;
}

}  // namespace tovalix::qve
