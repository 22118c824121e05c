// Operators, concatenation and indexing of double, char and cell values in the host shell.
#include "qve/shell/operators.h"

#include <cmath>
#include <limits>
#include <string>

namespace tovalix::qve {
namespace {

// Formats sizes for messages, for example "2x3".
std::string size_text(std::size_t m, std::size_t n) { return std::to_string(m) + "x" + std::to_string(n); }

// Gives concatenation, unary plus and minus, and transposes a fixed name; other operators use the
// host's symbol, with "?" when none is known.
std::string op_name(int op) {
    switch (op) {
        case QV_OP_HORZCAT: case QV_OP_VERTCAT: return "Concatenation";
        case QV_OP_UMINUS: return "Operator '-'";
        case QV_OP_UPLUS: return "Operator '+'";
        case QV_OP_CTRANSPOSE: case QV_OP_TRANSPOSE: return "Transpose";
        default: {
            const char* s = qvHostOperatorSymbol(op);
            return std::string("Operator '") + (s ? s : "?") + "'";
        }
    }
}

// Scalar kernel for every element-wise path; the matrix operators reach it only with a scalar
// operand, so they reduce to their element-wise forms. Left division swaps the operands: 2\6
// computes 6/2 = 3. An operator not listed gives NaN.
double apply(int op, double x, double y) {
    switch (op) {
        case QV_OP_PLUS: return x + y;
        case QV_OP_MINUS: return x - y;
        case QV_OP_MTIMES: case QV_OP_TIMES: return x * y;
        case QV_OP_MRDIVIDE: case QV_OP_RDIVIDE: return x / y;
        case QV_OP_MLDIVIDE: case QV_OP_LDIVIDE: return y / x;
        case QV_OP_MPOWER: case QV_OP_POWER: return std::pow(x, y);
        case QV_OP_EQ: return x == y ? 1.0 : 0.0;
        case QV_OP_NE: return x != y ? 1.0 : 0.0;
        case QV_OP_LT: return x < y ? 1.0 : 0.0;
        case QV_OP_LE: return x <= y ? 1.0 : 0.0;
        case QV_OP_GT: return x > y ? 1.0 : 0.0;
        case QV_OP_GE: return x >= y ? 1.0 : 0.0;
        case QV_OP_AND: return (x != 0 && y != 0) ? 1.0 : 0.0;
        case QV_OP_OR: return (x != 0 || y != 0) ? 1.0 : 0.0;
        default: return std::numeric_limits<double>::quiet_NaN();
    }
}

// Element-wise with scalar expansion.
Value elementwise(int op, const Value& a, const Value& b) {
    // Elements are column-major. When exactly one side is a scalar, it is applied to every element
    // of the other, and the result takes that side's shape: 1x1 with 2x3 gives 2x3. Two scalars
    // take the second branch, and a scalar with an empty array gives an empty result of the empty
    // side's shape.
    std::size_t am = rows(a), an = cols(a), bm = rows(b), bn = cols(b);
    std::vector<double> x = numbers(a), y = numbers(b);
    if (x.size() == 1 && y.size() != 1) {
        std::vector<double> out(y.size());
        for (std::size_t i = 0; i < y.size(); ++i) out[i] = apply(op, x[0], y[i]);
        return make_matrix(bm, bn, out);
    }
    if (y.size() == 1) {
        std::vector<double> out(x.size());
        for (std::size_t i = 0; i < x.size(); ++i) out[i] = apply(op, x[i], y[0]);
        return make_matrix(am, an, out);
    }
    if (am != bm || an != bn) {
        throw ShellError("Matrix dimensions must agree (" + size_text(am, an) + " and " + size_text(bm, bn) + ")");
    }
    std::vector<double> out(x.size());
    for (std::size_t i = 0; i < x.size(); ++i) out[i] = apply(op, x[i], y[i]);
    return make_matrix(am, an, out);
}

// Refuses products whose cost would keep the shell busy for minutes.
void check_work(double multiplications) {
    // The count is compared before any work or allocation, so an oversized product fails without
    // running.
    if (multiplications > 4e9) throw ShellError("matrix product too large for the host shell");
}

// x is m×k, y is k×n, and element (i,j) sits at i + j*rows; the innermost loop walks down a column
// of x and of out, which are contiguous.
std::vector<double> matmul(const std::vector<double>& x, std::size_t m, std::size_t k, const std::vector<double>& y,
                           std::size_t n) {
    std::vector<double> out(m * n, 0.0);
    for (std::size_t j = 0; j < n; ++j)
        for (std::size_t p = 0; p < k; ++p) {
            double ypj = y[p + j * k];
            for (std::size_t i = 0; i < m; ++i) out[i + j * m] += x[i + p * m] * ypj;
        }
    return out;
}

Value matrix_power(const Value& a, double e) {
    std::size_t n = rows(a);
    // NaN also fails here, because NaN != floor(NaN).
    if (n != cols(a) || e != std::floor(e) || std::isinf(e)) {
        throw ShellError("Matrix power needs a square matrix and an integer exponent");
    }
    if (e < 0) throw ShellError("Negative matrix powers are not supported");
    double nn = static_cast<double>(n);
    // Estimates about 2*log2(e+1) products of n³ each: n = 1000 and e = 8 give about 6.3e9, which
    // is refused; e = 0 costs nothing and yields the identity.
    check_work(2 * std::log2(e + 1) * nn * nn * nn);
    std::vector<double> result(n * n, 0.0), base = numbers(a);
    for (std::size_t i = 0; i < n; ++i) result[i + i * n] = 1.0;
    // Square-and-multiply; the exponent is at most 2^1024, so this ends.
    while (e >= 1) {
        double half = std::floor(e / 2);
        // Trace for e = 5: bit 1 sets result = base, then base becomes base²; e = 2 has bit 0, and
        // base becomes base⁴; e = 1 sets result = base·base⁴ = base⁵, and then e = 0 ends the
        // loop.
        if (e - 2 * half == 1) result = matmul(result, n, n, base, n);
        e = half;
        if (e >= 1) base = matmul(base, n, n, base, n);
    }
    return make_matrix(n, n, result);
}

// Throws on the first non-numeric operand, and the message lists the classes of all operands.
void require_numeric(int op, const std::vector<Value>& operands) {
    for (const auto& v : operands) {
        if (!is_numeric(v)) unsupported_operator(op, operands);
    }
}

// Transpose of any array kind but plug-in values.
Value transpose(const Value& a) {
    // Element (i,j) at i + j*m moves to j + i*n in the n×m result, so a 2x3 value becomes 3x2. No
    // conjugation is done, which is why both transpose operators share this.
    std::size_t m = rows(a), n = cols(a);
    if (is_cell(a)) {
        std::vector<Value> elements(m * n);
        for (std::size_t i = 0; i < m; ++i)
            for (std::size_t j = 0; j < n; ++j) elements[j + i * n] = cell_element(a, i + j * m);
        return make_cell(n, m, elements);
    }
    if (is_char(a)) {
        std::string c = chars(a), out(c.size(), '\0');
        for (std::size_t i = 0; i < m; ++i)
            for (std::size_t j = 0; j < n; ++j) out[j + i * n] = c[i + j * m];
        return make_chars(n, m, out);
    }
    std::vector<double> d = numbers(a), out(d.size());
    for (std::size_t i = 0; i < m; ++i)
        for (std::size_t j = 0; j < n; ++j) out[j + i * n] = d[i + j * m];
    return make_matrix(n, m, out);
}

enum class Kind { Empty, Double, Char, Cell };

// Plug-in values are refused. Empty parts are left out of kept, but when everything is empty their
// kind still decides: ['', []] gives Char and so a 0x0 char. Cells cannot mix with non-empty char
// or double parts, and char with double gives Char, with the numbers turned into characters in
// concat.
Kind concat_kind(int op, const std::vector<Value>& parts, std::vector<Value>& kept) {
    bool any_char = false, any_cell = false, any_double = false;
    for (const auto& p : parts) {
        if (is_cstruct(p)) unsupported_operator(op, parts);
        if (numel(p) == 0) continue;  // [] and '' vanish in concatenation
        kept.push_back(p);
        if (is_cell(p)) any_cell = true;
        else if (is_char(p)) any_char = true;
        else any_double = true;
    }
    if (any_cell && (any_char || any_double)) unsupported_operator(op, parts);
    if (any_cell) return Kind::Cell;
    if (any_char) return Kind::Char;
    if (any_double) return Kind::Double;
    for (const auto& p : parts) {
        if (is_cell(p)) return Kind::Cell;
        if (is_char(p)) return Kind::Char;
    }
    return Kind::Empty;
}

Value concat(int op, const std::vector<Value>& parts) {
    bool horizontal = op == QV_OP_HORZCAT;
    std::vector<Value> kept;
    Kind kind = concat_kind(op, parts, kept);
    if (kept.empty()) {
        if (kind == Kind::Cell) return make_cell(0, 0, {});
        if (kind == Kind::Char) return make_chars(0, 0, "");
        return make_empty();
    }
    // The shared dimension: rows for [a, b], columns for [a; b].
    std::size_t shared = horizontal ? rows(kept[0]) : cols(kept[0]);
    std::size_t total = 0;
    for (const auto& p : kept) {
        if ((horizontal ? rows(p) : cols(p)) != shared) {
            throw ShellError("Dimensions of arrays being concatenated are not consistent");
        }
        total += horizontal ? cols(p) : rows(p);
    }
    std::size_t m = horizontal ? shared : total, n = horizontal ? total : shared;
    // The size is checked before the m*n buffer is allocated.
    check_size(static_cast<double>(m), static_cast<double>(n));
    // Place each part's elements into the result, column-major.
    std::vector<std::size_t> where;  // for each part: first row (vertical) or column (horizontal)
    std::size_t offset = 0;
    for (const auto& p : kept) {
        where.push_back(offset);
        offset += horizontal ? cols(p) : rows(p);
    }
    // Horizontal example with A 2x2 and B 2x3: where = {0, 2} and m = 2, so B(1,0) lands at 1 +
    // (0+2)*2 = 5.
    auto target = [&](std::size_t part, std::size_t i, std::size_t j) {
        return horizontal ? i + (j + where[part]) * m : (i + where[part]) + j * m;
    };
    if (kind == Kind::Cell) {
        std::vector<Value> out(m * n);
        for (std::size_t k = 0; k < kept.size(); ++k) {
            std::size_t pm = rows(kept[k]), pn = cols(kept[k]);
            for (std::size_t j = 0; j < pn; ++j)
                for (std::size_t i = 0; i < pm; ++i) out[target(k, i, j)] = cell_element(kept[k], i + j * pm);
        }
        return make_cell(m, n, out);
    }
    // Char and double parts are both gathered as numbers; Char results are converted afterwards.
    std::vector<double> out(m * n);
    for (std::size_t k = 0; k < kept.size(); ++k) {
        std::size_t pm = rows(kept[k]), pn = cols(kept[k]);
        std::vector<double> d = numbers(kept[k]);
        for (std::size_t j = 0; j < pn; ++j)
            for (std::size_t i = 0; i < pm; ++i) out[target(k, i, j)] = d[i + j * pm];
    }
    if (kind == Kind::Char) {
        std::string c(out.size(), '\0');
        for (std::size_t i = 0; i < out.size(); ++i) {
            double x = out[i];
            // Only whole numbers from 0 to 255 become characters; 256, 1.5 and NaN are refused.
            if (!(x >= 0 && x <= 255 && x == std::floor(x))) {
                throw ShellError("Cannot turn the number " + std::to_string(x) + " into a character");
            }
            c[i] = static_cast<char>(static_cast<unsigned char>(x));
        }
        return make_chars(m, n, c);
    }
    return make_matrix(m, n, out);
}

// The positions selected by one index over a dimension of size `extent`.
std::vector<std::size_t> positions(const Value& index, std::size_t extent) {
    std::vector<std::size_t> out;
    if (!index) {
        for (std::size_t i = 0; i < extent; ++i) out.push_back(i);
        return out;
    }
    if (!is_numeric(index)) throw ShellError("Array indices must be positive integers");
    for (double x : numbers(index)) {
        if (!(x >= 1) || x != std::floor(x)) throw ShellError("Array indices must be positive integers");
        if (x > static_cast<double>(extent)) {
            throw ShellError("Index exceeds array bounds (index " + std::to_string(static_cast<long long>(
                                 std::fmin(x, 9e18))) + ", size " + std::to_string(extent) + ")");
        }
        out.push_back(static_cast<std::size_t>(x) - 1);
    }
    return out;
}

// Gathers the selected elements of base into a new value of the same kind.
Value gather(const Value& base, std::size_t m, std::size_t n, const std::vector<std::size_t>& linear) {
    if (is_cell(base)) {
        std::vector<Value> out;
        for (std::size_t k : linear) out.push_back(cell_element(base, k));
        return make_cell(m, n, out);
    }
    if (is_char(base)) {
        std::string c = chars(base), out;
        for (std::size_t k : linear) out += c[k];
        return make_chars(m, n, out);
    }
    std::vector<double> d = numbers(base), out;
    for (std::size_t k : linear) out.push_back(d[k]);
    return make_matrix(m, n, out);
}

}  // namespace

// Always throws. Operand classes are joined as 'a', 'a' and 'b', or 'a', 'b' and 'c'.
void unsupported_operator(int op, const std::vector<Value>& operands) {
    std::string text = op_name(op) + " is not supported for operands of type ";
    for (std::size_t i = 0; i < operands.size(); ++i) {
        if (i > 0) text += (i + 1 == operands.size()) ? " and " : ", ";
        text += "'" + class_name(operands[i]) + "'";
    }
    throw ShellError(text);
}

void unsupported_unary(int op, const Value& a) {
    std::vector<Value> operands;
    operands.push_back(a);
    unsupported_operator(op, operands);
}

// Only numeric operands are accepted. Matrix product, division and power fall back to element-wise
// work whenever a scalar makes that the same, and only a full product or a square power does real
// matrix work. The default branch relies on operator codes up to QV_OP_OR being the element-wise
// ones.
Value builtin_binary(int op, const Value& a, const Value& b) {
    require_numeric(op, {a, b});
    bool a_scalar = numel(a) == 1, b_scalar = numel(b) == 1;
    switch (op) {
        case QV_OP_MTIMES:
            if (a_scalar || b_scalar) return elementwise(op, a, b);
            if (cols(a) != rows(b)) {
                throw ShellError("Inner matrix dimensions must agree (" + size_text(rows(a), cols(a)) + " and " +
                                 size_text(rows(b), cols(b)) + ")");
            }
            // The cost of an m×k by k×n product is m*k*n multiplications.
            check_work(static_cast<double>(rows(a)) * static_cast<double>(cols(a)) * static_cast<double>(cols(b)));
            return make_matrix(rows(a), cols(b), matmul(numbers(a), rows(a), cols(a), numbers(b), cols(b)));
        case QV_OP_MRDIVIDE:
            if (!b_scalar) throw ShellError("Matrix right division is only supported with a scalar divisor");
            return elementwise(op, a, b);
        case QV_OP_MLDIVIDE:
            if (!a_scalar) throw ShellError("Matrix left division is only supported with a scalar divisor");
            return elementwise(op, a, b);
        case QV_OP_MPOWER:
            if (a_scalar && b_scalar) return elementwise(op, a, b);
            if (!b_scalar) throw ShellError("Matrix power needs a square matrix and an integer exponent");
            return matrix_power(a, numbers(b)[0]);
        default:
            if (op < 0 || op > QV_OP_OR) unsupported_operator(op, {a, b});
            return elementwise(op, a, b);
    }
}

// Transposes work for every kind except plug-in values. For numbers, minus negates and not maps 0
// to 1 and anything else to 0, while other unary operators such as plus return the elements
// unchanged as a double matrix.
Value builtin_unary(int op, const Value& a) {
    if (op == QV_OP_CTRANSPOSE || op == QV_OP_TRANSPOSE) {
        if (is_cstruct(a)) unsupported_unary(op, a);
        return transpose(a);
    }
    if (!is_numeric(a)) unsupported_unary(op, a);
    std::vector<double> d = numbers(a);
    for (double& x : d) {
        if (op == QV_OP_UMINUS) x = -x;
        else if (op == QV_OP_NOT) x = x == 0 ? 1.0 : 0.0;
    }
    return make_matrix(rows(a), cols(a), d);
}

Value builtin_horzcat(const std::vector<Value>& parts) { return concat(QV_OP_HORZCAT, parts); }
Value builtin_vertcat(const std::vector<Value>& parts) { return concat(QV_OP_VERTCAT, parts); }

// Braces need a cell and must select exactly one element, which is returned itself. Parentheses
// with no index return base unchanged. At most two indices are accepted.
Value builtin_index(const Value& base, const std::vector<Value>& indices, bool brace) {
    if (brace && !is_cell(base)) throw ShellError("Brace indexing is only supported for cells, not '" +
                                                  class_name(base) + "'");
    if (indices.empty()) {
        if (brace) throw ShellError("Brace indexing needs an index");
        return base;
    }
    if (indices.size() > 2) throw ShellError("Only one or two indices are supported");
    std::size_t m = rows(base), n = cols(base);
    std::vector<std::size_t> linear;
    std::size_t out_m = 0, out_n = 0;
    if (indices.size() == 1) {
        linear = positions(indices[0], m * n);
        // A vector keeps its orientation; otherwise the result takes the index's shape.
        if (!indices[0]) {
            out_m = linear.size();
            out_n = 1;
        } else if (m != 1 && n == 1) {
            out_m = linear.size();
            out_n = 1;
        } else if (m == 1) {
            out_m = 1;
            out_n = linear.size();
        } else {
            out_m = rows(indices[0]);
            out_n = cols(indices[0]);
        }
    } else {
        // Row and column selections combine column-major: every selected row of the first selected
        // column, then the next column, giving r.size()×c.size().
        std::vector<std::size_t> r = positions(indices[0], m), c = positions(indices[1], n);
        out_m = r.size();
        out_n = c.size();
        for (std::size_t j : c)
            for (std::size_t i : r) linear.push_back(i + j * m);
    }
    if (brace) {
        if (linear.size() != 1) throw ShellError("Brace indexing must select exactly one cell element");
        return cell_element(base, linear[0]);
    }
    if (is_cstruct(base)) {
        // A plug-in value is 1x1: only a single index 1 selects anything.
        if (linear.size() != 1) throw ShellError("Indexing a '" + class_name(base) + "' value selects one element");
        // The value itself is returned, not a copy built by gather.
        return base;
    }
    return gather(base, out_m, out_n, linear);
}

}  // namespace tovalix::qve
