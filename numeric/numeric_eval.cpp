// Numeric evaluation of expressions: correctly rounded doubles and MPFR values of a chosen precision.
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

namespace tovalix {

namespace {

using F = BigFloat;

constexpr std::size_t kMaxGuardBits = std::size_t{1} << 20;
constexpr long kMaxPolynomialDegree = 100000;
constexpr long kMaxJacobiDegree = 1000;
// Indices up to which Fibonacci and Bernoulli numbers are computed exactly
// (the bounds of the sequence pass).
constexpr long kMaxFibonacciIndex = 100000;
constexpr long kMaxBernoulliIndex = 2000;
constexpr long kMaxBesselOrder = 1000000;
// Largest |x| for which the Airy (and, four times it, Bessel) power series
// are summed.
constexpr unsigned long kMaxSeriesArgument = 300;
// Largest |x| for which Si, Ci and Ei are summed from their power series:
// about 1.4 |x| bits of cancellation and e |x| / 2 terms.
constexpr unsigned long kMaxIntegralArgument = 4096;
// Largest |x| for the Fresnel series: z = pi x^2/2 plays the part of the
// argument above.
constexpr unsigned long kMaxFresnelArgument = 50;
// Largest order n of Li_(-n), a rational function whose numerator holds the
// n Eulerian numbers of row n.
constexpr long kMaxNegativePolylogOrder = 2000;

// The functions of the areas built on this one, by name and operand count.
// Filled while the library is set up and read on every thread afterwards.
struct ExtensionTable {
    std::shared_mutex lock;
    std::map<std::pair<std::string, std::size_t>, RealFunctionExtension> functions;
};

ExtensionTable& extension_table() {
    static ExtensionTable table;
    return table;
}

RealFunctionExtension find_extension(const std::string& name, std::size_t arity) {
    ExtensionTable& t = extension_table();
    std::shared_lock<std::shared_mutex> hold(t.lock);
    auto it = t.functions.find({name, arity});
    return it == t.functions.end() ? nullptr : it->second;
}

[[noreturn]] void unsupported_function(const std::string& name) {
    throw Error(ErrorCode::kUnsupported, "numeric evaluation unsupported for " + name);
}
[[noreturn]] void unsupported_node() {
    throw Error(ErrorCode::kUnsupported, "numeric evaluation unsupported node kind");
}
[[noreturn]] void precision_lost() {
    throw Error(ErrorCode::kPrecisionLoss, "numeric evaluation could not reach the requested precision");
}

F nan_value(std::size_t w) {
    F r(w);
    mpfr_set_nan(r.get());
    return r;
}

F from_long(long v, std::size_t w) { return F(v, w); }

bool is_integer_value(const F& x) { return mpfr_integer_p(x.get()) != 0; }

// The value as a long when it is an integer within range.
std::optional<long> long_value(const F& x) {
    if (!x.is_finite() || !is_integer_value(x) || !mpfr_fits_slong_p(x.get(), MPFR_RNDN)) return std::nullopt;
    return mpfr_get_si(x.get(), MPFR_RNDN);
}

mpz_class fibonacci_integer(unsigned long n) {
    mpz_class f;
    mpz_fib_ui(f.get_mpz_t(), n);
    return f;
}

// The exact value of a number node, read from the node itself: the shared
// table of small fractions behind expr_numeric_value costs more to build on
// first use than a whole evaluation.
Rational number_value(const Expr& e) {
    const NodePayload& p = e.get()->payload;
    if (e.kind() == ExprKind::Integer) return Rational(p.integer());
    return Rational(p.numerator(), p.denominator());
}

double to_double_upper(const F& x) { return std::fabs(mpfr_get_d(x.get(), MPFR_RNDA)); }

constexpr double kExactValue = -std::numeric_limits<double>::infinity();
constexpr double kUnknownError = std::numeric_limits<double>::infinity();

// log2(2^a + 2^b), for adding error bounds kept as base-2 logarithms.
double log2_sum(double a, double b) {
    if (a == kExactValue) return b;
    if (b == kExactValue) return a;
    if (a == kUnknownError || b == kUnknownError) return kUnknownError;
    const double hi = std::max(a, b), lo = std::min(a, b);
    return hi + std::log2(1 + std::exp2(lo - hi));
}

// log2 |v| for a finite nonzero v (in the double range whatever the exponent).
double log2_abs(const F& v) {
    long e = 0;
    const double m = mpfr_get_d_2exp(&e, v.get(), MPFR_RNDN);
    return static_cast<double>(e) + std::log2(std::fabs(m));
}

// Slopes of the one-argument functions: log2 of a bound on |f'| near x, from
// x and r = f(x); NaN or an infinity where no bound is found.
using Slope = double (*)(const F& x, const F& r);

double log2_of(double v) { return std::log2(std::fabs(v)); }
double slope_one(const F&, const F&) { return 0; }
double slope_value(const F&, const F& r) { return log2_abs(r); }
double slope_value_plus_one(const F&, const F& r) { return std::max(log2_abs(r), 0.0) + 1; }
double slope_value_squared(const F&, const F& r) { return std::max(2 * log2_abs(r), 0.0) + 1; }
double slope_reciprocal(const F& x, const F&) { return -log2_abs(x) + 0.53; }
double slope_sqrt(const F&, const F& r) { return -log2_abs(r) - 1; }
double slope_arcsine(const F& x, const F&) {
    const double d = x.to_double();
    return -0.5 * log2_of(1 - d * d);
}
double slope_arccosh(const F& x, const F&) {
    const double d = x.to_double();
    return -0.5 * log2_of(d * d - 1);
}
double slope_artanh(const F& x, const F&) {
    const double d = x.to_double();
    return -log2_of(1 - d * d);
}
double slope_arcsec(const F& x, const F& r) { return -log2_abs(x) + slope_arccosh(x, r); }
double slope_arcsech(const F& x, const F& r) { return -log2_abs(x) + slope_arcsine(x, r); }
double slope_arcsch(const F& x, const F&) {
    const double d = x.to_double();
    return -log2_abs(x) - 0.5 * std::log2(1 + d * d);
}
double slope_erf(const F&, const F&) { return 0.2; }
// Gamma' = Gamma psi, with |psi(x)| <= |log x| + 1/x + 1 for x > 0 and, by
// the reflection formula, |psi(1 - x)| + pi |cot(pi x)| below.
double slope_gamma(const F& x, const F& r) {
    const double d = x.to_double();
    double psi = 0;
    if (d > 0) {
        psi = std::fabs(std::log(d)) + 1 / d + 1;
    } else {
        const double frac = std::fabs(d - std::round(d));
        if (frac < 1e-6) return std::numeric_limits<double>::quiet_NaN();
        psi = std::log(2 - d) + 2 + 1 / frac;
    }
    return log2_abs(r) + std::log2(psi);
}

// The one-argument functions MPFR rounds correctly, with their slopes; the
// reciprocal inverses (acot(x) = atan(1/x), ...) apply the function to 1/x.
// Adding a function here is one line.
struct UnaryInfo {
    const char* name;
    int (*fn)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);
    Slope slope;
    bool reciprocal = false;
};

const UnaryInfo kUnaryFunctions[] = {
    {fn::sin, mpfr_sin, slope_one},
    {fn::cos, mpfr_cos, slope_one},
    {fn::tan, mpfr_tan, slope_value_squared},
    {fn::sec, mpfr_sec, slope_value_squared},
    {fn::csc, mpfr_csc, slope_value_squared},
    {fn::cot, mpfr_cot, slope_value_squared},
    {fn::asin, mpfr_asin, slope_arcsine},
    {fn::acos, mpfr_acos, slope_arcsine},
    {fn::atan, mpfr_atan, slope_one},
    {fn::sinh, mpfr_sinh, slope_value_plus_one},
    {fn::cosh, mpfr_cosh, slope_value_plus_one},
    {fn::tanh, mpfr_tanh, slope_one},
    {fn::coth, mpfr_coth, slope_value_squared},
    {fn::sech, mpfr_sech, slope_value_plus_one},
    {fn::csch, mpfr_csch, slope_value_squared},
    {fn::asinh, mpfr_asinh, slope_one},
    {fn::acosh, mpfr_acosh, slope_arccosh},
    {fn::atanh, mpfr_atanh, slope_artanh},
    {fn::exp, exp_value, slope_value},
    {fn::log, mpfr_log, slope_reciprocal},
    {fn::log2, mpfr_log2, slope_reciprocal},
    {fn::log10, mpfr_log10, slope_reciprocal},
    {fn::sqrt, mpfr_sqrt, slope_sqrt},
    {fn::abs, mpfr_abs, slope_one},
    {fn::Erf, mpfr_erf, slope_erf},
    {fn::Erfc, mpfr_erfc, slope_erf},
    {fn::Gamma, mpfr_gamma, slope_gamma},
    {fn::AiryAi, mpfr_ai, nullptr},
    {fn::acot, mpfr_atan, slope_one, true},
    {fn::asec, mpfr_acos, slope_arcsec, true},
    {fn::acsc, mpfr_asin, slope_arcsec, true},
    {fn::acoth, mpfr_atanh, slope_artanh, true},
    {fn::asech, mpfr_acosh, slope_arcsech, true},
    {fn::acsch, mpfr_asinh, slope_arcsch, true},
};

const UnaryInfo* unary_info(const std::string& name) {
    for (const UnaryInfo& u : kUnaryFunctions) {
        if (name == u.name) return &u;
    }
    return nullptr;
}

void check_target(std::size_t target) {
    if (target > BigFloat::kMaxPrecision) {
        throw Error(ErrorCode::kResourceLimit, "BigFloat precision too large: " + std::to_string(target) + " bits");
    }
}

class Evaluator {
public:
    Evaluator(std::size_t w, const BigFloatValues* big, const NumericValues* dbl, bool double_zeta)
        : w_(w), big_(big), dbl_(dbl), double_zeta_(double_zeta) {}

    // Over the real numbers only: odd roots of negative numbers are real,
    // log(0), 0^0 and the powers of negative numbers other than integer and
    // odd roots are NaN, and evaluation stops at the first value that is not
    // finite (NonFinite). Nesting deeper than max_depth is Error 300.
    void restrict_to_reals(std::size_t max_depth) {
        real_ = true;
        max_depth_ = max_depth;
    }

    struct NonFinite {
        bool nan;
    };

    // Largest exponent of any intermediate value of the last evaluation: the
    // scale of the rounding noise that cancellation can leave behind.
    long max_exponent() const { return max_exp_; }

    // Shared sub-expressions are evaluated once (memo keyed by node), so a
    // graph with many paths through shared nodes costs its number of nodes.
    // Each value carries a bound on its absolute error (see error()).
    F eval(const Expr& e) {
        if (auto it = memo_.find(e.get()); it != memo_.end()) {
            err_ = it->second.err;
            return it->second.value;
        }
        WalkDepthGuard guard(max_depth_);
        F r = eval_node(e);
        note(r);
        if (!r.is_finite()) {
            if (real_) throw NonFinite{r.is_nan()};
            err_ = kUnknownError;
        }
        if (!e.operands().empty()) memo_.emplace(e.get(), Memo{r, err_});
        return r;
    }

