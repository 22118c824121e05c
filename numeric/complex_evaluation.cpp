// Evaluation of expressions at complex values in MPFR, principal branches.
#include "numeric/complex_evaluation.h"

#include <mpfr.h>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "base/error.h"
#include "base/rational.h"
#include "expr/function_names.h"
#include "expr/named_constants.h"
#include "numeric/bigfloat_functions.h"
#include "numeric/numeric_eval.h"

namespace tovalix {

namespace {

using C = ComplexBigFloat;

// The imaginary part is zero at x's precision.
C real(BigFloat x) {
    BigFloat zero(x.precision());
    return {std::move(x), std::move(zero)};
}

// Applies an MPFR routine into a new value at x's precision, rounding to nearest.
BigFloat unary(const BigFloat& x, int (*f)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t)) {
    BigFloat r(x.precision());
    f(r.get(), x.get(), MPFR_RNDN);
    return r;
}

C add(const C& a, const C& b) { return {a.re + b.re, a.im + b.im}; }
C mul(const C& a, const C& b) { return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re}; }
// Computes a·conj(b)/|b|². For example, (1+i)/(1-i) gives d = 2, re = (1-1)/2 = 0 and im = (1+1)/2
// = 1, which is i.
C div(const C& a, const C& b) {
    const BigFloat d = b.re * b.re + b.im * b.im;
    return {(a.re * b.re + a.im * b.im) / d, (a.im * b.re - a.re * b.im) / d};
}

C exp_c(const C& z) {
    const BigFloat m = exp(z.re);
    return {m * cos(z.im), m * sin(z.im)};
}

// atan2 gives the principal argument in (-pi, pi], and its signed-zero handling picks the side of
// the cut on the negative real axis.
C log_c(const C& z) {
    BigFloat arg(z.re.precision());
    mpfr_atan2(arg.get(), z.im.get(), z.re.get(), MPFR_RNDN);
    return {log(complex_abs(z)), std::move(arg)};
}

// Takes the principal root, whose real part is not negative. For z = -4 + 0i: t = sqrt((4+4)/2) =
// 2, re = 0/4 = 0, im = 2, so 2i. With im = -0 the result is -2i instead.
C sqrt_c(const C& z) {
    if (z.im.is_zero() && z.re.sign() >= 0) return real(sqrt(z.re));
    // t = sqrt((|z| + |re|)/2) avoids the cancellation of the naive formula.
    const BigFloat two(2L, z.re.precision());
    const BigFloat t = sqrt((complex_abs(z) + abs(z.re)) / two);
    if (z.re.sign() >= 0) return {t, z.im / (two * t)};
    BigFloat im = t;
    if (z.im.signbit()) im = -t;
    return {abs(z.im) / (two * t), std::move(im)};
}

// Square-and-multiply on |n|, inverting at the end for negative n; n = 0 gives 1. For n = 5
// (binary 101), result takes base, then base⁴, giving base⁵.
C pow_int(C base, mpz_class n) {
    const std::size_t p = base.re.precision();
    const bool invert = n < 0;
    if (invert) n = -n;
    C result = real(BigFloat(1L, p));
    while (n > 0) {
        if (mpz_odd_p(n.get_mpz_t())) result = mul(result, base);
        n >>= 1;
        // The squaring after the last bit is skipped, since it would be unused.
        if (n > 0) base = mul(base, base);
    }
    return invert ? div(real(BigFloat(1L, p)), result) : result;
}

// sin(x+iy) = sin x cosh y + i cos x sinh y, and cos(x+iy) = cos x cosh y - i sin x sinh y.
C sin_c(const C& z) {
    return {sin(z.re) * unary(z.im, mpfr_cosh), cos(z.re) * unary(z.im, mpfr_sinh)};
}
C cos_c(const C& z) {
    return {cos(z.re) * unary(z.im, mpfr_cosh), -(sin(z.re) * unary(z.im, mpfr_sinh))};
}

[[noreturn]] void unsupported(const std::string& name) {
    throw Error(ErrorCode::kUnsupported, "complex evaluation unsupported for " + name);
}

// A function of real operands outside the principal branches below: the real
// evaluator's table, so both evaluators know the same functions.
C real_function(const std::string& name, const std::vector<C>& z, std::size_t prec) {
    std::vector<BigFloat> x;
    x.reserve(z.size());
    for (const C& v : z) {
        // The real table serves only real arguments; a nonzero imaginary part is refused.
        if (!v.im.is_zero()) unsupported(name);
        x.push_back(v.re);
    }
    try {
        return real(evaluate_real_function(name, x, prec));
    } catch (const Error& err) {
        // Rethrows as a complex-evaluation error so the message names this evaluator; other errors
        // pass unchanged.
        if (err.named_code() == ErrorCode::kUnsupported) unsupported(name);
        throw;
    }
}

