// Constructors and inspection of host-shell values.
#include "qve/shell/value.h"

#include <cmath>
#include <cstring>

#include "qve/array.h"

namespace tovalix::qve {

// A null result from an allocation is reported as out of memory. Otherwise the Value takes
// ownership and frees the array with qvDestroyArray.
Value own(qvArray* a) {
    if (a == nullptr) throw ShellError("out of memory");
    return Value(a, qvDestroyArray);
}

Value make_scalar(double x) { return own(qvCreateDoubleScalar(x)); }

// The size is checked before allocating. At most min(m*n, data.size()) values are copied, so a
// shorter data vector leaves the remaining elements as created.
Value make_matrix(std::size_t m, std::size_t n, const std::vector<double>& data) {
    check_size(static_cast<double>(m), static_cast<double>(n));
    Value v = own(qvCreateDoubleMatrix(m, n));
    double* out = qvGetDoublesRW(v.get());
    for (std::size_t i = 0; i < m * n && i < data.size(); ++i) out[i] = data[i];
    return v;
}

Value make_string(const std::string& text) {
    // Empty text gives a 0x0 character array; any other text gives a 1-by-size row.
    return own(qvHostCreateChars(text.empty() ? 0 : 1, text.size(), text.data()));
}

Value make_chars(std::size_t m, std::size_t n, const std::string& data) {
    check_size(static_cast<double>(m), static_cast<double>(n));
    return own(qvHostCreateChars(m, n, data.data()));
}

// Each element is duplicated before it is stored, so the cell owns its copies and the caller's
// values are untouched. A nonzero result from qvHostSetCell is reported as nesting too deep.
Value make_cell(std::size_t m, std::size_t n, const std::vector<Value>& elements) {
    check_size(static_cast<double>(m), static_cast<double>(n));
    Value c = own(qvHostCreateCell(m, n));
    for (std::size_t i = 0; i < m * n && i < elements.size(); ++i) {
        qvArray* copy = qvHostDuplicate(elements[i].get());
        if (copy == nullptr) throw ShellError("cannot copy a value of type '" + class_name(elements[i]) + "'");
        if (qvHostSetCell(c.get(), i, copy) != 0) throw ShellError("cells are nested too deeply");
    }
    return c;
}

Value make_empty() { return own(qvCreateDoubleMatrix(0, 0)); }

bool is_double(const Value& v) { return qvIsDouble(v.get()) != 0; }
bool is_char(const Value& v) { return qvIsChar(v.get()) != 0; }
bool is_cell(const Value& v) { return qvIsCell(v.get()) != 0; }
bool is_cstruct(const Value& v) { return qvHostCStructType(v.get()) >= 0; }
bool is_numeric(const Value& v) { return is_double(v) || is_char(v); }
std::size_t rows(const Value& v) { return qvGetM(v.get()); }
std::size_t cols(const Value& v) { return qvGetN(v.get()); }
std::size_t numel(const Value& v) { return qvGetNumberOfElements(v.get()); }
std::string class_name(const Value& v) { return qvHostClassName(v.get()); }

// Characters are converted through unsigned char, so bytes of 128 and above give 128 to 255 rather
// than negative numbers.
std::vector<double> numbers(const Value& v) {
    std::size_t count = numel(v);
    if (const double* d = qvGetDoublesRO(v.get())) return std::vector<double>(d, d + count);
    if (const char* c = qvGetCharsRO(v.get())) {
        std::vector<double> out(count);
        for (std::size_t i = 0; i < count; ++i) out[i] = static_cast<unsigned char>(c[i]);
        return out;
    }
    throw ShellError("expected a numeric value, got '" + class_name(v) + "'");
}

std::string chars(const Value& v) {
    const char* c = qvGetCharsRO(v.get());
    // A value that is not a char array gives an empty string.
    if (c == nullptr) return std::string();
    return std::string(c, numel(v));
}

std::string text_argument(const Value& v, const std::string& what) {
    // Zero or one row is accepted, so a 0x0 character array passes as empty text.
    if (!is_char(v) || (rows(v) > 1)) throw ShellError(what + " must be a character row vector");
    return chars(v);
}

Value cell_element(const Value& cell, std::size_t i) {
    const qvArray* e = qvGetCellRO(cell.get(), i);
    if (e == nullptr) throw ShellError("index exceeds the number of cell elements");
    // Aliasing handle: keeps the whole cell alive while the element is in use.
    return Value(cell, const_cast<qvArray*>(e));
}

void check_size(double m, double n) {
    const double limit = static_cast<double>(kMaxElements);
    // The test !(m >= 0) also rejects NaN. The product is formed in double so it cannot wrap the
    // way size_t could, and it is only checked when both sizes are positive, so 0 by kMaxElements
    // passes.
    if (!(m >= 0) || !(n >= 0) || m > limit || n > limit ||
        (m > 0 && n > 0 && m * n > static_cast<double>(kMaxElements))) {
        throw ShellError("requested array size exceeds the maximum array size");
    }
}

}  // namespace tovalix::qve
