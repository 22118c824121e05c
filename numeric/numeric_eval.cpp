// Numeric evaluation of expressions: correctly rounded doubles and MPFR values of a chosen precision.
#include "numeric/numeric_eval.h"
#include "numeric/numeric_eval_detail.h"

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

using namespace numeric_eval_detail;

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

[[noreturn]] void unsupported_node() {
    throw Error(ErrorCode::kUnsupported, "numeric evaluation unsupported node kind");
}

// The exact value of a number node, read from the node itself: the shared
// table of small fractions behind expr_numeric_value costs more to build on
// first use than a whole evaluation.
Rational number_value(const Expr& e) {
    const NodePayload& p = e.get()->payload;
    if (e.kind() == ExprKind::Integer) return Rational(p.integer());
    return Rational(p.numerator(), p.denominator());
}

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

}  // namespace

namespace numeric_eval_detail {

// Over the real numbers only: odd roots of negative numbers are real,
// log(0), 0^0 and the powers of negative numbers other than integer and
// odd roots are NaN, and evaluation stops at the first value that is not
// finite (NonFinite). Nesting deeper than max_depth is Error 300.
void Evaluator::restrict_to_reals(std::size_t max_depth) {
    real_ = true;
    max_depth_ = max_depth;
}

// Shared sub-expressions are evaluated once (memo keyed by node), so a
// graph with many paths through shared nodes costs its number of nodes.
// Each value carries a bound on its absolute error (see error()).
F Evaluator::eval(const Expr& e) {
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

void Evaluator::note(const F& v) {
    if (v.is_finite() && !v.is_zero()) max_exp_ = std::max(max_exp_, exponent_of(v));
}

// One unit in the last place of v at its precision (log2), the bound
// taken for every correctly rounded operation.
double Evaluator::ulp(const F& v) {
    if (v.is_zero() || !v.is_finite()) return kExactValue;
    return static_cast<double>(exponent_of(v)) - static_cast<double>(mpfr_get_prec(v.get()));
}

// log2 of a relative error bound, from the absolute one; unknown when the
// value is zero or the bound is not small against it.
double Evaluator::relative(const F& v, double err) {
    if (err == kExactValue) return kExactValue;
    if (v.is_zero() || !v.is_finite()) return kUnknownError;
    double rel = err - (static_cast<double>(exponent_of(v)) - 1);
    return rel < -8 ? rel : kUnknownError;
}

F Evaluator::eval_node(const Expr& e) {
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
bool Evaluator::exact_in(const Rational& q, const F& r) {
    if (!mpz_fits_slong_p(q.denominator().get_mpz_t()) || mpz_popcount(q.denominator().get_mpz_t()) != 1)
        return false;
    if (mpz_sizeinbase(q.numerator().get_mpz_t(), 2) > static_cast<std::size_t>(mpfr_get_prec(r.get()))) return false;
    return true;
}

// An absolute bound from a relative one (1% margin for the first-order
// estimate).
double Evaluator::scaled(double rel, const F& v) {
    if (rel == kExactValue) return kExactValue;
    if (rel == kUnknownError || rel > -8 || !v.is_finite()) return kUnknownError;
    if (v.is_zero()) return kExactValue;
    return rel + 0.02 + static_cast<double>(exponent_of(v));
}

F Evaluator::constant(NamedConstant c) {
    F r = constant_value(c, w_);
    err_ = ulp(r);
    return r;
}

F Evaluator::symbol(const std::string& name) {
    if (std::optional<NamedConstant> c = constant_symbol(name)) return constant(*c);
    return lookup(name);
}

F Evaluator::lookup(const std::string& name) {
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

F Evaluator::power(const F& base, const Expr& exponent) {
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

F Evaluator::apply(Unary f, const F& x) {
    F r(w_);
    f(r.get(), x.get(), MPFR_RNDN);
    return r;
}

F Evaluator::call(const Expr& e) {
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
F Evaluator::modular_call(const std::string& name, const ModularFunction& f, const Expr& arg) {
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

// name(a) by the function table (one operand or several); the Gamma of an
// exact rational is call's own, as it needs the operand as an expression.
F Evaluator::apply_function(const std::string& name, const std::vector<F>& a) {
    fn_ = &name;
    if (RealFunctionExtension ext = find_extension(name, a.size())) return ext(a, w_);
    if (a.size() == 1) return call1(name, a[0]);
    if (a.size() == 2) return call2(name, a[0], a[1]);
    if (a.size() == 3 && name == fn::JacobiP) return jacobi(a[0], a[1], a[2]);
    if (a.size() == 4 && name == fn::Hypergeometric2F1) return hyp2f1(a[0], a[1], a[2], a[3]);
    unsupported();
}

// Error bound of a one-argument function value r = f(x), x known within
// 2^x_err: the rounding of f (one ulp; the functions computed here by
// series are trusted only at exact arguments through the comparison of
// two precisions, so they report no bound) plus the slope of f times the
// argument's error, where the slope is known and the argument's error is
// small against its distance from any singularity.
bool Evaluator::step_function(const std::string& name) {
    return name == fn::Heaviside || name == fn::Sign || name == fn::sign || name == fn::Dirac;
}

// Functions outside the table whose values at exact arguments are
// correctly rounded.
bool Evaluator::rounded_at_exact_argument(const std::string& name) {
    return name == fn::Zeta || name == fn::dilog || name == fn::BernoulliB;
}

double Evaluator::unary_error(const std::string& name, const F& x, double x_err, const F& r) const {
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
F Evaluator::real_power(const F& b, const Expr& exponent) {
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

F Evaluator::call1(const std::string& name, const F& x) {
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

F Evaluator::call2(const std::string& name, const F& a, const F& b) {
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

}  // namespace numeric_eval_detail

namespace {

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