    // log2 of a bound on the absolute error of the last value eval returned:
    // kExactValue when it is exact, kUnknownError where no bound is known (a
    // series function of an inexact argument, a value near a singularity).
    double error() const { return err_; }

private:
    struct Memo {
        F value;
        double err;
    };

    void note(const F& v) {
        if (v.is_finite() && !v.is_zero()) max_exp_ = std::max(max_exp_, exponent_of(v));
    }

    // One unit in the last place of v at its precision (log2), the bound
    // taken for every correctly rounded operation.
    static double ulp(const F& v) {
        if (v.is_zero() || !v.is_finite()) return kExactValue;
        return static_cast<double>(exponent_of(v)) - static_cast<double>(mpfr_get_prec(v.get()));
    }

    // log2 of a relative error bound, from the absolute one; unknown when the
    // value is zero or the bound is not small against it.
    static double relative(const F& v, double err) {
        if (err == kExactValue) return kExactValue;
        if (v.is_zero() || !v.is_finite()) return kUnknownError;
        double rel = err - (static_cast<double>(exponent_of(v)) - 1);
        return rel < -8 ? rel : kUnknownError;
    }

    F eval_node(const Expr& e) {
        switch (e.kind()) {
            case ExprKind::Integer:
            case ExprKind::Rational: {
                const Rational q = number_value(e);
                F r(q, w_);
                err_ = exact_in(q, r) ? kExactValue : ulp(r);
                return r;
            }
            case ExprKind::Symbol:
                return symbol(e.name());
            case ExprKind::Add: {
                F acc(0L, w_);
                double err = kExactValue;
                bool first = true;
                for (const Expr& op : e.operands()) {
                    const F& v = eval(op);
                    err = log2_sum(err, err_);
                    acc += v;
                    if (!first) err = log2_sum(err, ulp(acc));
                    first = false;
                }
                err_ = err;
                return acc;
            }
            case ExprKind::Mul: {
                F acc(1L, w_);
                double rel = kExactValue;
                bool zero = false;
                for (const Expr& op : e.operands()) {
                    const F& v = eval(op);
                    if (v.is_zero() && err_ == kExactValue) zero = true;
                    rel = log2_sum(rel, relative(v, err_));
                    acc *= v;
                    rel = log2_sum(rel, 1 - static_cast<double>(w_));
                }
                err_ = zero ? kExactValue : scaled(rel, acc);
                return acc;
            }
            case ExprKind::Pow:
                if (e.operand_count() != 2) unsupported_node();
                return power(eval(e.operand(0)), e.operand(1));
            case ExprKind::Function:
                return call(e);
        }
        unsupported_node();
    }

    // The value holds q exactly (an integer or a dyadic fraction that fits).
    static bool exact_in(const Rational& q, const F& r) {
        if (!mpz_fits_slong_p(q.denominator().get_mpz_t()) || mpz_popcount(q.denominator().get_mpz_t()) != 1)
            return false;
        if (mpz_sizeinbase(q.numerator().get_mpz_t(), 2) > static_cast<std::size_t>(mpfr_get_prec(r.get()))) return false;
        return true;
    }

    // An absolute bound from a relative one (1% margin for the first-order
    // estimate).
    static double scaled(double rel, const F& v) {
        if (rel == kExactValue) return kExactValue;
        if (rel == kUnknownError || rel > -8 || !v.is_finite()) return kUnknownError;
        if (v.is_zero()) return kExactValue;
        return rel + 0.02 + static_cast<double>(exponent_of(v));
    }

    F constant(NamedConstant c) {
        F r = constant_value(c, w_);
        err_ = ulp(r);
        return r;
    }

    F symbol(const std::string& name) {
        if (std::optional<NamedConstant> c = constant_symbol(name)) return constant(*c);
        return lookup(name);
    }

    F lookup(const std::string& name) {
        F r(w_);
        if (big_) {
            if (auto it = big_->find(name); it != big_->end()) {
                mpfr_set(r.get(), it->second.get(), MPFR_RNDN);
                err_ = mpfr_get_prec(it->second.get()) <= mpfr_get_prec(r.get()) ? kExactValue : ulp(r);
                return r;
            }
        }
        if (dbl_) {
            if (auto it = dbl_->find(name); it != dbl_->end()) {
                mpfr_set_d(r.get(), it->second, MPFR_RNDN);
                err_ = w_ >= 53 ? kExactValue : ulp(r);
                return r;
            }
        }
        throw Error(ErrorCode::kInvalidArgument, "missing numeric value for symbol " + name);
    }

    F power(const F& base, const Expr& exponent) {
        if (real_) return real_power(base, exponent);
        const double base_rel = relative(base, err_);
        const bool base_exact = err_ == kExactValue;
        F r(w_);
        if (exponent.is_number()) {
            Rational q = number_value(exponent);
            if (q.is_integer()) {
                mpfr_pow_z(r.get(), base.get(), q.numerator().get_mpz_t(), MPFR_RNDN);
                if (q.is_zero() || (base_exact && base.is_zero())) {
                    err_ = kExactValue;
                } else {
                    const auto n = static_cast<double>(mpz_sizeinbase(q.numerator().get_mpz_t(), 2));
                    err_ = scaled(log2_sum(base_exact ? kExactValue : n + base_rel, 1 - static_cast<double>(w_)), r);
                }
                return r;
            }
            if (q.is_one_half()) {
                mpfr_sqrt(r.get(), base.get(), MPFR_RNDN);
                err_ = base_exact ? ulp(r) : scaled(log2_sum(base_rel - 1, 1 - static_cast<double>(w_)), r);
                return r;
            }
        }
        F x = eval(exponent);
        const double x_err = err_;
        mpfr_pow(r.get(), base.get(), x.get(), MPFR_RNDN);
        if (base_exact && x_err == kExactValue) {
            err_ = ulp(r);
        } else if (base.sign() <= 0 || !x.is_finite()) {
            err_ = kUnknownError;
        } else {
            // d(b^y) = b^y (y db/b + log(b) dy)
            const double lx = x.is_zero() ? kExactValue : log2_abs(x);
            const double lnb = std::log2(std::fabs(log2_abs(base)) * 0.6931471805599453 + 1e-300);
            err_ = scaled(log2_sum(log2_sum(lx + base_rel, lnb + x_err), 1 - static_cast<double>(w_)), r);
        }
        return r;
    }

    using Unary = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);

    F apply(Unary f, const F& x) {
        F r(w_);
        f(r.get(), x.get(), MPFR_RNDN);
        return r;
    }

    F call(const Expr& e) {
        const std::string& name = e.name();
        const std::size_t n = e.operand_count();
        if (n == 0) {
            if (std::optional<NamedConstant> c = constant_call(name)) return constant(*c);
            fn_ = &name;
            unsupported();
        }
        if (const ModularFunction* mf = find_modular_function(name, n)) {
            fn_ = &name;
            return modular_call(name, *mf, e.operand(0));
        }
        std::vector<F> a;
        a.reserve(n);
        double in_err = kExactValue;
        for (const Expr& op : e.operands()) {
            a.push_back(eval(op));
            in_err = log2_sum(in_err, err_);
        }
        fn_ = &name;
        if (RealFunctionExtension ext = find_extension(name, n)) {
            F r = ext(a, w_);
            err_ = kUnknownError;
            return r;
        }
        if (n == 1) {
            // Gamma at an exact rational has a fast series of its own.
            if (name == fn::Gamma && e.operand(0).is_number() && !e.operand(0).is_integer()) {
                F r = tovalix::gamma(number_value(e.operand(0)), w_);
                err_ = ulp(r);
                return r;
            }
            F r = call1(name, a[0]);
            err_ = unary_error(name, a[0], in_err, r);
            return r;
        }
        F r = apply_function(name, a);
        // Correctly rounded two-argument functions of exact arguments.
        err_ = in_err == kExactValue && (name == fn::atan2 || name == "pow") ? ulp(r) : kUnknownError;
        return r;
    }

    // A function of a point τ of the upper half plane. τ is complex however
    // the value may be real, so its operand is read by the complex evaluator
    // (with I the imaginary unit unless a binding names it), with the bits
    // the walk of τ into the fundamental domain costs (the digits of Re τ,
    // twice those of 1/Im τ). The value is returned when its imaginary part
    // is rounding noise of the precision, NaN otherwise (the value is not
    // real); its noise scale is noted, so that a value that is zero (j at
    // e^(2πi/3)) reads as noise around 0. The comparison of two precisions
    // confirms its digits.
    F modular_call(const std::string& name, const ModularFunction& f, const Expr& arg) {
        ComplexBindings b;
        if (big_)
            for (const auto& [k, v] : *big_) b.emplace(k, complex_real(v));
        if (dbl_)
            for (const auto& [k, v] : *dbl_) b.emplace(k, complex_real(F(v, 53)));
        b.emplace("I", ComplexBigFloat{F(0L, w_), F(1L, w_)});
        std::size_t wt = w_ + 32;
        ComplexBigFloat tau = evaluate_complex(arg, b, wt);
        auto check = [&name](const ComplexBigFloat& t) {
            if (!t.re.is_finite() || !t.im.is_finite() || t.im.sign() <= 0)
                throw Error(ErrorCode::kDomainError, name + ": tau must lie in the upper half plane (Im tau > 0)");
        };
        check(tau);
        const std::size_t need = w_ + 32 + static_cast<std::size_t>(2 * std::max(0L, -exponent_of(tau.im))) +
                                 static_cast<std::size_t>(std::max(0L, complex_exponent(tau)));
        if (need > wt) {
            check_target(need);
            tau = evaluate_complex(arg, b, need);
            check(tau);
        }
        ComplexBigFloat v = f.value(tau, w_);
        // Neither function has a pole in the upper half plane: a value that is
        // not finite (j near a cusp) or an η of 0 left the exponent range.
        if (!v.re.is_finite() || !v.im.is_finite() || (f.nonvanishing && v.re.is_zero() && v.im.is_zero()))
            throw Error(ErrorCode::kResourceLimit, name + ": the value lies outside the floating-point range");
        err_ = kUnknownError;
        long scale = complex_exponent(v);
        if (!f.nonvanishing) scale = std::max(scale, f.noise_exponent);
        max_exp_ = std::max(max_exp_, scale);
        if (!v.im.is_zero() && exponent_of(v.im) > scale - static_cast<long>(w_) + 16) return nan_value(w_);
        return std::move(v.re);
    }

public:
    // name(a) by the function table (one operand or several); the Gamma of an
    // exact rational is call's own, as it needs the operand as an expression.
    F apply_function(const std::string& name, const std::vector<F>& a) {
        fn_ = &name;
        if (RealFunctionExtension ext = find_extension(name, a.size())) return ext(a, w_);
        if (a.size() == 1) return call1(name, a[0]);
        if (a.size() == 2) return call2(name, a[0], a[1]);
        if (a.size() == 3 && name == fn::JacobiP) return jacobi(a[0], a[1], a[2]);
        if (a.size() == 4 && name == fn::Hypergeometric2F1) return hyp2f1(a[0], a[1], a[2], a[3]);
        unsupported();
    }

private:
    // Error bound of a one-argument function value r = f(x), x known within
    // 2^x_err: the rounding of f (one ulp; the functions computed here by
    // series are trusted only at exact arguments through the comparison of
    // two precisions, so they report no bound) plus the slope of f times the
    // argument's error, where the slope is known and the argument's error is
    // small against its distance from any singularity.
    static bool step_function(const std::string& name) {
        return name == fn::Heaviside || name == fn::Sign || name == fn::sign || name == fn::Dirac;
    }

