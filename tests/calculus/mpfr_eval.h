// Test support: evaluates expressions in MPFR and checks derivatives by finite differences.
#pragma once

#include <mpfr.h>

#include <map>
#include <string>

#include "expr/expr.h"

namespace tovalix::testing {

inline constexpr mpfr_prec_t kEvalPrecision = 256;

// An MPFR number of kEvalPrecision bits with value semantics.
class Mp {
public:
    Mp() { mpfr_init2(v_, kEvalPrecision); mpfr_set_zero(v_, 1); }
    Mp(double d) : Mp() { mpfr_set_d(v_, d, MPFR_RNDN); }  // NOLINT: implicit on purpose
    Mp(const Mp& o) : Mp() { mpfr_set(v_, o.v_, MPFR_RNDN); }
    Mp& operator=(const Mp& o) {
        mpfr_set(v_, o.v_, MPFR_RNDN);
        return *this;
    }
    ~Mp() { mpfr_clear(v_); }

    mpfr_ptr get() { return v_; }
    mpfr_srcptr get() const { return v_; }
    double to_double() const { return mpfr_get_d(v_, MPFR_RNDN); }
    std::string to_string() const;

private:
    mpfr_t v_;
};

using Point = std::map<std::string, Mp>;

// The value of e at the point: numbers, symbols of the point, sums, products,
// powers and the named functions that have derivative rules, with Pi,
// EulerGamma, sign, Dirac (0 away from 0) and Polygamma(0, .). Throws
// std::runtime_error for anything else, and for a result that is not finite.
Mp evaluate(const Expr& e, const Point& point);

// The derivative of f in var at the point by a five-point central difference
// (step 2^-32 at 256 bits: truncation error far below 1e-30 for smooth f).
Mp finite_difference(const Expr& f, const std::string& var, const Point& point);

// |a - b| <= tol * max(1, |b|).
bool close_enough(const Mp& a, const Mp& b, double tol = 1e-25);

}  // namespace tovalix::testing
