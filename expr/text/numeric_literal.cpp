// Reading the text of a Number token as an exact value (integer and decimal literals).
#include "expr/text/numeric_literal.h"

#include <gmpxx.h>

#include <string>

#include "base/error.h"

namespace tovalix {

namespace {

constexpr std::size_t kMaxDecimalDigits = 10000;
constexpr long kMaxExponent = 100000;

inline bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Digits read into an integer; short runs avoid the string conversion.
mpz_class digits_to_mpz(std::string_view digits) {
    if (digits.size() <= 18) {
        unsigned long v = 0;
        for (char c : digits) v = v * 10 + static_cast<unsigned long>(c - '0');
        return mpz_class(v);
    }
    mpz_class z;
    mpz_set_str(z.get_mpz_t(), std::string(digits).c_str(), 10);
    return z;
}

mpz_class power_of_ten(unsigned long k) {
    mpz_class p;
    mpz_ui_pow_ui(p.get_mpz_t(), 10, k);
    return p;
}

}  // namespace

bool is_integer_literal(std::string_view text) noexcept {
    return text.find_first_of(".eE") == std::string_view::npos;
}

Rational read_numeric_literal(std::string_view t, SourceSpan span) {
    if (is_integer_literal(t)) {
        for (char c : t) {
            if (!is_digit(c)) {
                throw Error(ErrorCode::kParseError, "invalid numeric literal: " + std::string(t), span);
            }
        }
        return Rational(digits_to_mpz(t));
    }
    std::size_t i = 0;
    const std::size_t n = t.size();
    while (i < n && is_digit(t[i])) ++i;
    const std::string_view int_digits = t.substr(0, i);
    std::string_view frac_digits;
    if (i < n && t[i] == '.') {
        const std::size_t start = ++i;
        while (i < n && is_digit(t[i])) ++i;
        frac_digits = t.substr(start, i - start);
    }
    long exponent = 0;
    if (i < n && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        bool negative = false;
        std::size_t j = i;
        if (j < n && (t[j] == '+' || t[j] == '-')) {
            negative = t[j] == '-';
            ++j;
        }
        if (j < n && is_digit(t[j])) {
            // Read by value: leading zeros do not count, and any value above the
            // bound fails however many digits it has.
            long value = 0;
            bool too_large = false;
            while (j < n && is_digit(t[j])) {
                if (!too_large) {
                    value = value * 10 + (t[j] - '0');
                    if (value > kMaxExponent) too_large = true;
                }
                ++j;
            }
            if (too_large) {
                throw Error(ErrorCode::kResourceLimit,
                            "exponent magnitude exceeds 100000 in literal: " + std::string(t));
            }
            exponent = negative ? -value : value;
        }
        // A marker without digits (and its sign) means an exponent of 0.
        i = j;
    }
    if (i != n) {
        // Characters after one fraction and one exponent: refuse rather than drop them.
        throw Error(ErrorCode::kParseError, "invalid numeric literal: " + std::string(t), span);
    }
    if (int_digits.size() + frac_digits.size() > kMaxDecimalDigits) {
        throw Error(ErrorCode::kResourceLimit, "decimal literal exceeds maximum 10000 digits");
    }
    const long k = static_cast<long>(frac_digits.size()) - exponent;
    if (k < -kMaxExponent || k > kMaxExponent) {
        throw Error(ErrorCode::kResourceLimit, "decimal literal denominator exceeds limits");
    }
    std::string all;
    all.reserve(int_digits.size() + frac_digits.size() + 1);
    if (int_digits.empty()) all.push_back('0');
    all.append(int_digits);
    all.append(frac_digits);
    mpz_class num = digits_to_mpz(all);
    if (k > 0) return Rational(std::move(num), power_of_ten(static_cast<unsigned long>(k)));
    if (k < 0) num *= power_of_ten(static_cast<unsigned long>(-k));
    return Rational(std::move(num));
}

}  // namespace tovalix
