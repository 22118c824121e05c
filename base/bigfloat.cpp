// BigFloat: construction, text conversion, arithmetic and elementary functions on MPFR.
#include "base/bigfloat.h"

#include <algorithm>
#include <cmath>

#include "base/error.h"

namespace tovalix {

namespace {

// Precision 0 means the default: 0 maps to kDefaultPrecision (256) and any other request passes
// through unchanged.
std::size_t requested(std::size_t p) { return p == 0 ? BigFloat::kDefaultPrecision : p; }

// Turns a requested bit count into an MPFR precision. Counts above kMaxPrecision throw
// kResourceLimit before anything is allocated, and 0 or 1 is raised to 2.
mpfr_prec_t mpfr_bits(std::size_t p) {
    // MPFR and GMP abort the process on precisions they cannot allocate:
    // refuse absurd ones with an Error instead.
    if (p > BigFloat::kMaxPrecision)
        throw Error(ErrorCode::kResourceLimit, "BigFloat precision too large: " + std::to_string(p) + " bits");
    return static_cast<mpfr_prec_t>(std::max<std::size_t>(2, p));
}

// Bit length of |z|, with zero counted as 1 bit, so a zero numerator still adds to the Rational
// constructor's precision sum.
std::size_t bit_length(const mpz_class& z) { return sgn(z) == 0 ? 1 : mpz_sizeinbase(z.get_mpz_t(), 2); }

// MPFR's default exponent range (about 2^30 bits either way) turns values
// such as exp(10^9) into inf and exp(-10^9) into 0, although the numbers
// themselves are ordinary. The range is per thread, so every thread widens
// it before its first BigFloat; the ends stay well inside MPFR's extreme
// limits, where some of its functions lose accuracy.
void widen_exponent_range() {
    // A thread_local static is initialised once per thread, so the lambda runs on a thread's first
    // BigFloat only; later calls just read the flag.
    static thread_local const bool widened = [] {
        constexpr mpfr_exp_t kReach = static_cast<mpfr_exp_t>(1) << 52;
        // Each end is clamped to MPFR's own extreme, so a build whose extremes are narrower than
        // 2^52 gets its widest allowed range instead.
        mpfr_set_emax(std::min(mpfr_get_emax_max(), kReach));
        mpfr_set_emin(std::max(mpfr_get_emin_min(), -kReach));
        return true;
    }();
    (void)widened;
}

// Beyond this many padding zeros the decimal text switches to exponent
// notation: a positional exp(10^9) would be hundreds of megabytes of zeros.
constexpr mpfr_exp_t kMaxPositionalExponent = 1000000;

}  // namespace

// Every constructor except the Uninit and move ones starts here. If mpfr_bits throws, value_ was
// never initialised and precision_ stays 0. Otherwise precision_ keeps the requested count, not
// MPFR's, so init(1) stores 1 over a 2-bit number, and precision_ is non-zero exactly when value_
// must be cleared.
void BigFloat::init(std::size_t p) {
    widen_exponent_range();
    std::size_t req = requested(p);
    mpfr_init2(value_, mpfr_bits(req));
    mpfr_set_zero(value_, 1);
    precision_ = req;
}

// As a friend it reaches the private Uninit constructor and init, giving a +0 result at p bits (0
// meaning 256).
BigFloat make_result(std::size_t p) {
    BigFloat r{BigFloat::Uninit{}};
    r.init(p);
    return r;
}

BigFloat::BigFloat() { init(0); }
BigFloat::BigFloat(std::size_t p) { init(p); }

BigFloat::BigFloat(const Rational& r, std::size_t p) {
    std::size_t prec = p;
    // For example, 3/4 needs 2 + 3 + 1 = 6 bits, so 256 are used; a 300-bit numerator over a
    // 10-bit denominator gets 311.
    if (p == 0) prec = std::max<std::size_t>(256, bit_length(r.numerator()) + bit_length(r.denominator()) + 1);
    init(prec);
    // At the automatic precision the numerator fits exactly, so only the division rounds; a small
    // explicit p can round both the set and the division.
    mpfr_set_z(value_, r.numerator().get_mpz_t(), MPFR_RNDN);
    if (!r.is_integer()) {
        mpfr_t d;
        mpfr_init2(d, mpfr_get_prec(value_));
        mpfr_set_z(d, r.denominator().get_mpz_t(), MPFR_RNDN);
        mpfr_div(value_, value_, d, MPFR_RNDN);
        mpfr_clear(d);
    }
}

BigFloat::BigFloat(double d, std::size_t p) {
    init(p);
    mpfr_set_d(value_, d, MPFR_RNDN);
}

BigFloat::BigFloat(long n, std::size_t p) {
    init(p);
    mpfr_set_si(value_, n, MPFR_RNDN);
}

BigFloat::BigFloat(const std::string& text, std::size_t p) {
    init(p);
    char* end = nullptr;
    mpfr_strtofr(value_, text.c_str(), &end, 10, MPFR_RNDN);
    // The whole text must be consumed: an empty string, text with nothing parsable (end left at
    // the start) and trailing characters such as "1.5x" all fail.
    bool whole = !text.empty() && end == text.c_str() + text.size() && end != text.c_str();
    if (!whole) {
        // A throwing constructor gets no destructor call, so the MPFR storage is freed here before
        // the Error leaves.
        mpfr_clear(value_);
        precision_ = 0;
        throw Error(ErrorCode::kParseError, "invalid BigFloat literal: " + text);
    }
}

BigFloat::BigFloat(const BigFloat& o) {
    init(o.precision_);
    // mpfr_set_prec discards the value, then mpfr_set copies o at its exact MPFR precision, so
    // nothing is rounded.
    mpfr_set_prec(value_, mpfr_get_prec(o.value_));
    mpfr_set(value_, o.value_, MPFR_RNDN);
}

BigFloat::BigFloat(BigFloat&& o) noexcept : precision_(o.precision_) {
    *value_ = *o.value_;
    o.precision_ = 0;
}

BigFloat& BigFloat::operator=(const BigFloat& o) {
    if (this == &o) return *this;
    // The copy is built first, so if it throws (a precision over the limit), *this is left
    // unchanged.
    BigFloat copy(o);
    return *this = std::move(copy);
}

BigFloat& BigFloat::operator=(BigFloat&& o) noexcept {
    if (this == &o) return *this;
    // The old limbs are freed only when *this is not moved-from.
    if (precision_ != 0) mpfr_clear(value_);
    *value_ = *o.value_;
    precision_ = o.precision_;
    o.precision_ = 0;
    return *this;
}

BigFloat::~BigFloat() {
    if (precision_ != 0) mpfr_clear(value_);
}

double BigFloat::to_double() const { return mpfr_get_d(value_, MPFR_RNDN); }

int BigFloat::sign() const { return mpfr_sgn(value_); }

std::string BigFloat::to_string(std::size_t digits) const {
    if (mpfr_nan_p(value_)) return "nan";
    if (mpfr_inf_p(value_)) return mpfr_signbit(value_) ? "-inf" : "inf";
    std::size_t n = digits;
    // Default digits follow from the precision: 256 bits give floor(77.06) + 2 = 79 digits.
    // mpfr_get_str returns bare digits d and an exponent e with value = 0.d × 10^e.
    if (n == 0) n = static_cast<std::size_t>(std::floor(static_cast<double>(precision_) * 0.30103)) + 2;
    mpfr_exp_t e = 0;
    char* raw = mpfr_get_str(nullptr, &e, 10, n, value_, MPFR_RNDN);
    if (!raw) return "0";
    std::string all(raw);
    mpfr_free_str(raw);
    bool negative = !all.empty() && all[0] == '-';
    std::string s = negative ? "-" : "";
    std::string d = negative ? all.substr(1) : all;
    // n becomes the digit count actually returned.
    n = d.size();
    std::string out = s;
    if (e > kMaxPositionalExponent || e < -kMaxPositionalExponent) {
        // d.ddd...eN, the digits printed as they are (MPFR's e counts from
        // just before the first digit).
        out += d.substr(0, 1);
        if (n > 1) out += '.' + d.substr(1);
        // For example, d = "800" with e = 434294482 prints "8.00e434294481".
        return out + 'e' + std::to_string(static_cast<long long>(e) - 1);
    }
    // With the point inside the digits, d = "31416" and e = 1 give "3.1416".
    if (e > 0 && static_cast<std::size_t>(e) < n) {
        out += d.substr(0, static_cast<std::size_t>(e));
        out += '.';
        out += d.substr(static_cast<std::size_t>(e));
    } else if (e > 0) {
        out += d;
        out.append(static_cast<std::size_t>(e) - n, '0');
    } else {
        out += "0.";
        out.append(static_cast<std::size_t>(-e), '0');
        out += d;
    }
    return out;
}

BigFloat BigFloat::epsilon() const {
    BigFloat r = make_result(precision_);
    if (!mpfr_number_p(value_)) {
        mpfr_set_nan(r.value_);
        return r;
    }
    // requested() turns the moved-from 0 into 256.
    long p = static_cast<long>(requested(precision_));
    // With MPFR exponent E (|x| in [2^(E-1), 2^E)) the result is 2^(E-p+1): x = 1 has E = 1,
    // giving 2^-254 at 256 bits. Zero gives 2^(1-p).
    long e = mpfr_zero_p(value_) ? 1 - p : static_cast<long>(mpfr_get_exp(value_)) - p + 1;
    mpfr_set_ui_2exp(r.value_, 1, e, MPFR_RNDN);
    return r;
}

void BigFloat::set_precision(std::size_t p) {
    mpfr_prec_t bits = mpfr_bits(p);
    // Rounds to nearest and records MPFR's precision, so a request of 1 is stored as 2; an
    // oversized p throws before anything changes.
    mpfr_prec_round(value_, bits, MPFR_RNDN);
    precision_ = static_cast<std::size_t>(bits);
}

void BigFloat::ensure_precision(std::size_t p) {
    // Precision only grows here, and a higher precision holds the old value exactly; p itself is
    // stored.
    if (precision_ >= p) return;
    mpfr_prec_round(value_, mpfr_bits(p), MPFR_RNDN);
    precision_ = p;
}

BigFloat BigFloat::pi(std::size_t p) {
    BigFloat r(p);
    mpfr_const_pi(r.value_, MPFR_RNDN);
    return r;
}

namespace {

template <class Op>
BigFloat binary(const BigFloat& a, const BigFloat& b, Op op) {
    // The result takes the larger requested precision (128 and 512 give 512; 0 counts as 256) and
    // is rounded once to nearest.
    BigFloat r(std::max(requested(a.precision()), requested(b.precision())));
    op(r.get(), a.get(), b.get(), MPFR_RNDN);
    return r;
}

template <class Op>
BigFloat& compound(BigFloat& a, const BigFloat& b, Op op) {
    // a's precision is raised to b's when smaller and never lowered, then the operation runs in
    // place.
    if (a.precision() < b.precision()) a.ensure_precision(b.precision());
    op(a.get(), a.get(), b.get(), MPFR_RNDN);
    return a;
}

template <class Op>
BigFloat unary(const BigFloat& x, Op op) {
    // The result keeps x's precision.
    BigFloat r(x.precision());
    op(r.get(), x.get(), MPFR_RNDN);
    return r;
}

}  // namespace

BigFloat& BigFloat::operator+=(const BigFloat& b) { return compound(*this, b, mpfr_add); }
BigFloat& BigFloat::operator-=(const BigFloat& b) { return compound(*this, b, mpfr_sub); }
BigFloat& BigFloat::operator*=(const BigFloat& b) { return compound(*this, b, mpfr_mul); }
BigFloat& BigFloat::operator/=(const BigFloat& b) { return compound(*this, b, mpfr_div); }

BigFloat operator+(const BigFloat& a, const BigFloat& b) { return binary(a, b, mpfr_add); }
BigFloat operator-(const BigFloat& a, const BigFloat& b) { return binary(a, b, mpfr_sub); }
BigFloat operator*(const BigFloat& a, const BigFloat& b) { return binary(a, b, mpfr_mul); }
BigFloat operator/(const BigFloat& a, const BigFloat& b) { return binary(a, b, mpfr_div); }
BigFloat operator-(const BigFloat& a) { return unary(a, mpfr_neg); }

// These follow MPFR's predicates: any comparison involving NaN is false, so a NaN is != itself.
bool operator==(const BigFloat& a, const BigFloat& b) { return mpfr_equal_p(a.get(), b.get()) != 0; }
bool operator!=(const BigFloat& a, const BigFloat& b) { return !(a == b); }
bool operator<(const BigFloat& a, const BigFloat& b) { return mpfr_less_p(a.get(), b.get()) != 0; }
bool operator>(const BigFloat& a, const BigFloat& b) { return mpfr_greater_p(a.get(), b.get()) != 0; }
bool operator<=(const BigFloat& a, const BigFloat& b) { return mpfr_lessequal_p(a.get(), b.get()) != 0; }
bool operator>=(const BigFloat& a, const BigFloat& b) { return mpfr_greaterequal_p(a.get(), b.get()) != 0; }

BigFloat sqrt(const BigFloat& x) { return unary(x, mpfr_sqrt); }
BigFloat exp(const BigFloat& x) { return unary(x, mpfr_exp); }
BigFloat log(const BigFloat& x) { return unary(x, mpfr_log); }
BigFloat sin(const BigFloat& x) { return unary(x, mpfr_sin); }
BigFloat cos(const BigFloat& x) { return unary(x, mpfr_cos); }
BigFloat tan(const BigFloat& x) { return unary(x, mpfr_tan); }
BigFloat abs(const BigFloat& x) { return unary(x, mpfr_abs); }
BigFloat gamma(const BigFloat& x) { return unary(x, mpfr_gamma); }
BigFloat erf(const BigFloat& x) { return unary(x, mpfr_erf); }
BigFloat erfc(const BigFloat& x) { return unary(x, mpfr_erfc); }

BigFloat lgamma(const BigFloat& x) {
    // log|Gamma(x)| where Gamma is positive, NaN where it is negative.
    return unary(x, [](mpfr_ptr r, mpfr_srcptr v, mpfr_rnd_t rnd) { return mpfr_lngamma(r, v, rnd); });
}

BigFloat bessel_j(long n, const BigFloat& x) {
    // Order n at x's precision, rounded to nearest.
    BigFloat r(x.precision());
    mpfr_jn(r.get(), n, x.get(), MPFR_RNDN);
    return r;
}

BigFloat bessel_y(long n, const BigFloat& x) {
    BigFloat r(x.precision());
    mpfr_yn(r.get(), n, x.get(), MPFR_RNDN);
    return r;
}

BigFloat pow(const BigFloat& x, const BigFloat& y) { return binary(x, y, mpfr_pow); }

}  // namespace tovalix