    // Functions outside the table whose values at exact arguments are
    // correctly rounded.
    static bool rounded_at_exact_argument(const std::string& name) {
        return name == fn::Zeta || name == fn::dilog || name == fn::BernoulliB;
    }

    double unary_error(const std::string& name, const F& x, double x_err, const F& r) const {
        if (!r.is_finite()) return kUnknownError;
        const UnaryInfo* info = unary_info(name);
        if (step_function(name)) {
            // Exact values, decided by the sign of x.
            if (x_err == kExactValue || (!x.is_zero() && x_err < static_cast<double>(exponent_of(x)) - 2))
                return kExactValue;
            return kUnknownError;
        }
        if (x_err == kExactValue && rounded_at_exact_argument(name)) return ulp(r);
        if (!info) return kUnknownError;
        if (x_err == kExactValue && !info->reciprocal) return ulp(r);
        if (x_err != kExactValue && relative(x, x_err) > -24) return kUnknownError;
        if (!info->slope) return kUnknownError;
        // 1/x is rounded before the function of the reciprocal is applied.
        if (info->reciprocal) x_err = log2_sum(x_err, ulp(x) + 1);
        const double s = info->slope(x, r);
        if (!std::isfinite(s)) return kUnknownError;
        return log2_sum(s + 2 + x_err, ulp(r));
    }

    // The powers that stay real: integer exponents (not of 0 below 0), odd
    // roots of any sign, and positive bases otherwise.
    F real_power(const F& b, const Expr& exponent) {
        err_ = kUnknownError;
        F r(w_);
        if (exponent.is_number()) {
            Rational q = number_value(exponent);
            if (q.is_integer() && q.numerator().fits_slong_p()) {
                if (b.is_zero() && q.is_negative()) return nan_value(w_);
                mpfr_pow_si(r.get(), b.get(), q.numerator().get_si(), MPFR_RNDN);
                return r;
            }
            if (b.sign() < 0 && mpz_odd_p(q.denominator().get_mpz_t()) && q.numerator().fits_slong_p() &&
                q.denominator().fits_ulong_p()) {
                F root(w_);
                mpfr_neg(root.get(), b.get(), MPFR_RNDN);
                mpfr_rootn_ui(root.get(), root.get(), q.denominator().get_ui(), MPFR_RNDN);
                mpfr_pow_si(r.get(), root.get(), q.numerator().get_si(), MPFR_RNDN);
                if (mpz_odd_p(q.numerator().get_mpz_t())) mpfr_neg(r.get(), r.get(), MPFR_RNDN);
                return r;
            }
        }
        F x = eval(exponent);
        err_ = kUnknownError;
        if (b.sign() < 0 || (b.is_zero() && x.sign() <= 0)) return nan_value(w_);
        mpfr_pow(r.get(), b.get(), x.get(), MPFR_RNDN);
        return r;
    }

    F call1(const std::string& name, const F& x) {
        if (real_ && name == fn::log && x.sign() <= 0) return nan_value(w_);
        if (const UnaryInfo* u = unary_info(name)) {
            if (u->reciprocal) return apply(u->fn, from_long(1, w_) / x);
            return apply(u->fn, x);
        }
        if (name == fn::sign) return step(fn::Sign, x);
        if (name == fn::factorial) {
            F y = x + from_long(1, w_);
            return apply(mpfr_gamma, y);
        }
        if (name == fn::Zeta) return zeta(x);
        if (name == fn::Erfi) return erfi(x);
        if (name == fn::LambertW) return lambert_w(x);
        if (name == fn::Si || name == fn::Ci) return sine_cosine_integral(name == fn::Si, false, x);
        if (name == fn::Shi || name == fn::Chi) return sine_cosine_integral(name == fn::Shi, true, x);
        if (name == fn::Ei) return exponential_integral(x);
        if (name == fn::li) return logarithmic_integral(x);
        if (name == fn::FresnelS || name == fn::FresnelC) return fresnel(name == fn::FresnelS, x);
        if (name == fn::AiryBi) return airy_bi(x);
        if (name == fn::AiryAiPrime || name == fn::AiryBiPrime) return airy_derivative(x, name == fn::AiryBiPrime);
        if (name == fn::Heaviside || name == fn::Sign || name == fn::Dirac) return step(name, x);
        if (name == fn::EllipticK) return elliptic_k(x);
        if (name == fn::EllipticE) return elliptic_e(x);
        if (name == fn::Harmonic) {
            // H_x = psi(x + 1) + gamma
            F y = x + from_long(1, w_);
            F r = apply(mpfr_digamma, y);
            F g(w_);
            mpfr_const_euler(g.get(), MPFR_RNDN);
            return r + g;
        }
        if (name == fn::fibonacci) return fibonacci(x);
        if (name == fn::BernoulliB) return bernoulli(x);
        if (name == fn::DirichletEta) return dirichlet_eta(x);
        if (name == fn::DirichletBeta) return dirichlet_beta(x);
        if (name == fn::dilog) return dilog(x);
        if (name == fn::ChebyshevT || name == fn::ChebyshevU || name == fn::HermiteH || name == fn::LaguerreL)
            return orthogonal(name, x, from_long(0, w_));
        unsupported();
    }

    F call2(const std::string& name, const F& a, const F& b) {
        F r(w_);
        if (name == fn::atan2) {
            mpfr_atan2(r.get(), a.get(), b.get(), MPFR_RNDN);
            return r;
        }
        if (name == "pow") {
            mpfr_pow(r.get(), a.get(), b.get(), MPFR_RNDN);
            return r;
        }
        if (name == fn::BesselJ || name == fn::BesselY || name == fn::BesselI || name == fn::BesselK) return bessel(name, a, b);
        if (name == fn::Beta) {
            F s = a + b;
            return apply(mpfr_gamma, a) * apply(mpfr_gamma, b) / apply(mpfr_gamma, s);
        }
        if (name == fn::Polygamma) return polygamma(a, b);
        if (name == fn::Polylog) return polylog(a, b);
        if (name == fn::LegendreP) return legendre(a, b);
        if (name == fn::GegenbauerC) return orthogonal(name, a, b);
        if (name == fn::LaguerreL) return orthogonal(name, a, b);
        unsupported();
    }

    // ---- series machinery -------------------------------------------------

    // Runs `sum(prec, max_term_exponent)` at the working precision plus guard
    // bits; when its terms were much larger than the result (cancellation),
    // runs it again with that many more bits.
    template <class Sum>
    F guarded_series(Sum sum) {
        long max_term = 0;
        std::size_t prec = w_ + 16;
        F s = sum(prec, max_term);
        for (int round = 0; round < 4; ++round) {
            if (!s.is_finite()) return s;
            long lost = max_term - exponent_of(s);
            if (s.is_zero()) lost = static_cast<long>(prec);
            if (lost <= 8) break;
            std::size_t next = w_ + 16 + static_cast<std::size_t>(lost) + 8;
            if (next <= prec) break;
            if (next - w_ > kMaxGuardBits) precision_lost();
            prec = next;
            s = sum(prec, max_term);
        }
        F r(w_);
        mpfr_set(r.get(), s.get(), MPFR_RNDN);
        return r;
    }

    static void count_term(long k) {
        if (k > kMaxSeriesTerms) no_convergence();
        if ((k & 1023) == 0) check_wall_clock_limit();
    }

    // ---- individual functions --------------------------------------------

    F zeta(const F& s) {
        if (double_zeta_) {
            // The double evaluator's domain: integers from 2 up.
            if (!s.is_finite() || !is_integer_value(s) || mpfr_cmp_ui(s.get(), 2) < 0) return nan_value(w_);
        }
        if (mpfr_cmp_ui(s.get(), 1) == 0) return nan_value(w_);
        return tovalix::zeta(s, w_);
    }

    F erfi(const F& x) {
        if (!x.is_finite()) return nan_value(w_);
        if (x.is_zero()) return F(0L, w_);
        // erfi(x) = 2/sqrt(pi) sum x^(2k+1) / (k! (2k+1)); all terms of one sign.
        F s = guarded_series([&](std::size_t p, long& max_term) {
            F x2 = F(p);
            mpfr_sqr(x2.get(), x.get(), MPFR_RNDN);
            F t(p), sum(0L, p), c(p);
            mpfr_set(t.get(), x.get(), MPFR_RNDN);  // x^(2k+1)/k!
            const double x2d = mpfr_get_d(x2.get(), MPFR_RNDU);
            for (long k = 0;; ++k) {
                count_term(k);
                mpfr_div_ui(c.get(), t.get(), static_cast<unsigned long>(2 * k + 1), MPFR_RNDN);
                sum += c;
                mpfr_mul(t.get(), t.get(), x2.get(), MPFR_RNDN);
                mpfr_div_ui(t.get(), t.get(), static_cast<unsigned long>(k + 1), MPFR_RNDN);
                // next term ratio <= x^2/(k+1); once below 1/2 the tail is at most the next term
                if (x2d / static_cast<double>(k + 1) < 0.5 && exponent_of(t) < exponent_of(sum) - static_cast<long>(p) - 4)
                    break;
            }
            max_term = exponent_of(sum);
            return sum;
        });
        F c(w_);
        mpfr_const_pi(c.get(), MPFR_RNDN);
        mpfr_rec_sqrt(c.get(), c.get(), MPFR_RNDN);
        mpfr_mul_2ui(c.get(), c.get(), 1, MPFR_RNDN);
        return s * c;
    }

    // What the Airy Maclaurin series share at p bits: x^3, |x^3| as a double
    // for the stopping test, and the coefficients
    // c1 = 1/(3^(2/3) Gamma(2/3)), c2 = 1/(3^(1/3) Gamma(1/3)).
    struct AirySeriesStart {
        F x3;
        double x3d;
        F c1;
        F c2;
    };
    static AirySeriesStart airy_series_start(const F& x, std::size_t p) {
        F x3(p);
        mpfr_pow_ui(x3.get(), x.get(), 3, MPFR_RNDN);
        const double x3d = std::fabs(mpfr_get_d(x3.get(), MPFR_RNDA));
        F third(p), g13(p), g23(p), three(3L, p);
        mpfr_set_ui(third.get(), 1, MPFR_RNDN);
        mpfr_div_ui(third.get(), third.get(), 3, MPFR_RNDN);
        mpfr_gamma(g13.get(), third.get(), MPFR_RNDN);
        F two_thirds = third + third;
        mpfr_gamma(g23.get(), two_thirds.get(), MPFR_RNDN);
        F p23(p), p13(p);
        mpfr_pow(p23.get(), three.get(), two_thirds.get(), MPFR_RNDN);
        mpfr_pow(p13.get(), three.get(), third.get(), MPFR_RNDN);
        return {std::move(x3), x3d, F(1L, p) / (p23 * g23), F(1L, p) / (p13 * g13)};
    }

