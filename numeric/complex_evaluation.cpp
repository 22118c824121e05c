// Evaluation of expressions at complex values in MPFR, principal branches.
#include "numeric/complex_evaluation.h"

#include <mpfr.h>

#include <utility>

#include "base/error.h"
#include "base/rational.h"

namespace tovalix {

namespace {

using C = ComplexBigFloat;

C real(BigFloat x) {
    BigFloat zero(x.precision());
    return {std::move(x), std::move(zero)};
}

BigFloat unary(const BigFloat& x, int (*f)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t)) {
    BigFloat r(x.precision());
    f(r.get(), x.get(), MPFR_RNDN);
    return r;
}

C add(const C& a, const C& b) { return {a.re + b.re, a.im + b.im}; }
C mul(const C& a, const C& b) { return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re}; }
C div(const C& a, const C& b) {
    const BigFloat d = b.re * b.re + b.im * b.im;
    return {(a.re * b.re + a.im * b.im) / d, (a.im * b.re - a.re * b.im) / d};
}

C exp_c(const C& z) {
    const BigFloat m = exp(z.re);
    return {m * cos(z.im), m * sin(z.im)};
}

C log_c(const C& z) {
    BigFloat arg(z.re.precision());
    mpfr_atan2(arg.get(), z.im.get(), z.re.get(), MPFR_RNDN);
    return {log(complex_abs(z)), std::move(arg)};
}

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

C pow_int(C base, mpz_class n) {
    const std::size_t p = base.re.precision();
    const bool invert = n < 0;
    if (invert) n = -n;
    C result = real(BigFloat(1L, p));
    while (n > 0) {
        if (mpz_odd_p(n.get_mpz_t())) result = mul(result, base);
        n >>= 1;
        if (n > 0) base = mul(base, base);
    }
    return invert ? div(real(BigFloat(1L, p)), result) : result;
}

C sin_c(const C& z) {
    return {sin(z.re) * unary(z.im, mpfr_cosh), cos(z.re) * unary(z.im, mpfr_sinh)};
}
C cos_c(const C& z) {
    return {cos(z.re) * unary(z.im, mpfr_cosh), -(sin(z.re) * unary(z.im, mpfr_sinh))};
}

bool is_pi_name(const std::string& n) { return n == "pi" || n == "Pi" || n == "PI"; }

C eval(const Expr& e, const ComplexBindings& b, std::size_t prec) {
    switch (e.kind()) {
    case ExprKind::Integer:
    case ExprKind::Rational:
        return real(BigFloat(expr_numeric_value(e), prec));
    case ExprKind::Symbol: {
        const std::string& n = e.name();
        if (is_pi_name(n)) return real(BigFloat::pi(prec));
        if (n == "E") return real(exp(BigFloat(1L, prec)));
        auto it = b.find(n);
        if (it == b.end()) throw Error(ErrorCode::kInvalidArgument, "missing numeric value for symbol " + n);
        C v = it->second;
        v.re.set_precision(prec);
        v.im.set_precision(prec);
        return v;
    }
    case ExprKind::Add: {
        C s = real(BigFloat(prec));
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
        if (y.kind() == ExprKind::Integer) return pow_int(base, y.integer_value());
        if (base.re.is_zero() && base.im.is_zero()) {
            const C w = eval(y, b, prec);
            if (w.re.sign() > 0) return real(BigFloat(prec));
        }
        return exp_c(mul(eval(y, b, prec), log_c(base)));
    }
    case ExprKind::Function: {
        const std::string& n = e.name();
        if (is_pi_name(n) && e.operand_count() == 0) return real(BigFloat::pi(prec));
        if (e.operand_count() != 1) throw Error(ErrorCode::kUnsupported, "complex evaluation unsupported for " + n);
        const C z = eval(e.operand(0), b, prec);
        if (n == "sqrt") return sqrt_c(z);
        if (n == "exp") return exp_c(z);
        if (n == "log") return log_c(z);
        if (n == "sin") return sin_c(z);
        if (n == "cos") return cos_c(z);
        if (n == "tan") return div(sin_c(z), cos_c(z));
        if (n == "abs") return real(complex_abs(z));
        if (z.im.is_zero()) {
            if (n == "acos") return real(unary(z.re, mpfr_acos));
            if (n == "asin") return real(unary(z.re, mpfr_asin));
            if (n == "atan") return real(unary(z.re, mpfr_atan));
        }
        throw Error(ErrorCode::kUnsupported, "complex evaluation unsupported for " + n);
    }
    }
    throw Error(ErrorCode::kUnsupported, "complex evaluation unsupported node kind");
}

}  // namespace

BigFloat complex_abs(const ComplexBigFloat& z) {
    BigFloat r(z.re.precision());
    mpfr_hypot(r.get(), z.re.get(), z.im.get(), MPFR_RNDN);
    return r;
}

ComplexBigFloat complex_add(const ComplexBigFloat& a, const ComplexBigFloat& b) { return add(a, b); }
ComplexBigFloat complex_mul(const ComplexBigFloat& a, const ComplexBigFloat& b) { return mul(a, b); }
ComplexBigFloat complex_pow(const ComplexBigFloat& z, long n) { return pow_int(z, mpz_class(n)); }

ComplexBigFloat evaluate_complex(const Expr& e, const ComplexBindings& bindings, std::size_t precision) {
    return eval(e, bindings, precision);
}

}  // namespace tovalix
