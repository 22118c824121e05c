// Integer arguments of the domain commands.
#include "commands/integer_arguments.h"

#include <cctype>
#include <exception>
#include <limits>

#include "base/error.h"
#include "base/text_trim.h"
#include "commands/core_engine.h"
#include "commands/variable_list.h"
#include "engine/engine.h"
#include "expr/expr.h"

namespace tovalix::core {

namespace {

// GMP's reader in base 0 on the whole text.  GMP skips white space inside
// the digits; a text of white space alone is no number.
bool read_gmp_literal(const std::string& text, mpz_class& value) {
    // The result is built in a scratch value, so `value` keeps its old contents when set_str
    // reports failure with a nonzero return.
    if (text.empty()) return false;
    mpz_class v;
    if (v.set_str(text, 0) != 0) return false;
    value = std::move(v);
    return true;
}

// Compares against the limits of long; the static_assert below makes long as wide as int64_t, so
// this is the 64-bit range.
bool fits_int64(const mpz_class& v) {
    return mpz_cmp_si(v.get_mpz_t(), std::numeric_limits<long>::min()) >= 0 &&
           mpz_cmp_si(v.get_mpz_t(), std::numeric_limits<long>::max()) <= 0;
}

// A decimal integer literal as a whole: an optional sign, then digits.
bool is_decimal_literal(const std::string& piece) {
    // Skips one optional sign. A sign alone leaves i equal to the size and is refused.
    std::size_t i = (!piece.empty() && (piece[0] == '-' || piece[0] == '+')) ? 1 : 0;
    if (i == piece.size()) return false;
    for (; i < piece.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(piece[i]))) return false;
    return true;
}

// One piece of an integer list, which must be a decimal integer as a whole.
mpz_class read_list_piece(const std::string& piece) {
    if (!is_decimal_literal(piece)) throw Error(ErrorCode::kInvalidArgument, "'" + piece + "' is not an integer");
    // A leading '+' is dropped before the base-10 read; a '-' is kept.
    return mpz_class(piece[0] == '+' ? piece.substr(1) : piece, 10);
}

// The refused argument as a message shows it: an empty text would leave the
// message ending in "not ".
std::string refused_text(const std::string& text) {
    // Blanks are trimmed first, so a text of blanks alone also reads as "an empty text".
    const std::string t = trim_blanks(text);
    return t.empty() ? "an empty text" : t;
}

}  // namespace

static_assert(sizeof(long) == sizeof(std::int64_t), "the 64-bit readers use GMP's long conversions");

// The literal read comes first, so '0x1F' never reaches the engine. A trimmed empty text returns
// false without simplifying. Any std::exception from simplification, timeouts included, becomes
// false.
bool parse_integer_text(EngineGroup group, const std::string& text, mpz_class& value) {
    const std::string trimmed = trim_blanks(text);
    if (read_gmp_literal(trimmed, value)) return true;
    if (trimmed.empty()) return false;
    try {
        const Expr e = group_simplify(group, trimmed);
        // A null result or one that is not exactly an integer, such as 7/2, is no integer.
        if (!e || !e.is_integer()) return false;
        value = e.integer_value();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool parse_integer_text(const std::string& text, mpz_class& value) {
    return parse_integer_text(EngineGroup::number_theory, text, value);
}

bool parse_int64_text(const std::string& text, std::int64_t& value) {
    mpz_class v;
    // An integer outside the long range is refused, and `value` is left unchanged.
    if (!parse_integer_text(EngineGroup::lie, text, v) || !fits_int64(v)) return false;
    value = v.get_si();
    return true;
}

// Both range checks are made on the exact mpz value, so get_si only ever sees a value from least
// to most. With least 2, "1" throws "q must be at least 2, not 1".
std::int64_t read_integer_argument(const std::string& text, const std::string& what, std::int64_t least,
                                   std::int64_t most) {
    mpz_class v;
    if (!parse_integer_text(EngineGroup::lie, text, v))
        throw Error(ErrorCode::kInvalidArgument, what + " must be an integer, not " + refused_text(text));
    if (v < least)
        throw Error(ErrorCode::kInvalidArgument,
                    what + " must be at least " + std::to_string(least) + ", not " + v.get_str());
    if (v > most)
        throw Error(ErrorCode::kInvalidArgument,
                    what + " must be at most " + std::to_string(most) + ", not " + v.get_str());
    return v.get_si();
}

mpz_class read_integer_value(const std::string& text, const std::string& what) {
    mpz_class v;
    if (!parse_integer_text(EngineGroup::number_theory, text, v))
        throw Error(ErrorCode::kInvalidArgument, what + " must be an integer, not " + refused_text(text));
    return v;
}

// Only a number accepted by is_number is returned; a symbol or an empty text falls through to the
// error.
Rational read_rational_value(const std::string& text, const std::string& what) {
    const std::string trimmed = trim_blanks(text);
    try {
        if (!trimmed.empty()) {
            const Expr e = group_simplify(EngineGroup::number_theory, trimmed);
            if (e && e.is_number()) return expr_numeric_value(e);
        }
    } catch (const Error& e) {
        // Timeouts and resource limits pass through unchanged. Any other Error from simplification
        // becomes the "must be a rational number" error.
        if (e.has_code(ErrorCode::kTimedOut) || e.has_code(ErrorCode::kResourceLimit)) throw;
    }
    throw Error(ErrorCode::kInvalidArgument, what + " must be a rational number, not " + refused_text(trimmed));
}

std::vector<mpz_class> read_integer_list(const std::string& text) {
    std::vector<mpz_class> values;
    // Empty pieces, such as the middle one in '1,,2', are skipped rather than refused.
    for (const std::string& raw : split_component_list(text)) {
        const std::string piece = trim_blanks(raw);
        if (!piece.empty()) values.push_back(read_list_piece(piece));
    }
    return values;
}

std::vector<std::int64_t> read_int64_list(const std::string& text) {
    std::vector<std::int64_t> values;
    for (const std::string& raw : split_component_list(text)) {
        const std::string piece = trim_blanks(raw);
        if (piece.empty()) continue;
        const mpz_class v = read_list_piece(piece);
        // The range check runs after the decimal check, so 'abc' reports "not an integer" and
        // '99999999999999999999' reports the 64-bit range.
        if (!fits_int64(v))
            throw Error(ErrorCode::kInvalidArgument, "'" + piece + "' lies outside the 64-bit range");
        values.push_back(v.get_si());
    }
    return values;
}

}  // namespace tovalix::core
