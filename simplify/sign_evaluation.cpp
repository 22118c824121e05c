// Sign of a constant expression from an MPFR evaluation at growing precision.
#include "simplify/sign_evaluation.h"

#include <mpfr.h>

#include <vector>

#include "simplify/depth_guard.h"

namespace tovalix {

namespace {

using Status = ConstantValueStatus;

class Evaluator {
public:
    Evaluator(std::size_t bits, std::size_t max_depth) : bits_(bits), max_depth_(max_depth) {}

    Status eval(const Expr& e, BigFloat& out) {
        WalkDepthGuard guard(max_depth_);
        switch (e.kind()) {
            case ExprKind::Integer:
            case ExprKind::Rational:
                out = BigFloat(expr_numeric_value(e), bits_);
                return Status::ok;
            case ExprKind::Symbol:
                return constant(e.name(), out);
            case ExprKind::Add: {
                BigFloat acc(0L, bits_);
                for (const Expr& op : e.operands()) {
                    BigFloat t(bits_);
                    if (Status s = eval(op, t); s != Status::ok) return s;
                    acc += t;
                }
                out = std::move(acc);
                return Status::ok;
            }
            case ExprKind::Mul: {
                BigFloat acc(1L, bits_);
                for (const Expr& op : e.operands()) {
                    BigFloat t(bits_);
                    if (Status s = eval(op, t); s != Status::ok) return s;
                    acc *= t;
                }
                out = std::move(acc);
                return Status::ok;
            }
            case ExprKind::Pow:
                return power(e.operand(0), e.operand(1), out);
            case ExprKind::Function:
                return call(e, out);
        }
        return Status::not_evaluable;
    }

private:
    Status constant(const std::string& name, BigFloat& out) {
        out = BigFloat(bits_);
        if (name == "Pi" || name == "pi") {
            mpfr_const_pi(out.get(), MPFR_RNDN);
        } else if (name == "e" || name == "E") {
            mpfr_set_ui(out.get(), 1, MPFR_RNDN);
            mpfr_exp(out.get(), out.get(), MPFR_RNDN);
        } else if (name == "Catalan") {
            mpfr_const_catalan(out.get(), MPFR_RNDN);
        } else if (name == "eulergamma") {
            mpfr_const_euler(out.get(), MPFR_RNDN);
        } else {
            return Status::not_evaluable;
        }
        return Status::ok;
    }

    Status power(const Expr& base, const Expr& exponent, BigFloat& out) {
        BigFloat b(bits_);
        if (Status s = eval(base, b); s != Status::ok) return s;
        if (exponent.is_number()) {
            Rational q = expr_numeric_value(exponent);
            if (q.is_integer() && q.numerator().fits_slong_p()) {
                if (b.is_zero() && q.is_negative()) return Status::not_real;
                out = BigFloat(bits_);
                mpfr_pow_si(out.get(), b.get(), q.numerator().get_si(), MPFR_RNDN);
                return finite(out);
            }
            // Odd roots of negative numbers stay real: x^(p/q) with q odd.
            if (b.sign() < 0 && mpz_odd_p(q.denominator().get_mpz_t()) && q.numerator().fits_slong_p() &&
                q.denominator().fits_ulong_p()) {
                BigFloat r(bits_);
                mpfr_neg(r.get(), b.get(), MPFR_RNDN);
                mpfr_rootn_ui(r.get(), r.get(), q.denominator().get_ui(), MPFR_RNDN);
                out = BigFloat(bits_);
                mpfr_pow_si(out.get(), r.get(), q.numerator().get_si(), MPFR_RNDN);
                if (mpz_odd_p(q.numerator().get_mpz_t())) mpfr_neg(out.get(), out.get(), MPFR_RNDN);
                return finite(out);
            }
        }
        BigFloat x(bits_);
        if (Status s = eval(exponent, x); s != Status::ok) return s;
        if (b.sign() < 0) return Status::not_real;
        if (b.is_zero() && x.sign() <= 0) return Status::not_real;
        out = BigFloat(bits_);
        mpfr_pow(out.get(), b.get(), x.get(), MPFR_RNDN);
        return finite(out);
    }

    // NaN: the value left the real numbers. Infinity: the exponent range of
    // MPFR overflowed (or a pole was hit exactly), so nothing is known.
    static Status finite(const BigFloat& v) {
        if (v.is_nan()) return Status::not_real;
        return v.is_finite() ? Status::ok : Status::not_evaluable;
    }

    Status call(const Expr& e, BigFloat& out) {
        const std::string& name = e.name();
        const SmallOperands& ops = e.operands();
        if (ops.empty()) return constant(name, out);
        if (ops.size() != 1) return Status::not_evaluable;
        using Fn = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);
        struct Entry {
            const char* name;
            Fn fn;
        };
        static const Entry kTable[] = {
            {"exp", mpfr_exp},   {"log", mpfr_log},     {"sqrt", mpfr_sqrt},   {"sin", mpfr_sin},
            {"cos", mpfr_cos},   {"tan", mpfr_tan},     {"sinh", mpfr_sinh},   {"cosh", mpfr_cosh},
            {"tanh", mpfr_tanh}, {"asin", mpfr_asin},   {"acos", mpfr_acos},   {"atan", mpfr_atan},
            {"asinh", mpfr_asinh}, {"acosh", mpfr_acosh}, {"atanh", mpfr_atanh}, {"abs", mpfr_abs},
            {"sec", mpfr_sec},   {"csc", mpfr_csc},     {"cot", mpfr_cot},     {"Gamma", mpfr_gamma},
            {"Erf", mpfr_erf},   {"Erfc", mpfr_erfc},
        };
        const Entry* hit = nullptr;
        for (const Entry& en : kTable) {
            if (name == en.name) {
                hit = &en;
                break;
            }
        }
        if (!hit) return Status::not_evaluable;
        BigFloat a(bits_);
        if (Status s = eval(ops[0], a); s != Status::ok) return s;
        if ((name == "log" && a.sign() <= 0) || (name == "sqrt" && a.sign() < 0)) return Status::not_real;
        out = BigFloat(bits_);
        hit->fn(out.get(), a.get(), MPFR_RNDN);
        return finite(out);
    }

    std::size_t bits_;
    std::size_t max_depth_;
};

}  // namespace

ConstantValueStatus evaluate_constant_bigfloat(const Expr& e, std::size_t bits, std::size_t max_depth,
                                               BigFloat& out) {
    Evaluator ev(bits, max_depth);
    return ev.eval(e, out);
}

ConstantSign constant_sign(const Expr& e, std::size_t max_depth) {
    ConstantSign result;
    std::optional<BigFloat> previous;
    bool all_zero = true;
    for (std::size_t bits = 128; bits <= 4096; bits *= 2) {
        BigFloat v(bits);
        Status s = evaluate_constant_bigfloat(e, bits, max_depth, v);
        if (s != Status::ok) {
            result.status = s;
            return result;
        }
        result.status = Status::ok;
        if (!v.is_zero()) all_zero = false;
        if (previous && !v.is_zero() && !previous->is_zero() && v.sign() == previous->sign()) {
            // Accept when the two values agree to about half the lower precision.
            BigFloat diff = abs(v - *previous);
            BigFloat scale = abs(v);
            mpfr_mul_2si(scale.get(), scale.get(), -static_cast<long>(bits / 4), MPFR_RNDN);
            if (diff < scale) {
                result.sign = v.sign();
                return result;
            }
        }
        previous = std::move(v);
    }
    if (all_zero) result.sign = 0;
    return result;
}

}  // namespace tovalix