    static F sqrt_three(std::size_t p) {
        F s3(3L, p);
        mpfr_sqrt(s3.get(), s3.get(), MPFR_RNDN);
        return s3;
    }

    F airy_bi(const F& x) {
        if (!x.is_finite()) return nan_value(w_);
        // The Maclaurin terms grow like exp(2/3 |x|^(3/2)) before they fall:
        // beyond this bound their number and the bits lost to cancellation
        // are out of proportion.
        if (mpfr_cmpabs_ui(x.get(), kMaxSeriesArgument) > 0) no_convergence();
        // Bi(x) = sqrt(3) (c1 f(x) + c2 g(x)), c1 = 1/(3^(2/3) Gamma(2/3)),
        // c2 = 1/(3^(1/3) Gamma(1/3)); f, g the Maclaurin series.
        return guarded_series([&](std::size_t p, long& max_term) {
            auto [x3, x3d, c1, c2] = airy_series_start(x, p);
            F f(1L, p), g(p), tf(1L, p), tg(p), sum(p);
            mpfr_set(tg.get(), x.get(), MPFR_RNDN);
            g = tg;
            max_term = std::max(exponent_of(c1), exponent_of(c2 * tg));
            for (long k = 0;; ++k) {
                count_term(k);
                mpfr_mul(tf.get(), tf.get(), x3.get(), MPFR_RNDN);
                mpfr_div_ui(tf.get(), tf.get(), static_cast<unsigned long>((3 * k + 2) * (3 * k + 3)), MPFR_RNDN);
                mpfr_mul(tg.get(), tg.get(), x3.get(), MPFR_RNDN);
                mpfr_div_ui(tg.get(), tg.get(), static_cast<unsigned long>((3 * k + 3) * (3 * k + 4)), MPFR_RNDN);
                f += tf;
                g += tg;
                max_term = std::max(max_term, std::max(exponent_of(c1 * tf), exponent_of(c2 * tg)));
                sum = c1 * f + c2 * g;
                double ratio = x3d / (static_cast<double>(3 * k + 5) * static_cast<double>(3 * k + 6));
                long limit = exponent_of(sum) - static_cast<long>(p) - 4;
                if (ratio < 0.5 && exponent_of(c1 * tf) < limit && exponent_of(c2 * tg) < limit) break;
                if (sum.is_zero() && tf.is_zero() && tg.is_zero()) break;
            }
            return sum * sqrt_three(p);
        });
    }

    // Ai'(x) = c1 f'(x) - c2 g'(x) and Bi'(x) = sqrt(3) (c1 f'(x) + c2 g'(x)),
    // with f, g and c1, c2 those of airy_bi; the same bound on |x|.
    F airy_derivative(const F& x, bool bi) {
        if (!x.is_finite()) return nan_value(w_);
        if (mpfr_cmpabs_ui(x.get(), kMaxSeriesArgument) > 0) no_convergence();
        return guarded_series([&](std::size_t p, long& max_term) {
            auto [x3, x3d, c1, c2] = airy_series_start(x, p);
            if (!bi) mpfr_neg(c2.get(), c2.get(), MPFR_RNDN);
            // f' = sum_{k>=1} u_k, u_1 = x^2/2, u_{k+1} = u_k x^3/(3k (3k+2));
            // g' = sum_{k>=0} v_k, v_0 = 1, v_{k+1} = v_k x^3/((3k+1)(3k+3)).
            F u(p), v(1L, p), fd(p), gd(1L, p), sum(p);
            mpfr_sqr(u.get(), x.get(), MPFR_RNDN);
            mpfr_div_ui(u.get(), u.get(), 2, MPFR_RNDN);
            fd = u;
            max_term = std::max(exponent_of(c1 * u), exponent_of(c2));
            mpfr_mul(v.get(), v.get(), x3.get(), MPFR_RNDN);
            mpfr_div_ui(v.get(), v.get(), 3, MPFR_RNDN);
            gd += v;
            for (long k = 1;; ++k) {
                count_term(k);
                mpfr_mul(u.get(), u.get(), x3.get(), MPFR_RNDN);
                mpfr_div_ui(u.get(), u.get(), static_cast<unsigned long>((3 * k) * (3 * k + 2)), MPFR_RNDN);
                mpfr_mul(v.get(), v.get(), x3.get(), MPFR_RNDN);
                mpfr_div_ui(v.get(), v.get(), static_cast<unsigned long>((3 * k + 1) * (3 * k + 3)), MPFR_RNDN);
                fd += u;
                gd += v;
                max_term = std::max(max_term, std::max(exponent_of(c1 * u), exponent_of(c2 * v)));
                sum = c1 * fd + c2 * gd;
                double ratio = x3d / (static_cast<double>(3 * k + 3) * static_cast<double>(3 * k + 5));
                long limit = exponent_of(sum) - static_cast<long>(p) - 4;
                if (ratio < 0.5 && exponent_of(c1 * u) < limit && exponent_of(c2 * v) < limit) break;
                if (sum.is_zero() && u.is_zero() && v.is_zero()) break;
            }
            if (!bi) return sum;
            return sum * sqrt_three(p);
        });
    }

    // The principal branch W0 of Lambert's W, the real w >= -1 with
    // w e^w = x, for x >= -1/e (NaN below). Halley's iteration from a start
    // that is already close: the branch-point expansion near -1/e, log(1 + x)
    // up to e, log x - log log x beyond. Halley converges cubically, so once a
    // step falls below the working precision (relative to w) the value is
    // settled; the comparison of two precisions confirms it.
    F lambert_w(const F& x) {
        if (x.is_nan()) return nan_value(w_);
        if (x.is_zero()) return F(0L, w_);
        if (x.is_inf()) return x.sign() > 0 ? x : nan_value(w_);
        const std::size_t p = w_ + 32;
        F xp(p);
        mpfr_set(xp.get(), x.get(), MPFR_RNDN);
        F one(1L, p), e1(p);
        mpfr_set_ui(e1.get(), 1, MPFR_RNDN);
        mpfr_exp(e1.get(), e1.get(), MPFR_RNDN);
        // q = 1 + e x: 0 at the branch point, negative below it
        F q = one + e1 * xp;
        if (q.sign() < 0) return nan_value(w_);
        F w(p);
        const double xd = xp.to_double();
        if (q.is_zero()) {
            return from_long(-1, w_);
        } else if (xd < -0.25) {
            // W = -1 + s - s^2/3 + 11 s^3/72, s = sqrt(2 q)
            F s = q + q;
            mpfr_sqrt(s.get(), s.get(), MPFR_RNDN);
            F s2 = s * s;
            w = -one + s - s2 / F(3L, p) + s2 * s * F(11L, p) / F(72L, p);
        } else if (xd < 3) {
            F t = one + xp;
            mpfr_log(w.get(), t.get(), MPFR_RNDN);
        } else {
            F l1(p), l2(p);
            mpfr_log(l1.get(), xp.get(), MPFR_RNDN);
            mpfr_log(l2.get(), l1.get(), MPFR_RNDN);
            w = l1 - l2;
        }
        F two(2L, p);
        for (long k = 0;; ++k) {
            if (k > 64 + static_cast<long>(p)) no_convergence();
            F ew(p);
            mpfr_exp(ew.get(), w.get(), MPFR_RNDN);
            F f = w * ew - xp;
            if (f.is_zero()) break;
            F w1 = w + one;
            if (w1.is_zero()) break;  // at the branch point itself
            // Halley: d = f / (e^w (w + 1) - (w + 2) f / (2 w + 2))
            F d = f / (ew * w1 - (w + two) * f / (two * w1));
            if (!d.is_finite()) return nan_value(w_);
            w -= d;
            if (d.is_zero() || (!w.is_zero() && exponent_of(d) < exponent_of(w) - static_cast<long>(p) + 4)) break;
        }
        F r(w_);
        mpfr_set(r.get(), w.get(), MPFR_RNDN);
        return r;
    }

    // Si(x) = sum (-1)^k x^(2k+1) / ((2k+1) (2k+1)!) and
    // Ci(x) = gamma + log x + sum_{k>=1} (-1)^k x^(2k) / (2k (2k)!) (real
    // for x > 0); Shi and Chi are the same series without the signs. The
    // alternating terms grow like e^|x| before they fall; the guard bits of
    // the series machinery cover the cancellation, and arguments beyond
    // kMaxIntegralArgument would need more terms and bits than is
    // proportionate.
    F sine_cosine_integral(bool sine, bool hyperbolic, const F& x) {
        if (x.is_nan()) return nan_value(w_);
        if (!sine && x.sign() <= 0) return x.is_zero() ? minus_infinity() : nan_value(w_);
        if (sine && x.is_zero()) return F(0L, w_);
        if (x.is_inf()) {
            if (hyperbolic) return x;
            if (!sine) return F(0L, w_);
            F r(w_);
            mpfr_const_pi(r.get(), MPFR_RNDN);
            mpfr_div_2ui(r.get(), r.get(), 1, MPFR_RNDN);
            if (x.sign() < 0) r = -r;
            return r;
        }
        if (mpfr_cmpabs_ui(x.get(), kMaxIntegralArgument) > 0) no_convergence();
        const long sign = hyperbolic ? 1 : -1;
        F s = guarded_series([&](std::size_t p, long& max_term) {
            F x2(p), t(p), sum(0L, p), c(p);
            mpfr_sqr(x2.get(), x.get(), MPFR_RNDN);
            const double x2d = mpfr_get_d(x2.get(), MPFR_RNDU);
            // t = (+-1)^k x^m / m!, m = 2k+1 (Si) or 2k (Ci, from k = 1)
            long m = sine ? 1 : 2;
            if (sine) {
                mpfr_set(t.get(), x.get(), MPFR_RNDN);
            } else {
                mpfr_div_si(t.get(), x2.get(), 2 * sign, MPFR_RNDN);
            }
            max_term = exponent_of(t);
            for (long k = 0;; ++k) {
                count_term(k);
                mpfr_div_si(c.get(), t.get(), m, MPFR_RNDN);
                sum += c;
                max_term = std::max(max_term, exponent_of(c));
                mpfr_mul(t.get(), t.get(), x2.get(), MPFR_RNDN);
                mpfr_div_si(t.get(), t.get(), sign * (m + 1) * (m + 2), MPFR_RNDN);
                m += 2;
                // later term ratios are at most x^2 / ((m+1)(m+2)) < 1/2:
                // the tail is below twice the next term
                const double ratio = x2d / (static_cast<double>(m + 1) * static_cast<double>(m + 2));
                if (ratio < 0.5 && (t.is_zero() || exponent_of(t) < exponent_of(sum) - static_cast<long>(p) - 4)) break;
            }
            if (sine) return sum;
            // gamma + log x + sum
            F g(p), l(p), xp(p);
            mpfr_const_euler(g.get(), MPFR_RNDN);
            mpfr_set(xp.get(), x.get(), MPFR_RNDN);
            mpfr_log(l.get(), xp.get(), MPFR_RNDN);
            max_term = std::max({max_term, exponent_of(g), exponent_of(l)});
            return g + l + sum;
        });
        return s;
    }

