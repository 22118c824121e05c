// BigFloat: an MPFR binary float of chosen precision (256 bits by default), round to nearest.
#pragma once

#include <mpfr.h>

#include <cstddef>
#include <string>

#include "base/rational.h"

namespace tovalix {

class BigFloat {
public:
    static constexpr std::size_t kDefaultPrecision = 256;
    // Largest precision accepted (32 MiB per number); larger requests are Error 300.
    static constexpr std::size_t kMaxPrecision = std::size_t{1} << 28;

    // +0 at 256 bits.
    BigFloat();
    // +0 at p bits (0 stands for 256; the MPFR number has at least 2 bits).
    explicit BigFloat(std::size_t p);
    // r rounded to nearest; p == 0 chooses enough bits to hold numerator and
    // denominator exactly (at least 256), so the result is correctly rounded.
    BigFloat(const Rational& r, std::size_t p);
    BigFloat(double d, std::size_t p);
    BigFloat(long n, std::size_t p);
    BigFloat(int n, std::size_t p) : BigFloat(static_cast<long>(n), p) {}
    // Decimal text in MPFR's syntax; Error 101 "invalid BigFloat literal: <text>" otherwise.
    BigFloat(const std::string& text, std::size_t p);
    BigFloat(const char* text, std::size_t p) : BigFloat(std::string(text), p) {}

    BigFloat(const BigFloat& other);
    BigFloat(BigFloat&& other) noexcept;
    BigFloat& operator=(const BigFloat& other);
    BigFloat& operator=(BigFloat&& other) noexcept;
    ~BigFloat();

    std::size_t precision() const noexcept { return precision_; }
    bool is_zero() const { return mpfr_zero_p(value_) != 0; }
    bool is_nan() const { return mpfr_nan_p(value_) != 0; }
    bool is_inf() const { return mpfr_inf_p(value_) != 0; }
    bool is_finite() const { return mpfr_number_p(value_) != 0; }
    double to_double() const;
    // Positional decimal text with `digits` significant digits (0: enough for
    // the precision); exponent notation ("8.00e434294481") only for
    // magnitudes beyond a million decimal places. NaN and infinities print as
    // "nan", "inf" and "-inf".
    std::string to_string(std::size_t digits = 0) const;
    int sign() const;
    bool is_positive() const { return sign() > 0; }
    bool signbit() const { return mpfr_signbit(value_) != 0; }
    // Spacing of floats of this precision at this value.
    BigFloat epsilon() const;

    void set_precision(std::size_t p);
    void ensure_precision(std::size_t p);

    BigFloat& operator+=(const BigFloat& b);
    BigFloat& operator-=(const BigFloat& b);
    BigFloat& operator*=(const BigFloat& b);
    BigFloat& operator/=(const BigFloat& b);

    // Direct access for MPFR calls not wrapped here.
    mpfr_ptr get() noexcept { return value_; }
    mpfr_srcptr get() const noexcept { return value_; }

    // pi at p bits.
    static BigFloat pi(std::size_t p);

private:
    struct Uninit {};
    explicit BigFloat(Uninit) noexcept {}
    void init(std::size_t p);

    friend BigFloat make_result(std::size_t p);

    mpfr_t value_;
    std::size_t precision_ = 0;  // 0: moved from
};

BigFloat operator+(const BigFloat& a, const BigFloat& b);
BigFloat operator-(const BigFloat& a, const BigFloat& b);
BigFloat operator*(const BigFloat& a, const BigFloat& b);
BigFloat operator/(const BigFloat& a, const BigFloat& b);
BigFloat operator-(const BigFloat& a);

bool operator==(const BigFloat& a, const BigFloat& b);
bool operator!=(const BigFloat& a, const BigFloat& b);
bool operator<(const BigFloat& a, const BigFloat& b);
bool operator>(const BigFloat& a, const BigFloat& b);
bool operator<=(const BigFloat& a, const BigFloat& b);
bool operator>=(const BigFloat& a, const BigFloat& b);

BigFloat sqrt(const BigFloat& x);
BigFloat exp(const BigFloat& x);
BigFloat log(const BigFloat& x);
BigFloat sin(const BigFloat& x);
BigFloat cos(const BigFloat& x);
BigFloat tan(const BigFloat& x);
BigFloat abs(const BigFloat& x);
BigFloat gamma(const BigFloat& x);
BigFloat lgamma(const BigFloat& x);
BigFloat erf(const BigFloat& x);
BigFloat erfc(const BigFloat& x);
BigFloat bessel_j(long n, const BigFloat& x);
BigFloat bessel_y(long n, const BigFloat& x);
// x^y at the larger precision.
BigFloat pow(const BigFloat& x, const BigFloat& y);

}  // namespace tovalix
