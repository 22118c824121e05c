// Host array <-> text conversions used by every entry point.
#include "host/host_values.h"

#include <cstddef>
#include <memory>

#include "base/text_trim.h"
#include "host/number_text.h"

namespace tovalix {

const SymExpr* qvarr_to_sym(const qvArray* a) {
    if (a == nullptr || SymExpr::ID < 0) return nullptr;
    return static_cast<const SymExpr*>(qvGetCStruct(SymExpr::ID, a));
}

bool is_sym_value(const qvArray* a) {
    return qvarr_to_sym(a) != nullptr;
}

qvArray* make_sym_expr(const std::string& text) {
    // A line end typed as CR LF is kept as LF: the value never echoes the CR.
    auto payload = text.find('\r') == std::string::npos ? std::make_unique<SymExpr>(text)
                                                         : std::make_unique<SymExpr>(with_line_feed_ends(text));
    qvArray* value = qvCreateCStruct(SymExpr::ID, payload.get());
    // The host owns the payload only when it made the value.
    if (value != nullptr) payload.release();
    return value;
}

qvArray* make_sym_var(const std::string& name) {
    return make_sym_expr(name);
}

qvArray* sym_to_qvarr(const SymExpr& value) {
    return make_sym_expr(value);
}

qvArray* string_to_qvarr(const std::string& text) {
    return qvCreateString(text.c_str());
}

namespace {

std::string numbers_to_text(const qvArray* a, std::string (*element)(double)) {
    if (a == nullptr) return "0";
    const double* data = qvGetDoublesRO(a);
    if (data == nullptr) return "0";
    const std::size_t m = qvGetM(a);
    const std::size_t n = qvGetN(a);
    if (m == 1 && n == 1) return element(data[0]);
    std::string text = "[";
    for (std::size_t i = 0; i < m; ++i) {
        if (i > 0) text += ';';
        for (std::size_t j = 0; j < n; ++j) {
            if (j > 0) text += ',';
            text += element(data[i + j * m]);
        }
    }
    text += ']';
    return text;
}

}  // namespace

std::string double_to_sym_str(const qvArray* a) {
    return numbers_to_text(a, finite_number_to_text);
}

std::string double_to_binary_text(const qvArray* a) {
    return numbers_to_text(a, binary_number_to_text);
}

std::string double_to_point_text(const qvArray* a) {
    return numbers_to_text(a, number_to_text);
}

std::string qvarr_to_string(const qvArray* a) {
    if (a == nullptr) return std::string();
    if (const char* chars = qvGetCharsRO(a)) {
        // Every character as it is: an argument holding a NUL never gets
        // here, the entry frame refuses it first.
        return std::string(chars, qvGetM(a) * qvGetN(a));
    }
    if (const SymExpr* sym = qvarr_to_sym(a)) return *sym;
    if (qvGetDoublesRO(a) != nullptr) return double_to_point_text(a);
    return std::string();
}

std::string sym_argument_to_text(const qvArray* a, bool& ok) {
    ok = true;
    if (const SymExpr* sym = qvarr_to_sym(a)) return *sym;
    if (a != nullptr && qvGetDoublesRO(a) != nullptr) return double_to_sym_str(a);
    if (a != nullptr && qvIsChar(a)) return qvarr_to_string(a);
    ok = false;
    return std::string();
}

}  // namespace tovalix