    // li(x) = Ei(log x) for x > 0: -inf at 1, 0 at 0, not real below 0.
    F logarithmic_integral(const F& x) {
        if (x.is_nan() || x.sign() < 0) return nan_value(w_);
        if (x.is_zero()) return F(0L, w_);
        if (x.is_inf()) return x;
        F l(w_ + 32);
        mpfr_log(l.get(), x.get(), MPFR_RNDN);
        return exponential_integral(l);
    }

    // The normalised Fresnel integrals S(x) = int_0^x sin(pi t^2/2) dt and
    // C(x) = int_0^x cos(pi t^2/2) dt. With z = pi x^2/2:
    // S = x sum (-1)^k z^(2k+1) / ((2k+1)! (4k+3)),
    // C = x sum (-1)^k z^(2k) / ((2k)! (4k+1)); the alternating terms grow
    // like e^z before they fall, as for Si and Ci.
    F fresnel(bool sine, const F& x) {
        if (x.is_nan()) return nan_value(w_);
        if (x.is_zero()) return F(0L, w_);
        if (x.is_inf()) {
            F r(w_);
            mpfr_set_d(r.get(), x.sign() > 0 ? 0.5 : -0.5, MPFR_RNDN);
            return r;
        }
        if (mpfr_cmpabs_ui(x.get(), kMaxFresnelArgument) > 0) no_convergence();
        return guarded_series([&](std::size_t p, long& max_term) {
            F z(p), z2(p), t(p), sum(0L, p), c(p), xp(p);
            mpfr_set(xp.get(), x.get(), MPFR_RNDN);
            mpfr_const_pi(z.get(), MPFR_RNDN);
            mpfr_mul(z.get(), z.get(), xp.get(), MPFR_RNDN);
            mpfr_mul(z.get(), z.get(), xp.get(), MPFR_RNDN);
            mpfr_div_2ui(z.get(), z.get(), 1, MPFR_RNDN);
            mpfr_sqr(z2.get(), z.get(), MPFR_RNDN);
            const double z2d = mpfr_get_d(z2.get(), MPFR_RNDU);
            // t = (-1)^k z^m / m!, m = 2k+1 (S) or 2k (C)
            long m = sine ? 1 : 0;
            if (sine) {
                mpfr_set(t.get(), z.get(), MPFR_RNDN);
            } else {
                mpfr_set_ui(t.get(), 1, MPFR_RNDN);
            }
            max_term = exponent_of(t);
            for (long k = 0;; ++k) {
                count_term(k);
                mpfr_div_si(c.get(), t.get(), 2 * m + 1, MPFR_RNDN);
                sum += c;
                max_term = std::max(max_term, exponent_of(c));
                mpfr_mul(t.get(), t.get(), z2.get(), MPFR_RNDN);
                mpfr_div_si(t.get(), t.get(), -(m + 1) * (m + 2), MPFR_RNDN);
                m += 2;
                const double ratio = z2d / (static_cast<double>(m + 1) * static_cast<double>(m + 2));
                if (ratio < 0.5 && (t.is_zero() || exponent_of(t) < exponent_of(sum) - static_cast<long>(p) - 4)) break;
            }
            return sum * xp;
        });
    }

    // Ei(x) = gamma + log |x| + sum_{k>=1} x^k / (k k!), the principal value
    // for x > 0; Ei(0) = -inf. For x < 0 the terms alternate and cancel,
    // which the guard bits cover.
    F exponential_integral(const F& x) {
        if (x.is_nan()) return nan_value(w_);
        if (x.is_zero()) return minus_infinity();
        if (x.is_inf()) return x.sign() > 0 ? x : F(0L, w_);
        if (mpfr_cmpabs_ui(x.get(), kMaxIntegralArgument) > 0) no_convergence();
        return guarded_series([&](std::size_t p, long& max_term) {
            F xp(p), t(p), sum(0L, p), c(p);
            mpfr_set(xp.get(), x.get(), MPFR_RNDN);
            mpfr_set(t.get(), x.get(), MPFR_RNDN);  // x^k / k!
            const double xd = std::fabs(mpfr_get_d(xp.get(), MPFR_RNDA));
            max_term = exponent_of(t);
            for (long k = 1;; ++k) {
                count_term(k);
                mpfr_div_si(c.get(), t.get(), k, MPFR_RNDN);
                sum += c;
                max_term = std::max(max_term, exponent_of(c));
                mpfr_mul(t.get(), t.get(), xp.get(), MPFR_RNDN);
                mpfr_div_si(t.get(), t.get(), k + 1, MPFR_RNDN);
                if (xd / static_cast<double>(k + 2) < 0.5 &&
                    (t.is_zero() || exponent_of(t) < exponent_of(sum) - static_cast<long>(p) - 4))
                    break;
            }
            F g(p), l(p), ax = abs(xp);
            mpfr_const_euler(g.get(), MPFR_RNDN);
            mpfr_log(l.get(), ax.get(), MPFR_RNDN);
            max_term = std::max({max_term, exponent_of(g), exponent_of(l)});
            return g + l + sum;
        });
    }

    F minus_infinity() const {
        F r(w_);
        mpfr_set_inf(r.get(), -1);
        return r;
    }

    F step(const std::string& name, const F& x) {
        if (x.is_nan()) return nan_value(w_);
        int s = x.sign();
        if (name == fn::Heaviside) {
            F r(w_);
            if (s == 0) {
                mpfr_set_d(r.get(), 0.5, MPFR_RNDN);
            } else {
                mpfr_set_si(r.get(), s > 0 ? 1 : 0, MPFR_RNDN);
            }
            return r;
        }
        if (name == fn::Sign) return from_long(s, w_);
        if (s == 0) return nan_value(w_);  // Dirac at 0 has no value
        return from_long(0, w_);
    }

    F elliptic_k(const F& m) { return complete_elliptic_k(m, w_); }
    F elliptic_e(const F& m) { return complete_elliptic_e(m, w_); }

    F fibonacci(const F& x) {
        if (std::optional<long> n = long_value(x)) {
            if (*n >= 0 && *n <= kMaxFibonacciIndex) {
                mpz_class f = fibonacci_integer(static_cast<unsigned long>(*n));
                F r(w_);
                mpfr_set_z(r.get(), f.get_mpz_t(), MPFR_RNDN);
                return r;
            }
            if (*n < 0 && *n >= -kMaxFibonacciIndex) {
                mpz_class f = fibonacci_integer(static_cast<unsigned long>(-*n));
                if ((-*n) % 2 == 0) f = -f;  // F_{-n} = (-1)^(n+1) F_n
                F r(w_);
                mpfr_set_z(r.get(), f.get_mpz_t(), MPFR_RNDN);
                return r;
            }
        }
        if (!x.is_finite()) return nan_value(w_);
        // F_x = (phi^x - cos(pi x) phi^-x) / sqrt 5
        std::size_t p = w_ + 32;
        F s5(5L, p);
        mpfr_sqrt(s5.get(), s5.get(), MPFR_RNDN);
        F phi = (F(1L, p) + s5);
        mpfr_div_2ui(phi.get(), phi.get(), 1, MPFR_RNDN);
        F xp(p);
        mpfr_set(xp.get(), x.get(), MPFR_RNDN);
        F a(p), b(p), c(p), pix(p);
        mpfr_pow(a.get(), phi.get(), xp.get(), MPFR_RNDN);
        mpfr_const_pi(pix.get(), MPFR_RNDN);
        pix *= xp;
        mpfr_cos(c.get(), pix.get(), MPFR_RNDN);
        b = c / a;
        F v = (a - b) / s5;
        F r(w_);
        mpfr_set(r.get(), v.get(), MPFR_RNDN);
        return r;
    }

    F bernoulli(const F& x) {
        std::optional<long> n = long_value(x);
        if (!n || *n < 0 || *n > kMaxBernoulliIndex) unsupported();
        return F(tovalix::bernoulli(static_cast<unsigned long>(*n)), w_);
    }

    F hurwitz_zeta(const F& s, const F& a) { return tovalix::hurwitz_zeta(s, a, w_); }

    F polygamma(const F& nv, const F& x) {
        std::optional<long> n = long_value(nv);
        if (!n || *n < 0) unsupported();
        if (!x.is_finite()) return nan_value(w_);
        if (*n == 0) return apply(mpfr_digamma, x);
        if (x.sign() <= 0) {
            if (is_integer_value(x)) return nan_value(w_);  // pole
            unsupported();
        }
        // psi^(n)(x) = (-1)^(n+1) n! zeta(n + 1, x)
        F s(*n + 1, w_);
        F z = hurwitz_zeta(s, x);
        F f(w_);
        mpfr_fac_ui(f.get(), static_cast<unsigned long>(*n), MPFR_RNDN);
        F r = z * f;
        if (*n % 2 == 0) r = -r;
        return r;
    }

    F dirichlet_eta(const F& s) {
        if (mpfr_cmp_ui(s.get(), 1) == 0) {
            F r(w_);
            mpfr_const_log2(r.get(), MPFR_RNDN);
            return r;
        }
        // (1 - 2^(1-s)) zeta(s)
        F one(1L, w_);
        F e = one - s;
        F two(2L, w_), t(w_);
        mpfr_pow(t.get(), two.get(), e.get(), MPFR_RNDN);
        return (one - t) * tovalix::zeta(s, w_);
    }

    F dirichlet_beta(const F& s) {
        if (s.is_zero()) {
            F r(w_);
            mpfr_set_d(r.get(), 0.5, MPFR_RNDN);
            return r;
        }
        if (mpfr_cmp_ui(s.get(), 1) == 0) {
            F r(w_);
            mpfr_const_pi(r.get(), MPFR_RNDN);
            mpfr_div_2ui(r.get(), r.get(), 2, MPFR_RNDN);
            return r;
        }
        if (!s.is_finite() || mpfr_cmp_ui(s.get(), 1) <= 0) unsupported();
        // 4^-s (zeta(s, 1/4) - zeta(s, 3/4))
        F q1(w_), q3(w_);
        mpfr_set_d(q1.get(), 0.25, MPFR_RNDN);
        mpfr_set_d(q3.get(), 0.75, MPFR_RNDN);
        F d = hurwitz_zeta(s, q1) - hurwitz_zeta(s, q3);
        F four(4L, w_), t(w_);
        F ms = -s;
        mpfr_pow(t.get(), four.get(), ms.get(), MPFR_RNDN);
        return d * t;
    }

