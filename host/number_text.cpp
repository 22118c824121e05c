// number_to_text: integers exactly, small-denominator fractions and multiples
// of pi recognised exactly, other doubles as their shortest decimal.
#include "host/number_text.h"

#include <charconv>
#include <cmath>
#include <optional>

#include <gmpxx.h>
#include <mpfr.h>

#include "expr/function_names.h"
#include "host/entry_frame.h"

namespace tovalix {
namespace {

// The rationals that round to `value` (to nearest, ties to even) form an
// interval around it, reaching halfway to each neighbouring double.
struct RoundingInterval {
    mpq_class low, high;
    bool ends_included;  // a tie at an end rounds to value when its last bit is even
};

RoundingInterval rounding_interval(double value) {
    const mpq_class v(value);
    const mpq_class below(std::nextafter(value, -INFINITY));
    const mpq_class above(std::nextafter(value, INFINITY));
    int exponent = 0;
    const double mantissa = std::frexp(value, &exponent);
    const bool even = (static_cast<long long>(std::ldexp(std::fabs(mantissa), 53)) & 1) == 0;
    return {(v + below) / 2, (v + above) / 2, even};
}

// The rational with the smallest denominator in [low, high] (0 < low <= high),
// by the continued fraction of the interval; none once the denominator would
// pass `max_denominator`.
std::optional<mpq_class> simplest_between(mpq_class low, mpq_class high, long max_denominator) {
    // Convergents h/k of the common continued-fraction prefix of low and high.
    mpz_class h_prev = 0, h = 1, k_prev = 1, k = 0;
    for (int step = 0; step < 200; ++step) {
        mpz_class a;
        mpz_fdiv_q(a.get_mpz_t(), low.get_num_mpz_t(), low.get_den_mpz_t());
        mpz_class next_h, next_k;
        if (a != low && a + 1 <= high) {
            // An integer lies in (low, high]: the next term is a + 1 and the
            // expansion ends.
            a += 1;
        } else if (a != low) {
            next_h = a * h + h_prev;
            next_k = a * k + k_prev;
            if (next_k > max_denominator) return std::nullopt;
            h_prev = h;
            h = next_h;
            k_prev = k;
            k = next_k;
            const mpq_class rest_low = 1 / (high - a);
            const mpq_class rest_high = 1 / (low - a);
            low = rest_low;
            high = rest_high;
            continue;
        }
        next_h = a * h + h_prev;
        next_k = a * k + k_prev;
        if (next_k > max_denominator) return std::nullopt;
        mpq_class r(next_h, next_k);
        r.canonicalize();
        return r;
    }
    return std::nullopt;
}

bool rounds_to(const mpq_class& r, const RoundingInterval& in) {
    if (r > in.low && r < in.high) return true;
    return in.ends_included && (r == in.low || r == in.high);
}

// The simplest rational in the interval around |value|, with its sign.
std::optional<mpq_class> recognise_fraction(double value) {
    const double magnitude = std::fabs(value);
    const RoundingInterval in = rounding_interval(magnitude);
    std::optional<mpq_class> r = simplest_between(in.low, in.high, kMaxRecognisedDenominator);
    if (!r || !rounds_to(*r, in)) return std::nullopt;
    if (value < 0) *r = -*r;
    return r;
}

// The double arithmetic a user's p*pi/q goes through: pi is the double
// nearest to pi, and each product or quotient rounds, so pi/6 or pi/3 land one
// unit in the last place away from the double nearest to the true value.
bool double_arithmetic_gives(const mpq_class& r, double magnitude) {
    const mpz_class& num = r.get_num();
    const mpz_class& den = r.get_den();
    if (!num.fits_slong_p() || std::labs(num.get_si()) > (1L << 53)) return false;
    const double p = static_cast<double>(num.get_si());
    const double q = static_cast<double>(den.get_si());
    return (M_PI * p) / q == magnitude || (M_PI / q) * p == magnitude || M_PI * (p / q) == magnitude;
}

// p/q with p*pi/q standing for value. First the simplest rational among the
// reals rounding to |value|, divided by pi (ends widened outward at 256 bits),
// accepted when p*pi/q at 256 bits rounds to the double. Then, for small p and
// q only, the simplest one within two doubles of |value|, accepted when the
// double is exactly what p*pi/q gives in double arithmetic.
std::optional<mpq_class> recognise_pi_multiple(double value) {
    const double magnitude = std::fabs(value);
    mpfr_t pi, bound, product;
    mpfr_inits2(256, pi, bound, product, static_cast<mpfr_ptr>(nullptr));
    mpfr_const_pi(pi, MPFR_RNDN);
    const auto divided = [&](const mpq_class& q, mpfr_rnd_t rounding) {
        mpfr_set_q(bound, q.get_mpq_t(), rounding);
        mpfr_div(bound, bound, pi, rounding);
        mpq_class out;
        mpfr_get_q(out.get_mpq_t(), bound);
        return out;
    };
    const RoundingInterval in = rounding_interval(magnitude);
    std::optional<mpq_class> r =
        simplest_between(divided(in.low, MPFR_RNDD), divided(in.high, MPFR_RNDU), kMaxRecognisedDenominator);
    bool ok = false;
    if (r) {
        mpfr_mul_q(product, pi, r->get_mpq_t(), MPFR_RNDN);
        ok = mpfr_get_d(product, MPFR_RNDN) == magnitude;
    }
    const double below = std::nextafter(std::nextafter(magnitude, 0.0), 0.0);
    const double above = std::nextafter(std::nextafter(magnitude, INFINITY), INFINITY);
    if (!ok && below > 0 && std::isfinite(above)) {
        r = simplest_between(divided(rounding_interval(below).low, MPFR_RNDD),
                             divided(rounding_interval(above).high, MPFR_RNDU), kMaxRecognisedDenominator);
        ok = r && abs(r->get_num()) <= kMaxRecognisedDenominator && double_arithmetic_gives(*r, magnitude);
    }
    mpfr_clears(pi, bound, product, static_cast<mpfr_ptr>(nullptr));
    if (!ok) return std::nullopt;
    if (value < 0) *r = -*r;
    return r;
}

// Whether q has no prime factor but 2 and 5, and so p/q a finite decimal.
bool is_decimal_denominator(mpz_class q) {
    while (q % 2 == 0) q /= 2;
    while (q % 5 == 0) q /= 5;
    return q == 1;
}

// The finite decimal p/q written out exactly ("0.125", "-2.5").
std::string exact_decimal(const mpq_class& r) {
    mpz_class num = abs(r.get_num());
    const mpz_class& den = r.get_den();
    std::size_t places = 0;
    mpz_class scale = 1;
    while (scale % den != 0) {
        scale *= 10;
        ++places;
    }
    num *= scale / den;
    std::string digits = num.get_str();
    if (digits.size() <= places) digits.insert(0, places - digits.size() + 1, '0');
    std::string out = r < 0 ? "-" : "";
    out += digits.substr(0, digits.size() - places);
    if (places > 0) out += "." + digits.substr(digits.size() - places);
    return out;
}

std::string fraction_text(const mpq_class& r) {
    if (is_decimal_denominator(r.get_den())) return exact_decimal(r);
    return r.get_num().get_str() + "/" + r.get_den().get_str();
}

std::string pi_multiple_text(const mpq_class& r) {
    const mpz_class& p = r.get_num();
    const mpz_class& q = r.get_den();
    std::string out;
    if (p == -1) {
        out = "-Pi";
    } else if (p == 1) {
        out = fn::Pi;
    } else {
        out = p.get_str() + "*Pi";
    }
    if (q != 1) out += "/" + q.get_str();
    return out;
}

std::string shortest_decimal(double value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

}  // namespace

std::string number_to_text(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "infinity" : "-infinity";
    if (value == std::trunc(value)) {
        // Every integral double is an integer of at most 309 digits; -0 prints as 0.
        mpz_class n(value);
        return n.get_str(10);
    }
    if (const std::optional<mpq_class> r = recognise_fraction(value)) return fraction_text(*r);
    if (const std::optional<mpq_class> r = recognise_pi_multiple(value)) return pi_multiple_text(*r);
    return shortest_decimal(value);
}

std::string binary_number_to_text(double value) {
    if (!std::isfinite(value)) throw host::HostMessage{"sym: Inf and NaN have no exact value"};
    if (value == std::trunc(value)) return number_to_text(value);
    if (const std::optional<mpq_class> r = recognise_fraction(value)) return fraction_text(*r);
    if (const std::optional<mpq_class> r = recognise_pi_multiple(value)) return pi_multiple_text(*r);
    // Every finite double is m/2^k exactly.
    const mpq_class exact(value);
    return exact.get_num().get_str() + "/" + exact.get_den().get_str();
}

std::string finite_number_to_text(double value) {
    if (!std::isfinite(value)) throw host::HostMessage{"sym: Inf and NaN have no exact value"};
    return number_to_text(value);
}

}  // namespace tovalix
