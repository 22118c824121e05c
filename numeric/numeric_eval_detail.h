// The evaluator of real expressions shared by the core (nodes, errors, powers, calls) and the special functions.
#pragma once

#include "numeric/numeric_eval.h"

#include <gmpxx.h>
#include <mpfr.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "expr/function_names.h"
#include "numeric/bigfloat_functions.h"
#include "numeric/complex_evaluation.h"
#include "numeric/modular_functions.h"
#include "base/deadline.h"
#include "base/error.h"
#include "base/rational.h"
#include "expr/depth_guard.h"
#include "expr/named_constants.h"

namespace tovalix::numeric_eval_detail {

using F = BigFloat;

[[noreturn]] inline void unsupported_function(const std::string& name) {
    throw Error(ErrorCode::kUnsupported, "numeric evaluation unsupported for " + name);
}
[[noreturn]] inline void precision_lost() {
    throw Error(ErrorCode::kPrecisionLoss, "numeric evaluation could not reach the requested precision");
}

inline F nan_value(std::size_t w) {
    F r(w);
    mpfr_set_nan(r.get());
    return r;
}

inline F from_long(long v, std::size_t w) { return F(v, w); }

constexpr double kExactValue = -std::numeric_limits<double>::infinity();
constexpr double kUnknownError = std::numeric_limits<double>::infinity();

class Evaluator {
public:
    Evaluator(std::size_t w, const BigFloatValues* big, const NumericValues* dbl, bool double_zeta)
        : w_(w), big_(big), dbl_(dbl), double_zeta_(double_zeta) {}

    void restrict_to_reals(std::size_t max_depth);

    struct NonFinite {
        bool nan;
    };

    // Largest exponent of any intermediate value of the last evaluation: the
    // scale of the rounding noise that cancellation can leave behind.
    long max_exponent() const { return max_exp_; }

    F eval(const Expr& e);

    // log2 of a bound on the absolute error of the last value eval returned:
    // kExactValue when it is exact, kUnknownError where no bound is known (a
    // series function of an inexact argument, a value near a singularity).
    double error() const { return err_; }

private:
    struct Memo {
        F value;
        double err;
    };

    void note(const F& v);
    static double ulp(const F& v);
    static double relative(const F& v, double err);
    F eval_node(const Expr& e);
    static bool exact_in(const Rational& q, const F& r);
    static double scaled(double rel, const F& v);
    F constant(NamedConstant c);
    F symbol(const std::string& name);
    F lookup(const std::string& name);
    F power(const F& base, const Expr& exponent);

    using Unary = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);
    F apply(Unary f, const F& x);
    F call(const Expr& e);
    F modular_call(const std::string& name, const ModularFunction& f, const Expr& arg);

public:
    F apply_function(const std::string& name, const std::vector<F>& a);

private:
    static bool step_function(const std::string& name);
    static bool rounded_at_exact_argument(const std::string& name);
    double unary_error(const std::string& name, const F& x, double x_err, const F& r) const;
    F real_power(const F& b, const Expr& exponent);
    F call1(const std::string& name, const F& x);
    F call2(const std::string& name, const F& a, const F& b);

    // ---- series machinery -------------------------------------------------

    template <class Sum>
    F guarded_series(Sum sum);
    static void count_term(long k);

    // ---- individual functions --------------------------------------------

    F zeta(const F& s);
    F erfi(const F& x);

    // What the Airy Maclaurin series share at p bits: x^3, |x^3| as a double
    // for the stopping test, and the coefficients
    // c1 = 1/(3^(2/3) Gamma(2/3)), c2 = 1/(3^(1/3) Gamma(1/3)).
    struct AirySeriesStart {
        F x3;
        double x3d;
        F c1;
        F c2;
    };
    static AirySeriesStart airy_series_start(const F& x, std::size_t p);
    static F sqrt_three(std::size_t p);
    F airy_bi(const F& x);
    F airy_derivative(const F& x, bool bi);
    F lambert_w(const F& x);
    F sine_cosine_integral(bool sine, bool hyperbolic, const F& x);
    F logarithmic_integral(const F& x);
    F fresnel(bool sine, const F& x);
    F exponential_integral(const F& x);
    F minus_infinity() const;
    F step(const std::string& name, const F& x);
    F elliptic_k(const F& m) { return complete_elliptic_k(m, w_); }
    F elliptic_e(const F& m) { return complete_elliptic_e(m, w_); }
    F fibonacci(const F& x);
    F bernoulli(const F& x);
    F hurwitz_zeta(const F& s, const F& a) { return tovalix::hurwitz_zeta(s, a, w_); }
    F polygamma(const F& nv, const F& x);
    F dirichlet_eta(const F& s);
    F dirichlet_beta(const F& s);
    F dilog(const F& x);
    F polylog(const F& sv, const F& x);
    F polylog_real(long s, const F& x, std::size_t p);
    static F zeta_at_integer(long n, std::size_t p);
    static F power_over_factorial(const F& base, long n, std::size_t p);
    F polylog_negative_order(long n, const F& x);
    F bessel(const std::string& name, const F& nu, const F& x);
    F bessel_series(long n, const F& x, bool modified) { return bessel_series(F(n, w_), x, modified); }
    F bessel_series(const F& nu, const F& x, bool modified);
    F hyp2f1(const F& a, const F& b, const F& c, const F& z);
    F hyp2f1_series(const F& a, const F& b, const F& c, const F& z);
    F legendre(const F& nv, const F& x);
    template <class Step>
    F three_term(long n, F p0, F p1, Step step);
    F orthogonal(const std::string& name, const F& nv, const F& param);
    F jacobi(const F& nv, const F& al, const F& be);

    [[noreturn]] void unsupported() const { unsupported_function(fn_ ? *fn_ : std::string("expression")); }

    std::size_t w_;
    const BigFloatValues* big_;
    const NumericValues* dbl_;
    bool double_zeta_;
    bool real_ = false;
    std::size_t max_depth_ = 4096;
    long max_exp_ = std::numeric_limits<long>::min() / 4;
    double err_ = kExactValue;
    std::unordered_map<const ExprNode*, Memo> memo_;
    const std::string* fn_ = nullptr;  // the call being evaluated, named by its failures
};

}  // namespace tovalix::numeric_eval_detail