    F dilog(const F& x) {
        if (!x.is_finite() || mpfr_cmp_ui(x.get(), 1) > 0) return nan_value(w_);  // complex beyond 1
        return apply(mpfr_li2, x);
    }

    // Li_s(x) for an integer order s at every real x where it is real (all
    // x for s <= 0 except the pole 1, x <= 1 otherwise; beyond 1 the value is
    // complex and NaN here).
    F polylog(const F& sv, const F& x) {
        std::optional<long> s = long_value(sv);
        if (!s) unsupported();
        if (!x.is_finite()) return nan_value(w_);
        F one(1L, w_);
        if (*s <= 0) {
            if (mpfr_cmp_ui(x.get(), 1) == 0) return nan_value(w_);
            if (*s == 0) return x / (one - x);
            return polylog_negative_order(-*s, x);
        }
        if (*s == 1) {
            if (mpfr_cmp_ui(x.get(), 1) >= 0) return nan_value(w_);
            F y = one - x;
            return -apply(mpfr_log, y);
        }
        if (*s == 2) return dilog(x);
        if (mpfr_cmp_ui(x.get(), 1) > 0) return nan_value(w_);
        if (mpfr_cmp_ui(x.get(), 1) == 0) return tovalix::zeta(sv, w_);
        if (mpfr_cmp_si(x.get(), -1) == 0) {
            // Li_s(-1) = -(1 - 2^(1 - s)) zeta(s)
            F t(w_);
            mpfr_set_ui_2exp(t.get(), 1, 1 - *s, MPFR_RNDN);
            return -((one - t) * tovalix::zeta(sv, w_));
        }
        const std::size_t p = w_ + 32;
        F xp(p);
        mpfr_set(xp.get(), x.get(), MPFR_RNDN);
        F v = polylog_real(*s, xp, p);
        F r(w_);
        mpfr_set(r.get(), v.get(), MPFR_RNDN);
        return r;
    }

    // Li_s(x), s >= 3, x < 1 and x != -1, at precision p.
    F polylog_real(long s, const F& x, std::size_t p) {
        if (mpfr_cmp_si(x.get(), -1) < 0) {
            // Inversion, L = log(-x) > 0: Li_s(x) + (-1)^s Li_s(1/x) =
            // -L^s/s! + 2 sum_{k=1}^{s/2} L^(s-2k)/(s-2k)! Li_2k(-1), with
            // Li_2k(-1) = -(1 - 2^(1-2k)) zeta(2k).
            F y = F(1L, p) / x;
            F inner = polylog_real(s, y, p);
            F neg(p), L(p);
            mpfr_neg(neg.get(), x.get(), MPFR_RNDN);
            mpfr_log(L.get(), neg.get(), MPFR_RNDN);
            F r = s % 2 == 0 ? -inner : inner;
            r = r - power_over_factorial(L, s, p);
            for (long k = 1; 2 * k <= s; ++k) {
                F t(p), z = tovalix::zeta(static_cast<unsigned long>(2 * k), p);
                mpfr_set_ui_2exp(t.get(), 1, 1 - 2 * k, MPFR_RNDN);
                F li_minus_one = -((F(1L, p) - t) * z);
                F term = power_over_factorial(L, s - 2 * k, p) * li_minus_one;
                mpfr_mul_2ui(term.get(), term.get(), 1, MPFR_RNDN);
                r = r + term;
            }
            return r;
        }
        if (x.sign() < 0) {
            // Li_s(x) = 2^(1-s) Li_s(x^2) - Li_s(-x), both arguments in (0, 1).
            F x2 = x * x, neg(p);
            mpfr_neg(neg.get(), x.get(), MPFR_RNDN);
            F a = polylog_real(s, x2, p);
            mpfr_mul_2si(a.get(), a.get(), 1 - s, MPFR_RNDN);
            return a - polylog_real(s, neg, p);
        }
        if (x.is_zero()) return F(0L, p);
        if (mpfr_cmp_d(x.get(), 0.5) <= 0) {
            // sum x^k / k^s: term ratios below 1/2, the tail below the last term.
            F sum(0L, p), pw(p), t(p), kk(p);
            mpfr_set(pw.get(), x.get(), MPFR_RNDN);
            for (long k = 1;; ++k) {
                count_term(k);
                mpfr_set_si(kk.get(), k, MPFR_RNDN);
                mpfr_pow_si(kk.get(), kk.get(), s, MPFR_RNDN);
                t = pw / kk;
                sum += t;
                if (t.is_zero() || exponent_of(t) < exponent_of(sum) - static_cast<long>(p) - 2) break;
                pw *= x;
            }
            return sum;
        }
        // 1/2 < x < 1, mu = log x in (-0.7, 0): Li_s(e^mu) =
        // mu^(s-1)/(s-1)! (H_(s-1) - log(-mu)) + sum_{k != s-1} zeta(s-k) mu^k/k!;
        // |zeta(s-k)| mu^k/k! falls like (|mu|/2pi)^k, below 2^-3 per term.
        F mu(p);
        mpfr_log(mu.get(), x.get(), MPFR_RNDN);
        F neg_mu = -mu;
        F harmonic(0L, p), lg(p);
        for (long j = 1; j < s; ++j) harmonic = harmonic + F(1L, p) / F(j, p);
        mpfr_log(lg.get(), neg_mu.get(), MPFR_RNDN);
        F sum = power_over_factorial(mu, s - 1, p) * (harmonic - lg);
        const long last = s + 8 + static_cast<long>(p) / 3;
        F pw(1L, p);  // mu^k / k!
        for (long k = 0; k <= last; ++k) {
            count_term(k);
            if (k != s - 1) sum = sum + zeta_at_integer(s - k, p) * pw;
            pw *= mu;
            mpfr_div_si(pw.get(), pw.get(), k + 1, MPFR_RNDN);
        }
        return sum;
    }

    // zeta(n) for an integer n != 1: MPFR's integer routine from 2 up,
    // zeta(0) = -1/2 and zeta(-m) = -B(m+1)/(m+1) below (cached Bernoulli
    // numbers; MPFR's general zeta is slow at negative arguments).
    static F zeta_at_integer(long n, std::size_t p) {
        if (n >= 2) return tovalix::zeta(static_cast<unsigned long>(n), p);
        if (n == 0) return F(Rational(-1, 2), p);
        const unsigned long m = static_cast<unsigned long>(-n);
        if (m % 2 == 0) return F(0L, p);
        return F(-(tovalix::bernoulli(m + 1) / Rational(static_cast<long>(m + 1))), p);
    }

    static F power_over_factorial(const F& base, long n, std::size_t p) {
        F r(1L, p);
        for (long j = 1; j <= n; ++j) {
            r *= base;
            mpfr_div_si(r.get(), r.get(), j, MPFR_RNDN);
        }
        return r;
    }

    // Li_(-n)(x) = x sum_{m<n} A(n, m) x^m / (1 - x)^(n+1), A the Eulerian
    // numbers, for n >= 1.
    F polylog_negative_order(long n, const F& x) {
        if (n > kMaxNegativePolylogOrder) unsupported();
        std::vector<mpz_class> row{1};  // A(1, 0)
        for (long k = 2; k <= n; ++k) {
            std::vector<mpz_class> next(static_cast<std::size_t>(k));
            for (long m = 0; m < k; ++m) {
                mpz_class v = 0;
                if (m < k - 1) v += (m + 1) * row[static_cast<std::size_t>(m)];
                if (m >= 1) v += (k - m) * row[static_cast<std::size_t>(m - 1)];
                next[static_cast<std::size_t>(m)] = std::move(v);
            }
            row = std::move(next);
        }
        const std::size_t p = w_ + 32;
        F xp(p), acc(0L, p), c(p);
        mpfr_set(xp.get(), x.get(), MPFR_RNDN);
        for (std::size_t m = row.size(); m-- > 0;) {  // Horner
            acc *= xp;
            mpfr_set_z(c.get(), row[m].get_mpz_t(), MPFR_RNDN);
            acc += c;
        }
        F d = F(1L, p) - xp, dn(p);
        mpfr_pow_si(dn.get(), d.get(), n + 1, MPFR_RNDN);
        F v = xp * acc / dn;
        F r(w_);
        mpfr_set(r.get(), v.get(), MPFR_RNDN);
        return r;
    }

    F bessel(const std::string& name, const F& nu, const F& x) {
        if (!nu.is_finite() || !x.is_finite()) return nan_value(w_);
        // An order beyond the bound, integer or not (10^20 fits no long), would
        // run the series for as many terms before they decrease.
        if (mpfr_cmpabs_ui(nu.get(), static_cast<unsigned long>(kMaxBesselOrder)) > 0) unsupported();
        std::optional<long> n = long_value(nu);
        F r(w_);
        if (n && name == fn::BesselJ) {
            mpfr_jn(r.get(), *n, x.get(), MPFR_RNDN);
            return r;
        }
        if (n && name == fn::BesselY) {
            if (x.sign() < 0) return nan_value(w_);
            mpfr_yn(r.get(), *n, x.get(), MPFR_RNDN);
            return r;
        }
        if (n && name == fn::BesselI) return bessel_series(std::labs(*n), x, true);
        if (n) unsupported();  // K of integer order
        if (x.sign() < 0) return nan_value(w_);  // complex for non-integer orders
        if (name == fn::BesselJ) return bessel_series(nu, x, false);
        if (name == fn::BesselI) return bessel_series(nu, x, true);
        // non-integer order: Y = (J_nu cos(nu pi) - J_-nu) / sin(nu pi),
        // K = pi/2 (I_-nu - I_nu) / sin(nu pi)
        const std::size_t saved = w_;
        w_ = saved + 32;
        F pi(w_);
        mpfr_const_pi(pi.get(), MPFR_RNDN);
        F nup(w_);
        mpfr_set(nup.get(), nu.get(), MPFR_RNDN);
        F arg = nup * pi;
        F sn(w_), cs(w_);
        mpfr_sin_cos(sn.get(), cs.get(), arg.get(), MPFR_RNDN);
        F mnu = -nup;
        F v(w_);
        if (name == fn::BesselY) {
            v = (bessel_series(nup, x, false) * cs - bessel_series(mnu, x, false)) / sn;
        } else {
            v = (bessel_series(mnu, x, true) - bessel_series(nup, x, true)) / sn * pi;
            mpfr_div_2ui(v.get(), v.get(), 1, MPFR_RNDN);
        }
        w_ = saved;
        mpfr_set(r.get(), v.get(), MPFR_RNDN);
        return r;
    }

    F bessel_series(long n, const F& x, bool modified) { return bessel_series(F(n, w_), x, modified); }