// Evaluates recursively over the tree, with every intermediate result at prec.
C eval(const Expr& e, const ComplexBindings& b, std::size_t prec) {
    switch (e.kind()) {
    case ExprKind::Integer:
    case ExprKind::Rational:
        return real(BigFloat(expr_numeric_value(e), prec));
    case ExprKind::Symbol: {
        const std::string& n = e.name();
        if (const std::optional<NamedConstant> c = constant_symbol(n)) return real(constant_value(*c, prec));
        auto it = b.find(n);
        if (it == b.end()) throw Error(ErrorCode::kInvalidArgument, "missing numeric value for symbol " + n);
        C v = it->second;
        // Bound values are brought to prec so every result combines at one precision.
        v.re.set_precision(prec);
        v.im.set_precision(prec);
        return v;
    }
    case ExprKind::Add: {
        C s = real(BigFloat(prec));
        // Sums start from 0 and products from 1, folding the operands left to right.
        for (const Expr& t : e.operands()) s = add(s, eval(t, b, prec));
        return s;
    }
    case ExprKind::Mul: {
        C s = real(BigFloat(1L, prec));
        for (const Expr& t : e.operands()) s = mul(s, eval(t, b, prec));
        return s;
    }
    case ExprKind::Pow: {
        const C base = eval(e.operand(0), b, prec);
        const Expr& y = e.operand(1);
        // An integer exponent node uses repeated multiplication, so (-1)^3 stays exactly real
        // instead of going through log.
        if (y.kind() == ExprKind::Integer) return pow_int(base, y.integer_value());
        // A zero base with a positive real exponent gives 0; other exponents go through exp(w·log
        // 0).
        if (base.re.is_zero() && base.im.is_zero()) {
            const C w = eval(y, b, prec);
            if (w.re.sign() > 0) return real(BigFloat(prec));
        }
        return exp_c(mul(eval(y, b, prec), log_c(base)));
    }
    case ExprKind::Function: {
        const std::string& n = e.name();
        // A call with no operands must be a named constant.
        if (e.operand_count() == 0) {
            if (const std::optional<NamedConstant> c = constant_call(n)) return real(constant_value(*c, prec));
            unsupported(n);
        }
        std::vector<C> z;
        z.reserve(e.operand_count());
        for (const Expr& t : e.operands()) z.push_back(eval(t, b, prec));
        // One-argument functions with a complex branch here; every other call, including
        // multi-argument ones, goes to real_function.
        if (z.size() == 1) {
            if (n == fn::sqrt) return sqrt_c(z[0]);
            if (n == fn::exp) return exp_c(z[0]);
            if (n == fn::log) return log_c(z[0]);
            if (n == fn::sin) return sin_c(z[0]);
            if (n == fn::cos) return cos_c(z[0]);
            if (n == fn::tan) return div(sin_c(z[0]), cos_c(z[0]));
            if (n == fn::abs) return real(complex_abs(z[0]));
        }
        return real_function(n, z, prec);
    }
    }
    throw Error(ErrorCode::kUnsupported, "complex evaluation unsupported node kind");
}

}  // namespace

// Uses hypot, which avoids the overflow of re² + im²; the result has re's precision.
BigFloat complex_abs(const ComplexBigFloat& z) {
    BigFloat r(z.re.precision());
    mpfr_hypot(r.get(), z.re.get(), z.im.get(), MPFR_RNDN);
    return r;
}

ComplexBigFloat complex_add(const ComplexBigFloat& a, const ComplexBigFloat& b) { return add(a, b); }
ComplexBigFloat complex_mul(const ComplexBigFloat& a, const ComplexBigFloat& b) { return mul(a, b); }
ComplexBigFloat complex_pow(const ComplexBigFloat& z, long n) { return pow_int(z, mpz_class(n)); }
ComplexBigFloat complex_sub(const ComplexBigFloat& a, const ComplexBigFloat& b) { return {a.re - b.re, a.im - b.im}; }
ComplexBigFloat complex_real(const BigFloat& x) { return real(x); }
ComplexBigFloat complex_div(const ComplexBigFloat& a, const ComplexBigFloat& b) { return div(a, b); }
ComplexBigFloat complex_exp(const ComplexBigFloat& z) { return exp_c(z); }
ComplexBigFloat complex_log(const ComplexBigFloat& z) { return log_c(z); }
ComplexBigFloat complex_sqrt(const ComplexBigFloat& z) { return sqrt_c(z); }
ComplexBigFloat complex_sin(const ComplexBigFloat& z) { return sin_c(z); }
ComplexBigFloat complex_cos(const ComplexBigFloat& z) { return cos_c(z); }

// Rounds x to nearest at precision p.
BigFloat at_precision(const BigFloat& x, std::size_t p) {
    BigFloat r(p);
    mpfr_set(r.get(), x.get(), MPFR_RNDN);
    return r;
}

ComplexBigFloat at_precision(const ComplexBigFloat& z, std::size_t p) {
    return {at_precision(z.re, p), at_precision(z.im, p)};
}

ComplexBigFloat complex_zero(std::size_t p) { return {BigFloat(p), BigFloat(p)}; }
ComplexBigFloat complex_one(std::size_t p) { return {BigFloat(1L, p), BigFloat(p)}; }

// Multiplies both parts by the integer n.
ComplexBigFloat complex_scale(const ComplexBigFloat& z, long n) {
    ComplexBigFloat r = z;
    mpfr_mul_si(r.re.get(), r.re.get(), n, MPFR_RNDN);
    mpfr_mul_si(r.im.get(), r.im.get(), n, MPFR_RNDN);
    return r;
}

ComplexBigFloat complex_neg(const ComplexBigFloat& z) { return {-z.re, -z.im}; }

// Takes the larger exponent of the two parts, a base-2 measure of magnitude.
long complex_exponent(const ComplexBigFloat& z) { return std::max(exponent_of(z.re), exponent_of(z.im)); }

ComplexBigFloat evaluate_complex(const Expr& e, const ComplexBindings& bindings, std::size_t precision) {
    return eval(e, bindings, precision);
}

}  // namespace tovalix