    // sum (-1)^k (x/2)^(2k+nu) / (k! Gamma(k+nu+1)) (no sign for I).
    F bessel_series(const F& nu, const F& x, bool modified) {
        if (x.is_zero()) {
            if (nu.is_zero()) return from_long(1, w_);
            if (nu.sign() > 0) return from_long(0, w_);
            if (is_integer_value(nu)) return from_long(0, w_);
            F r(w_);
            mpfr_set_inf(r.get(), 1);
            return r;
        }
        if (x.sign() < 0 && !is_integer_value(nu)) return nan_value(w_);
        if (mpfr_cmpabs_ui(x.get(), 4 * kMaxSeriesArgument) > 0) no_convergence();
        return guarded_series([&](std::size_t p, long& max_term) {
            F h(p), h2(p), t(p), g(p), sum(0L, p), nup(p);
            mpfr_set(nup.get(), nu.get(), MPFR_RNDN);
            mpfr_set(h.get(), x.get(), MPFR_RNDN);
            mpfr_div_2ui(h.get(), h.get(), 1, MPFR_RNDN);
            mpfr_sqr(h2.get(), h.get(), MPFR_RNDN);
            const double h2d = mpfr_get_d(h2.get(), MPFR_RNDU);
            const double nud = mpfr_get_d(nup.get(), MPFR_RNDN);
            // t_0 = (x/2)^nu / Gamma(nu + 1); 1/Gamma vanishes at its poles
            F nu1 = nup + F(1L, p);
            long k0 = 0;
            if (is_integer_value(nu1) && nu1.sign() <= 0) {
                // integer negative order: the terms up to k = -nu - 1 vanish
                k0 = -mpfr_get_si(nu1.get(), MPFR_RNDN) + 1;
            }
            F kk(k0, p);
            F e = nup + kk + kk;
            mpfr_pow(t.get(), h.get(), e.get(), MPFR_RNDN);
            F arg = nu1 + kk;
            mpfr_gamma(g.get(), arg.get(), MPFR_RNDN);
            t /= g;
            F kf(kk + F(1L, p));
            mpfr_gamma(g.get(), kf.get(), MPFR_RNDN);
            t /= g;
            if (!modified && (k0 % 2) != 0) t = -t;
            max_term = exponent_of(t);
            for (long k = k0;; ++k) {
                count_term(k);
                sum += t;
                max_term = std::max(max_term, exponent_of(t));
                const double denom = static_cast<double>(k + 1) * (static_cast<double>(k) + nud + 1.0);
                F q = F(k + 1, p) * (F(k, p) + nu1);
                t = t * h2 / q;
                if (!modified) t = -t;
                if (denom > 0 && h2d / denom < 0.5 &&
                    (t.is_zero() || exponent_of(t) < exponent_of(sum) - static_cast<long>(p) - 4))
                    break;
            }
            return sum;
        });
    }

    // Gauss's hypergeometric function for real parameters.
    F hyp2f1(const F& a, const F& b, const F& c, const F& z) {
        if (!a.is_finite() || !b.is_finite() || !c.is_finite() || !z.is_finite()) return nan_value(w_);
        auto nonpos_int = [](const F& v) { return is_integer_value(v) && v.sign() <= 0; };
        std::optional<long> term_n;  // degree of a terminating series
        if (nonpos_int(a)) term_n = -mpfr_get_si(a.get(), MPFR_RNDN);
        if (nonpos_int(b)) {
            long nb = -mpfr_get_si(b.get(), MPFR_RNDN);
            if (!term_n || nb < *term_n) term_n = nb;
        }
        if (nonpos_int(c)) {
            long nc = -mpfr_get_si(c.get(), MPFR_RNDN);
            if (!term_n || *term_n > nc) return nan_value(w_);  // pole of the series
        }
        if (term_n) {
            if (*term_n > kMaxSeriesTerms) no_convergence();
            return guarded_series([&](std::size_t p, long& max_term) {
                F t(1L, p), sum(0L, p);
                max_term = 0;
                for (long k = 0; k <= *term_n; ++k) {
                    count_term(k);
                    sum += t;
                    max_term = std::max(max_term, exponent_of(t));
                    F num = (a + F(k, p)) * (b + F(k, p)) * z;
                    F den = (c + F(k, p)) * F(k + 1, p);
                    t = t * num / den;
                }
                return sum;
            });
        }
        const int cmp1 = mpfr_cmp_ui(z.get(), 1);
        if (cmp1 == 0) {
            // Gauss's theorem, valid where the series converges: c - a - b > 0
            const std::size_t saved = w_;
            w_ = saved + 32;
            F cab = c - a - b;
            if (cab.sign() <= 0) {
                w_ = saved;
                return nan_value(w_);
            }
            F ca = c - a, cb = c - b;
            F v = apply(mpfr_gamma, c) * apply(mpfr_gamma, cab) / (apply(mpfr_gamma, ca) * apply(mpfr_gamma, cb));
            w_ = saved;
            F r(w_);
            mpfr_set(r.get(), v.get(), MPFR_RNDN);
            return r;
        }
        if (cmp1 > 0) return nan_value(w_);  // beyond the branch point: not real
        if (mpfr_cmp_d(z.get(), -0.5) < 0) {
            // Pfaff: (1-z)^(-a) 2F1(a, c-b; c; z/(z-1)), argument in (1/3, 1)
            const std::size_t saved = w_;
            w_ = saved + 32;
            F one(1L, w_);
            F omz = one - z;
            F wz = z / (z - one);
            F cb = c - b;
            F ma = -a;
            F pw(w_);
            mpfr_pow(pw.get(), omz.get(), ma.get(), MPFR_RNDN);
            F v = pw * hyp2f1_series(a, cb, c, wz);
            w_ = saved;
            F r(w_);
            mpfr_set(r.get(), v.get(), MPFR_RNDN);
            return r;
        }
        return hyp2f1_series(a, b, c, z);
    }

    // The Gauss series for |z| < 1, summed until the remainder bound
    // |t_(k+1)| / (1 - R) with R >= every later term ratio lies below the
    // working precision.
    F hyp2f1_series(const F& a, const F& b, const F& c, const F& z) {
        const double zd = to_double_upper(z);
        const double ad = mpfr_get_d(a.get(), MPFR_RNDN), bd = mpfr_get_d(b.get(), MPFR_RNDN);
        const double cd = mpfr_get_d(c.get(), MPFR_RNDN);
        const double amc = std::fabs(ad - cd) * (1 + 1e-12) + 1e-300, bm1 = std::fabs(bd - 1) * (1 + 1e-12);
        // Terms shrink like |z|^k: a budget check before any work is done.
        if (zd > 0) {
            const double need = (static_cast<double>(w_) + 64) * 0.6931471805599453 / -std::log(zd) +
                                std::fabs(ad) + std::fabs(bd) + std::fabs(cd);
            if (!(need < static_cast<double>(kMaxSeriesTerms))) no_convergence();
        }
        return guarded_series([&](std::size_t p, long& max_term) {
            F t(1L, p), sum(0L, p), ap(p), bp(p), cp(p), zp(p);
            mpfr_set(ap.get(), a.get(), MPFR_RNDN);
            mpfr_set(bp.get(), b.get(), MPFR_RNDN);
            mpfr_set(cp.get(), c.get(), MPFR_RNDN);
            mpfr_set(zp.get(), z.get(), MPFR_RNDN);
            max_term = 0;
            for (long k = 0;; ++k) {
                count_term(k);
                sum += t;
                max_term = std::max(max_term, exponent_of(t));
                F num = (ap + F(k, p)) * (bp + F(k, p)) * zp;
                F den = (cp + F(k, p)) * F(k + 1, p);
                t = t * num / den;
                const double j = static_cast<double>(k + 1);
                if (j + cd <= 0) continue;
                const double R = zd * (1 + amc / (j + cd)) * (1 + bm1 / (j + 1)) * (1 + 1e-12);
                if (R >= 1) continue;
                if (t.is_zero()) break;
                // tail <= |t| / (1 - R)
                const double slack = std::log2(1.0 / (1.0 - R)) + 1;
                if (static_cast<double>(exponent_of(t)) + slack <
                    static_cast<double>(exponent_of(sum)) - static_cast<double>(p) - 4)
                    break;
            }
            return sum;
        });
    }

    F legendre(const F& nv, const F& x) {
        std::optional<long> n = long_value(nv);
        if (n && *n < 0) *n = -(*n + 1);  // P_{-n-1} = P_n
        if (!n || *n > kMaxPolynomialDegree) unsupported();
        return three_term(*n, from_long(1, w_), x, [&](long k, const F& pk, const F& pk1) {
            // (k+1) P_{k+1} = (2k+1) x P_k - k P_{k-1}
            F v = (F(2 * k + 1, w_) * x * pk - F(k, w_) * pk1) / F(k + 1, w_);
            return v;
        });
    }

    template <class Step>
    F three_term(long n, F p0, F p1, Step step) {
        if (n == 0) return p0;
        for (long k = 1; k < n; ++k) {
            count_term(k);
            F next = step(k, p1, p0);
            p0 = std::move(p1);
            p1 = std::move(next);
        }
        return p1;
    }

    // The families that stand for polynomials in the symbol x.
    F orthogonal(const std::string& name, const F& nv, const F& param) {
        std::optional<long> n = long_value(nv);
        if (!n || *n < 0 || *n > kMaxPolynomialDegree) unsupported();
        const std::size_t saved = w_;
        w_ = saved + 32;
        F x = lookup("x");
        F one(1L, w_), two(2L, w_);
        F lam(w_);
        mpfr_set(lam.get(), param.get(), MPFR_RNDN);
        F v(w_);
        if (name == fn::ChebyshevT || name == fn::ChebyshevU) {
            F p1 = name == fn::ChebyshevT ? x : two * x;
            v = three_term(*n, one, p1, [&](long, const F& pk, const F& pk1) { return two * x * pk - pk1; });
        } else if (name == fn::HermiteH) {
            v = three_term(*n, one, two * x,
                           [&](long k, const F& pk, const F& pk1) { return two * x * pk - F(2 * k, w_) * pk1; });
        } else if (name == fn::LaguerreL) {
            v = three_term(*n, one, one + lam - x, [&](long k, const F& pk, const F& pk1) {
                return ((F(2 * k + 1, w_) + lam - x) * pk - (F(k, w_) + lam) * pk1) / F(k + 1, w_);
            });
        } else {  // GegenbauerC
            v = three_term(*n, one, two * lam * x, [&](long k, const F& pk, const F& pk1) {
                return (two * (F(k, w_) + lam) * x * pk - (F(k, w_) + two * lam - one) * pk1) / F(k + 1, w_);
            });
        }
        w_ = saved;
        F r(w_);
        mpfr_set(r.get(), v.get(), MPFR_RNDN);
        return r;
    }

    // P_n^(alpha, beta)(x) = sum_s C(n+alpha, n-s) C(n+beta, s) ((x-1)/2)^s ((x+1)/2)^(n-s)
    F jacobi(const F& nv, const F& al, const F& be) {
        std::optional<long> n = long_value(nv);
        if (!n || *n < 0 || *n > kMaxJacobiDegree) unsupported();
        const std::size_t saved = w_;
        w_ = saved + 64;
        F x = lookup("x");
        F one(1L, w_);
        F xm = (x - one), xp = (x + one);
        mpfr_div_2ui(xm.get(), xm.get(), 1, MPFR_RNDN);
        mpfr_div_2ui(xp.get(), xp.get(), 1, MPFR_RNDN);
        // generalized binomial C(m + q, j) = prod_{i=1..j} (q + m - j + i) / i
        auto binom = [&](const F& top, long j) {
            F r(1L, w_);
            for (long i = 1; i <= j; ++i) r = r * (top - F(j - i, w_)) / F(i, w_);
            return r;
        };
        F na = F(*n, w_) + al, nb = F(*n, w_) + be;
        F sum(0L, w_);
        for (long s = 0; s <= *n; ++s) {
            F t = binom(na, *n - s) * binom(nb, s);
            F a(w_), b(w_);
            mpfr_pow_ui(a.get(), xm.get(), static_cast<unsigned long>(s), MPFR_RNDN);
            mpfr_pow_ui(b.get(), xp.get(), static_cast<unsigned long>(*n - s), MPFR_RNDN);
            sum += t * a * b;
        }
        w_ = saved;
        F r(w_);
        mpfr_set(r.get(), sum.get(), MPFR_RNDN);
        return r;
    }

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

// Agreement of two evaluations to `bits` bits relative to the second.
bool agree(const F& a, const F& b, std::size_t bits) {
    if (a.is_nan() || b.is_nan()) return false;
    if (a.is_inf() || b.is_inf()) return a.is_inf() && b.is_inf() && a.sign() == b.sign();
    if (a.is_zero() && b.is_zero()) return true;
    if (a.is_zero() || b.is_zero()) return false;
    if (a.sign() != b.sign()) return false;
    F d = abs(a - b);
    if (d.is_zero()) return true;
    return exponent_of(d) < exponent_of(b) - static_cast<long>(bits);
}

// An evaluation at one working precision, with its error bound.
struct Bounded {
    F value;
    double err;
    long scale;  // largest exponent of an intermediate value
};

Bounded evaluate_once(const Expr& e, const BigFloatValues* big, const NumericValues* dbl, std::size_t w,
                      bool double_zeta) {
    Evaluator ev(w, big, dbl, double_zeta);
    F v = ev.eval(e);
    return {std::move(v), ev.error(), ev.max_exponent()};
}

// Bounds below and above that enclose the exact value; none where the
// evaluation gave no error bound or no finite value.
std::optional<std::pair<F, F>> enclosure(const Bounded& b) {
    if (!b.value.is_finite() || b.err == kUnknownError) return std::nullopt;
    if (b.err == kExactValue) return std::make_pair(b.value, b.value);
    F radius(16);
    mpfr_set_ui_2exp(radius.get(), 1, static_cast<mpfr_exp_t>(std::ceil(b.err)) + 1, MPFR_RNDU);
    const std::size_t p = mpfr_get_prec(b.value.get()) + 8;
    F lo(p), hi(p);
    mpfr_sub(lo.get(), b.value.get(), radius.get(), MPFR_RNDD);
    mpfr_add(hi.get(), b.value.get(), radius.get(), MPFR_RNDU);
    return std::make_pair(std::move(lo), std::move(hi));
}

// Bits the error bound of b falls short of `bits` correct bits (at most 0
// when it reaches them); none when there is no bound to improve on or most
// bits are lost (a value at or near zero, or a singularity), which the
// comparison of two precisions decides.
std::optional<std::size_t> bits_short(const Bounded& b, std::size_t bits) {
    if (!b.value.is_finite() || b.value.is_zero() || b.err == kUnknownError) return std::nullopt;
    const double short_by = b.err - (log2_abs(b.value) - static_cast<double>(bits));
    if (short_by > static_cast<double>(bits)) return std::nullopt;
    return short_by > 0 ? static_cast<std::size_t>(std::ceil(short_by)) : 0;
}

std::size_t precision_ceiling(std::size_t target) {
    return std::min<std::size_t>(BigFloat::kMaxPrecision, target * 16 + 8192);
}

// Evaluations at doubling precision until two agree: the check for values
// without an error bound. `first` is an evaluation already made at
// target + 32 bits.
F compare_precisions(const Expr& e, const BigFloatValues* big, const NumericValues* dbl, std::size_t target,
                     bool double_zeta, std::optional<Bounded> first) {
    const std::size_t ceiling = precision_ceiling(target);
    std::size_t w = target + 32;
    if (!first) first = evaluate_once(e, big, dbl, w, double_zeta);
    F prev = std::move(first->value);
    long prev_scale = first->scale;
    std::size_t prev_w = w;
    for (;;) {
        std::size_t next = std::min(ceiling, w * 2);
        Evaluator ev(next, big, dbl, double_zeta);
        F cur = ev.eval(e);
        long scale = ev.max_exponent();
        auto finish = [&](const F& v) {
            F r(target);
            mpfr_set(r.get(), v.get(), MPFR_RNDN);
            return r;
        };
        if (prev.is_nan() && cur.is_nan()) return nan_value(target);
        if (agree(prev, cur, target + 2)) return finish(cur);
        if (next >= ceiling) {
            // Both values are rounding noise around zero (each far below the
            // largest intermediate value at its precision): the value is 0.
            auto noise = [](const F& v, long sc, std::size_t prec) {
                return v.is_zero() || (v.is_finite() && exponent_of(v) < sc - static_cast<long>(prec) + 16);
            };
            if (noise(prev, prev_scale, prev_w) && noise(cur, scale, next)) return F(0L, target);
            if (cur.is_nan()) return nan_value(target);
            precision_lost();
        }
        prev = std::move(cur);
        prev_scale = scale;
        prev_w = next;
        w = next;
    }
}

// One evaluation with its error bound usually settles the value rounded to
// `target` bits: when every point of its enclosure rounds to the same
// number, that number is the correctly rounded value. Cancellation shows as
// a bound too wide, and the next evaluation adds the missing bits. Values
// without a bound, or that keep straddling a rounding boundary, go to the
// comparison of two precisions, which reuses the first evaluation.
F evaluate_to_precision(const Expr& e, const BigFloatValues* big, const NumericValues* dbl, std::size_t target,
                        bool double_zeta) {
    if (target < 2) target = 2;
    check_target(target);
    const std::size_t ceiling = precision_ceiling(target);
    std::optional<Bounded> first;
    std::size_t w = target + 32;
    for (int round = 0; round < 3 && w <= ceiling; ++round) {
        Bounded b = evaluate_once(e, big, dbl, w, double_zeta);
        std::optional<std::pair<F, F>> enc = enclosure(b);
        std::optional<std::size_t> missing = bits_short(b, target + 2);
        if (enc) {
            F lo(target), hi(target);
            mpfr_set(lo.get(), enc->first.get(), MPFR_RNDN);
            mpfr_set(hi.get(), enc->second.get(), MPFR_RNDN);
            if (mpfr_equal_p(lo.get(), hi.get()) && (!lo.is_zero() || b.err == kExactValue)) return lo;
        }
        if (round == 0) first = std::move(b);
        if (!enc || !missing) break;
        w += *missing + 32;
    }
    return compare_precisions(e, big, dbl, target, double_zeta, std::move(first));
}

}  // namespace

double evaluate_numeric(const Expr& e, const NumericValues& values) {
    F r = evaluate_to_precision(e, nullptr, &values, 53, true);
    return mpfr_get_d(r.get(), MPFR_RNDN);
}

BigFloat evaluate_numeric_bigfloat(const Expr& e, const BigFloatValues& values, std::size_t precision) {
    return evaluate_to_precision(e, &values, nullptr, precision, false);
}

RealValue evaluate_real_once(const Expr& e, std::size_t precision, std::size_t max_depth) {
    check_target(precision);
    Evaluator ev(std::max<std::size_t>(precision, 2), nullptr, nullptr, false);
    ev.restrict_to_reals(max_depth);
    try {
        return {ev.eval(e), RealValue::Kind::value};
    } catch (const Evaluator::NonFinite& stop) {
        return {F(precision), stop.nan ? RealValue::Kind::not_real : RealValue::Kind::overflow};
    }
}

void register_real_function_extension(const std::string& name, std::size_t arity, RealFunctionExtension fn) {
    ExtensionTable& t = extension_table();
    std::unique_lock<std::shared_mutex> hold(t.lock);
    t.functions[{name, arity}] = fn;
}

BigFloat evaluate_real_function(const std::string& name, const std::vector<BigFloat>& args, std::size_t precision) {
    check_target(precision);
    Evaluator ev(std::max<std::size_t>(precision, 2), nullptr, nullptr, false);
    return ev.apply_function(name, args);
}

std::string evaluate_numeric_text(const Expr& e, const BigFloatValues& values, std::size_t digits) {
    if (digits == 0) digits = 1;
    if (digits > BigFloat::kMaxPrecision / 4) {
        throw Error(ErrorCode::kResourceLimit, "too many digits requested: " + std::to_string(digits));
    }
    std::size_t bits = static_cast<std::size_t>(std::ceil(static_cast<double>(digits) * 3.3219280948873623)) + 16;
    // The digits are settled when both ends of the enclosure print the same.
    std::size_t w = bits + 32;
    for (int round = 0; round < 3 && w <= precision_ceiling(bits); ++round) {
        Bounded b = evaluate_once(e, &values, nullptr, w, false);
        std::optional<std::pair<F, F>> enc = enclosure(b);
        if (!enc) break;
        std::string lo = enc->first.to_string(digits);
        if (lo == enc->second.to_string(digits) && (!b.value.is_zero() || b.err == kExactValue)) return lo;
        std::optional<std::size_t> missing = bits_short(b, bits);
        if (!missing) break;
        // Near a decimal rounding boundary the bound must shrink further.
        w += std::max<std::size_t>(*missing + 32, w);
    }
    for (int attempt = 0; attempt < 8; ++attempt) {
        check_target(bits + 64);
        F a = evaluate_to_precision(e, &values, nullptr, bits, false);
        F b = evaluate_to_precision(e, &values, nullptr, bits + 64, false);
        std::string sa = a.to_string(digits), sb = b.to_string(digits);
        if (sa == sb) return sa;
        bits *= 2;
    }
    precision_lost();
}

BigFloat evaluate_bigfloat(const Expr& e, const BigFloatBindings& bindings, std::size_t precision) {
    return evaluate_numeric_bigfloat(e, bindings, precision);
}

BigFloat bigfloat_pi(std::size_t precision) { return constant_value(NamedConstant::pi, precision); }

BigFloat bigfloat_pow_int(const BigFloat& x, std::int64_t n, std::size_t precision) {
    BigFloat r(precision);
    static_assert(sizeof(long) == sizeof(std::int64_t), "a long holds every exponent");
    mpfr_pow_si(r.get(), x.get(), static_cast<long>(n), MPFR_RNDN);
    return r;
}

BigFloat bigfloat_apply_unary(const BigFloat& x, int (*f)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t)) {
    BigFloat r(x.precision());
    f(r.get(), x.get(), MPFR_RNDN);
    return r;
}

}  // namespace tovalix
